// The host context probe. Every read goes through PlatformReadMemory into a copy of the module's
// own (HostCopy), so that a context of another release, smaller than this build's or with other
// bytes where this build keeps pointers, gives a field's name and never a fault.
//
// Between releases the IO record's head was reordered (1.60 put the configuration flags before
// the display size, KeyMap left it in 1.87, the mouse and key timings moved behind the
// configuration bools by 1.89.9, the framebuffer scale moved up in 1.92) and by 1.92.9b the
// context holds fields before IO, so a context of another release shows this build flags, counts
// and pointers where it expects times, distances and scales. Neighbouring releases often share
// that head while the structures behind it differ, which the fields at the end of the context, the
// shared draw data, the font atlas and the frame's draw lists tell apart.
#include "imgui_compat/host_context_check.h"

#include "imgui_compat/imgui_version.h"
#include "platform/platform.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace
{
// More elements than any vector of a real context holds (a draw list of a large window may hold
// millions of indices): a larger count is a mismatch, and it bounds what the probe copies.
constexpr int MostElements = 1 << 28;
// The texture sizes an atlas may have.
constexpr int LargestTexture = 1 << 16;
// More windows or fonts than a real context lists.
constexpr int MostListed = 1 << 16;

// A copy of a T that the host keeps at some address, taken only when the address is non-null,
// aligned for a T and readable over sizeof(T). The copy is bytes: no constructor or destructor
// of T runs on it.
template <typename T>
class HostCopy
{
public:
    bool Read(const void* address)
    {
        const auto value = reinterpret_cast<std::uintptr_t>(address);
        address_ = address;
        read_ = value != 0 && value % alignof(T) == 0 && PlatformReadMemory(address, words_.data(), sizeof(T));
        return read_;
    }
    bool Read(const void* address, int index) { return Read(static_cast<const T*>(address) + index); }

    const T& operator*() const { return *reinterpret_cast<const T*>(words_.data()); }
    const T* operator->() const { return reinterpret_cast<const T*>(words_.data()); }
    // The host's address of a member of the copy.
    template <typename Member>
    const void* HostAddressOf(const Member& member) const
    {
        const auto offset = reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(words_.data());
        return static_cast<const char*>(address_) + offset;
    }

private:
    std::vector<std::max_align_t> words_ =
        std::vector<std::max_align_t>((sizeof(T) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
    const void* address_ = nullptr;
    bool read_ = false;
};

// A vector header as Dear ImGui keeps one: 0 <= Size <= Capacity, a buffer exactly when there is
// capacity, aligned for its elements, and readable at both ends of its capacity.
template <typename T>
bool VectorHeaderFits(const ImVector<T>& vector)
{
    if (vector.Size < 0 || vector.Capacity < vector.Size || vector.Capacity > MostElements)
        return false;
    const auto data = reinterpret_cast<std::uintptr_t>(vector.Data);
    if ((data == 0) != (vector.Capacity == 0))
        return false;
    if (data == 0)
        return true;
    unsigned char byte = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(vector.Data);
    return data % alignof(T) == 0 && PlatformReadMemory(bytes, &byte, 1) &&
           PlatformReadMemory(bytes + sizeof(T) * static_cast<size_t>(vector.Capacity) - 1, &byte, 1);
}

// Element `index` of a vector whose header fits, read from the host.
template <typename T>
bool ReadElement(const ImVector<T>& vector, int index, T* out)
{
    return index >= 0 && index < vector.Size && PlatformReadMemory(vector.Data + index, out, sizeof(T));
}

// A time, distance or scale within [low, high]. Such a value is 0 or at least 1e-4: smaller ones
// are what small integers, flag words and the upper halves of pointers look like read as floats.
bool InRange(float value, float low, float high)
{
    const bool tiny = value != 0.0f && value > -1e-4f && value < 1e-4f;
    return !tiny && value >= low && value <= high;  // NaN fails the comparisons
}

// Keeps the first field that fails its test.
class Probe
{
public:
    const char* Mismatch() const { return mismatch_; }
    bool Failed() const { return mismatch_ != nullptr; }
    int Passed() const { return passed_; }

    // Records `name` when `holds` is false; returns whether the probe still holds.
    bool Check(const char* name, bool holds)
    {
        if (!mismatch_ && !holds)
            mismatch_ = name;
        passed_ += mismatch_ ? 0 : 1;
        return !mismatch_;
    }
    void Number(const char* name, float value, float low, float high) { Check(name, InRange(value, low, high)); }
    void Pair(const char* name, const ImVec2& value, float low, float high)
    {
        Check(name, InRange(value.x, low, high) && InRange(value.y, low, high));
    }
    // A bool that holds 0 or 1, read as its byte: the bytes of a float or a pointer seldom are.
    void Flag(const char* name, const bool& field)
    {
        unsigned char byte = 0;
        std::memcpy(&byte, &field, 1);
        Check(name, byte <= 1);
    }

private:
    const char* mismatch_ = nullptr;
    int passed_ = 0;
};

// Members that only some releases have are found by name, so that every release that has one
// gets it checked; the `long` overloads are the releases without it.

// IO.Ctx arrived between 1.87 and 1.89.9.
template <typename Io>
auto CheckIoContext(Probe& probe, const Io& io, const void* context, int) -> decltype(io.Ctx, void())
{
    probe.Check("IO.Ctx", io.Ctx == context);
}
template <typename Io>
void CheckIoContext(Probe&, const Io&, const void*, long)
{
}

// The frame-rate ring: its entries are frame times, the accumulator their sum, the index within
// the ring and (from 1.8x) the count of entries filled.
template <typename Context>
auto CheckFramerateCount(Probe& probe, const Context& g, int size, int) -> decltype(g.FramerateSecPerFrameCount, void())
{
    probe.Check("FramerateSecPerFrameCount", g.FramerateSecPerFrameCount >= 0 && g.FramerateSecPerFrameCount <= size);
}
template <typename Context>
void CheckFramerateCount(Probe&, const Context&, int, long)
{
}

void CheckFramerateRing(Probe& probe, const ImGuiContext& g)
{
    const int size = static_cast<int>(sizeof(g.FramerateSecPerFrame) / sizeof(g.FramerateSecPerFrame[0]));
    double sum = 0.0;
    bool times = true;
    for (float entry : g.FramerateSecPerFrame)
    {
        // A frame time is 0 (not yet filled) or above 1e-7 s; the bits of a small integer are not.
        times = times && (entry == 0.0f || (entry >= 1e-7f && entry <= 3600.0f));
        sum += entry;
    }
    probe.Check("FramerateSecPerFrame", times);
    probe.Check("FramerateSecPerFrameIdx", g.FramerateSecPerFrameIdx >= 0 && g.FramerateSecPerFrameIdx < size);
    CheckFramerateCount(probe, g, size, 0);
    // The accumulator adds each new entry and takes away the one it replaces, in floats.
    const float accum = g.FramerateSecPerFrameAccum;
    probe.Check("FramerateSecPerFrameAccum",
                InRange(accum, 0.0f, 3600.0f * size) && std::fabs(accum - sum) <= 1e-3 + 1e-4 * sum);
}

// The explicit capture requests: -1 (none), 0 or 1. 1.49 to 1.51 name them Capture*, later
// releases WantCapture*, and 1.52 added WantTextInputNextFrame.
bool IsRequest(int value)
{
    return value >= -1 && value <= 1;
}
// Before the host's first frame nothing has made a request yet, so each holds the constructor's -1:
// a context of another release whose later part lies over zeros (1.50's tooltip buffer under
// 1.51's layout) shows 0 there.
bool IsRequest(int value, int frame_count)
{
    return frame_count == 0 ? value == -1 : IsRequest(value);
}
template <typename Context>
auto CheckNextFrameRequests(Probe& probe, const Context& g, int) -> decltype(g.WantCaptureMouseNextFrame, void())
{
    probe.Check("WantCaptureMouseNextFrame", IsRequest(g.WantCaptureMouseNextFrame, g.FrameCount));
    probe.Check("WantCaptureKeyboardNextFrame", IsRequest(g.WantCaptureKeyboardNextFrame, g.FrameCount));
    probe.Check("WantTextInputNextFrame", IsRequest(g.WantTextInputNextFrame, g.FrameCount));
}
template <typename Context>
auto CheckNextFrameRequests(Probe& probe, const Context& g, long) -> decltype(g.CaptureMouseNextFrame, void())
{
    probe.Check("CaptureMouseNextFrame", IsRequest(g.CaptureMouseNextFrame, g.FrameCount));
    probe.Check("CaptureKeyboardNextFrame", IsRequest(g.CaptureKeyboardNextFrame, g.FrameCount));
}

// TempBuffer is a vector from 1.80 (a fixed array before, which has nothing to check).
template <typename T>
bool TempBufferFits(const ImVector<T>& buffer)
{
    return VectorHeaderFits(buffer);
}
template <typename Array>
bool TempBufferFits(const Array&)
{
    return true;
}

// Constants the context keeps past its input text state, which a 32-bit ImWchar grows: a context
// whose later part is seen a few bytes off shows other values here even when it is fresh and
// mostly zeros. The drag speed ratio is 1/100 in every release, set by the context alone.
void CheckLaterConstants(Probe& probe, const ImGuiContext& g)
{
    probe.Check("DragSpeedDefaultRatio", g.DragSpeedDefaultRatio == 1.0f / 100.0f);
}

// Whether the settings were loaded (from 1.60): a bool, 0 or 1. 1.79 put the decimal point
// (below) where 1.78 keeps it.
template <typename Context>
auto CheckSettingsFlags(Probe& probe, const Context& g, int) -> decltype(g.SettingsLoaded, void())
{
    probe.Flag("SettingsLoaded", g.SettingsLoaded);
}
template <typename Context>
void CheckSettingsFlags(Probe&, const Context&, long)
{
}

// 1.79 to 1.89.8 keep the locale's decimal point in the context, '.' until the host sets its own:
// a visible character, never the 0 or 1 of a bool that another release keeps there.
template <typename Context>
auto CheckDecimalPoint(Probe& probe, const Context& g, int) -> decltype(g.PlatformLocaleDecimalPoint, void())
{
    probe.Check("PlatformLocaleDecimalPoint", static_cast<unsigned char>(g.PlatformLocaleDecimalPoint) >= 0x20);
}
template <typename Context>
void CheckDecimalPoint(Probe&, const Context&, long)
{
}

// The context registers its settings handlers when it is initialised, the windows' first ("Window").
template <typename Context>
auto CheckSettingsHandlers(Probe& probe, const Context& g, int) -> decltype(g.SettingsHandlers, void())
{
    // Before 1.60 the first NewFrame registers them (Initialized tells), from 1.60 the context's creation.
    unsigned char initialized = 0;
    std::memcpy(&initialized, &g.Initialized, 1);
    if (!probe.Check("Initialized", initialized <= 1) ||
        !probe.Check("SettingsHandlers",
                     VectorHeaderFits(g.SettingsHandlers) &&
                         (initialized ? g.SettingsHandlers.Size >= 1 : g.SettingsHandlers.Size == 0)) ||
        g.SettingsHandlers.Size == 0)
        return;
    using Handler = std::remove_cv_t<std::remove_reference_t<decltype(g.SettingsHandlers.Data[0])>>;
    HostCopy<Handler> handler;
    char name[sizeof("Window")] = {};
    probe.Check("SettingsHandlers[0].TypeName", handler.Read(g.SettingsHandlers.Data) && handler->TypeName &&
                                                    PlatformReadMemory(handler->TypeName, name, sizeof(name)) &&
                                                    std::memcmp(name, "Window", sizeof(name)) == 0);
}
template <typename Context>
void CheckSettingsHandlers(Probe&, const Context&, long)
{
}

// The unit-circle table of the draw lists' shared data (1.60's CircleVtx12, ArcFastVtx from 1.74),
// against the one this build computes the same way. Its size changed between releases, so a
// context of another release shows other points, or other fields, where this build has them. A
// host compiled by another compiler may round a sine differently in its last bit, so the points
// must agree to 1e-5, far closer than any two different tables come.
template <typename Table>
bool SameTable(const Table& host, const Table& own)
{
    const size_t count = sizeof(Table) / sizeof(ImVec2);
    const ImVec2* a = reinterpret_cast<const ImVec2*>(&host);
    const ImVec2* b = reinterpret_cast<const ImVec2*>(&own);
    for (size_t i = 0; i < count; ++i)
        if (!(std::fabs(a[i].x - b[i].x) <= 1e-5f && std::fabs(a[i].y - b[i].y) <= 1e-5f))
            return false;
    return true;
}
template <typename Shared>
auto CheckCircleTable(Probe& probe, const Shared& host, const Shared& own, int) -> decltype(host.ArcFastVtx, void())
{
    probe.Check("DrawListSharedData.ArcFastVtx", SameTable(host.ArcFastVtx, own.ArcFastVtx));
}
template <typename Shared>
auto CheckCircleTable(Probe& probe, const Shared& host, const Shared& own, long) -> decltype(host.CircleVtx12, void())
{
    probe.Check("DrawListSharedData.CircleVtx12", SameTable(host.CircleVtx12, own.CircleVtx12));
}

// From 1.92 the shared data names its context, and (once a frame began) its atlas, which is
// checked with the atlas.
template <typename Shared>
auto CheckSharedLinks(Probe& probe, const Shared& shared, const void* context, int) -> decltype(shared.Context, void())
{
    probe.Check("DrawListSharedData.Context", shared.Context == context);
}
template <typename Shared>
void CheckSharedLinks(Probe&, const Shared&, const void*, long)
{
}
template <typename Context>
auto CheckSharedAtlas(Probe& probe, const Context& g, int) -> decltype(g.DrawListSharedData.FontAtlas, void())
{
    const auto* atlas = g.DrawListSharedData.FontAtlas;
    probe.Check("DrawListSharedData.FontAtlas", atlas == nullptr || atlas == g.IO.Fonts);
}
template <typename Context>
void CheckSharedAtlas(Probe&, const Context&, long)
{
}

// The draw lists' shared data arrived in 1.53's successor 1.60 (1.49 to 1.53 have none).
template <typename Context>
auto CheckSharedData(Probe& probe, const Context& g, const HostCopy<ImGuiContext>& copy, int)
    -> decltype(g.DrawListSharedData, void())
{
    using Shared = std::remove_cv_t<std::remove_reference_t<decltype(g.DrawListSharedData)>>;
    static const Shared own;  // this build's table, computed once by this build's constructor
    CheckCircleTable(probe, g.DrawListSharedData, own, 0);
    CheckSharedLinks(probe, g.DrawListSharedData, copy.HostAddressOf(g), 0);
}
template <typename Context>
void CheckSharedData(Probe&, const Context&, const HostCopy<ImGuiContext>&, long)
{
}

// The atlas's font configurations: ConfigData through 1.91, Sources from 1.92.
template <typename Atlas>
auto FontConfigs(const Atlas& atlas, int) -> decltype((atlas.Sources))
{
    return atlas.Sources;
}
template <typename Atlas>
auto FontConfigs(const Atlas& atlas, long) -> decltype((atlas.ConfigData))
{
    return atlas.ConfigData;
}

// The atlas a font belongs to: ContainerAtlas through 1.91, OwnerAtlas from 1.92.
template <typename Font>
auto FontAtlasOf(const Font& font, int) -> decltype(font.OwnerAtlas)
{
    return font.OwnerAtlas;
}
template <typename Font>
auto FontAtlasOf(const Font& font, long) -> decltype(font.ContainerAtlas)
{
    return font.ContainerAtlas;
}

// The texture size the atlas was built with (0 before its first build); from 1.92 the texture
// lives elsewhere and the atlas keeps the sizes it may grow to, powers of two.
template <typename Atlas>
auto CheckTextureSize(Probe& probe, const Atlas& atlas, int) -> decltype(atlas.TexWidth, void())
{
    probe.Check("Fonts.TexWidth", atlas.TexWidth >= 0 && atlas.TexWidth <= LargestTexture);
    probe.Check("Fonts.TexHeight", atlas.TexHeight >= 0 && atlas.TexHeight <= LargestTexture);
}
template <typename Atlas>
auto CheckTextureSize(Probe& probe, const Atlas& atlas, long) -> decltype(atlas.TexMaxWidth, void())
{
    auto power_of_two = [](int value) { return value > 0 && value <= LargestTexture && (value & (value - 1)) == 0; };
    probe.Check("Fonts.TexMinWidth", power_of_two(atlas.TexMinWidth) && power_of_two(atlas.TexMinHeight));
    probe.Check("Fonts.TexMaxWidth", power_of_two(atlas.TexMaxWidth) && power_of_two(atlas.TexMaxHeight));
}

// The white pixel's texture coordinates, (0, 0) before the first build and within the texture
// after it (a pixel of a texture of at most 65536 texels a side lies above 1e-7); from 1.51 the
// padding between glyphs, 1 unless the host chose another few pixels.
template <typename Atlas>
void CheckWhitePixel(Probe& probe, const Atlas& atlas)
{
    auto coordinate = [](float value) { return value == 0.0f || (value >= 1e-7f && value <= 1.0f); };
    probe.Check("Fonts.TexUvWhitePixel", coordinate(atlas.TexUvWhitePixel.x) && coordinate(atlas.TexUvWhitePixel.y));
}
template <typename Atlas>
auto CheckGlyphPadding(Probe& probe, const Atlas& atlas, int) -> decltype(atlas.TexGlyphPadding, void())
{
    probe.Check("Fonts.TexGlyphPadding", atlas.TexGlyphPadding >= 0 && atlas.TexGlyphPadding <= 64);
}
template <typename Atlas>
void CheckGlyphPadding(Probe&, const Atlas&, long)
{
}

// From 1.92 the atlas lists the shared data of every context that uses it, this one's among them.
template <typename Atlas>
auto CheckAtlasUsers(Probe& probe, const Atlas& atlas, const void* shared, int)
    -> decltype(atlas.DrawListSharedDatas, void())
{
    if (!probe.Check("Fonts.DrawListSharedDatas", VectorHeaderFits(atlas.DrawListSharedDatas)))
        return;
    bool listed = false;
    for (int i = 0; i < atlas.DrawListSharedDatas.Size && !listed; ++i)
    {
        std::remove_cv_t<std::remove_reference_t<decltype(atlas.DrawListSharedDatas.Data[0])>> user = nullptr;
        listed = ReadElement(atlas.DrawListSharedDatas, i, &user) && user == shared;
    }
    probe.Check("Fonts.DrawListSharedDatas", listed);
}
template <typename Atlas>
void CheckAtlasUsers(Probe&, const Atlas&, const void*, long)
{
}
template <typename Context>
auto SharedDataAddress(const Context& g, const HostCopy<ImGuiContext>& copy, int)
    -> decltype(g.DrawListSharedData, (const void*)nullptr)
{
    return copy.HostAddressOf(g.DrawListSharedData);
}
template <typename Context>
const void* SharedDataAddress(const Context&, const HostCopy<ImGuiContext>&, long)
{
    return nullptr;
}

// A font's own scale, about 1: Scale through 1.91, which 1.92 keeps for old code unless the
// obsolete functions are left out; there the size it was added with, LegacySize.
template <typename Font>
auto CheckFontScale(Probe& probe, const Font& font, int) -> decltype(font.Scale, bool())
{
    return probe.Check("Fonts.Fonts[i].Scale", InRange(font.Scale, 1e-4f, 100.0f));
}
template <typename Font>
auto CheckFontScale(Probe& probe, const Font& font, long) -> decltype(font.LegacySize, bool())
{
    return probe.Check("Fonts.Fonts[i].LegacySize", InRange(font.LegacySize, 0.0f, 1e4f));
}

// A font configuration as the atlas keeps it: font data of some size that can be read at both
// ends, a face index of a font file, a size in pixels, its oversampling and rasteriser scales and
// its bools. A record of another release
// (a wider face index moved behind the ellipsis character in 1.92.1, ImWchar members of another
// size) shows other fields here.
bool ByteIsBool(const bool& field)
{
    unsigned char byte = 0;
    std::memcpy(&byte, &field, 1);
    return byte <= 1;
}
// The rasteriser's brightness multiplier (1 by default) and, from 1.89.x, its density (the DPI
// scale, 1 by default): both a scale near 1, never 0.
template <typename Config>
auto RasterizerDensityFits(const Config& config, int) -> decltype(config.RasterizerDensity, bool())
{
    return InRange(config.RasterizerDensity, 1e-2f, 100.0f);
}
template <typename Config>
bool RasterizerDensityFits(const Config&, long)
{
    return true;
}
template <typename Config>
auto RasterizerMultiplyFits(const Config& config, int) -> decltype(config.RasterizerMultiply, bool())
{
    return InRange(config.RasterizerMultiply, 1e-2f, 100.0f);
}
template <typename Config>
bool RasterizerMultiplyFits(const Config&, long)
{
    return true;
}

bool FontConfigFits(const ImFontConfig& config)
{
    const auto* data = static_cast<const unsigned char*>(config.FontData);
    unsigned char byte = 0;
    const bool data_fits = data != nullptr && config.FontDataSize > 0 && PlatformReadMemory(data, &byte, 1) &&
                           PlatformReadMemory(data + config.FontDataSize - 1, &byte, 1);
    const long long face = config.FontNo;
    const int oversample_h = config.OversampleH, oversample_v = config.OversampleV;
    return data_fits && face >= 0 && face < 256 && InRange(config.SizePixels, 0.0f, 1e4f) && oversample_h >= 0 &&
           oversample_h <= 16 && oversample_v >= 0 && oversample_v <= 16 && RasterizerMultiplyFits(config, 0) &&
           RasterizerDensityFits(config, 0) && ByteIsBool(config.FontDataOwnedByAtlas) &&
           ByteIsBool(config.MergeMode) && ByteIsBool(config.PixelSnapH);
}

void CheckFontAtlas(Probe& probe, const ImGuiContext& g, const HostCopy<ImGuiContext>& copy)
{
    HostCopy<ImFontAtlas> atlas;
    if (!probe.Check("IO.Fonts", atlas.Read(g.IO.Fonts)))
        return;
    const auto& configs = FontConfigs(*atlas, 0);
    if (!probe.Check("Fonts.Fonts", VectorHeaderFits(atlas->Fonts)) ||
        !probe.Check("Fonts.ConfigData", VectorHeaderFits(configs)))
        return;
    CheckSharedAtlas(probe, g, 0);
    CheckTextureSize(probe, *atlas, 0);
    CheckWhitePixel(probe, *atlas);
    CheckGlyphPadding(probe, *atlas, 0);
    CheckAtlasUsers(probe, *atlas, SharedDataAddress(g, copy, 0), 0);
    if (probe.Failed())
        return;

    if (!probe.Check("Fonts.Fonts", atlas->Fonts.Size <= MostListed))
        return;
    // Every font: readable, of this atlas (through 1.91 a font names its atlas once the atlas was
    // built, and none before), at a plausible scale.
    std::vector<ImFont*> fonts(static_cast<size_t>(atlas->Fonts.Size));
    if (!probe.Check("Fonts.Fonts",
                     PlatformReadMemory(atlas->Fonts.Data, fonts.data(), fonts.size() * sizeof(ImFont*))))
        return;
    for (ImFont* address : fonts)
    {
        HostCopy<ImFont> font;
        if (!probe.Check("Fonts.Fonts[i]", font.Read(address)) ||
            !probe.Check("Fonts.Fonts[i].ContainerAtlas",
                         FontAtlasOf(*font, 0) == nullptr || FontAtlasOf(*font, 0) == g.IO.Fonts) ||
            !CheckFontScale(probe, *font, 0))
            return;
    }
    // The first and the last configuration target one of the fonts (the first the first font):
    // a configuration of another size puts the last one's target elsewhere.
    if (configs.Size == 0)
        return;  // none yet, or none kept: a host may drop them once the atlas is built (ClearInputData)
    auto check_config = [&](int index, const char* record_name, const char* target_name) {
        HostCopy<ImFontConfig> config;
        if (!probe.Check(record_name, config.Read(configs.Data, index) && FontConfigFits(*config)))
            return;
        bool targets = false;
        for (size_t f = 0; f < fonts.size() && !targets; ++f)
            targets = config->DstFont == fonts[f] && (index != 0 || f == 0);
        probe.Check(target_name, targets);
    };
    check_config(0, "Fonts.ConfigData[0]", "Fonts.ConfigData[0].DstFont");
    check_config(configs.Size - 1, "Fonts.ConfigData[last]", "Fonts.ConfigData[last].DstFont");
}

void CheckIoAndStyle(Probe& probe, const ImGuiContext& g, const void* context)
{
    const ImGuiIO& io = g.IO;
    // The display size is (-1, -1) until the host first sets it.
    probe.Check("IO.DisplaySize", (io.DisplaySize.x == -1.0f && io.DisplaySize.y == -1.0f) ||
                                      (InRange(io.DisplaySize.x, 0.0f, 1e6f) && InRange(io.DisplaySize.y, 0.0f, 1e6f)));
    probe.Number("IO.DeltaTime", io.DeltaTime, 0.0f, 3600.0f);
    probe.Number("IO.MouseDoubleClickTime", io.MouseDoubleClickTime, 0.0f, 60.0f);
    probe.Number("IO.MouseDoubleClickMaxDist", io.MouseDoubleClickMaxDist, 0.0f, 1e4f);
    probe.Number("IO.MouseDragThreshold", io.MouseDragThreshold, 0.0f, 1e4f);
    probe.Number("IO.KeyRepeatDelay", io.KeyRepeatDelay, 0.0f, 3600.0f);
    probe.Number("IO.KeyRepeatRate", io.KeyRepeatRate, 0.0f, 3600.0f);
    probe.Check("IO.Fonts", io.Fonts != nullptr);
#if QUMO_IMGUI_VERSION_NUM < 19200
    probe.Number("IO.FontGlobalScale", io.FontGlobalScale, 1e-4f, 100.0f);
#endif
    probe.Pair("IO.DisplayFramebufferScale", io.DisplayFramebufferScale, 0.0f, 100.0f);
    CheckIoContext(probe, io, context, 0);

    const ImGuiStyle& style = g.Style;
#if QUMO_IMGUI_VERSION_NUM >= 19200
    probe.Number("Style.FontScaleMain", style.FontScaleMain, 1e-4f, 100.0f);
    probe.Number("Style.FontScaleDpi", style.FontScaleDpi, 1e-4f, 100.0f);
#endif
    probe.Number("Style.Alpha", style.Alpha, 1e-4f, 1.0f);
    probe.Pair("Style.WindowPadding", style.WindowPadding, 0.0f, 1e4f);
    probe.Number("Style.WindowRounding", style.WindowRounding, 0.0f, 1e4f);
    probe.Pair("Style.WindowMinSize", style.WindowMinSize, 1.0f, 1e5f);
#if QUMO_IMGUI_VERSION_NUM < 15000
    // 1.49's title alignment is a set of ImGuiAlign_ flags (five bits).
    probe.Check("Style.WindowTitleAlign", style.WindowTitleAlign >= 0 && style.WindowTitleAlign < 32);
#else
    probe.Pair("Style.WindowTitleAlign", style.WindowTitleAlign, 0.0f, 1.0f);
#endif
    probe.Pair("Style.FramePadding", style.FramePadding, 0.0f, 1e4f);
    probe.Number("Style.FrameRounding", style.FrameRounding, 0.0f, 1e4f);
    probe.Number("Style.IndentSpacing", style.IndentSpacing, 0.0f, 1e4f);
    probe.Number("Style.ColumnsMinSpacing", style.ColumnsMinSpacing, 0.0f, 1e4f);
    probe.Number("Style.ScrollbarSize", style.ScrollbarSize, 0.0f, 1e4f);
    probe.Number("Style.ScrollbarRounding", style.ScrollbarRounding, 0.0f, 1e4f);
    probe.Number("Style.GrabMinSize", style.GrabMinSize, 0.0f, 1e4f);
    probe.Number("Style.GrabRounding", style.GrabRounding, 0.0f, 1e4f);
#if QUMO_IMGUI_VERSION_NUM >= 15000  // the button text alignment arrives in 1.50
    probe.Pair("Style.ButtonTextAlign", style.ButtonTextAlign, 0.0f, 1.0f);
#endif
    probe.Pair("Style.DisplayWindowPadding", style.DisplayWindowPadding, 0.0f, 1e4f);
    probe.Pair("Style.DisplaySafeAreaPadding", style.DisplaySafeAreaPadding, 0.0f, 1e4f);
    probe.Flag("Style.AntiAliasedLines", style.AntiAliasedLines);
#if QUMO_IMGUI_VERSION_NUM < 15300
    probe.Flag("Style.AntiAliasedShapes", style.AntiAliasedShapes);
#else
    probe.Flag("Style.AntiAliasedFill", style.AntiAliasedFill);
#endif
    probe.Number("Style.CurveTessellationTol", style.CurveTessellationTol, 1e-4f, 1e3f);
}

void CheckContext(Probe& probe, const HostCopy<ImGuiContext>& copy)
{
    const ImGuiContext& g = *copy;
    CheckIoAndStyle(probe, g, copy.HostAddressOf(g));
    CheckLaterConstants(probe, g);
    CheckSettingsFlags(probe, g, 0);
    CheckDecimalPoint(probe, g, 0);
    CheckSettingsHandlers(probe, g, 0);
    CheckFramerateRing(probe, g);
    CheckNextFrameRequests(probe, g, 0);
    probe.Check("TempBuffer", TempBufferFits(g.TempBuffer));
    CheckSharedData(probe, g, copy, 0);
    if (!probe.Failed())
        CheckFontAtlas(probe, g, copy);
}

// A draw list's shared data must be the context's, where the release has one.
template <typename List>
auto SharedDataOf(const List& list, int) -> decltype(list._Data, (const void*)nullptr)
{
    return list._Data;
}
template <typename List>
const void* SharedDataOf(const List&, long)
{
    return nullptr;
}

// One window's draw list. Returns whether the host has written indices into it this frame.
bool CheckWindowDrawList(Probe& probe, const void* window_address, const void* shared)
{
    HostCopy<ImGuiWindow> window;
    HostCopy<ImDrawList> list;
    if (!probe.Check("Windows[i]", window.Read(window_address)) ||
        !probe.Check("Windows[i].DrawList", list.Read(window->DrawList)) ||
        !probe.Check("DrawList.IdxBuffer", VectorHeaderFits(list->IdxBuffer)) ||
        !probe.Check("DrawList.VtxBuffer", VectorHeaderFits(list->VtxBuffer)) ||
        !probe.Check("DrawList._Data", shared == nullptr || SharedDataOf(*list, 0) == shared))
        return false;
    if (list->IdxBuffer.Size == 0 || list->_IdxWritePtr == nullptr)
        return false;
    // The write pointer ends the indices in the host's ImDrawIdx; every index names a vertex.
    const auto written =
        reinterpret_cast<const char*>(list->_IdxWritePtr) - reinterpret_cast<const char*>(list->IdxBuffer.Data);
    if (!probe.Check("DrawList.IdxBuffer", written == static_cast<std::ptrdiff_t>(list->IdxBuffer.Size) *
                                                          static_cast<std::ptrdiff_t>(sizeof(ImDrawIdx))))
        return false;
    ImDrawIdx indices[4096];
    bool named = true;
    for (int first = 0; first < list->IdxBuffer.Size && named; first += 4096)
    {
        const int count = list->IdxBuffer.Size - first < 4096 ? list->IdxBuffer.Size - first : 4096;
        named =
            PlatformReadMemory(list->IdxBuffer.Data + first, indices, sizeof(ImDrawIdx) * static_cast<size_t>(count));
        for (int i = 0; i < count && named; ++i)
            named = static_cast<long long>(indices[i]) < list->VtxBuffer.Size;
    }
    probe.Check("DrawList.IdxBuffer", named);
    return true;
}
}  // namespace

const char* HostContextMismatch(const ImGuiContext* context, int* checks_passed)
{
    Probe probe;
    HostCopy<ImGuiContext> copy;
    if (probe.Check("ImGuiContext", copy.Read(context)))
        CheckContext(probe, copy);
    if (checks_passed)
        *checks_passed = probe.Passed();
    return probe.Mismatch();
}

const char* HostFrameMismatch(const ImGuiContext* context, bool* decided)
{
    *decided = true;
    Probe probe;
    HostCopy<ImGuiContext> copy;
    if (!probe.Check("ImGuiContext", copy.Read(context)))
        return probe.Mismatch();
    CheckContext(probe, copy);
    if (probe.Failed())
        return probe.Mismatch();
    const ImGuiContext& g = *copy;
    if (!probe.Check("Windows", VectorHeaderFits(g.Windows) && g.Windows.Size <= MostListed))
        return probe.Mismatch();
    std::vector<ImGuiWindow*> windows(static_cast<size_t>(g.Windows.Size));
    if (!probe.Check("Windows", PlatformReadMemory(g.Windows.Data, windows.data(), windows.size() * sizeof(void*))))
        return probe.Mismatch();
    bool written = false;
    for (ImGuiWindow* window : windows)
        if (!probe.Failed())
            written = CheckWindowDrawList(probe, window, SharedDataAddress(g, copy, 0)) || written;
    *decided = written || probe.Failed();
    return probe.Mismatch();
}
