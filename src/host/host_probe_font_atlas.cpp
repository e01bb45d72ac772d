// The probe of the host's font atlas (see host_probe_checks.h).
#include "host/host_probe_checks.h"

#include "imgui_compat/imgui_features.h"

#include <algorithm>
#include <vector>

// The atlas's font sources and a font's atlas, as the release names them.
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
#define QUMO_FONT_SOURCES "Fonts.Sources"
#else
#define QUMO_FONT_SOURCES "Fonts.ConfigData"
#endif
// The sources a font names: Sources from 1.91.9, ConfigData before.
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
#define QUMO_FONT_OWN_SOURCES "Fonts.Fonts[i].Sources"
#else
#define QUMO_FONT_OWN_SOURCES "Fonts.Fonts[i].ConfigData"
#endif
#if QUMO_IMGUI_HAS_FONT_OWNER_ATLAS
#define QUMO_FONT_ATLAS_FIELD "Fonts.Fonts[i].OwnerAtlas"
#else
#define QUMO_FONT_ATLAS_FIELD "Fonts.Fonts[i].ContainerAtlas"
#endif

namespace
{
// From 1.92 the shared data names its atlas once a frame began (its context is checked with the
// shared data).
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

// A font configuration as the atlas keeps it: font data of some size that can be read at both
// ends, a face index of a font file, a size in pixels, its oversampling and rasteriser scales and
// its bools. A record of another release (a wider face index moved behind the ellipsis character
// in 1.92.1, ImWchar members of another size) shows other fields here.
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
// The sources a font names, as addresses in the host: from 1.92 a vector of pointers into the
// atlas's sources, which the atlas keeps up to date; before, a pointer into them and a count, set
// when the atlas is built (null and 0 before, and left behind when the host adds a source after the
// build, until the next one). Of such a run only its start is told: 1.70 to 1.77 count a font's
// sources again at each build of the atlas, so that after a rebuild the count runs past them.
constexpr bool FontSourcesKeptUpToDate = QUMO_IMGUI_HAS_DYNAMIC_FONTS;

bool FontSourceAddresses(const ImFont& font, std::vector<const void*>* addresses)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    if (!VectorHeaderFits(font.Sources) || font.Sources.Size > MostListed)
        return false;
    addresses->resize(static_cast<size_t>(font.Sources.Size));
    return PlatformReadMemory(font.Sources.Data, addresses->data(), addresses->size() * sizeof(void*));
#else
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
    const ImFontConfig* first = font.Sources;
    const int count = font.SourcesCount;
#else
    const ImFontConfig* first = font.ConfigData;
    const int count = font.ConfigDataCount;
#endif
    if (count < 0 || count > MostListed)
        return false;
    if (first && count > 0)
        addresses->push_back(first);
    return true;
#endif
}

// The atlas's configurations and fonts must agree with each other, in whatever order the host or an
// earlier load of the module left them (from 1.92 a font may move to the front, and a source may
// merge into any font): each configuration fits and targets one of the fonts, and each source a
// font names is one of the configurations, targeting that font. A record of another size or
// layout puts its fields elsewhere, and so its targets and the fonts' sources.
void CheckFontSources(Probe& probe, const ImVector<ImFontConfig>& configs, const std::vector<ImFont*>& fonts)
{
    if (configs.Size == 0)
        return;  // none yet, or none kept: a host may drop them once the atlas is built (ClearInputData)
    if (!probe.Check(QUMO_FONT_SOURCES, configs.Size <= MostListed))
        return;
    auto is_font = [&](const ImFont* target) { return std::find(fonts.begin(), fonts.end(), target) != fonts.end(); };
    std::vector<const ImFont*> targets(static_cast<size_t>(configs.Size));
    for (int index = 0; index < configs.Size; ++index)
    {
        const bool first = index == 0, last = index == configs.Size - 1;
        HostCopy<ImFontConfig> config;
        if (!probe.Check(first  ? QUMO_FONT_SOURCES "[0]"
                         : last ? QUMO_FONT_SOURCES "[last]"
                                : QUMO_FONT_SOURCES "[i]",
                         config.Read(configs.Data, index) && FontConfigFits(*config)) ||
            !probe.Check(first  ? QUMO_FONT_SOURCES "[0].DstFont"
                         : last ? QUMO_FONT_SOURCES "[last].DstFont"
                                : QUMO_FONT_SOURCES "[i].DstFont",
                         is_font(config->DstFont)))
            return;
        targets[static_cast<size_t>(index)] = config->DstFont;
    }
    const auto* begin = reinterpret_cast<const char*>(configs.Data);
    const auto* end = begin + sizeof(ImFontConfig) * static_cast<size_t>(configs.Size);
    for (ImFont* address : fonts)
    {
        HostCopy<ImFont> font;
        std::vector<const void*> sources;
        if (!probe.Check(QUMO_FONT_OWN_SOURCES, font.Read(address) && FontSourceAddresses(*font, &sources)))
            return;
        // A run that starts outside the configurations predates the host's latest source.
        if (!FontSourcesKeptUpToDate && !sources.empty() &&
            (static_cast<const char*>(sources[0]) < begin || static_cast<const char*>(sources[0]) >= end))
            continue;
        for (const void* source : sources)
        {
            const auto* byte = static_cast<const char*>(source);
            const bool listed = byte >= begin && byte < end && (byte - begin) % sizeof(ImFontConfig) == 0;
            if (!probe.Check(QUMO_FONT_OWN_SOURCES,
                             listed && targets[static_cast<size_t>(byte - begin) / sizeof(ImFontConfig)] == address))
                return;
        }
    }
}
}  // namespace

void CheckFontAtlas(Probe& probe, const ImGuiContext& g, const HostCopy<ImGuiContext>& copy)
{
    HostCopy<ImFontAtlas> atlas;
    if (!probe.Check("IO.Fonts", atlas.Read(g.IO.Fonts)))
        return;
    const ImVector<ImFontConfig>& configs = FontConfigs(*atlas);
    if (!probe.Check("Fonts.Fonts", VectorHeaderFits(atlas->Fonts)) ||
        !probe.Check(QUMO_FONT_SOURCES, VectorHeaderFits(configs)))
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
            !probe.Check(QUMO_FONT_ATLAS_FIELD, FontAtlasOf(*font) == nullptr || FontAtlasOf(*font) == g.IO.Fonts) ||
            !CheckFontScale(probe, *font))
            return;
    }
    CheckFontSources(probe, configs, fonts);
}
