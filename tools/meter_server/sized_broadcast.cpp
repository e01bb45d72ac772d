/*
 * Grows a JSON object of numbered combatants one entry at a time until the next would pass the
 * byte limit, then wraps it in a combat broadcast.
 */
#include "meter_server/sized_broadcast.h"

#include "meter_server/combat_broadcast.h"

std::string SizedBroadcast(std::size_t bytes, const std::string& zone)
{
    const std::size_t envelope = CombatBroadcast("{}", JsonString(zone)).size();
    std::string combatants = "{";
    for (int i = 0;; ++i)
    {
        const std::string name = "C" + std::to_string(i);
        const std::string combatant = (i ? ",\"" : "\"") + name + R"(":{"name":")" + name +
                                      R"(","Job":"Pld","encdps":")" + std::to_string(i % 9000) +
                                      R"(","damage%":"1%","damage":"123456","swings":"321",)" +
                                      R"("misses":"4","crithit%":"12%","deaths":"0","Last10DPS":"1234.5"})";
        // The envelope counts both braces of the empty object and combatants counts its opening
        // one again, so 1 comes off.
        if (envelope + combatants.size() - 1 + combatant.size() > bytes)
            break;
        combatants += combatant;
    }
    return CombatBroadcast(combatants + "}", JsonString(zone));
}
