// Render benchmark: ModRender of the benchmark build of the module through the host core with
// 8, 24 and 100 rows, against a reference frame drawing the same cells with Dear ImGui's Tables
// API in the same context. Prints microseconds per frame for both and their ratio.
#include "host/host_core.h"
#include "imgui_compat/host_context.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
using SetRows = void (*)(int);
SetRows BenchSetRows = nullptr;
const int RowCounts[] = { 8, 24, 100 };

// The cells the module shows by default (three columns), as the benchmark export fills them.
std::vector<std::vector<std::string>> ReferenceRows(int count)
{
    static const char* const jobs[] = { "PLD", "WAR", "DRK", "WHM", "SCH", "AST", "MNK", "DRG", "NIN", "BRD", "BLM", "SMN" };
    std::vector<std::vector<std::string>> rows;
    for (int k = 0; k < count; ++k)
        rows.push_back({ jobs[k % 12], "Combatant " + std::to_string(k), std::to_string(5000 - 37 * k) + ".25" });
    return rows;
}

void ModRenderFrame(benchmark::State& state)
{
    BenchSetRows(static_cast<int>(state.range(0)));
    HostFrame();  // first use of the window outside the timing
    for (auto _ : state)
        HostFrame();
}

void TablesReferenceFrame(benchmark::State& state)
{
    const std::vector<std::vector<std::string>> rows = ReferenceRows(static_cast<int>(state.range(0)));
    const auto frame = [&] {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(300.0f, 500.0f), ImGuiCond_FirstUseEver);
        ImGui::Begin("Tables reference");
        if (ImGui::BeginTable("cells", 3, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg))
        {
            ImGui::TableSetupColumn("Job", ImGuiTableColumnFlags_WidthFixed, 30.0f);
            ImGui::TableSetupColumn("Name", ImGuiTableColumnFlags_WidthStretch);
            ImGui::TableSetupColumn("DPS", ImGuiTableColumnFlags_WidthFixed, 50.0f);
            ImGui::TableHeadersRow();
            // Rows outside the window are skipped, as the module skips them.
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(rows.size()));
            while (clipper.Step())
                for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k)
                {
                    ImGui::TableNextRow(0, 20.0f);
                    for (const std::string& cell : rows[k])
                    {
                        ImGui::TableNextColumn();
                        ImGui::TextUnformatted(cell.c_str(), cell.c_str() + cell.size());
                    }
                }
            ImGui::EndTable();
        }
        ImGui::End();
        ImGui::Render();
        HostAnswerTextureRequests();  // as HostFrame does
    };
    frame();  // first use of the window outside the timing, as for ModRender
    for (auto _ : state)
        frame();
}

// Collects the time per frame of each benchmark (the mean when repeated), for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> microseconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.run_type == Run::RT_Iteration || mean)
                microseconds[run.run_name.str()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
        }
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s BENCH_MODULE [benchmark options]\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!HostLoadModule(argv[1], &error))
    {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD);
    BenchSetRows = module ? reinterpret_cast<SetRows>(dlsym(module, "QumoBenchSetRows")) : nullptr;
    if (!BenchSetRows)
    {
        std::fprintf(stderr, "%s has no QumoBenchSetRows: use the benchmark build of the module\n", argv[1]);
        return 1;
    }
    HostCreateContext(1280.0f, 720.0f);
    HostModInit();

    for (int rows : RowCounts)
    {
        benchmark::RegisterBenchmark("ModRender", ModRenderFrame)->Arg(rows)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("TablesReference", TablesReferenceFrame)->Arg(rows)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%6s %16s %16s %8s\n", "rows", "ModRender us", "Tables us", "ratio");
    for (int rows : RowCounts)
    {
        const std::string suffix = "/" + std::to_string(rows);
        const auto mod = reporter.microseconds.find("ModRender" + suffix);
        const auto ref = reporter.microseconds.find("TablesReference" + suffix);
        if (mod != reporter.microseconds.end() && ref != reporter.microseconds.end())
            std::printf("%6d %16.2f %16.2f %8.2f\n", rows, mod->second, ref->second, mod->second / ref->second);
    }
    HostModUnInit();
    dlclose(module);
    HostUnloadModule();
    HostDestroyContext();
    benchmark::Shutdown();
    return 0;
}
