// A context's internals per release (see host_inspect.h).
#include "harness_compat/context_internals.h"

#include "imgui_compat/imgui_features.h"

#include <imgui_internal.h>

#include <type_traits>

namespace
{
// The column set's horizontal range is MinX/MaxX through 1.70 and OffMinX/OffMaxX (from the
// host's work rectangle) from 1.71; both are window-local and lerped the same way.
template <typename Columns>
std::vector<float> OffsetsOf(const Columns& columns)
{
#if QUMO_IMGUI_HAS_COLUMNS_OFF_RANGE
    const float min_x = columns.OffMinX, max_x = columns.OffMaxX;
#else
    const float min_x = columns.MinX, max_x = columns.MaxX;
#endif
    std::vector<float> offsets;
    for (int n = 0; n < columns.Columns.Size; ++n)
        offsets.push_back(min_x + columns.Columns[n].OffsetNorm * (max_x - min_x));
    return offsets;
}

ImFontAtlas* Atlas()
{
    return ImGui::GetIO().Fonts;
}

// Whether the font's sparse index has a glyph for the code point (before 1.60, which has no look-up
// without the fallback). An entry of -1 marks none: the entries are shorts through 1.49 and
// unsigned shorts from 1.50, so -1 is compared as the entry's own type.
template <typename Font>
bool IndexedGlyph(const Font& font, ImWchar c)
{
    using Entry = std::decay_t<decltype(font.IndexLookup[0])>;
    return c < font.IndexLookup.Size && font.IndexLookup[c] != static_cast<Entry>(-1);
}
}  // namespace

std::vector<float> HostColumnOffsets(ImGuiWindow* window)
{
    if (!window)
        return {};
#if QUMO_IMGUI_HAS_COLUMNS_SET
    if (window->ColumnsStorage.Size == 0)
        return {};
    return OffsetsOf(window->ColumnsStorage[0]);
#else
    // Through 1.52 the window keeps one column set in its drawing context, and closing the set
    // only empties the vector: its buffer still holds the offsets of the last set, in the range
    // the set locked, which the context keeps too. The buffer grew to one value per column and
    // the right edge: exactly so for a first set of seven columns or more (it grows by at least
    // eight), as the meter table's nine are; a smaller set leaves values past its right edge.
    const ImVector<ImGuiColumnData>& data = window->DC.ColumnsData;
    std::vector<float> offsets;
    const float min_x = window->DC.ColumnsMinX, max_x = window->DC.ColumnsMaxX;
    for (int n = 0; n < data.Capacity; ++n)
        offsets.push_back(min_x + data.Data[n].OffsetNorm * (max_x - min_x));
    return offsets;
#endif
}

ImVec4 HostWindowContentClip(ImGuiWindow* window)
{
#if QUMO_IMGUI_HAS_INNER_CLIP_RECT
    const ImRect& clip = window->InnerClipRect;
#else
    const ImRect& clip = window->ClipRect;
#endif
    return ImVec4(clip.Min.x, clip.Min.y, clip.Max.x, clip.Max.y);
}

int HostDrawListCount(const ImDrawData* data)
{
#if QUMO_IMGUI_HAS_DRAW_DATA_LIST_VECTOR
    return data->CmdLists.Size;
#else
    return data->CmdListsCount;
#endif
}

const ImDrawList* HostDrawList(const ImDrawData* data, int index)
{
    return data->CmdLists[index];
}

const char* HostImplicitWindowName()
{
#if QUMO_IMGUI_HAS_DEBUG_DEFAULT_NAME
    return "Debug##Default";
#else
    return "Debug";
#endif
}

int HostGlyphSetCount()
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    ImFontAtlasBuilder* builder = Atlas()->Builder;
    return builder ? builder->BakedPool.Size : 0;
#else
    return Atlas()->Fonts.Size;
#endif
}

bool HostFindLoadedGlyph(int set, unsigned int codepoint, ImVec4* uv)
{
    if (set < 0 || set >= HostGlyphSetCount() || codepoint > 0xFFFF)
        return false;
    const ImWchar c = static_cast<ImWchar>(codepoint);
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    ImFontBaked& baked = Atlas()->Builder->BakedPool[set];
    // FindGlyphNoFallback would load a glyph it has not got yet.
    if (baked.WantDestroy || !baked.IsGlyphLoaded(c))
        return false;
    const ImFontGlyph* glyph = baked.FindGlyphNoFallback(c);
#elif QUMO_IMGUI_HAS_FIND_GLYPH_NO_FALLBACK
    const ImFontGlyph* glyph = Atlas()->Fonts[set]->FindGlyphNoFallback(c);
#else
    // No lookup without the fallback before 1.60: the sparse index itself.
    const ImFont* font = Atlas()->Fonts[set];
    if (!IndexedGlyph(*font, c))
        return false;
    const auto* glyph = &font->Glyphs[font->IndexLookup[c]];
#endif
    if (!glyph)
        return false;
    *uv = ImVec4(glyph->U0, glyph->V0, glyph->U1, glyph->V1);
    return true;
}

