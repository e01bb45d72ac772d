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

#include "imgui_compat/imgui_features.h"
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

    // Records `name` when `holds` is false; returns whether the probe still holds.
    bool Check(const char* name, bool holds)
    {
        if (!mismatch_ && !holds)
            mismatch_ = name;
        return !mismatch_;
    }
    void Number(const char* name, float value, float low, float high) { Check(name, InRange(value, low, high)); }
    void Pair(const char* name, const ImVec2& value, float low, float high)
    {
        Check(name, InRange(value.x, low, high) && InRange(value.y, low, high));
    }
    // As above, where the range also holds `own`, what this build's own tree gives the field: a
    // later tree may zero a field it made obsolete (1.93.0's CurveTessellationTol) or change a
    // default, and a host of that tree must still match a build of it.
    void Number(const char* name, float value, float low, float high, float own)
    {
        Number(name, value, own < low ? own : low, own > high ? own : high);
    }
    void Pair(const char* name, const ImVec2& value, float low, float high, const ImVec2& own)
    {
        Number(name, value.x, low, high, own.x);
        Number(name, value.y, low, high, own.y);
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
};

// Members that only some releases have are read where imgui_features.h says the release has them.

// The frame-rate ring: its entries are frame times, the accumulator their sum, the index within
// the ring and (from 1.83) the count of entries filled.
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
#if QUMO_IMGUI_HAS_FRAMERATE_COUNT
    probe.Check("FramerateSecPerFrameCount", g.FramerateSecPerFrameCount >= 0 && g.FramerateSecPerFrameCount <= size);
#endif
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
void CheckNextFrameRequests(Probe& probe, const ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_WANT_CAPTURE_NEXT_FRAME
    probe.Check("WantCaptureMouseNextFrame", IsRequest(g.WantCaptureMouseNextFrame, g.FrameCount));
    probe.Check("WantCaptureKeyboardNextFrame", IsRequest(g.WantCaptureKeyboardNextFrame, g.FrameCount));
    probe.Check("WantTextInputNextFrame", IsRequest(g.WantTextInputNextFrame, g.FrameCount));
#else
    probe.Check("CaptureMouseNextFrame", IsRequest(g.CaptureMouseNextFrame, g.FrameCount));
    probe.Check("CaptureKeyboardNextFrame", IsRequest(g.CaptureKeyboardNextFrame, g.FrameCount));
#endif
}

// TempBuffer is a vector from 1.88 (a fixed array before, which has nothing to check).
void CheckTempBuffer(Probe& probe, const ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_TEMP_BUFFER_VECTOR
    probe.Check("TempBuffer", VectorHeaderFits(g.TempBuffer));
#else
    (void)probe;
    (void)g;
#endif
}

// Constants the context keeps past its input text state, which a 32-bit ImWchar grows: a context
// whose later part is seen a few bytes off shows other values here even when it is fresh and
// mostly zeros. The drag speed ratio is 1/100 in every release, set by the context alone.
void CheckLaterConstants(Probe& probe, const ImGuiContext& g)
{
    probe.Check("DragSpeedDefaultRatio", g.DragSpeedDefaultRatio == 1.0f / 100.0f);
}

// Whether the settings were loaded (from 1.60): a bool, 0 or 1. 1.79 put the decimal point
// (below) where 1.78 keeps it. 1.79 to 1.89.8 keep the locale's decimal point in the context, '.'
// until the host sets its own: a visible character, never the 0 or 1 of a bool that another
// release keeps there.
void CheckSettingsFlags(Probe& probe, const ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_SETTINGS_LOADED
    probe.Flag("SettingsLoaded", g.SettingsLoaded);
#endif
#if QUMO_IMGUI_HAS_LOCALE_DECIMAL_POINT
    probe.Check("PlatformLocaleDecimalPoint", static_cast<unsigned char>(g.PlatformLocaleDecimalPoint) >= 0x20);
#endif
    (void)probe;
    (void)g;
}

