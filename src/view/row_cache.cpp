// The meter rows' cache (see row_cache.h). Runs on the host's thread.
#include "view/row_cache.h"

#include "imgui_compat/draw_key.h"
#include "state/module_state.h"
#include "table/cell_number.h"
#include "table/row_color.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace
{
// Past this many code points a new table starts its key afresh, so that the key, read every frame,
// does not grow with every name the tables carried it through.
constexpr size_t MaxCarriedChars = 512;
constexpr size_t RowsLookedForFirst = 4;

template <typename T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Two clip rectangles alike but for their right edge.
bool SameButForRight(const ImVec4& a, const ImVec4& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.w, b.w);
}

// Two draw keys (MakeDrawKey) alike but for the rows' width and the columns' widths, which end them.
bool SameButForWidths(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t shown)
{
    const size_t widths = 1 + static_cast<size_t>(shown);
    return a.size() == b.size() && a.size() >= widths && std::equal(a.begin(), a.end() - widths, b.begin());
}

bool SameColors(const std::vector<std::pair<std::string, ImVec4>>& cached, const std::map<std::string, ImVec4>& map)
{
    if (cached.size() != map.size())
        return false;
    auto j = map.begin();
    for (auto i = cached.begin(); i != cached.end(); ++i, ++j)
        if (i->first != j->first || !SameBits(i->second, j->second))
            return false;
    return true;
}
}  // namespace

namespace
{
float RowRatio(const MeterTableData& table, const MeterRow& row, bool plain_decimals)
{
    const double value = CellNumber(row.at(table.value_column), plain_decimals);
    return static_cast<float>(value / static_cast<double>(table.maximum));
}

ImU32 RowBarColor(const MeterRow& row)
{
    return ImGui::GetColorU32(RowColor(row, ColorMap, opacity));
}
}  // namespace

RowValues MeasureRowValues(const MeterTableData& table, const MeterRow& row, bool plain_decimals)
{
    const float ratio = RowRatio(table, row, plain_decimals);
    return { RowBarColor(row), ratio };
}

MeasuredCellText MeasureRowCell(const MeterRow& row, int32_t d)
{
    if (d == NameColumn && !show_name)
        return { 0, ImVec2(0.0f, 0.0f) };
    const std::string& text = row[d];
    return MeasureCellText(text.data(), text.data() + text.size());
}

int32_t CellsRead(const MeterTableData& table, int32_t shown)
{
    return std::max<int32_t>({ shown, 2, table.value_column + 1 });
}

void TableKey::Make(const MeterTableData& table, int32_t shown, bool plain_decimals,
                    const std::vector<unsigned int>& chars)
{
    std::memcpy(&maximum_, &table.maximum, sizeof(maximum_));
    rest_.clear();
    rest_.push_back(static_cast<uint32_t>(shown));
    rest_.push_back(show_name ? 1u : 0u);
    rest_.push_back(static_cast<uint32_t>(opacity));
    rest_.push_back(plain_decimals ? 1u : 0u);
    rest_.push_back(static_cast<uint32_t>(table.value_column));
    AppendFloat(rest_, ImGui::GetStyle().Alpha);
    AppendFontKey(rest_);
    for (unsigned int c : chars)
        AppendGlyphKey(rest_, c);
}