ImVec2 HostWhitePixelUV()
{
    return Atlas()->TexUvWhitePixel;
}

std::vector<int> HostFontGlyphCounts()
{
    std::vector<int> counts;
    for (int f = 0; f < Atlas()->Fonts.Size; ++f)
    {
        ImFont* font = Atlas()->Fonts[f];
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
        counts.push_back(font->GetFontBaked(font->LegacySize)->Glyphs.Size);
#else
        counts.push_back(font->Glyphs.Size);
#endif
    }
    return counts;
}

int HostFontSourceCount()
{
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
    return Atlas()->Sources.Size;
#else
    return Atlas()->ConfigData.Size;
#endif
}

const ImFontConfig& HostFontSource(int index)
{
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
    return Atlas()->Sources[index];
#else
    return Atlas()->ConfigData[index];
#endif
}

int HostFontSourceTarget(const ImFontConfig& source)
{
    const ImFontAtlas* atlas = Atlas();
    for (int f = 0; f < atlas->Fonts.Size; ++f)
        if (atlas->Fonts[f] == source.DstFont)
            return f;
    return -1;
}

const char* HostDefaultFontName()
{
    return QUMO_IMGUI_HAS_NAMED_DEFAULT_FONT ? "ProggyClean.ttf" : "<default>";
}

const ImWchar* HostDefaultGlyphRanges()
{
    return Atlas()->GetGlyphRangesDefault();
}

void HostAtlasTextureSize(int* width, int* height)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    const ImTextureData* texture = Atlas()->TexData;
    *width = texture ? texture->Width : 0;
    *height = texture ? texture->Height : 0;
#else
    *width = Atlas()->TexWidth;
    *height = Atlas()->TexHeight;
#endif
}

bool HostAtlasTextureBuilt()
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    return HostGlyphSetCount() > 0;
#else
    return Atlas()->TexPixelsAlpha8 != nullptr || Atlas()->TexPixelsRGBA32 != nullptr;
#endif
}

bool HostFontProvidesGlyph(ImFont* font, unsigned int codepoint)
{
    if (codepoint > 0xFFFF)
        return false;
    const ImWchar c = static_cast<ImWchar>(codepoint);
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    return font->IsGlyphInFont(c);
#elif QUMO_IMGUI_HAS_FIND_GLYPH_NO_FALLBACK
    return font->FindGlyphNoFallback(c) != nullptr;
#else
    return IndexedGlyph(*font, c);
#endif
}

bool HostHasGlyphRangeSets()
{
#if !QUMO_IMGUI_HAS_GLYPH_RANGE_SETS
    return false;
#else
    return true;
#endif
}

bool HostGlyphRangesLimitFonts()
{
    return !QUMO_IMGUI_HAS_DYNAMIC_FONTS;
}

unsigned int HostKoreanRangeEnd()
{
    return QUMO_IMGUI_HAS_FULL_HANGUL_RANGE ? 0xD7A3 : 0xD79D;
}

bool HostKoreanSetHasReplacementCharacter()
{
    return QUMO_IMGUI_HAS_KOREAN_REPLACEMENT_CHARACTER;
}

bool HostDefaultFontPrecedesModuleFonts()
{
    return QUMO_IMGUI_HAS_DYNAMIC_FONTS;
}

std::vector<float> HostStyleBorderSizes()
{
#if QUMO_IMGUI_HAS_BORDER_SIZES
    const ImGuiStyle& style = ImGui::GetStyle();
    return { style.WindowBorderSize, style.FrameBorderSize };
#else
    return {};
#endif
}

int HostColorStackDepth()
{
#if QUMO_IMGUI_HAS_COLOR_STACK
    return ImGui::GetCurrentContext()->ColorStack.Size;
#else
    return ImGui::GetCurrentContext()->ColorModifiers.Size;
#endif
}

int HostStyleVarStackDepth()
{
#if QUMO_IMGUI_HAS_COLOR_STACK
    return ImGui::GetCurrentContext()->StyleVarStack.Size;
#else
    return ImGui::GetCurrentContext()->StyleModifiers.Size;
#endif
}