// The context registers its settings handlers when it is initialised, the windows' first ("Window"),
// from 1.53.
void CheckSettingsHandlers(Probe& probe, const ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_SETTINGS_HANDLERS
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
#else
    (void)probe;
    (void)g;
#endif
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

// From 1.92 the shared data names its context, and (once a frame began) its atlas, which is
// checked with the atlas.
void CheckSharedAtlas(Probe& probe, const ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    const auto* atlas = g.DrawListSharedData.FontAtlas;
    probe.Check("DrawListSharedData.FontAtlas", atlas == nullptr || atlas == g.IO.Fonts);
#else
    (void)probe;
    (void)g;
#endif
}

// The draw lists' shared data arrived in 1.53 (1.49 to 1.52 have none).
void CheckSharedData(Probe& probe, const ImGuiContext& g, const HostCopy<ImGuiContext>& copy)
{
#if QUMO_IMGUI_HAS_DRAW_LIST_SHARED_DATA
    static const ImDrawListSharedData own;  // this build's table, computed once by this build's constructor
    const ImDrawListSharedData& host = g.DrawListSharedData;
#if QUMO_IMGUI_HAS_ARC_FAST_VTX
    probe.Check("DrawListSharedData.ArcFastVtx", SameTable(host.ArcFastVtx, own.ArcFastVtx));
#else
    probe.Check("DrawListSharedData.CircleVtx12", SameTable(host.CircleVtx12, own.CircleVtx12));
#endif
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    probe.Check("DrawListSharedData.Context", host.Context == copy.HostAddressOf(g));
#endif
#endif
    (void)probe;
    (void)g;
    (void)copy;
}

// The atlas's font configurations: ConfigData through 1.91.8, Sources from 1.91.9.
const ImVector<ImFontConfig>& FontConfigs(const ImFontAtlas& atlas)
{
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
    return atlas.Sources;
#else
    return atlas.ConfigData;
#endif
}

// The atlas a font belongs to: ContainerAtlas through 1.92.4, OwnerAtlas from 1.92.5.
const ImFontAtlas* FontAtlasOf(const ImFont& font)
{
#if QUMO_IMGUI_HAS_FONT_OWNER_ATLAS
    return font.OwnerAtlas;
#else
    return font.ContainerAtlas;
#endif
}

// The texture size the atlas was built with (0 before its first build); from 1.92 the texture
// lives elsewhere and the atlas keeps the sizes it may grow to, powers of two.
void CheckTextureSize(Probe& probe, const ImFontAtlas& atlas)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    auto power_of_two = [](int value) { return value > 0 && value <= LargestTexture && (value & (value - 1)) == 0; };
    probe.Check("Fonts.TexMinWidth", power_of_two(atlas.TexMinWidth) && power_of_two(atlas.TexMinHeight));
    probe.Check("Fonts.TexMaxWidth", power_of_two(atlas.TexMaxWidth) && power_of_two(atlas.TexMaxHeight));
#else
    probe.Check("Fonts.TexWidth", atlas.TexWidth >= 0 && atlas.TexWidth <= LargestTexture);
    probe.Check("Fonts.TexHeight", atlas.TexHeight >= 0 && atlas.TexHeight <= LargestTexture);
#endif
}

// The white pixel's texture coordinates, (0, 0) before the first build and within the texture
// after it (a pixel of a texture of at most 65536 texels a side lies above 1e-7); from 1.51 the
// padding between glyphs, 1 unless the host chose another few pixels.
void CheckWhitePixel(Probe& probe, const ImFontAtlas& atlas)
{
    auto coordinate = [](float value) { return value == 0.0f || (value >= 1e-7f && value <= 1.0f); };
    probe.Check("Fonts.TexUvWhitePixel", coordinate(atlas.TexUvWhitePixel.x) && coordinate(atlas.TexUvWhitePixel.y));
#if QUMO_IMGUI_HAS_ATLAS_GLYPH_PADDING
    probe.Check("Fonts.TexGlyphPadding", atlas.TexGlyphPadding >= 0 && atlas.TexGlyphPadding <= 64);
#endif
}

// From 1.92 the atlas lists the shared data of every context that uses it, this one's among them.
void CheckAtlasUsers(Probe& probe, const ImFontAtlas& atlas, const void* shared)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    if (!probe.Check("Fonts.DrawListSharedDatas", VectorHeaderFits(atlas.DrawListSharedDatas)))
        return;
    bool listed = false;
    for (int i = 0; i < atlas.DrawListSharedDatas.Size && !listed; ++i)
    {
        ImDrawListSharedData* user = nullptr;
        listed = ReadElement(atlas.DrawListSharedDatas, i, &user) && user == shared;
    }
    probe.Check("Fonts.DrawListSharedDatas", listed);
