#include "meter_server/sized_broadcast.h"

std::string SizedBroadcast(std::size_t bytes, const std::string& zone)
{
    const std::string head = R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{"CurrentZoneName":")" + zone +
                             R"("},"Combatant":{)";
    const std::string tail = "}}}";
    std::string text = head;
    for (int i = 0;; ++i)
    {
        const std::string name = "C" + std::to_string(i);
        const std::string combatant = (i ? ",\"" : "\"") + name + R"(":{"name":")" + name + R"(","Job":"Pld","encdps":")" +
                                      std::to_string(i % 9000) + R"(","damage%":"1%","damage":"123456","swings":"321",)" +
                                      R"("misses":"4","crithit%":"12%","deaths":"0","Last10DPS":"1234.5"})";
        if (text.size() + combatant.size() + tail.size() > bytes)
            break;
        text += combatant;
    }
    return text + tail;
}
