/*
 * Joins ready-made strings into a combat message without parsing or checking them: CombatantMember
 * quotes its fields through JsonString, and its results, separated by commas within braces, can
 * serve as the combatants text of CombatBroadcast.
 */
#include "meter_server/combat_broadcast.h"

std::string CombatBroadcast(const std::string& combatants, const std::string& zone,
                            const std::string& members_before_msg)
{
    return R"({"type":"broadcast","msgtype":"CombatData",)" + members_before_msg +
           R"("msg":{"Encounter":{"CurrentZoneName":)" + zone + R"(},"Combatant":)" + combatants + "}}";
}

std::string JsonString(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string CombatantMember(const std::string& name, const std::string& job, const std::string& dps)
{
    return JsonString(name) + R"(:{"name":)" + JsonString(name) + R"(,"Job":)" + JsonString(job) + R"(,"encdps":)" +
           JsonString(dps) + "}";
}
