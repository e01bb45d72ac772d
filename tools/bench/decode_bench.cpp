// qumo_decode_bench: DecodeCombatMessage on a 24-combatant broadcast (about forty text fields per
// combatant, as a meter server sends them) against a bare jsoncpp parse of the same text, in the
// same run. Prints both times and the ratio decode / parse. Then the same broadcast with comments
// after a value, from 64 KiB to 1 MiB of them, against a parse that collects comments: prints how
// the time grows with the comments' size. Last, a broadcast of just under 16 MiB, the largest
// message the worker accepts: the time of its parse (what a stop may have to wait for) and the
// resident memory its decoding takes.
#include "feed/combat_decoder.h"
#include "state/module_state.h"
#include "table/meter_table.h"

#include <benchmark/benchmark.h>
#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace
{
const char* const FieldNames[] = {
    "name",       "Job",         "encdps",     "damage%",    "damage",    "swings",      "misses",      "crithit%",
    "deaths",     "duration",    "hits",       "heals",      "healed",    "healed%",     "enchps",      "critheals",
    "critheal%",  "damagetaken", "healstaken", "powerdrain", "powerheal", "kills",       "maxhit",      "maxheal",
    "maxhitward", "dps",         "hps",        "tohit",      "crithits",  "critdamage",  "critdamage%", "overheal%",
    "shield",     "absorb",      "parry%",     "block%",     "threat",    "threatdelta", "cures",       "DirectHitPct",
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

// As many combatants of forty fields as fit in just under 16 MiB (16,777,216 bytes).
std::string LargestBroadcast()
{
    const size_t limit = 16u << 20;
    std::string text =
        R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{"CurrentZoneName":"The Sunken Archive"},"Combatant":{)";
    std::string combatant;
    for (int i = 0;; ++i)
    {
        const std::string name = "Combatant " + std::to_string(i);
        combatant = (i ? ",\"" : "\"") + name + "\":{";
        int field = 0;
        for (const char* key : FieldNames)
            combatant +=
                std::string(field ? "," : "") + "\"" + key + "\":\"" +
                (field == 0 ? name
                            : std::to_string((i * 7919 + field * 104729) % 100000) + "." + std::to_string(i % 10)) +
                "\"",
                ++field;
        combatant += "}";
        if (text.size() + combatant.size() + 3 > limit)
            break;
        text += combatant;
    }
    return text + "}}}";
}

const std::string Largest = LargestBroadcast();

void BM_JsonParseLargest(benchmark::State& state)
{
    for (auto _ : state)
    {
        Json::Value root;
        Json::Reader reader;
        benchmark::DoNotOptimize(reader.parse(Largest, root, false));
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_JsonParseLargest)->Unit(benchmark::kMillisecond);

void BM_DecodeLargest(benchmark::State& state)
{
    for (auto _ : state)
        DecodeCombatMessage(Largest);
}
BENCHMARK(BM_DecodeLargest)->Unit(benchmark::kMillisecond);

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM": the peak), 0 where there is none.
long StatusKiB(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::atol(line.c_str() + name.size() + 1);
    return 0;
}

// The peak resident memory of one decode of the largest broadcast, as the worker holds it: the
// read buffer and the message text side by side for a moment, then the text, the parsed document
// and the rows. Measured before anything else ran, so that the process peak is its own.
void PrintLargestBroadcastMemory()
{
    const long before = StatusKiB("VmHWM");
    {
        std::string buffer = Largest;
        std::string message = buffer;
        buffer = std::string();
        DecodeCombatMessage(message);
    }
    const long peak = StatusKiB("VmHWM"), after = StatusKiB("VmRSS");
    std::printf(
        "broadcast of %zu bytes (%zu combatants): resident memory peak %.1f MiB above the %.1f MiB before its decode, "
        "%.1f MiB above it after (the rows it published)\n",
        Largest.size(), MeterTable.rows.size(), (peak - before) / 1024.0, before / 1024.0, (after - before) / 1024.0);
}

void BM_JsonParse(benchmark::State& state)
{
    for (auto _ : state)
    {
        Json::Value root;
        Json::Reader reader;
        benchmark::DoNotOptimize(reader.parse(Message, root, false));  // as the decoder parses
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

// The broadcast with the given number of bytes of comments between two values on one line.
std::string WithComments(int64_t bytes)
{
    std::string comments;
    while (static_cast<int64_t>(comments.size()) < bytes)
        comments += "/**/";
    std::string message = Message;
    message.insert(message.find(",\"msgtype\""), comments);
    return message;
}

void BM_DecodeWithComments(benchmark::State& state)
{
    const std::string message = WithComments(state.range(0));
    for (auto _ : state)
        DecodeCombatMessage(message);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecodeWithComments)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The reference: a parse that collects the comments, on a sixteenth of the sizes.
void BM_CollectingParseWithComments(benchmark::State& state)
{
    const std::string message = WithComments(state.range(0));
    for (auto _ : state)
    {
        Json::Value root;
        Json::Reader reader;
        benchmark::DoNotOptimize(reader.parse(message, root, true));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollectingParseWithComments)
    ->Arg(4 << 10)
    ->Arg(16 << 10)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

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
                times[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    std::map<std::string, double> times;
};
}  // namespace

int main(int argc, char** argv)
{
    AddDefaultColumns(MeterTable.columns);
    PrintLargestBroadcastMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double parse = reporter.times["BM_JsonParse/"], decode = reporter.times["BM_DecodeCombatMessage/"];
    if (parse > 0 && decode > 0)
        std::printf("message %zu bytes, 24 combatants x %zu fields: parse %.1f us, decode %.1f us, ratio decode/parse "
                    "%.3f (target <= 1.3)\n",
                    Message.size(), sizeof(FieldNames) / sizeof(FieldNames[0]), parse * 1e6, decode * 1e6,
                    decode / parse);
    // Sixteen times the comments: linear time grows about 16 times, quadratic time about 256 times.
    const double small = reporter.times["BM_DecodeWithComments/65536"],
                 large = reporter.times["BM_DecodeWithComments/1048576"];
    const double collecting_small = reporter.times["BM_CollectingParseWithComments/4096"];
    const double collecting_large = reporter.times["BM_CollectingParseWithComments/65536"];
    if (small > 0 && large > 0)
        std::printf("comments 64 KiB -> 1 MiB: decode %.2f -> %.2f ms, growth %.1f (linear 16, quadratic 256)\n",
                    small * 1e3, large * 1e3, large / small);
    if (collecting_small > 0 && collecting_large > 0)
        std::printf("comments 4 KiB -> 64 KiB: collecting parse %.2f -> %.2f ms, growth %.1f\n", collecting_small * 1e3,
                    collecting_large * 1e3, collecting_large / collecting_small);
    const double largest_parse = reporter.times["BM_JsonParseLargest/"],
                 largest_decode = reporter.times["BM_DecodeLargest/"];
    if (largest_parse > 0 && largest_decode > 0)
        std::printf("broadcast of %zu bytes: parse %.0f ms, decode %.0f ms; a stop waits at most for the parse in "
                    "hand, %.0f ms\n",
                    Largest.size(), largest_parse * 1e3, largest_decode * 1e3, largest_parse * 1e3);
    return 0;
}
