// The draw keys for each Dear ImGui release (see draw_key.h).
#include "imgui_compat/draw_key.h"

#include "imgui_compat/imgui_features.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

void AppendFloat(std::vector<uint32_t>& key, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    key.push_back(bits);
}

namespace
{
void AppendPointer(std::vector<uint32_t>& key, const void* pointer)
{
    const uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
    key.push_back(static_cast<uint32_t>(bits));
    key.push_back(static_cast<uint32_t>(bits >> 32));
}

template <typename Id>
void AppendTextureId(std::vector<uint32_t>& key, const Id& id)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &id, sizeof(id) < sizeof(bits) ? sizeof(id) : sizeof(bits));
    key.push_back(static_cast<uint32_t>(bits));
    key.push_back(static_cast<uint32_t>(bits >> 32));
}

// The circle tolerance, from 1.75 (renamed in 1.82).
float CircleError(const ImGuiStyle& style)
{
#if QUMO_IMGUI_HAS_CIRCLE_TESSELLATION_MAX_ERROR
    return style.CircleTessellationMaxError;
#elif QUMO_IMGUI_HAS_CIRCLE_SEGMENT_MAX_ERROR
    return style.CircleSegmentMaxError;
#else
    (void)style;
    return 0.0f;
#endif
}
}  // namespace

void AppendFontKey(std::vector<uint32_t>& key)
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    AppendPointer(key, ImGui::GetFont());
    AppendFloat(key, ImGui::GetFontSize());
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    AppendPointer(key, ImGui::GetFontBaked());
    AppendPointer(key, atlas->TexRef._TexData);
    AppendTextureId(key, atlas->TexRef._TexID);
    if (atlas->TexData)
    {
        key.push_back(static_cast<uint32_t>(atlas->TexData->Width));
        key.push_back(static_cast<uint32_t>(atlas->TexData->Height));
    }
#else
    AppendTextureId(key, atlas->TexID);
    key.push_back(static_cast<uint32_t>(atlas->TexWidth));
    key.push_back(static_cast<uint32_t>(atlas->TexHeight));
#endif
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    AppendFloat(key, white.x);
    AppendFloat(key, white.y);
#if QUMO_IMGUI_HAS_TEX_LINES
    // One-pixel outlines are drawn from the baked lines where the draw list may use them.
    const ImVec4& lines = atlas->TexUvLines[1];
    AppendFloat(key, lines.x);
    AppendFloat(key, lines.y);
    AppendFloat(key, lines.z);
    AppendFloat(key, lines.w);
#endif
}

namespace
{
// Where glyphs are looked up: from 1.92 a baked size of a font, before that the font.
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
using GlyphSource = ImFontBaked;
#else
using GlyphSource = ImFont;
#endif

// The glyph `source` draws for `c`, null where it is not known. From 1.92 looking a glyph up
// loads it when it never was, and the order of loading places the glyphs in the atlas: only what
// is known is looked up (0xFFFF marks a code point never asked for; one without a glyph gives the
// fallback).
const auto* KnownGlyph(GlyphSource* source, unsigned int c)
{
    const ImWchar wide = static_cast<ImWchar>(c);
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    const bool known =
        wide < static_cast<unsigned int>(source->IndexLookup.Size) && source->IndexLookup[wide] != 0xFFFF;
    return known ? source->FindGlyph(wide) : nullptr;
#else
    return source->FindGlyph(wide);
#endif
}

template <typename Glyph>
float GlyphAdvance(const Glyph* glyph)
{
#if QUMO_IMGUI_HAS_GLYPH_ADVANCE_X
    return glyph->AdvanceX;
#else
    return glyph->XAdvance;
#endif
}
}  // namespace

void AppendGlyphKey(std::vector<uint32_t>& key, unsigned int c)
{
    // A glyph not loaded yet is keyed as such.
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    const auto* glyph = KnownGlyph(ImGui::GetFontBaked(), c);
#else
    const auto* glyph = KnownGlyph(ImGui::GetFont(), c);
#endif
    AppendPointer(key, glyph);
    if (!glyph)
        return;
    AppendFloat(key, GlyphAdvance(glyph));
    const float corners[] = { glyph->X0, glyph->Y0, glyph->X1, glyph->Y1, glyph->U0, glyph->V0, glyph->U1, glyph->V1 };
    for (float value : corners)
        AppendFloat(key, value);
}

unsigned int NextTextChar(const char*& begin, const char* end)
{
    unsigned int c = static_cast<unsigned char>(*begin);
    if (c < 0x80)
        ++begin;
    else
        begin += ImTextCharFromUtf8(&c, begin, end);
    return c;
}

bool TextGlyphReach(const ImDrawList* draw_list, const char* begin, const char* end, float& reach)
{
    // The font, size and scale the draw list's text call draws with.
#if QUMO_IMGUI_HAS_DRAW_LIST_SHARED_DATA
    ImFont* font = draw_list->_Data->Font;
    const float size = draw_list->_Data->FontSize;
#else
    (void)draw_list;
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
#endif
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    GlyphSource* source = font->GetFontBaked(size);
    const float scale = size / source->Size;
#else
    GlyphSource* source = font;
    const float scale = size / font->FontSize;
#endif
    float advances = 0.0f, left = 0.0f;
    while (begin < end)
    {
        const unsigned int c = NextTextChar(begin, end);
        const auto* glyph = c < 32 ? nullptr : KnownGlyph(source, c);  // a new line, a tab or the end: no bound here
        if (!glyph)
            return false;
        advances += std::max(0.0f, GlyphAdvance(glyph) * scale);
        left = std::max(left, glyph->X0 * scale);
    }
    reach = advances + left;
    return true;
}

void AppendDrawListKey(std::vector<uint32_t>& key, const ImDrawList* draw_list)
{
    const ImGuiStyle& style = ImGui::GetStyle();
#if QUMO_IMGUI_HAS_DRAW_LIST_FLAGS
    key.push_back(static_cast<uint32_t>(draw_list->Flags));
#else
    key.push_back((style.AntiAliasedLines ? 1u : 0u) | (style.AntiAliasedShapes ? 2u : 0u));
#endif
#if QUMO_IMGUI_HAS_FRINGE_SCALE
    AppendFloat(key, draw_list->_FringeScale);
#endif
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    const ImTextureRef texture = draw_list->_TextureStack.Size > 0 ? draw_list->_TextureStack.back() : ImTextureRef();
    AppendPointer(key, texture._TexData);
    AppendTextureId(key, texture._TexID);
#else
    const ImTextureID texture = draw_list->_TextureIdStack.Size > 0 ? draw_list->_TextureIdStack.back() : ImTextureID();
    AppendTextureId(key, texture);
#endif
    AppendFloat(key, style.CurveTessellationTol);
    AppendFloat(key, CircleError(style));
}

ImVec4 DrawListClipRect(const ImDrawList* draw_list)
{
    return draw_list->_ClipRectStack.Size > 0 ? draw_list->_ClipRectStack.back() : ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
}
