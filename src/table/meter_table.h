// The meter table's model: its columns and rows, as the feed worker fills them and the overlay
// view draws them. The one table itself, MeterTable, and its lock live with the module-wide state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ColumnSpec
{
    int32_t width;      // pixels; recomputed every frame for a stretch column
    int32_t weight;     // 0 for a fixed column, above 0 for a stretch column
    std::string title;  // printf-style header format: "D%%" shows D%
    std::string key;    // member of a combatant record that fills this column
    float align[2];     // text placement inside the cell: x 0 left .. 1 right, y 0.5 centred

    ColumnSpec(std::string title, std::string key, int32_t width, int32_t weight, float align_x, float align_y)
        : width(width), weight(weight), title(std::move(title)), key(std::move(key)), align{ align_x, align_y }
    {
    }
};

// One combatant: one cell text per column, in column order.
using MeterRow = std::vector<std::string>;

// The columns whose place gives them a role, in AddDefaultColumns' order (the value column is
// MeterTableData::value_column).
constexpr int32_t JobColumn = 0;   // the job, whose colour a row takes where its name has none
constexpr int32_t NameColumn = 1;  // the name, which the Name button hides

struct MeterTableData
{
    std::vector<ColumnSpec> columns;  // fixed after ModInit, except the stretch widths
    std::vector<MeterRow> rows;       // latest published rows, sorted by the feed
    int32_t value_column = 2;         // the "encdps" column: bar lengths and maximum
    float maximum = 0.0f;             // largest value among rows; replaced together with rows
};

// Appends the nine default columns; ModInit calls it once for MeterTable, before the feed worker starts.
void AddDefaultColumns(std::vector<ColumnSpec>& columns);
