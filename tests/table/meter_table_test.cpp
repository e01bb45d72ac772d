// The table model: the nine default columns and the values at load.
#include "state/module_state.h"
#include "table/meter_table.h"

#include <gtest/gtest.h>

TEST(MeterTableModel, StartsEmptyAndGetsTheNineDefaultColumns)
{
    // The first checks read MeterTable as program start left it, so no earlier test in the process
    // may have changed it.
    EXPECT_TRUE(MeterTable.columns.empty());
    EXPECT_TRUE(MeterTable.rows.empty());
    EXPECT_EQ(MeterTable.value_column, 2);
    EXPECT_EQ(MeterTable.maximum, 0.0f);

    AddDefaultColumns(MeterTable.columns);
    struct Expected
    {
        const char* title;
        const char* key;
        int width;
        int weight;
        float align_x;
    };
    // Entry i is checked against column i, so the order matters. Name alone has width 0 and weight
    // 1. The title "D%%" really holds two percent signs, as a C++ literal does not fold them.
    const Expected expected[] = {
        { "Job", "Job", 30, 0, 0.5f },     { "Name", "name", 0, 1, 0.0f },        { "DPS", "encdps", 50, 0, 1.0f },
        { "D%%", "damage%", 40, 0, 1.0f }, { "Damage", "damage", 50, 0, 1.0f },   { "Swing", "swings", 40, 0, 1.0f },
        { "Miss", "misses", 40, 0, 1.0f }, { "D.CRIT", "crithit%", 40, 0, 1.0f }, { "Death", "deaths", 40, 0, 1.0f },
    };
    // Stops on a wrong count, as the loop indexes both lists.
    ASSERT_EQ(MeterTable.columns.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const ColumnSpec& column = MeterTable.columns[i];
        SCOPED_TRACE(column.title);
        EXPECT_EQ(column.title, expected[i].title);
        EXPECT_EQ(column.key, expected[i].key);
        EXPECT_EQ(column.width, expected[i].width);
        EXPECT_EQ(column.weight, expected[i].weight);
        EXPECT_EQ(column.align[0], expected[i].align_x);
        EXPECT_EQ(column.align[1], 0.5f);
    }
}
