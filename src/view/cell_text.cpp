// Cell texts of the meter rows, emitted straight into the window's draw list. The glyph quads,
// their order, alignment and clipping are those Dear ImGui's clipped-text drawing produces; a text
// this path does not take (line breaks, control characters, very long texts, logging) goes
// through Dear ImGui's own call instead. Runs on the host's thread.
#include "view/cell_text.h"

#include <imgui_internal.h>

namespace
{
constexpr int MaxLineGlyphs = 128;

// One line of text with its glyphs looked up and its size measured as ImGui::CalcTextSize does.
struct MeasuredLine
{
    const ImFontGlyph* glyphs[MaxLineGlyphs];
    int                count = 0;
    ImVec2             size;
};

// False for a text that needs the general path: a control character, malformed UTF-8, too long.
bool MeasureLine(const ImFont* font, float font_size, const char* begin, const char* end, MeasuredLine& line)
{
    const float scale = font_size / font->FontSize;
    float width = 0.0f;
    for (const char* s = begin; s < end;)
    {
        unsigned int c = static_cast<unsigned char>(*s);
        if (c < 0x80)
            s += 1;
        else
            s += ImTextCharFromUtf8(&c, s, end);
        if (c < 32 || line.count == MaxLineGlyphs)
            return false;
        // Advances are measured by code point; glyphs are looked up by ImWchar, as the library does.
        width += (static_cast<int>(c) < font->IndexAdvanceX.Size ? font->IndexAdvanceX.Data[c] : font->FallbackAdvanceX) * scale;
        const ImWchar w = static_cast<ImWchar>(c);
        const ImWchar index = w < static_cast<size_t>(font->IndexLookup.Size) ? font->IndexLookup.Data[w] : static_cast<ImWchar>(-1);
        line.glyphs[line.count++] = index == static_cast<ImWchar>(-1) ? font->FallbackGlyph : &font->Glyphs.Data[index];
    }
    line.size = ImVec2(IM_FLOOR((width > 0.0f ? width : 0.0f) + 0.99999f), font_size);
    return true;
}

// The quads of one line at pos, clipped to the draw list's clip rectangle and, when given, to
// fine_clip, with the glyph positions, texture coordinates and buffer bookkeeping of the library.
void EmitLine(ImDrawList* draw_list, const ImFont* font, float font_size, ImVec2 pos, ImU32 col,
              const ImVec4* fine_clip, const MeasuredLine& line, int byte_count)
{
    if ((col & IM_COL32_A_MASK) == 0)
        return;
    ImVec4 clip = draw_list->_CmdHeader.ClipRect;
    if (fine_clip)
    {
        clip.x = ImMax(clip.x, fine_clip->x);
        clip.y = ImMax(clip.y, fine_clip->y);
        clip.z = ImMin(clip.z, fine_clip->z);
        clip.w = ImMin(clip.w, fine_clip->w);
    }
    const float x0 = IM_FLOOR(pos.x);
    const float y = IM_FLOOR(pos.y);
    if (y > clip.w)
        return;
    const float scale = font_size / font->FontSize;
    const float line_height = font->FontSize * scale;
    if (y + line_height < clip.y)
        return;

    // Reserved as for every byte, then given back, so that buffers and commands split alike.
    const int idx_expected_size = draw_list->IdxBuffer.Size + byte_count * 6;
    draw_list->PrimReserve(byte_count * 6, byte_count * 4);
    ImDrawVert* vtx = draw_list->_VtxWritePtr;
    ImDrawIdx* idx = draw_list->_IdxWritePtr;
    unsigned int vtx_index = draw_list->_VtxCurrentIdx;
    const ImU32 col_untinted = col | ~IM_COL32_A_MASK;

    float x = x0;
    for (int i = 0; i < line.count; ++i)
    {
        const ImFontGlyph* glyph = line.glyphs[i];
        if (glyph == nullptr)
            continue;
        const float advance = glyph->AdvanceX * scale;
        if (glyph->Visible)
        {
            float x1 = x + glyph->X0 * scale;
            float x2 = x + glyph->X1 * scale;
            float y1 = y + glyph->Y0 * scale;
            float y2 = y + glyph->Y1 * scale;
            if (x1 <= clip.z && x2 >= clip.x)
            {
                float u1 = glyph->U0, v1 = glyph->V0, u2 = glyph->U1, v2 = glyph->V1;
                if (fine_clip)
                {
                    if (x1 < clip.x)
                    {
                        u1 = u1 + (1.0f - (x2 - clip.x) / (x2 - x1)) * (u2 - u1);
                        x1 = clip.x;
                    }
                    if (y1 < clip.y)
                    {
                        v1 = v1 + (1.0f - (y2 - clip.y) / (y2 - y1)) * (v2 - v1);
                        y1 = clip.y;
                    }
                    if (x2 > clip.z)
                    {
                        u2 = u1 + ((clip.z - x1) / (x2 - x1)) * (u2 - u1);
                        x2 = clip.z;
                    }
                    if (y2 > clip.w)
                    {
                        v2 = v1 + ((clip.w - y1) / (y2 - y1)) * (v2 - v1);
                        y2 = clip.w;
                    }
                    if (y1 >= y2)
                    {
                        x += advance;
                        continue;
                    }
                }
                const ImU32 glyph_col = glyph->Colored ? col_untinted : col;
                idx[0] = static_cast<ImDrawIdx>(vtx_index);
                idx[1] = static_cast<ImDrawIdx>(vtx_index + 1);
                idx[2] = static_cast<ImDrawIdx>(vtx_index + 2);
                idx[3] = static_cast<ImDrawIdx>(vtx_index);
                idx[4] = static_cast<ImDrawIdx>(vtx_index + 2);
                idx[5] = static_cast<ImDrawIdx>(vtx_index + 3);
                vtx[0].pos = ImVec2(x1, y1); vtx[0].uv = ImVec2(u1, v1); vtx[0].col = glyph_col;
                vtx[1].pos = ImVec2(x2, y1); vtx[1].uv = ImVec2(u2, v1); vtx[1].col = glyph_col;
                vtx[2].pos = ImVec2(x2, y2); vtx[2].uv = ImVec2(u2, v2); vtx[2].col = glyph_col;
                vtx[3].pos = ImVec2(x1, y2); vtx[3].uv = ImVec2(u1, v2); vtx[3].col = glyph_col;
                vtx += 4;
                idx += 6;
                vtx_index += 4;
            }
        }
        x += advance;
    }

    draw_list->VtxBuffer.Size = static_cast<int>(vtx - draw_list->VtxBuffer.Data);
    draw_list->IdxBuffer.Size = static_cast<int>(idx - draw_list->IdxBuffer.Data);
    draw_list->CmdBuffer[draw_list->CmdBuffer.Size - 1].ElemCount -= (idx_expected_size - draw_list->IdxBuffer.Size);
    draw_list->_VtxWritePtr = vtx;
    draw_list->_IdxWritePtr = idx;
    draw_list->_VtxCurrentIdx = vtx_index;
}

// Placement in the box: aligned, never left of or above its corner, clipped to it only when the
// text reaches its right or bottom edge.
void EmitInBox(ImDrawList* draw_list, const ImFont* font, float font_size, const ImVec2& box_min, const ImVec2& box_max,
               const MeasuredLine& line, int byte_count, const ImVec2& align, ImU32 col)
{
    ImVec2 pos = box_min;
    const bool need_clipping = (pos.x + line.size.x >= box_max.x) || (pos.y + line.size.y >= box_max.y);
    if (align.x > 0.0f)
        pos.x = ImMax(pos.x, pos.x + (box_max.x - pos.x - line.size.x) * align.x);
    if (align.y > 0.0f)
        pos.y = ImMax(pos.y, pos.y + (box_max.y - pos.y - line.size.y) * align.y);
    const ImVec4 fine_clip(box_min.x, box_min.y, box_max.x, box_max.y);
    EmitLine(draw_list, font, font_size, pos, col, need_clipping ? &fine_clip : nullptr, line, byte_count);
}

void DrawWithLibrary(const ImVec2& p, float width, float height, const char* begin, const char* end, const ImVec2& align)
{
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
    ImGui::RenderTextClipped(ImVec2(p.x + 1, p.y + 1), ImVec2(p.x + width + 1, p.y + height + 1), begin, end, nullptr, align);
    ImGui::PopStyleColor(1);
    ImGui::RenderTextClipped(p, ImVec2(p.x + width, p.y + height), begin, end, nullptr, align);
}
} // namespace

