// qumo_decode_bench: DecodeCombatMessage on a 24-combatant broadcast (about forty text fields per
// combatant, as a meter server sends them) against a bare jsoncpp parse of the same text, in the
// same run. Prints both times and the ratio decode / parse.
#include "feed/combat_decoder.h"
#include "view/meter_table.h"

#include <benchmark/benchmark.h>
#include <json/json.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
const char* const FieldNames[] = {
    "name", "Job", "encdps", "damage%", "damage", "swings", "misses", "crithit%", "deaths", "duration",
    "hits", "heals", "healed", "healed%", "enchps", "critheals", "critheal%", "damagetaken", "healstaken",
    "powerdrain", "powerheal", "kills", "maxhit", "maxheal", "maxhitward", "dps", "hps", "tohit", "crithits",
    "critdamage", "critdamage%", "overheal%", "shield", "absorb", "parry%", "block%", "threat", "threatdelta",
    "cures", "DirectHitPct",
};

std::string Broadcast()
{
    Json::Value root;
    root["type"] = "broadcast";
    root["msgtype"] = "CombatData";
    Json::Value& encounter = root["msg"]["Encounter"];
    encounter["CurrentZoneName"] = "The Sunken Archive";
    encounter["title"] = "Warden of the Deep";
    encounter["duration"] = "05:12";
    Json::Value& combatants = root["msg"]["Combatant"];
    for (int i = 0; i < 24; ++i)
    {
        const std::string name = "Combatant " + std::to_string(i);
        Json::Value& combatant = combatants[name];
        int field = 0;
        for (const char* key : FieldNames)
            combatant[key] = std::to_string((i * 7919 + field++ * 104729) % 100000) + "." + std::to_string(i % 10);
        combatant["name"] = name;
        combatant["Job"] = "War";
    }
    return Json::FastWriter().write(root);
}

const std::string Message = Broadcast();

void BM_JsonParse(benchmark::State& state)
{
    for (auto _ : state)
    {
        Json::Value root;
        Json::Reader reader;
        benchmark::DoNotOptimize(reader.parse(Message, root));
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Message.size()));
}
BENCHMARK(BM_JsonParse);

void BM_DecodeCombatMessage(benchmark::State& state)
{
    for (auto _ : state)
        DecodeCombatMessage(Message);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Message.size()));
}
BENCHMARK(BM_DecodeCombatMessage);

// Keeps the console output and remembers each benchmark's time for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};
} // namespace

int main(int argc, char** argv)
{
    AddDefaultColumns();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double parse = reporter.times["BM_JsonParse"], decode = reporter.times["BM_DecodeCombatMessage"];
    if (parse > 0 && decode > 0)
        std::printf("message %zu bytes, 24 combatants x %zu fields: parse %.1f us, decode %.1f us, ratio decode/parse %.3f (target <= 1.3)\n",
                    Message.size(), sizeof(FieldNames) / sizeof(FieldNames[0]), parse / 1000.0, decode / 1000.0, decode / parse);
    return 0;
}
