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

namespace
{
bool     CachingEnabled = true;
RowCache Cache;

// Past this many code points a new table starts its key afresh, so that the key, read every frame,
// does not grow with every name the tables carried it through.
constexpr size_t MaxCarriedChars = 512;
constexpr size_t RowsLookedForFirst = 4;

void AppendFloat(std::vector<uint32_t>& key, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    key.push_back(bits);
}

bool SameColors(const std::vector<std::pair<std::string, ImVec4>>& cached, const std::map<std::string, ImVec4>& map)
{
    if (cached.size() != map.size())
        return false;
    auto j = map.begin();
    for (auto i = cached.begin(); i != cached.end(); ++i, ++j)
        if (i->first != j->first || std::memcmp(&i->second, &j->second, sizeof(ImVec4)) != 0)
            return false;
    return true;
}

// Adds the code points the library draws for [begin, end), decoded as its text drawing decodes
// them, each once: `seen` marks those of the Basic Multilingual Plane already in `chars`.
void AddChars(RowCache& cache, const char* begin, const char* end)
{
    while (begin < end)
    {
        unsigned int c = static_cast<unsigned char>(*begin);
        if (c < 0x80)
            ++begin;
        else
            begin += ImTextCharFromUtf8(&c, begin, end);
        if (c == 0)
            break;
        if (c < 0x10000)
        {
            uint64_t& word = cache.seen[c >> 6];
            const uint64_t bit = uint64_t(1) << (c & 63);
            if (word & bit)
                continue;
            word |= bit;
        }
        cache.chars.push_back(c);
        cache.chars_added = true;
    }
}

// The last table's measured row of the same job and name as `row`, -1 when there is none: rows
// keep their places or move by a place or two between broadcasts, so only those are looked at.
int32_t LastTablesRow(const RowCache& cache, const MeterRow& row, size_t k)
{
    for (const int32_t step : { 0, -1, 1, -2, 2 })
    {
        const int64_t j = static_cast<int64_t>(k) + step;
        if (j < 0 || j >= static_cast<int64_t>(cache.rows.size()) || !cache.row_values[j].measured)
            continue;
        const MeterRow& old = cache.rows[j];
        if (old[1] == row[1] && old[0] == row[0])
            return static_cast<int32_t>(j);
    }
    return -1;
}
} // namespace

void SetRowCaching(bool enabled)
{
    CachingEnabled = enabled;
    Cache = RowCache();
}

bool RowCachingEnabled()
{
    return CachingEnabled;
}

RowCache& CurrentRowCache()
{
    return Cache;
}

int32_t CellsRead(const MeterTableData& table, int32_t shown)
{
    return std::max<int32_t>({ shown, 2, table.value_column + 1 });
}

bool CacheHoldsRows(const RowCache& cache, const MeterTableData& table, int32_t cells_read)
{
    if (cache.rows.size() != table.rows.size() || !SameColors(cache.colors, ColorMap))
        return false;
    for (size_t k = 0; k < table.rows.size(); ++k)
    {
        const MeterRow& cached = cache.rows[k];
        const MeterRow& row = table.rows[k];
        if (static_cast<int32_t>(cached.size()) != cells_read)
            return false;
        for (int32_t d = 0; d < cells_read; ++d)
            if (cached[d] != row[d])
                return false;
    }
    return true;
}