bool RowCache::Prepare(const MeterTableData& table, const RowsFrame& frame)
{
    const int32_t cells_read = CellsRead(table, frame.shown);
    const bool plain_decimals = DecimalPointIsDot();
    bool holds = HoldsRows(table, frame, cells_read);
    if (holds)
    {
        next_key_.Make(table, frame.shown, plain_decimals, chars_);
        holds = next_key_ == key_;
    }
    if (!holds)
        Rebuild(table, frame, cells_read, plain_decimals);

    MakeDrawKey(next_draw_key_, table, frame);
    const ImDrawList* draw_list = frame.draw_list;
    next_list_clip_ = DrawListClipRect(draw_list);
    mark_ = { draw_list->VtxBuffer.Size, draw_list->IdxBuffer.Size, draw_list->CmdBuffer.Size,
              draw_list->_VtxCurrentIdx };
    keep_cells_ = false;
    const bool may_take = recorded_ && !GImGui->LogEnabled;  // rows taken in place would not log their texts
    if (may_take && next_draw_key_ == draw_key_ && SameBits(base_, frame.base) && SameBits(clip_, frame.clip) &&
        SameBits(list_clip_, next_list_clip_) && RowsLieInPlace(draw_list))
        return true;
    // The rows are drawn again; a cell can stay where nothing but the widths and the clip
    // rectangles' right edges changed (the window's width) and the rows lie as the last frame left them.
    const size_t cells = (frame.end - frame.first) * static_cast<size_t>(frame.shown);
    keep_cells_ = may_take && places_.size() == cells && SameButForWidths(next_draw_key_, draw_key_, frame.shown) &&
                  SameBits(base_, frame.base) && SameButForRight(clip_, frame.clip) &&
                  SameButForRight(list_clip_, next_list_clip_) && RowsLieInPlace(draw_list);
    next_places_.assign(cells, CellPlace{});
    return false;
}

bool RowCache::KeepCell(size_t k, int32_t d, ImDrawList* draw_list, const ImVec2& p, float width, float height,
                        const ImVec2& align)
{
    const size_t i = (k - first_) * static_cast<size_t>(shown_) + static_cast<size_t>(d);
    CellPlace& place = next_places_[i];
    place =
        CellPlace{ draw_list->VtxBuffer.Size, draw_list->IdxBuffer.Size, draw_list->_VtxCurrentIdx, 0, 0, p, width };
    if (!keep_cells_)
        return false;
    // At the place and from the vertex index it lay at, in the storage it lies in (drawing the
    // cells before it grew no buffer), and drawn in the same box with the same clipping.
    const CellPlace& last = places_[i];
    if (last.vertices != place.vertices || last.indices != place.indices || last.vertex_index != place.vertex_index ||
        draw_list->VtxBuffer.Data != drawn_.vertex_data || draw_list->IdxBuffer.Data != drawn_.index_data ||
        !SameBits(last.p, p) || !CellDrawsAlike(i, draw_list, last.width, width, p, height, align))
        return false;
    place.vertex_count = last.vertex_count;
    place.index_count = last.index_count;
    if (last.index_count > 0)
    {
        draw_list->PrimReserve(last.index_count, last.vertex_count);
        draw_list->_VtxWritePtr += last.vertex_count;
        draw_list->_IdxWritePtr += last.index_count;
        draw_list->_VtxCurrentIdx += static_cast<unsigned int>(last.vertex_count);
    }
    return true;
}

void RowCache::CellDrawn(size_t k, int32_t d, const ImDrawList* draw_list)
{
    CellPlace& place = next_places_[(k - first_) * static_cast<size_t>(shown_) + static_cast<size_t>(d)];
    place.vertex_count = draw_list->VtxBuffer.Size - place.vertices;
    place.index_count = draw_list->IdxBuffer.Size - place.indices;
}

// The glyph reach of shown cell i, found once per table: the font and the glyphs it reads are in
// the table's key.
float RowCache::Reach(size_t i, const ImDrawList* draw_list)
{
    float& reach = reaches_[i];
    if (std::isnan(reach))
    {
        const std::string& text = rows_[i / static_cast<size_t>(shown_)][i % static_cast<size_t>(shown_)];
        if (!TextGlyphReach(draw_list, text.data(), text.data() + cells_[i].length, reach))
            reach = std::numeric_limits<float>::infinity();
    }
    return reach;
}