#else
    (void)probe;
    (void)atlas;
    (void)shared;
#endif
}

// The host's address of the context's draw list shared data, or null where the release has none.
const void* SharedDataAddress(const HostCopy<ImGuiContext>& copy)
{
#if QUMO_IMGUI_HAS_DRAW_LIST_SHARED_DATA
    return copy.HostAddressOf(copy->DrawListSharedData);
#else
    (void)copy;
    return nullptr;
#endif
}

// A font's own scale, about 1: Scale through 1.91, which 1.92 keeps for old code unless the
// obsolete functions are left out; there the size it was added with, LegacySize.
bool CheckFontScale(Probe& probe, const ImFont& font)
{
#if QUMO_IMGUI_HAS_FONT_SCALE
    return probe.Check("Fonts.Fonts[i].Scale", InRange(font.Scale, 1e-4f, 100.0f));
#else
    return probe.Check("Fonts.Fonts[i].LegacySize", InRange(font.LegacySize, 0.0f, 1e4f));
#endif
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
// The rasteriser's brightness multiplier (1 by default, from 1.52) and, from 1.90, its density
// (the DPI scale, 1 by default): both a scale near 1, never 0.
bool RasterizerScalesFit(const ImFontConfig& config)
{
    bool fit = true;
#if QUMO_IMGUI_HAS_RASTERIZER_MULTIPLY
    fit = fit && InRange(config.RasterizerMultiply, 1e-2f, 100.0f);
#endif
#if QUMO_IMGUI_HAS_RASTERIZER_DENSITY
    fit = fit && InRange(config.RasterizerDensity, 1e-2f, 100.0f);
#endif
    (void)config;
    return fit;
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
           oversample_h <= 16 && oversample_v >= 0 && oversample_v <= 16 && RasterizerScalesFit(config) &&
           ByteIsBool(config.FontDataOwnedByAtlas) && ByteIsBool(config.MergeMode) && ByteIsBool(config.PixelSnapH);
}

void CheckFontAtlas(Probe& probe, const ImGuiContext& g, const HostCopy<ImGuiContext>& copy)
{
    HostCopy<ImFontAtlas> atlas;
    if (!probe.Check("IO.Fonts", atlas.Read(g.IO.Fonts)))
        return;
    const ImVector<ImFontConfig>& configs = FontConfigs(*atlas);
    if (!probe.Check("Fonts.Fonts", VectorHeaderFits(atlas->Fonts)) ||
        !probe.Check("Fonts.ConfigData", VectorHeaderFits(configs)))
        return;
    CheckSharedAtlas(probe, g);
    CheckTextureSize(probe, *atlas);
    CheckWhitePixel(probe, *atlas);
    CheckAtlasUsers(probe, *atlas, SharedDataAddress(copy));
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
                         FontAtlasOf(*font) == nullptr || FontAtlasOf(*font) == g.IO.Fonts) ||
            !CheckFontScale(probe, *font))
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
#if !QUMO_IMGUI_HAS_DYNAMIC_FONTS
    probe.Number("IO.FontGlobalScale", io.FontGlobalScale, 1e-4f, 100.0f);
#endif
    probe.Pair("IO.DisplayFramebufferScale", io.DisplayFramebufferScale, 0.0f, 100.0f);
#if QUMO_IMGUI_HAS_IO_CONTEXT
    probe.Check("IO.Ctx", io.Ctx == context);  // from 1.89.4
#else
    (void)context;
#endif

    const ImGuiStyle& style = g.Style;
    const ImGuiStyle own;  // this build's defaults
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    probe.Number("Style.FontScaleMain", style.FontScaleMain, 1e-4f, 100.0f, own.FontScaleMain);
    probe.Number("Style.FontScaleDpi", style.FontScaleDpi, 1e-4f, 100.0f, own.FontScaleDpi);
