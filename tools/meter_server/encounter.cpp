// Builds the encounter's broadcasts with jsoncpp; every value is sent as text, as meter servers do.
#include "meter_server/encounter.h"

#include <json/json.h>

#include <cstdio>
#include <vector>

namespace
{
struct PartyMember
{
    const char* name;
    const char* job;
    double dps;        // damage per second once the fight is under way
    double crit_rate;  // percent
    int deaths_at;     // second of the encounter at which this member first dies; 0 never
};

// Three parties of eight, jobs taken from the built-in colour list; the first party is the one
// played by default. "YOU" and "Limit Break" have colours of their own.
const PartyMember Alliance[MaxCombatants] = {
    { "YOU", "Drg", 6120.0, 24.0, 0 },           { "Aria Windmere", "Pld", 3310.0, 17.0, 0 },
    { "한별", "Blm", 6890.0, 21.0, 0 },          { "Corin Ashvale", "Whm", 1940.0, 12.0, 0 },
    { "Tamsin Reed", "Nin", 5670.0, 23.0, 95 },  { "Oskar Brandt", "War", 3580.0, 18.0, 0 },
    { "Lio Marchetti", "Brd", 4990.0, 22.0, 0 }, { "Yue Ishida", "Sch", 2260.0, 14.0, 0 },
    { "Brannoc Hale", "Drk", 3450.0, 16.0, 0 },  { "Mira Solvang", "Gld", 3190.0, 15.0, 140 },
    { "Kaito Mori", "Mnk", 6010.0, 25.0, 0 },    { "Elowen Frost", "Smn", 6230.0, 20.0, 0 },
    { "Dario Venn", "Mch", 5240.0, 21.0, 0 },    { "Signe Arvik", "Lnc", 5480.0, 22.0, 0 },
    { "Ottilie Crane", "Ast", 2110.0, 13.0, 0 }, { "Hamish Rourke", "Cnj", 1760.0, 11.0, 70 },
    { "Petra Novak", "Mrd", 3370.0, 17.0, 0 },   { "Soren Lindqvist", "Pld", 3260.0, 16.0, 0 },
    { "서준", "Rog", 5390.0, 22.0, 0 },          { "Ines Carvalho", "Thm", 6420.0, 20.0, 0 },
    { "Tobias Wren", "Arc", 4870.0, 21.0, 0 },   { "Nadia Kovacs", "Pgl", 5750.0, 24.0, 0 },
    { "Ravi Anand", "Acn", 5910.0, 19.0, 0 },    { "Freya Holt", "Whm", 1890.0, 12.0, 0 },
};
const PartyMember LimitBreak = { "Limit Break", "", 0.0, 0.0, 0 };

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}
}  // namespace

std::string EncounterBroadcast(int second, int combatants)
{
    const double duration = second > 0 ? second : 1;
    // The fight ramps up over its first ten seconds, then runs at full pace.
    const double ramp = duration < 10 ? duration / 10.0 : 1.0;

    // The first `combatants` members of the alliance, then the Limit Break row.
    std::vector<const PartyMember*> members;
    for (int i = 0; i < combatants && i < MaxCombatants; ++i)
        members.push_back(&Alliance[i]);
    members.push_back(&LimitBreak);

    double total = 0.0;
    std::vector<double> damage;
    for (const PartyMember* member : members)
    {
        damage.push_back(member->dps * ramp * duration);
        if (member == &LimitBreak)
            damage.back() = second >= 30 ? 98000.0 + (second >= 90 ? 141000.0 : 0.0) : 0.0;
        total += damage.back();
    }

    Json::Value root;
    root["type"] = "broadcast";
    root["msgtype"] = "CombatData";
    Json::Value& encounter = root["msg"]["Encounter"];
    encounter["CurrentZoneName"] = "The Sunken Archive";
    encounter["title"] = "Warden of the Deep";
    encounter["duration"] =
        std::to_string(second / 60) + ":" + (second % 60 < 10 ? "0" : "") + std::to_string(second % 60);
    encounter["damage"] = Fixed(total, 0);
    encounter["encdps"] = Fixed(total / duration, 2);

    Json::Value& rows = root["msg"]["Combatant"];
    for (size_t i = 0; i < members.size(); ++i)
    {
        const PartyMember& member = *members[i];
        const double swings = damage[i] > 0 ? duration * 0.9 + static_cast<double>(i) : 0.0;
        Json::Value& row = rows[member.name];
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
