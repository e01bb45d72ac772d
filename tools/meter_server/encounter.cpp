// Builds the encounter's broadcasts with jsoncpp; every value is sent as text, as meter servers do.
#include "meter_server/encounter.h"

#include <json/json.h>

#include <cstdio>

namespace
{
struct PartyMember
{
    const char* name;
    const char* job;
    double      dps;       // damage per second once the fight is under way
    double      crit_rate; // percent
    int         deaths_at; // second of the encounter at which this member first dies; 0 never
};

// Jobs taken from the built-in colour list; "YOU" and "Limit Break" have colours of their own.
const PartyMember Party[] = {
    { "YOU",           "Drg", 6120.0, 24.0, 0 },
    { "Aria Windmere", "Pld", 3310.0, 17.0, 0 },
    { "한별",           "Blm", 6890.0, 21.0, 0 },
    { "Corin Ashvale", "Whm", 1940.0, 12.0, 0 },
    { "Tamsin Reed",   "Nin", 5670.0, 23.0, 95 },
    { "Oskar Brandt",  "War", 3580.0, 18.0, 0 },
    { "Lio Marchetti", "Brd", 4990.0, 22.0, 0 },
    { "Yue Ishida",    "Sch", 2260.0, 14.0, 0 },
    { "Limit Break",   "",    0.0,    0.0,  0 },
};

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}
} // namespace

std::string EncounterBroadcast(int second)
{
    const double duration = second > 0 ? second : 1;
    // The fight ramps up over its first ten seconds, then runs at full pace.
    const double ramp = duration < 10 ? duration / 10.0 : 1.0;

    double total = 0.0;
    double damage[sizeof(Party) / sizeof(Party[0])];
    for (size_t i = 0; i < sizeof(Party) / sizeof(Party[0]); ++i)
    {
        damage[i] = Party[i].dps * ramp * duration;
        if (std::string(Party[i].name) == "Limit Break")
            damage[i] = second >= 30 ? 98000.0 + (second >= 90 ? 141000.0 : 0.0) : 0.0;
        total += damage[i];
    }

    Json::Value root;
    root["type"] = "broadcast";
    root["msgtype"] = "CombatData";
    Json::Value& encounter = root["msg"]["Encounter"];
    encounter["CurrentZoneName"] = "The Sunken Archive";
    encounter["title"] = "Warden of the Deep";
    encounter["duration"] = std::to_string(second / 60) + ":" + (second % 60 < 10 ? "0" : "") + std::to_string(second % 60);
    encounter["damage"] = Fixed(total, 0);
    encounter["encdps"] = Fixed(total / duration, 2);

    Json::Value& combatants = root["msg"]["Combatant"];
    for (size_t i = 0; i < sizeof(Party) / sizeof(Party[0]); ++i)
    {
        const PartyMember& member = Party[i];
        const double swings = damage[i] > 0 ? duration * 0.9 + static_cast<double>(i) : 0.0;
        Json::Value& row = combatants[member.name];
        row["name"] = member.name;
        row["Job"] = member.job;
        row["encdps"] = Fixed(damage[i] / duration, 2);
        row["damage"] = Fixed(damage[i], 0);
        row["damage%"] = Fixed(total > 0 ? 100.0 * damage[i] / total : 0.0, 0) + "%";
        row["swings"] = Fixed(swings, 0);
        row["misses"] = Fixed(swings * 0.02, 0);
        row["crithit%"] = Fixed(member.crit_rate, 0) + "%";
        row["deaths"] = (member.deaths_at && second >= member.deaths_at) ? "1" : "0";
        row["duration"] = encounter["duration"];
    }
    return Json::FastWriter().write(root);
}
