// Reads windows, draw lists and the font atlas of the current context (see host_inspect.h).
#include "harness/harness_inspect.h"

#include "harness_compat/context_internals.h"

#include <imgui_internal.h>

#include <cstdio>

namespace
{
// PrimRect, PrimRectUV and every non-anti-aliased line segment write this index pattern.
bool IsQuadAt(const ImDrawList& list, int i)
{
    // A quad takes six indices; with fewer left, reading the pattern would run past the buffer.
    if (i + 6 > list.IdxBuffer.Size)
        return false;
    const ImDrawIdx* idx = &list.IdxBuffer[i];
    const ImDrawIdx v = idx[0];
    // Two triangles share the diagonal from v to v + 2: for v = 8 the indices are 8, 9, 10, 8, 10,
    // 11. The last vertex is checked in 64 bits, so that a large index cannot wrap round and pass.
    return idx[1] == v + 1 && idx[2] == v + 2 && idx[3] == v && idx[4] == v + 2 && idx[5] == v + 3 &&
           static_cast<long long>(v) + 3 < list.VtxBuffer.Size;
}

bool IsAxisAligned(const ImDrawVert* v)
{
    // The corners may run round the rectangle starting along x or along y. The comparison is
    // exact, so a slanted line segment, which has the same index pattern, is refused.
    const bool horizontal_first =
        v[0].pos.y == v[1].pos.y && v[1].pos.x == v[2].pos.x && v[2].pos.y == v[3].pos.y && v[3].pos.x == v[0].pos.x;
    const bool vertical_first =
        v[0].pos.x == v[1].pos.x && v[1].pos.y == v[2].pos.y && v[2].pos.x == v[3].pos.x && v[3].pos.y == v[0].pos.y;
    return horizontal_first || vertical_first;
}

std::vector<HostRect> QuadsOf(const ImDrawList& list)
{
    std::vector<HostRect> rects;
    const ImVec2 white = HostWhitePixelUV();
    for (int i = 0; i + 3 <= list.IdxBuffer.Size;)
    {
        if (!IsQuadAt(list, i))
        {
            // Steps over one triangle only, so a quad that follows an odd number of triangles is
            // still found.
            i += 3;
            continue;
        }
        const ImDrawVert* v = &list.VtxBuffer[list.IdxBuffer[i]];
        i += 6;
        // The six indices are already consumed here, so a slanted or multicoloured quad is skipped
        // whole.
        if (!IsAxisAligned(v) || v[0].col != v[1].col || v[0].col != v[2].col || v[0].col != v[3].col)
            continue;
        HostRect rect;
        // Vertices 0 and 2 are opposite corners, so their minimum and maximum give the box
        // whichever corner was written first.
        rect.min = ImVec2(ImMin(v[0].pos.x, v[2].pos.x), ImMin(v[0].pos.y, v[2].pos.y));
        rect.max = ImVec2(ImMax(v[0].pos.x, v[2].pos.x), ImMax(v[0].pos.y, v[2].pos.y));
        rect.color = v[0].col;
        // Plain fills sample the atlas's white pixel at both corners; any other texture coordinate
        // marks a glyph or an image.
        rect.textured = !(v[0].uv.x == white.x && v[0].uv.y == white.y && v[2].uv.x == white.x && v[2].uv.y == white.y);
        // Texture corners stay with their vertices: when vertex 0 is on the right, the two are
        // swapped so that uv_min belongs to the left one.
        const bool v0_is_min = v[0].pos.x <= v[2].pos.x;
        rect.uv_min = v0_is_min ? v[0].uv : v[2].uv;
        rect.uv_max = v0_is_min ? v[2].uv : v[0].uv;
        rects.push_back(rect);
    }
    return rects;
}
}  // namespace

bool HostWindowDrawn(const char* title)
{
    const ImGuiWindow* window = ImGui::FindWindowByName(title);
    // ImGui keeps a window's record after it stops being submitted, so finding it is not enough.
    return window && window->Active;
}

HostWindowState HostFindWindowState(const char* title)
{
    HostWindowState state;
    if (ImGuiWindow* window = ImGui::FindWindowByName(title))
    {
        state.found = true;
        state.pos = window->Pos;
        state.size = window->Size;
        state.collapsed = window->Collapsed;
    }
    return state;
}

std::vector<HostRect> HostWindowRects(const char* title)
{
    ImGuiWindow* window = ImGui::FindWindowByName(title);
    // Reads the window's own draw list only; a child window draws into a list of its own.
    return window ? QuadsOf(*window->DrawList) : std::vector<HostRect>();
}