void RebuildRowCache(RowCache& cache, const MeterTableData& table, int32_t shown, int32_t cells_read, bool plain_decimals)
{
    ++cache.rebuilds;
    cache.recorded = false;
    cache.extent_known = false;
    const size_t width = static_cast<size_t>(shown);
    const bool same_colors = SameColors(cache.colors, ColorMap);
    if (!same_colors)
        cache.colors.assign(ColorMap.begin(), ColorMap.end());

    // Each row's combatant in the last table, where it was measured there. When none of the first
    // rows is found, the table is taken for a new encounter's and the rest are not looked for.
    static std::vector<int32_t> sources;
    sources.assign(table.rows.size(), -1);
    bool carry = false;
    if (same_colors && cache.shown == shown && cache.chars.size() <= MaxCarriedChars)
        for (size_t k = 0; k < table.rows.size() && (carry || k < RowsLookedForFirst); ++k)
        {
            sources[k] = LastTablesRow(cache, table.rows[k], k);
            carry = carry || sources[k] >= 0;
        }
    // The last table's key over its code points, now: where it is the same but for the maximum,
    // every glyph its measurements read is too.
    static std::vector<uint32_t> key;
    if (carry)
    {
        TableKey(key, cache, table, shown, plain_decimals);
        carry = key.size() == cache.table_key.size() && std::equal(key.begin() + 1, key.end(), cache.table_key.begin() + 1);
    }
    cache.shown = shown;

    // What is carried is set aside, a cell's drawn end as a length: the copies below may move the strings.
    static std::vector<CachedRow> new_values;
    static std::vector<MeasuredCellText> kept_cells;
    new_values.assign(table.rows.size(), CachedRow());
    kept_cells.resize(table.rows.size() * width);
    cache.carried.assign(table.rows.size() * width, -1);
    for (size_t k = 0; carry && k < table.rows.size(); ++k)
    {
        const int32_t j = sources[k];
        if (j < 0)
            continue;
        new_values[k].bar_color = cache.row_values[j].bar_color;
        new_values[k].color_carried = true;
        const MeterRow& old = cache.rows[j];
        const MeterRow& row = table.rows[k];
        for (size_t d = 0; d < width; ++d)
            if (old[d] == row[d])
            {
                const MeasuredCellText& cell = cache.cells[j * width + d];
                kept_cells[k * width + d] = cell;
                cache.carried[k * width + d] = static_cast<int32_t>(cell.display_end - old[d].data());
            }
    }
    // Assigned over the last table's copies, whose strings and rows keep their storage.
    cache.rows.resize(table.rows.size());
    for (size_t k = 0; k < table.rows.size(); ++k)
        cache.rows[k].assign(table.rows[k].begin(), table.rows[k].begin() + cells_read);
    cache.row_values.swap(new_values);
    cache.cells.resize(cache.rows.size() * width);
    for (size_t i = 0; i < cache.cells.size(); ++i)
        if (cache.carried[i] >= 0)
        {
            cache.cells[i] = kept_cells[i];
            cache.cells[i].display_end = cache.rows[i / width][i % width].data() + cache.carried[i];
            ++cache.carried_cells;
        }

    // The code points of the carried cells stay in the key, with those of the last table's other
    // cells: a few more than this table needs.
    if (carry)
    {
        cache.table_key.swap(key);
        return;
    }
    for (unsigned int c : cache.chars)
        if (c < 0x10000)
            cache.seen[c >> 6] = 0;
    cache.chars.clear();
    cache.chars_added = false;
    TableKey(cache.table_key, cache, table, shown, plain_decimals);
}

void MeasureRow(RowCache& cache, const MeterTableData& table, size_t k, bool plain_decimals)
{
    const MeterRow& row = cache.rows[k];
    const double value = CellNumber(row[table.value_column], plain_decimals);
    CachedRow& values = cache.row_values[k];
    values.ratio = static_cast<float>(value / static_cast<double>(table.maximum));
    if (!values.color_carried)
        values.bar_color = ImGui::GetColorU32(RowColor(row, ColorMap, opacity));
    values.measured = true;
    MeasuredCellText* cells = cache.cells.data() + k * static_cast<size_t>(cache.shown);
    const int32_t* carried = cache.carried.data() + k * static_cast<size_t>(cache.shown);
    for (int32_t d = 0; d < cache.shown; ++d)
    {
        if (carried[d] >= 0)
            continue;
        const std::string& text = row[d];
        if (d == 1 && !show_name)
        {
            cells[d] = { text.data(), ImVec2(0.0f, 0.0f), TextInk() };
            continue;
        }
        cells[d] = MeasureCellText(text.data(), text.data() + text.size());
        AddChars(cache, text.data(), cells[d].display_end);
    }
}

void UpdateTableKey(RowCache& cache, const MeterTableData& table, bool plain_decimals)
{
    if (!cache.chars_added)
        return;
    std::sort(cache.chars.begin(), cache.chars.end());
    cache.chars.erase(std::unique(cache.chars.begin(), cache.chars.end()), cache.chars.end());
    cache.chars_added = false;
    TableKey(cache.table_key, cache, table, cache.shown, plain_decimals);
}