// Whether the cell's shadow and text, from the same corner p in boxes `last_width` and then `width`
// wide, come out as they did at the last clip rectangle's right edge: each at the same place, and
// either clipped to its box both times, to the same rectangle, or to neither box, with none of its
// glyphs able to begin right of either edge (the text drawing leaves out a glyph that begins right
// of the clip rectangle and clips nothing else of it).
bool RowCache::CellDrawsAlike(size_t i, const ImDrawList* draw_list, float last_width, float width, const ImVec2& p,
                              float height, const ImVec2& align)
{
    const MeasuredCellText& text = cells_[i];
    if (text.length == 0)
        return true;
    const float last_right = places_clip_right_, right = next_list_clip_.z;
    for (const float offset : { 1.0f, 0.0f })  // the shadow, then the text
    {
        const ImVec2 box_min(p.x + offset, p.y + offset);
        const ImVec2 last_box_max(p.x + last_width + offset, p.y + height + offset);
        const ImVec2 box_max(p.x + width + offset, p.y + height + offset);
        const TextInBox last = PlaceTextInBox(box_min, last_box_max, text.size, align);
        const TextInBox place = PlaceTextInBox(box_min, box_max, text.size, align);
        if (!SameBits(last.pos, place.pos) || last.clipped != place.clipped)
            return false;
        if (place.clipped ? !SameBits(ImMin(last_right, last_box_max.x), ImMin(right, box_max.x))
                          : !(place.pos.x + Reach(i, draw_list) + 2.0f < ImMin(last_right, right)))
            return false;
    }
    return true;
}

// The rows of the last frame, drawn or taken then, at the place and from the vertex index they go
// to now (so that with 16-bit indices reserving them starts no new command, as drawing them did
// not), in the same storage, which still holds them.
bool RowCache::RowsLieInPlace(const ImDrawList* draw_list) const
{
    const DrawnRows& rows = drawn_;
    if (draw_list != rows.list || GImGui->FrameCount != rows.frame + 1 ||
        draw_list->VtxBuffer.Data != rows.vertex_data || draw_list->IdxBuffer.Data != rows.index_data ||
        mark_.vertices != rows.vertices || mark_.indices != rows.indices || mark_.vertex_index != rows.vertex_index ||
        rows.vertices + rows.vertex_count > draw_list->VtxBuffer.Capacity ||
        rows.indices + rows.index_count > draw_list->IdxBuffer.Capacity)
        return false;
    if (rows.index_count == 0)
        return true;
    const ImDrawVert* vertices = rows.vertex_data + rows.vertices;
    const ImDrawIdx* indices = rows.index_data + rows.indices;
    return SameBits(vertices[0], rows.first_vertex) && SameBits(vertices[rows.vertex_count - 1], rows.last_vertex) &&
           indices[0] == rows.first_index && indices[rows.index_count - 1] == rows.last_index;
}

bool RowCache::HoldsRows(const MeterTableData& table, const RowsFrame& frame, int32_t cells_read) const
{
    if (first_ != frame.first || rows_.size() != frame.end - frame.first || shown_ != frame.shown ||
        !SameColors(colors_, ColorMap))
        return false;
    for (size_t j = 0; j < rows_.size(); ++j)
    {
        const MeterRow& cached = rows_[j];
        const MeterRow& row = table.rows[first_ + j];
        if (static_cast<int32_t>(cached.size()) != cells_read)
            return false;
        for (int32_t d = 0; d < cells_read; ++d)
            if (cached[d] != row[d])
                return false;
    }
    return true;
}

int64_t RowCache::LastTablesRow(const MeterRow& row, size_t k) const
{
    for (const int64_t step : { 0, -1, 1, -2, 2 })
    {
        const int64_t j = static_cast<int64_t>(k) + step - static_cast<int64_t>(first_);
        if (j < 0 || j >= static_cast<int64_t>(rows_.size()))
            continue;
        const MeterRow& old = rows_[j];
        if (old[NameColumn] == row[NameColumn] && old[JobColumn] == row[JobColumn])
            return j;
    }
    return -1;
}