#endif
    probe.Number("Style.Alpha", style.Alpha, 1e-4f, 1.0f, own.Alpha);
    probe.Pair("Style.WindowPadding", style.WindowPadding, 0.0f, 1e4f, own.WindowPadding);
    probe.Number("Style.WindowRounding", style.WindowRounding, 0.0f, 1e4f, own.WindowRounding);
    probe.Pair("Style.WindowMinSize", style.WindowMinSize, 1.0f, 1e5f, own.WindowMinSize);
#if QUMO_IMGUI_HAS_VEC2_ALIGN
    probe.Pair("Style.WindowTitleAlign", style.WindowTitleAlign, 0.0f, 1.0f, own.WindowTitleAlign);
#else
    // 1.49's title alignment is a set of ImGuiAlign_ flags (five bits).
    probe.Check("Style.WindowTitleAlign", style.WindowTitleAlign >= 0 && style.WindowTitleAlign < 32);
#endif
    probe.Pair("Style.FramePadding", style.FramePadding, 0.0f, 1e4f, own.FramePadding);
    probe.Number("Style.FrameRounding", style.FrameRounding, 0.0f, 1e4f, own.FrameRounding);
    probe.Number("Style.IndentSpacing", style.IndentSpacing, 0.0f, 1e4f, own.IndentSpacing);
    probe.Number("Style.ColumnsMinSpacing", style.ColumnsMinSpacing, 0.0f, 1e4f, own.ColumnsMinSpacing);
    probe.Number("Style.ScrollbarSize", style.ScrollbarSize, 0.0f, 1e4f, own.ScrollbarSize);
    probe.Number("Style.ScrollbarRounding", style.ScrollbarRounding, 0.0f, 1e4f, own.ScrollbarRounding);
    probe.Number("Style.GrabMinSize", style.GrabMinSize, 0.0f, 1e4f, own.GrabMinSize);
    probe.Number("Style.GrabRounding", style.GrabRounding, 0.0f, 1e4f, own.GrabRounding);
#if QUMO_IMGUI_HAS_BUTTON_TEXT_ALIGN
    probe.Pair("Style.ButtonTextAlign", style.ButtonTextAlign, 0.0f, 1.0f, own.ButtonTextAlign);
#endif
    probe.Pair("Style.DisplayWindowPadding", style.DisplayWindowPadding, 0.0f, 1e4f, own.DisplayWindowPadding);
    probe.Pair("Style.DisplaySafeAreaPadding", style.DisplaySafeAreaPadding, 0.0f, 1e4f, own.DisplaySafeAreaPadding);
    probe.Flag("Style.AntiAliasedLines", style.AntiAliasedLines);
#if QUMO_IMGUI_HAS_DRAW_LIST_FLAGS
    probe.Flag("Style.AntiAliasedFill", style.AntiAliasedFill);
#else
    probe.Flag("Style.AntiAliasedShapes", style.AntiAliasedShapes);
#endif
    probe.Number("Style.CurveTessellationTol", style.CurveTessellationTol, 1e-4f, 1e3f, own.CurveTessellationTol);
}

void CheckContext(Probe& probe, const HostCopy<ImGuiContext>& copy)
{
    const ImGuiContext& g = *copy;
    CheckIoAndStyle(probe, g, copy.HostAddressOf(g));
    CheckLaterConstants(probe, g);
    CheckSettingsFlags(probe, g);
    CheckSettingsHandlers(probe, g);
    CheckFramerateRing(probe, g);
    CheckNextFrameRequests(probe, g);
    CheckTempBuffer(probe, g);
    CheckSharedData(probe, g, copy);
    if (!probe.Failed())
        CheckFontAtlas(probe, g, copy);
}

// A draw list's shared data must be the context's, where the release has one.
const void* SharedDataOf(const ImDrawList& list)
{
#if QUMO_IMGUI_HAS_DRAW_LIST_SHARED_DATA
    return list._Data;
#else
    (void)list;
    return nullptr;
#endif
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
        !probe.Check("DrawList._Data", shared == nullptr || SharedDataOf(*list) == shared))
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

const char* HostContextMismatch(const ImGuiContext* context)
{
    Probe probe;
    HostCopy<ImGuiContext> copy;
    if (probe.Check("ImGuiContext", copy.Read(context)))
        CheckContext(probe, copy);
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
            written = CheckWindowDrawList(probe, window, SharedDataAddress(copy)) || written;
    *decided = written || probe.Failed();
    return probe.Mismatch();
}