void TableKey(std::vector<uint32_t>& key, const RowCache& cache, const MeterTableData& table, int32_t shown,
              bool plain_decimals)
{
    key.clear();
    AppendFloat(key, table.maximum);  // first: a new table's measurements do not depend on it
    key.push_back(static_cast<uint32_t>(shown));
    key.push_back(show_name ? 1u : 0u);
    key.push_back(static_cast<uint32_t>(opacity));
    key.push_back(plain_decimals ? 1u : 0u);
    key.push_back(static_cast<uint32_t>(table.value_column));
    AppendFloat(key, ImGui::GetStyle().Alpha);
    AppendFontKey(key);
    for (unsigned int c : cache.chars)
        AppendGlyphKey(key, c);
}

void CopyBytes(void* destination, const void* source, size_t size)
{
    if (size == 0)
        return;  // an empty vector's data may be null, which memcpy must not be given
    // Called through a pointer the compiler cannot see through: for pieces of a known size it
    // would put a `rep movsq` of its own in place of the library's copy.
    static void* (*volatile const library_copy)(void*, const void*, size_t) = std::memcpy;
    constexpr size_t Piece = 2048;
    char* to = static_cast<char*>(destination);
    const char* from = static_cast<const char*>(source);
    for (; size > Piece; size -= Piece, to += Piece, from += Piece)
        library_copy(to, from, Piece);
    library_copy(to, from, size);
}

bool RowsMovedByWholePixels(RowCache& cache, const RowsPlace& place, float reach, ImVec2& shift)
{
    const RowsPlace& old = cache.place;
    shift = ImVec2(place.base.x - old.base.x, place.base.y - old.base.y);
    const auto whole = [](float value) { return std::fabs(value) < 4194304.0f && value == static_cast<float>(static_cast<int>(value)); };
    if (!whole(shift.x) || !whole(shift.y))
        return false;
    const ImVec4* clips[][2] = { { &old.window_clip, &place.window_clip }, { &old.list_clip, &place.list_clip } };
    for (const auto& clip : clips)
        if (clip[1]->x != clip[0]->x + shift.x || clip[1]->y != clip[0]->y + shift.y || clip[1]->z != clip[0]->z + shift.x ||
            clip[1]->w != clip[0]->w + shift.y)
            return false;
    if (!cache.extent_known)
    {
        ImVec4 extent = old.window_clip;
        for (const ImVec4* clip : { &old.window_clip, &old.list_clip })
            extent = ImVec4(ImMin(extent.x, clip->x), ImMin(extent.y, clip->y), ImMax(extent.z, clip->z), ImMax(extent.w, clip->w));
        for (const ImDrawVert& vertex : cache.vertices)
            extent = ImVec4(ImMin(extent.x, vertex.pos.x), ImMin(extent.y, vertex.pos.y), ImMax(extent.z, vertex.pos.x),
                            ImMax(extent.w, vertex.pos.y));
        cache.extent = extent;
        cache.extent_known = true;
    }
    const ImVec4& e = cache.extent;
    return WholePixelMovesAreExact(ImMin(e.x, e.x + shift.x) - reach, ImMax(e.z, e.z + shift.x) + reach) &&
           WholePixelMovesAreExact(ImMin(e.y, e.y + shift.y) - reach, ImMax(e.w, e.w + shift.y) + reach);
}

void ReplayRows(const RowCache& cache, ImDrawList* draw_list, const ImVec2& shift)
{
    const int vertex_count = static_cast<int>(cache.vertices.size());
    const int index_count = static_cast<int>(cache.indices.size());
    if (index_count == 0)
        return;
    draw_list->PrimReserve(index_count, vertex_count);
    const unsigned int base = draw_list->_VtxCurrentIdx;
    CopyBytes(draw_list->_VtxWritePtr, cache.vertices.data(), sizeof(ImDrawVert) * vertex_count);
    if (shift.x != 0.0f || shift.y != 0.0f)
        for (int i = 0; i < vertex_count; ++i)
        {
            draw_list->_VtxWritePtr[i].pos.x += shift.x;
            draw_list->_VtxWritePtr[i].pos.y += shift.y;
        }
    if (base == cache.block_base)
        CopyBytes(draw_list->_IdxWritePtr, cache.indices.data(), sizeof(ImDrawIdx) * index_count);
    else
        for (int i = 0; i < index_count; ++i)
            draw_list->_IdxWritePtr[i] = static_cast<ImDrawIdx>(cache.indices[i] + (base - cache.block_base));
    draw_list->_VtxWritePtr += vertex_count;
    draw_list->_IdxWritePtr += index_count;
    draw_list->_VtxCurrentIdx += static_cast<unsigned int>(vertex_count);
}
