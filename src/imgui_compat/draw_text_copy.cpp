// Text quads for each Dear ImGui release (see draw_text_copy.h).
#include "imgui_compat/draw_text_copy.h"

#include "imgui_compat/imgui_version.h"

#include <imgui_internal.h>

#include <type_traits>

namespace
{
// Through 1.7x fonts carry an offset added to the pen's start.
template <typename Font>
auto DisplayOffset(const Font& font, int) -> decltype(font.DisplayOffset)
{
    return font.DisplayOffset;
}
template <typename Font>
ImVec2 DisplayOffset(const Font&, long)
{
    return ImVec2(0.0f, 0.0f);
}

// The advance was renamed in 1.52.
template <typename Glyph>
auto Advance(const Glyph& glyph, int) -> decltype(glyph.AdvanceX)
{
    return glyph.AdvanceX;
}
template <typename Glyph>
auto Advance(const Glyph& glyph, long) -> decltype(glyph.XAdvance)
{
    return glyph.XAdvance;
}

// Colour glyphs (from 1.8x) are drawn in white with the text colour's alpha.
template <typename Glyph>
auto UntintedColor(ImU32 color, const Glyph* glyph, int) -> decltype(static_cast<void>(glyph->Colored), ImU32())
{
    return color | ~IM_COL32_A_MASK;
}
template <typename Glyph>
ImU32 UntintedColor(ImU32 color, const Glyph*, long)
{
    return color;
}

#if QUMO_IMGUI_VERSION_NUM >= 19200
const ImFontGlyph* FontGlyph(unsigned int c)
{
    return ImGui::GetFontBaked()->FindGlyph(static_cast<ImWchar>(c));
}
float GlyphScale()
{
    return ImGui::GetFontSize() / ImGui::GetFontBaked()->Size;
}
#else
auto FontGlyph(unsigned int c) -> decltype(ImGui::GetFont()->FindGlyph(0))
{
    return ImGui::GetFont()->FindGlyph(static_cast<ImWchar>(c));
}
float GlyphScale()
{
    return ImGui::GetFontSize() / ImGui::GetFont()->FontSize;
}
#endif
using Glyph = std::remove_cv_t<std::remove_pointer_t<decltype(FontGlyph(0))>>;

void Include(TextInk& ink, float x, float y)
{
    ink.min.x = ImMin(ink.min.x, x);
    ink.min.y = ImMin(ink.min.y, y);
    ink.max.x = ImMax(ink.max.x, x);
    ink.max.y = ImMax(ink.max.y, y);
}
} // namespace

TextInk MeasureTextInk(const char* begin, const char* end)
{
    // Every glyph counts, also blanks the drawing skips: a box too large only costs a fallback.
    const float scale = GlyphScale();
    const float line_height = ImGui::GetFontSize();
    float x = 0.0f, y = 0.0f;
    TextInk ink{ ImVec2(0.0f, 0.0f), ImVec2(0.0f, line_height) };
    for (const char* s = begin; s < end;)
    {
        unsigned int c = static_cast<unsigned char>(*s);
        if (c < 0x80)
            ++s;
        else
            s += ImTextCharFromUtf8(&c, s, end);
        if (c == '\n')
        {
            x = 0.0f;
            y += line_height;
            Include(ink, x, y + line_height);
            continue;
        }
        if (c == '\r')
            continue;
        const Glyph* glyph = FontGlyph(c);
        if (!glyph)
            continue;
        Include(ink, x + glyph->X0 * scale, y + glyph->Y0 * scale);
        Include(ink, x + glyph->X1 * scale, y + glyph->Y1 * scale);
        x += Advance(*glyph, 0) * scale;
        Include(ink, x, y);
    }
    const ImVec2 offset = DisplayOffset(*ImGui::GetFont(), 0);
    return { ImVec2(ink.min.x + offset.x, ink.min.y + offset.y), ImVec2(ink.max.x + offset.x, ink.max.y + offset.y) };
}

ImVec4 TextClipRect(const ImDrawList* draw_list)
{
#if QUMO_IMGUI_VERSION_NUM >= 18000
    return draw_list->_CmdHeader.ClipRect;
#else
    return draw_list->_ClipRectStack.back();
#endif
}

TextDrawMark MarkTextDraw(const ImDrawList* draw_list)
{
    TextDrawMark mark{ draw_list->CmdBuffer.Size, draw_list->VtxBuffer.Size, draw_list->IdxBuffer.Size, draw_list->_VtxCurrentIdx,
                       nullptr, nullptr, 0 };
#if QUMO_IMGUI_VERSION_NUM >= 19200
    const ImFontBaked* baked = ImGui::GetFontBaked();
    mark.texture = ImGui::GetIO().Fonts->TexData;
    mark.baked = baked;
    mark.glyphs = baked->Glyphs.Size;
#endif
    return mark;
}

bool AppendMovedTextCopy(ImDrawList* draw_list, const TextDrawMark& mark, int text_length, const ImVec2& shift,
                         ImU32 from, ImU32 to)
{
    const TextDrawMark now = MarkTextDraw(draw_list);
    const int vertex_count = now.vertices - mark.vertices;
    const int index_count = now.indices - mark.indices;
    if (now.commands != mark.commands || now.vertex_index - mark.vertex_index != static_cast<unsigned int>(vertex_count) ||
        now.texture != mark.texture || now.baked != mark.baked || now.glyphs != mark.glyphs)
        return false;
    // AddText reserves four vertices a byte, and with 16-bit indices starts a new command where
    // they could pass the last index.
    if (sizeof(ImDrawIdx) == 2 && draw_list->_VtxCurrentIdx + 4u * static_cast<unsigned int>(text_length) >= (1u << 16))
        return false;
    if ((from & IM_COL32_A_MASK) == 0 || (to & IM_COL32_A_MASK) == 0)
        return false;
    const Glyph* no_glyph = nullptr;
    const ImU32 from_untinted = UntintedColor(from, no_glyph, 0), to_untinted = UntintedColor(to, no_glyph, 0);
    if (from == from_untinted && to != to_untinted)
        return false;
    if (index_count == 0)
        return true;

    draw_list->PrimReserve(index_count, vertex_count);  // may move the buffers: the source is read after it
    const ImDrawVert* source = draw_list->VtxBuffer.Data + mark.vertices;
    ImDrawVert* vertex = draw_list->_VtxWritePtr;
    for (int i = 0; i < vertex_count; ++i)
    {
        vertex[i].pos = ImVec2(source[i].pos.x + shift.x, source[i].pos.y + shift.y);
        vertex[i].uv = source[i].uv;
        vertex[i].col = source[i].col == from ? to : to_untinted;
    }
    const ImDrawIdx* source_index = draw_list->IdxBuffer.Data + mark.indices;
    ImDrawIdx* index = draw_list->_IdxWritePtr;
    for (int i = 0; i < index_count; ++i)
        index[i] = static_cast<ImDrawIdx>(source_index[i] + vertex_count);
    draw_list->_VtxWritePtr += vertex_count;
    draw_list->_IdxWritePtr += index_count;
    draw_list->_VtxCurrentIdx += static_cast<unsigned int>(vertex_count);
    return true;
}