std::vector<float> HostWindowColumnOffsets(const char* title)
{
    return HostColumnOffsets(ImGui::FindWindowByName(title));
}

std::vector<ImVec4> HostFindText(const char* title, const std::string& text)
{
    std::vector<ImVec4> found;
    std::vector<unsigned int> characters;
    for (const char* s = text.c_str(); *s;)
    {
        unsigned int c = 0;
        s += ImTextCharFromUtf8(&c, s, nullptr);
        // A space leaves no quad in the draw list, so "Total DPS" is searched as the eight glyphs
        // of "TotalDPS".
        if (c != ' ')
            characters.push_back(c);
    }
    // An empty sequence would match at every position, so text that is empty or all spaces finds
    // nothing.
    if (characters.empty())
        return found;

    const std::vector<HostRect> rects = HostWindowRects(title);
    // Glyph corners differ from set to set, so the whole text has to match within one. Results
    // come in order of set, then of drawing.
    for (int set = 0; set < HostGlyphSetCount(); ++set)
    {
        // The sum on the left avoids an unsigned subtraction that would wrap when there are fewer
        // rectangles than characters. With 5 rectangles and 3 characters, the starts are 0, 1 and
        // 2.
        for (size_t start = 0; start + characters.size() <= rects.size(); ++start)
        {
            bool match = true;
            for (size_t n = 0; n < characters.size() && match; ++n)
            {
                ImVec4 uv;
                const HostRect& rect = rects[start + n];
                // An unclipped glyph quad carries the glyph's own texture corners.
                match = HostFindLoadedGlyph(set, characters[n], &uv) && rect.textured && rect.uv_min.x == uv.x &&
                        rect.uv_min.y == uv.y && rect.uv_max.x == uv.z && rect.uv_max.y == uv.w;
                // Each glyph must begin to the right of the one before, so a sequence that breaks
                // onto a new line is not a match.
                if (match && n > 0)
                    match = rects[start + n].min.x > rects[start + n - 1].min.x;
            }
            if (!match)
                continue;
            ImVec4 box(rects[start].min.x, rects[start].min.y, rects[start].max.x, rects[start].max.y);
            // Glyphs differ in height and offset, so the box grows to enclose them all.
            for (size_t n = 1; n < characters.size(); ++n)
            {
                box.x = ImMin(box.x, rects[start + n].min.x);
                box.y = ImMin(box.y, rects[start + n].min.y);
                box.z = ImMax(box.z, rects[start + n].max.x);
                box.w = ImMax(box.w, rects[start + n].max.y);
            }
            found.push_back(box);
        }
    }
    return found;
}

std::vector<std::string> HostFontConfigs()
{
    std::vector<std::string> lines;
    for (int i = 0; i < HostFontSourceCount(); ++i)
    {
        const ImFontConfig& config = HostFontSource(i);
        std::string name(config.Name);
        // Cuts the name at its first comma, so "Font.ttf, 13px" becomes "Font.ttf"; without a
        // comma find returns npos and the whole name stays.
        name = name.substr(0, name.find(','));
        const int into = HostFontSourceTarget(config);
        char head[160];
        std::snprintf(head, sizeof(head), "font %d %s size=%.0f merge=%d into=%d ranges=", i, name.c_str(),
                      config.SizePixels, config.MergeMode ? 1 : 0, into);
        std::string line = head;
        const ImWchar* ranges = config.GlyphRanges ? config.GlyphRanges : HostDefaultGlyphRanges();
        // Ranges are pairs of first and last character, ended by a zero: 0x20, 0xFF, 0 prints as
        // 0020-00FF.
        for (const ImWchar* r = ranges; r[0] && r[1]; r += 2)
        {
            char range[32];
            std::snprintf(range, sizeof(range), "%s%04X-%04X", r == ranges ? "" : ",", static_cast<unsigned>(r[0]),
                          static_cast<unsigned>(r[1]));
            line += range;
        }
        line += " bytes=" + std::to_string(config.FontDataSize);
        lines.push_back(line);
    }
    return lines;
}

std::string HostColorText(ImU32 color)
{
    // The library's own unpacking knows the channel order of every release and configuration.
    const ImVec4 channels = ImGui::ColorConvertU32ToFloat4(color);
    // Adding 0.5 rounds to the nearest byte; without it a channel that comes back as 127.99 would
    // print as 7F instead of 80.
    const auto byte = [](float channel) { return static_cast<unsigned>(channel * 255.0f + 0.5f); };
    char text[16];
    // Always red, green, blue, alpha, so opaque red reads FF0000FF.
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X", byte(channels.x), byte(channels.y), byte(channels.z),
                  byte(channels.w));
    return text;
}