CellTextColors CurrentCellTextColors()
{
    return { ImGui::ColorConvertFloat4ToU32(ImVec4(0.0f, 0.0f, 0.0f, ImGui::GetStyle().Alpha)), ImGui::GetColorU32(ImGuiCol_Text) };
}

void DrawShadowedCellText(const ImVec2& p, float width, float height, const char* begin, const char* end,
                          const ImVec2& align, const CellTextColors& colors)
{
    ImGuiContext& g = *GImGui;
    const char* display_end = ImGui::FindRenderedTextEnd(begin, end);
    if (display_end == begin)
        return;
    ImDrawList* draw_list = g.CurrentWindow->DrawList;
    const ImFont* font = draw_list->_Data->Font;
    const float font_size = draw_list->_Data->FontSize;
    MeasuredLine line;
    const bool direct = !g.LogEnabled && font == g.Font && font_size == g.FontSize &&
                        MeasureLine(font, font_size, begin, display_end, line);
    if (!direct)
    {
        DrawWithLibrary(p, width, height, begin, end, align);
        return;
    }
    const int byte_count = static_cast<int>(display_end - begin);
    EmitInBox(draw_list, font, font_size, ImVec2(p.x + 1, p.y + 1), ImVec2(p.x + width + 1, p.y + height + 1),
              line, byte_count, align, colors.shadow);
    EmitInBox(draw_list, font, font_size, p, ImVec2(p.x + width, p.y + height), line, byte_count, align, colors.text);
}