// Adds the code points the library draws for [begin, end), decoded as its text drawing decodes
// them, each once: `seen_` marks those of the Basic Multilingual Plane already in `chars_`.
void RowCache::AddChars(const char* begin, const char* end)
{
    while (begin < end)
    {
        const unsigned int c = NextTextChar(begin, end);
        if (c == 0)
            break;
        if (c < 0x10000)
        {
            uint64_t& word = seen_[c >> 6];
            const uint64_t bit = uint64_t(1) << (c & 63);
            if (word & bit)
                continue;
            word |= bit;
        }
        chars_.push_back(c);
    }
}

void RowCache::Rebuild(const MeterTableData& table, const RowsFrame& frame, int32_t cells_read, bool plain_decimals)
{
    recorded_ = false;
    const size_t count = frame.end - frame.first;
    const size_t width = static_cast<size_t>(frame.shown);
    const bool same_colors = SameColors(colors_, ColorMap);
    if (!same_colors)
        colors_.assign(ColorMap.begin(), ColorMap.end());

    // Each row's combatant among the last table's rows, found there.
    sources_.assign(count, -1);
    bool carry = false;
    if (same_colors && shown_ == frame.shown && chars_.size() <= MaxCarriedChars)
        for (size_t j = 0; j < count && (carry || j < RowsLookedForFirst); ++j)
        {
            sources_[j] = LastTablesRow(table.rows[frame.first + j], frame.first + j);
            carry = carry || sources_[j] >= 0;
        }
    // The last table's code points keyed now: where that is the last key but for the maximum,
    // every glyph its measurements read is as it was.
    if (carry)
    {
        next_key_.Make(table, frame.shown, plain_decimals, chars_);
        carry = next_key_.SameButForMaximum(key_);
    }

    next_values_.assign(count, RowValues{ 0, 0.0f });
    next_cells_.assign(count * width, MeasuredCellText{ 0, ImVec2(0.0f, 0.0f) });
    next_reaches_.assign(count * width, 0.0f);
    carried_.assign(count * (width + 1), 0);  // per row: its colour, then its cells
    for (size_t j = 0; carry && j < count; ++j)
    {
        if (sources_[j] < 0)
            continue;
        const size_t source = static_cast<size_t>(sources_[j]);
        next_values_[j].bar_color = values_[source].bar_color;
        carried_[j * (width + 1)] = 1;
        const MeterRow& old = rows_[source];
        const MeterRow& row = table.rows[frame.first + j];
        for (size_t d = 0; d < width; ++d)
            if (old[d] == row[d])
            {
                next_cells_[j * width + d] = cells_[source * width + d];
                next_reaches_[j * width + d] = reaches_[source * width + d];
                carried_[j * (width + 1) + 1 + d] = 1;
            }
    }
    // Assigned over the last table's copies, whose strings and rows keep their storage.
    first_ = frame.first;
    shown_ = frame.shown;
    rows_.resize(count);
    for (size_t j = 0; j < count; ++j)
        rows_[j].assign(table.rows[frame.first + j].begin(), table.rows[frame.first + j].begin() + cells_read);
    values_.swap(next_values_);
    cells_.swap(next_cells_);
    reaches_.swap(next_reaches_);

    // The code points of the carried cells stay in the key, with those of the last table's other
    // cells: a few more than this table needs.
    if (!carry)
    {
        for (unsigned int c : chars_)
            if (c < 0x10000)
                seen_[c >> 6] = 0;
        chars_.clear();
    }
    const size_t chars_before = chars_.size();
    for (size_t j = 0; j < count; ++j)
    {
        const MeterRow& row = rows_[j];
        const uint8_t* carried = carried_.data() + j * (width + 1);
        values_[j].ratio = RowRatio(table, row, plain_decimals);
        if (!carried[0])
            values_[j].bar_color = RowBarColor(row);
        for (size_t d = 0; d < width; ++d)
        {
            if (carried[1 + d])
                continue;
            MeasuredCellText& cell = cells_[j * width + d];
            cell = MeasureRowCell(row, static_cast<int32_t>(d));
            AddChars(row[d].data(), row[d].data() + cell.length);
            reaches_[j * width + d] = std::numeric_limits<float>::quiet_NaN();  // found when first needed
        }
    }
    if (chars_.size() != chars_before)
    {
        std::sort(chars_.begin(), chars_.end());
        chars_.erase(std::unique(chars_.begin(), chars_.end()), chars_.end());
    }
    if (carry && chars_.size() == chars_before)
        key_.swap(next_key_);
    else
        key_.Make(table, frame.shown, plain_decimals, chars_);
}

