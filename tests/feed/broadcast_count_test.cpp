// CombatBroadcastsPublished counts the broadcasts whose rows reached the meter table, and no other
// message: not text that is not JSON, not another message type, not a broadcast that throws.
#include "feed/combat_decoder.h"
#include "state/module_state.h"
#include "support/module_state_reset.h"

#include <gtest/gtest.h>

#include <string>

using BroadcastCount = ModuleStateTest;

TEST_F(BroadcastCount, CountsOnlyBroadcastsThatReachTheTable)
{
    const struct
    {
        const char* message;
        uint64_t counted;
    } cases[] = {
        { R"({"type":"broadcast","msgtype":"CombatData","msg":{"Combatant":{"A":{"encdps":"1"}}}})", 1 },
        { R"({"type":"broadcast","msgtype":"CombatData"})", 1 },
        { "not json", 0 },
        { R"({"type":"broadcast","msgtype":"ChangeZone","msg":{"Combatant":{}}})", 0 },
        { R"({"type":"broadcast","msgtype":"CombatData","msg":"x"})", 0 },
    };
    for (const auto& entry : cases)
    {
        const uint64_t before = CombatBroadcastsPublished.load();
        try
        {
            DecodeCombatMessage(entry.message);
        }
        catch (...)
        {
        }
        EXPECT_EQ(CombatBroadcastsPublished.load() - before, entry.counted) << entry.message;
    }
}
