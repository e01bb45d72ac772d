// The sample meter server's encounter, decoded as the module decodes it: one row per member
// asked for plus the Limit Break row, each with a colour of the built-in list.
#include "feed/combat_decoder.h"
#include "meter_server/encounter.h"
#include "settings/color_map.h"
#include "state/module_state.h"
#include "table/meter_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

TEST(SampleEncounter, PlaysTheMembersAskedForEachWithAColourAndTheLimitBreak)
{
    AddDefaultColumns(MeterTable.columns);
    AddDefaultColors();
    for (const int combatants : { 1, PartySize, MaxCombatants })
    {
        DecodeCombatMessage(EncounterBroadcast(40, combatants));
        // Combatants are keyed by name, so a repeated name would lose a row here.
        ASSERT_EQ(MeterTable.rows.size(), static_cast<size_t>(combatants + 1)) << combatants << " members";
        std::set<std::string> names;
        for (const MeterRow& row : MeterTable.rows)
        {
            names.insert(row[1]);
            EXPECT_TRUE(ColorMap.count(row[1]) || ColorMap.count(row[0]))
                << row[1] << " (" << row[0] << ") has no colour";
            EXPECT_GT(std::atof(row[2].c_str()), 0.0) << row[1];
        }
        EXPECT_EQ(names.count("Limit Break"), 1u);
        EXPECT_EQ(names.count("YOU"), 1u);
    }
}