void RowCache::MakeDrawKey(std::vector<uint32_t>& key, const MeterTableData& table, const RowsFrame& frame) const
{
    key.clear();
    AppendFloat(key, frame.margin);
    AppendFloat(key, frame.rounding);
    const uint32_t numbers[] = { static_cast<uint32_t>(frame.top),
                                 frame.frame_fill,
                                 frame.border_shadow,
                                 frame.border,
                                 frame.text.shadow,
                                 frame.text.text };
    key.insert(key.end(), std::begin(numbers), std::end(numbers));
    AppendFontKey(key);
    AppendDrawListKey(key, frame.draw_list);
    // The widths last (see SameButForWidths).
    key.push_back(static_cast<uint32_t>(frame.available));
    for (int32_t d = 0; d < frame.shown; ++d)
        key.push_back(static_cast<uint32_t>(table.columns[d].width));
}

void RowCache::Record(const MeterTableData& table, const RowsFrame& frame)
{
    const DrawMark& mark = mark_;
    recorded_ = false;
    if (GImGui->LogEnabled)
        return;
    const ImDrawList* draw_list = frame.draw_list;
    const int vertex_count = draw_list->VtxBuffer.Size - mark.vertices;
    if (draw_list->CmdBuffer.Size != mark.commands ||
        draw_list->_VtxCurrentIdx - mark.vertex_index != static_cast<unsigned int>(vertex_count))
        return;
    draw_key_.swap(next_draw_key_);
    MakeDrawKey(next_draw_key_, table, frame);
    const ImVec4 list_clip = DrawListClipRect(draw_list);
    if (next_draw_key_ != draw_key_ || !SameBits(list_clip, next_list_clip_))
        return;
    const int index_count = draw_list->IdxBuffer.Size - mark.indices;
    DrawnRows& rows = drawn_;
    rows = DrawnRows{};
    rows.list = draw_list;
    rows.vertex_data = draw_list->VtxBuffer.Data;
    rows.index_data = draw_list->IdxBuffer.Data;
    rows.vertices = mark.vertices;
    rows.indices = mark.indices;
    rows.vertex_index = mark.vertex_index;
    rows.vertex_count = vertex_count;
    rows.index_count = index_count;
    rows.frame = GImGui->FrameCount;
    if (index_count > 0)
    {
        rows.first_vertex = rows.vertex_data[mark.vertices];
        rows.last_vertex = rows.vertex_data[mark.vertices + vertex_count - 1];
        rows.first_index = rows.index_data[mark.indices];
        rows.last_index = rows.index_data[mark.indices + index_count - 1];
    }
    base_ = frame.base;
    clip_ = frame.clip;
    list_clip_ = list_clip;
    places_.swap(next_places_);
    places_clip_right_ = list_clip.z;
    recorded_ = true;
}

void RowCache::TakeRowsInPlace(ImDrawList* draw_list)
{
    DrawnRows& rows = drawn_;
    rows.frame = GImGui->FrameCount;
    if (rows.index_count == 0)
        return;
    // Reserving sizes the buffers and the draw command over the bytes already there.
    draw_list->PrimReserve(rows.index_count, rows.vertex_count);
    draw_list->_VtxWritePtr += rows.vertex_count;
    draw_list->_IdxWritePtr += rows.index_count;
    draw_list->_VtxCurrentIdx += static_cast<unsigned int>(rows.vertex_count);
}
