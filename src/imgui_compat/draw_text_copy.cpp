// Text quads for each Dear ImGui release (see draw_text_copy.h).
#include "imgui_compat/draw_text_copy.h"

#include "imgui_compat/imgui_version.h"

#include <imgui_internal.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace
{
// A colour's alpha byte (IM_COL32_A_MASK from 1.50; 1.49 packs colours the same way).
#if defined(IM_COL32_A_MASK)
constexpr ImU32 AlphaMask = IM_COL32_A_MASK;
#else
constexpr ImU32 AlphaMask = 0xFF000000u;
#endif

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
    return color | ~AlphaMask;
}
template <typename Glyph>
ImU32 UntintedColor(ImU32 color, const Glyph*, long)
{
    return color;
}

// The context's current font, read directly: these run for every cell text.
#if QUMO_IMGUI_VERSION_NUM >= 19200
const ImFontGlyph* FontGlyph(unsigned int c)
{
    return GImGui->FontBaked->FindGlyph(static_cast<ImWchar>(c));
}
// The glyphs loaded so far at the current size, and their scale.
const ImVector<ImFontGlyph>& FontGlyphs()
{
    return GImGui->FontBaked->Glyphs;
}
const void* FontIdentity()
{
    return GImGui->FontBaked;
}
float GlyphScale()
{
    return GImGui->FontSize / GImGui->FontBaked->Size;
}
#else
auto FontGlyph(unsigned int c) -> decltype(GImGui->Font->FindGlyph(0))
{
    return GImGui->Font->FindGlyph(static_cast<ImWchar>(c));
}
auto FontGlyphs() -> const decltype(GImGui->Font->Glyphs)&
{
    return GImGui->Font->Glyphs;
}
const void* FontIdentity()
{
    return GImGui->Font;
}
float GlyphScale()
{
    return GImGui->FontSize / GImGui->Font->FontSize;
}
#endif
using Glyph = std::remove_cv_t<std::remove_pointer_t<decltype(FontGlyph(0))>>;

// Multiples of 1/16 below 2^17 in size: sums of a few of them need no more than the 24 bits of a
// float's significand, so they are exact.
bool OnGrid(float value)
{
    const float sixteenths = value * 16.0f;
    return sixteenths > -2097152.0f && sixteenths < 2097152.0f && sixteenths == static_cast<float>(static_cast<int>(sixteenths));
}

// How far any glyph quad of the current font and size reaches from its pen, over all the glyphs
// (from 1.92 those loaded so far), scaled; read again whenever the font, size or glyphs change.
struct FontReach
{
    const void*  font = nullptr;
    const void*  glyphs = nullptr;
    int          count = -1;
    float        scale = 0.0f;
    ImVec2       offset;
    float        left = 0.0f;          // the least X0, or 0
    float        past_advance = 0.0f;  // the most X1 - advance
    float        top = 0.0f;           // the least Y0, or 0
    float        bottom = 0.0f;        // the most Y1, or 0
    bool         forward = true;       // no advance is negative
    bool         on_grid = true;       // every offset and advance, the display offset and the line height multiples of 1/16 pixel
};
FontReach Reach;

const FontReach& CurrentFontReach()
{
    const auto& glyphs = FontGlyphs();
    const float scale = GlyphScale();
    const ImVec2 offset = DisplayOffset(*GImGui->Font, 0);
    if (Reach.font == FontIdentity() && Reach.glyphs == glyphs.Data && Reach.count == glyphs.Size && Reach.scale == scale &&
        Reach.offset.x == offset.x && Reach.offset.y == offset.y)
        return Reach;
    Reach = FontReach();
    Reach.font = FontIdentity();
    Reach.glyphs = glyphs.Data;
    Reach.count = glyphs.Size;
    Reach.scale = scale;
    Reach.offset = offset;
    Reach.past_advance = -FLT_MAX;
    Reach.on_grid = OnGrid(offset.x) && OnGrid(offset.y) && OnGrid(GImGui->FontSize);
    for (const Glyph& glyph : glyphs)
    {
        const float x0 = glyph.X0 * scale, x1 = glyph.X1 * scale, y0 = glyph.Y0 * scale, y1 = glyph.Y1 * scale;
        const float advance = Advance(glyph, 0) * scale;
        Reach.left = ImMin(Reach.left, x0);
        Reach.past_advance = ImMax(Reach.past_advance, x1 - advance);
        Reach.top = ImMin(Reach.top, y0);
        Reach.bottom = ImMax(Reach.bottom, y1);
        Reach.forward = Reach.forward && advance >= 0.0f;
        Reach.on_grid = Reach.on_grid && OnGrid(x0) && OnGrid(x1) && OnGrid(y0) && OnGrid(y1) && OnGrid(advance);
    }
    return Reach;
}
} // namespace

TextInk MeasureTextInk(const char* end, const ImVec2& size)
{
    const FontReach& font = CurrentFontReach();
    const float line_height = GImGui->FontSize;
    const ImVec2 offset = font.offset;
    if (!font.forward || font.count <= 0)
        return { ImVec2(-FLT_MAX, -FLT_MAX), ImVec2(FLT_MAX, FLT_MAX), false };
    // The pens end at most at the measured width. Each quad ends at most past_advance beyond the
    // next pen; the last glyph of a single line, where it is plain ASCII, by its own X1.
    float right = size.x + font.past_advance;
    const unsigned char last = static_cast<unsigned char>(end[-1]);
    if (last >= 32 && last < 0x80 && size.y <= line_height)
        if (const Glyph* glyph = FontGlyph(last))
        {
            const float scale = font.scale;
            right = size.x - Advance(*glyph, 0) * scale + ImMax(glyph->X1 * scale, font.past_advance);
        }
    // Lines start a line height apart; the measured height counts them.
    const float last_line = ImMax(0.0f, size.y - line_height);
    TextInk ink{ ImVec2(font.left, font.top), ImVec2(right, last_line + ImMax(line_height, font.bottom)), false };
    ink.on_grid = font.on_grid && OnGrid(size.x) && OnGrid(size.y) && OnGrid(ink.max.x);
    ink.min = ImVec2(ink.min.x + offset.x, ink.min.y + offset.y);
    ink.max = ImVec2(ink.max.x + offset.x, ink.max.y + offset.y);
    return ink;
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
    mark.texture = draw_list->_Data->FontAtlas->TexData;  // the atlas the draw list draws text from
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
    if ((from & AlphaMask) == 0 || (to & AlphaMask) == 0)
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
    std::memcpy(vertex, source, sizeof(ImDrawVert) * static_cast<size_t>(vertex_count));
    const float dx = shift.x, dy = shift.y;
    for (int i = 0; i < vertex_count; ++i)
    {
        vertex[i].pos.x += dx;
        vertex[i].pos.y += dy;
        vertex[i].col = vertex[i].col == from ? to : to_untinted;
    }
    // The indices several to a 64-bit word: none passes the index type's range (checked above for
    // 16-bit ones), so no sum carries into the next.
    const ImDrawIdx* source_index = draw_list->IdxBuffer.Data + mark.indices;
    ImDrawIdx* index = draw_list->_IdxWritePtr;
    constexpr int PerWord = static_cast<int>(sizeof(uint64_t) / sizeof(ImDrawIdx));
    uint64_t lanes = 0;
    for (int lane = 0; lane < PerWord; ++lane)
        lanes = (lanes << (8 * sizeof(ImDrawIdx))) | static_cast<uint64_t>(vertex_count);
    int i = 0;
    for (; i + PerWord <= index_count; i += PerWord)
    {
        uint64_t word;
        std::memcpy(&word, source_index + i, sizeof(word));
        word += lanes;
        std::memcpy(index + i, &word, sizeof(word));
    }
    for (; i < index_count; ++i)
        index[i] = static_cast<ImDrawIdx>(source_index[i] + vertex_count);
    draw_list->_VtxWritePtr += vertex_count;
    draw_list->_IdxWritePtr += index_count;
    draw_list->_VtxCurrentIdx += static_cast<unsigned int>(vertex_count);
    return true;
}
