// Render benchmark: ModRender of the benchmark build of the module through the host core, against
// two references drawn in the same context: the same cells through Dear ImGui's Tables API, and
// the same picture drawn by the benchmark itself with the cheapest public calls (the same
// vertices and indices, checked at start). Timed with Google Benchmark; with --rounds it times
// blocks of frames of each, warm and with the caches streamed out before every frame, taking turns
// in rounds; with --callgrind it instead runs fixed frame sequences, each counted by callgrind (see
// scripts/render-callgrind.sh).
#include "harness/harness_core.h"
#include "harness_compat/context_setup.h"
#include "imgui_compat/legacy_columns.h"
#include "imgui_compat/window.h"
#include "settings/color_map.h"
#include "state/module_state.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <valgrind/callgrind.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using SetRows = void (*)(int);
using Publish = void (*)(int, int, int);
using DropCache = void (*)();
SetRows BenchSetRows = nullptr;
Publish BenchPublish = nullptr;
DropCache BenchDropRowCache = nullptr;
const int RowCounts[] = { 8, 24, 100, 240, 2400 };
// One table of many rows, then silence: the rows in view stay the same 21, the rest lie below.
const int CrowdRowCounts[] = { 24, 240, 2400 };
const char* const OverlayTitle = "QUMO (Vardelink ImGui Overlay)";
float WindowWidth = 300.0f, WindowHeight = 500.0f;
int PublicationSeed = 1;

using Row = std::vector<std::string>;

// The cells the benchmark export publishes (its seed 0).
std::vector<Row> ReferenceRows(int count)
{
    static const char* const jobs[] = { "PLD", "WAR", "DRK", "WHM", "SCH", "AST",
                                        "MNK", "DRG", "NIN", "BRD", "BLM", "SMN" };
    std::vector<Row> rows;
    for (int k = 0; k < count; ++k)
        rows.push_back({ jobs[k % 12], "Combatant " + std::to_string(k), std::to_string(5000 - 37 * k) + ".25" });
    return rows;
}

// Sets the overlay's and the reference windows' size, in a frame of its own.
void ResizeOverlay()
{
    ImGui::SetWindowSize(OverlayTitle, ImVec2(WindowWidth, WindowHeight));
}

void SetWindowHeight(float height)
{
    WindowWidth = 300.0f;
    WindowHeight = height;
    HostFrame(1.0f / 60.0f, ResizeOverlay);
    HostFrame();
}

// A frame whose width changes: the windows 300 and 302 pixels wide by turns, set between frames.
void ToggleWidth()
{
    WindowWidth = WindowWidth == 300.0f ? 302.0f : 300.0f;
    ResizeOverlay();
}

// Streams the caches out, as a game's own frame does between two overlay frames.
void StreamCachesOut()
{
    static std::vector<unsigned char> buffer(64u << 20);
    static unsigned char round = 0;
    std::memset(buffer.data(), ++round, buffer.size());
    benchmark::DoNotOptimize(buffer.data());
}

// Evicts the caches of callgrind's simulated machine (an 8 MiB last level, see
// scripts/render-callgrind.sh): one write to each line of four times as much.
void EvictSimulatedCaches()
{
    static std::vector<unsigned char> buffer(32u << 20);
    static unsigned char round = 0;
    ++round;
    volatile unsigned char* bytes = buffer.data();
    for (size_t i = 0; i < buffer.size(); i += 64)
        bytes[i] = round;
}

// [SECTION] Tables reference

void TablesFrame(const std::vector<Row>& rows)
{
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowSize(ImVec2(WindowWidth, WindowHeight), ImGuiCond_Always);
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
}

// [SECTION] Same-picture floor: the overlay's frame as the module draws it (default columns,
// three shown, the Preferences panel closed, no zone), every row drawn afresh each frame by the
// benchmark itself with Dear ImGui's public draw-list calls (the window and its header are begun
// with the module's own per-release helpers, which the rows do not use). A host drawing this
// picture holds its rows' bar colours and lengths: they are found once, not per frame.

struct FloorRow
{
    Row cells;
    ImU32 bar_color;
    float ratio;
};

std::vector<FloorRow> FloorRows(const std::vector<Row>& rows)
{
    std::vector<FloorRow> floor_rows;
    for (const Row& row : rows)
    {
        ImVec4 color(0.0f, 0.0f, 0.0f, 1.0f);
        const auto job = ColorMap.find(row[0]);
        if (job != ColorMap.end())
            color = job->second;
        const auto name = ColorMap.find(row[1]);
        if (name != ColorMap.end())
            color = name->second;
        floor_rows.push_back(
            { row, ImGui::GetColorU32(color), static_cast<float>(std::atof(row[2].c_str()) / 5000.25) });
    }
    return floor_rows;
}

void AddTextInBox(ImDrawList* draw_list, ImVec2 box_min, ImVec2 box_max, const char* begin, const char* end,
                  ImVec2 size, ImVec2 align, ImU32 color)
{
    ImVec2 pos = box_min;
    const bool need_clipping = (pos.x + size.x >= box_max.x) || (pos.y + size.y >= box_max.y);
    if (align.x > 0.0f)
        pos.x = ImMax(pos.x, pos.x + (box_max.x - pos.x - size.x) * align.x);
    if (align.y > 0.0f)
        pos.y = ImMax(pos.y, pos.y + (box_max.y - pos.y - size.y) * align.y);
    const ImVec4 clip(box_min.x, box_min.y, box_max.x, box_max.y);
    draw_list->AddText(nullptr, 0.0f, pos, color, begin, end, 0.0f, need_clipping ? &clip : nullptr);
}

void OutlinedFrame(ImDrawList* draw_list, ImVec2 p_min, ImVec2 p_max, ImU32 fill, float rounding, ImU32 shadow,
                   ImU32 border)
{
    draw_list->AddRectFilled(p_min, p_max, fill, rounding);
    // The defaults of the other arguments are a one-pixel outline with every corner rounded on
    // every release, whatever their order and type.
    draw_list->AddRect(ImVec2(p_min.x + 1.0f, p_min.y + 1.0f), ImVec2(p_max.x + 1.0f, p_max.y + 1.0f), shadow,
                       rounding);
    draw_list->AddRect(p_min, p_max, border, rounding);
}

void DrawFloorOverlay(const std::vector<FloorRow>& rows)
{
    static const int widths_fixed[] = { 30, 0, 50 };
    static const float align_x[] = { 0.5f, 0.0f, 1.0f };
    const ImGuiStyle& style = ImGui::GetStyle();
    const float margin = style.ItemInnerSpacing.x;

    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.2f, 0.2f, 0.2f, 1.0f));
    BeginOverlayWindow(OverlayTitle, ImVec2(300.0f, 500.0f));
    ImGui::TextUnformatted("", "");
    if (ImGui::TreeNode("Preferences"))
        ImGui::TreePop();
    ImGui::Separator();

    const int available = static_cast<int>(ImGui::GetWindowSize().x - 2.0f * margin);
    const int widths[] = { widths_fixed[0], available - 80, widths_fixed[2] };
    float offsets[9];
    int x = 0;
    for (int i = 0; i < 9; ++i)
    {
        offsets[i] = static_cast<float>(x);
        if (i < 3)
            x += widths[i];
    }
    BeginFixedColumns("mixed", 9, offsets);
    ImGui::Text("Job");
    ImGui::NextColumn();
    ImGui::SmallButton("Name");
    ImGui::NextColumn();
    ImGui::Text("DPS");
    for (int i = 2; i < 9; ++i)
        ImGui::NextColumn();
    ImGui::Columns(1, nullptr, true);
    ImGui::Separator();

    ImDrawList* draw_list = ImGui::GetWindowDrawList();
    const int top = static_cast<int>(ImGui::GetCursorPosY());
    const ImRect& clip = ImGui::GetCurrentWindowRead()->ClipRect;
    const ImU32 frame_fill = ImGui::GetColorU32(ImVec4(0.5f, 0.5f, 0.5f, 0.0f));
    const ImU32 shadow = ImGui::GetColorU32(ImGuiCol_BorderShadow), border = ImGui::GetColorU32(ImGuiCol_Border);
    const ImU32 text_shadow = ImGui::ColorConvertFloat4ToU32(ImVec4(0.0f, 0.0f, 0.0f, style.Alpha));
    const ImU32 text_color = ImGui::GetColorU32(ImGuiCol_Text);
    const ImVec2 base(ImGui::GetWindowPos().x - ImGui::GetScrollX(), ImGui::GetWindowPos().y - ImGui::GetScrollY());
    for (size_t k = 0; k < rows.size(); ++k)
    {
        const int y = top + 20 * static_cast<int>(k);
        ImGui::SetCursorPos(ImVec2(0.0f, static_cast<float>(y)));
        const float screen_y = ImGui::GetCursorScreenPos().y;
        if (screen_y < clip.Max.y && screen_y + 21 > clip.Min.y)
        {
            const Row& row = rows[k].cells;
            const ImVec2 origin(base.x + margin, base.y + static_cast<float>(y));
            OutlinedFrame(draw_list, origin, ImVec2(origin.x + available, origin.y + 20), frame_fill,
                          style.FrameRounding, shadow, border);
            OutlinedFrame(draw_list, origin, ImVec2(origin.x + available * rows[k].ratio, origin.y + 20),
                          rows[k].bar_color, style.FrameRounding, shadow, border);
            int cell_x = 0;
            for (int d = 0; d < 3; ++d)
            {
                const ImVec2 p(base.x + (static_cast<float>(cell_x) + margin), base.y + static_cast<float>(y));
                const char* begin = row[d].c_str();
                const char* end = begin + row[d].size();
                const ImVec2 size = ImGui::CalcTextSize(begin, end, false);
                const ImVec2 align(align_x[d], 0.5f);
                AddTextInBox(draw_list, ImVec2(p.x + 1, p.y + 1), ImVec2(p.x + widths[d] + 1, p.y + 21), begin, end,
                             size, align, text_shadow);
                AddTextInBox(draw_list, p, ImVec2(p.x + widths[d], p.y + 20), begin, end, size, align, text_color);
                cell_x += widths[d];
            }
            // Where the module's cells leave the cursor (the window's extent follows it).
            ImGui::SetCursorPos(ImVec2(static_cast<float>(widths[0] + widths[1]) + margin, static_cast<float>(y)));
        }
        ImGui::NewLine();
        ImGui::SetCursorPos(ImVec2(0.0f, static_cast<float>(y + 20)));
    }
    ImGui::Separator();
    ImGui::Separator();
    EndOverlayWindow();
    ImGui::PopStyleColor(1);
}

void FloorFrame(const std::vector<FloorRow>& rows)
{
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    DrawFloorOverlay(rows);
    ImGui::Render();
    HostAnswerTextureRequests();
}

// The overlay window's vertices and indices of the last frame.
std::string OverlayDrawBytes()
{
    const ImDrawList* list = ImGui::FindWindowByName(OverlayTitle)->DrawList;
    std::string bytes(reinterpret_cast<const char*>(list->VtxBuffer.Data), sizeof(ImDrawVert) * list->VtxBuffer.Size);
    bytes.append(reinterpret_cast<const char*>(list->IdxBuffer.Data), sizeof(ImDrawIdx) * list->IdxBuffer.Size);
    return bytes;
}

// Whether the floor draws what ModRender draws, byte for byte, after each has drawn twice.
bool FloorDrawsTheModulesPicture(int rows)
{
    BenchSetRows(rows);
    HostFrame();
    HostFrame();
    const std::string module = OverlayDrawBytes();
    const std::vector<FloorRow> floor_rows = FloorRows(ReferenceRows(rows));
    FloorFrame(floor_rows);
    FloorFrame(floor_rows);
    return OverlayDrawBytes() == module;
}

// What a width change (300 to 302 pixels) leaves as it was in the overlay's draw list: the vertices,
// their cache lines and the indices that come out byte for byte as the frame before left them at
// the same place, of which the module keeps in place those of the cells the width does not move.
void PrintWhatAWidthChangeKeeps()
{
    SetWindowHeight(500.0f);
    BenchPublish(24, PublicationSeed++, 0);
    HostFrame();
    const std::string before = OverlayDrawBytes();
    const ImDrawList* list = ImGui::FindWindowByName(OverlayTitle)->DrawList;
    const int vertices_before = list->VtxBuffer.Size;
    ToggleWidth();
    HostFrame();
    const std::string after = OverlayDrawBytes();
    const int vertices = list->VtxBuffer.Size, indices = list->IdxBuffer.Size;
    const size_t vertex_bytes = sizeof(ImDrawVert) * static_cast<size_t>(vertices);
    const auto same = [&](size_t offset, size_t size) {
        return offset + size <= before.size() && before.compare(offset, size, after, offset, size) == 0;
    };
    int same_vertices = 0, same_indices = 0, same_lines = 0, lines = 0;
    for (int k = 0; k < vertices; ++k)
        same_vertices += same(sizeof(ImDrawVert) * k, sizeof(ImDrawVert));
    for (size_t offset = 0; offset < vertex_bytes; offset += 64, ++lines)
        same_lines += same(offset, std::min<size_t>(64, vertex_bytes - offset));
    // The indices follow the vertices in the bytes; they compare only where the vertex count did not change.
    for (int k = 0; k < indices && vertices == vertices_before; ++k)
        same_indices += same(vertex_bytes + sizeof(ImDrawIdx) * k, sizeof(ImDrawIdx));
    std::printf("a width change (300 to 302 pixels) keeps in place %d of %d vertices (%d of %d cache lines) and %d "
                "of %d indices\n",
                same_vertices, vertices, same_lines, lines, same_indices, indices);
    SetWindowHeight(500.0f);
}

// [SECTION] Timed benchmarks (manual time: each frame alone, nothing around it)

template <typename Frame>
double TimedFrame(Frame frame)
{
    const auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ModRenderFrame(benchmark::State& state)
{
    SetWindowHeight(500.0f);
    BenchSetRows(static_cast<int>(state.range(0)));
    HostFrame();  // first use of the window outside the timing
    for (auto _ : state)
        HostFrame();
}

void TablesReferenceFrame(benchmark::State& state)
{
    const std::vector<Row> rows = ReferenceRows(static_cast<int>(state.range(0)));
    TablesFrame(rows);  // first use of the window outside the timing, as for ModRender
    for (auto _ : state)
        TablesFrame(rows);
}

// 24 rows at window height range(0); range(1) 1 streams the caches out before each frame. The
// kind: a frame right after a new table, the average over 60 frames with one new table, a frame
// of the module with its row cache dropped before it, the Tables reference, the same-picture floor.
enum FrameKind
{
    ChangeFrame,
    SteadyAverage,
    Afresh,
    Tables,
    Floor
};

void KindFrame(benchmark::State& state, FrameKind kind)
{
    SetWindowHeight(static_cast<float>(state.range(0)));
    const bool streamed = state.range(1) != 0;
    const std::vector<Row> rows = ReferenceRows(24);
    const std::vector<FloorRow> floor_rows = FloorRows(rows);
    BenchSetRows(24);
    for (auto _ : state)
    {
        double seconds = 0.0;
        const int frames = kind == SteadyAverage ? 60 : 1;
        for (int frame = 0; frame < frames; ++frame)
        {
            if (kind == ChangeFrame || (kind == SteadyAverage && frame == 0))
                BenchPublish(24, PublicationSeed++, 0);
            if (kind == Afresh)
                BenchDropRowCache();
            if (streamed)
                StreamCachesOut();
            if (kind == Tables)
                seconds += TimedFrame([&] { TablesFrame(rows); });
            else if (kind == Floor)
                seconds += TimedFrame([&] { FloorFrame(floor_rows); });
            else
                seconds += TimedFrame([] { HostFrame(); });
        }
        state.SetIterationTime(seconds / frames);
    }
}

// Collects the time per frame of each benchmark (the mean when repeated), for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> microseconds, medians;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || mean || median)
            {
                // "Floor/500/1/iterations:240/manual_time" is filed as "Floor/500/1".
                std::string name = run.run_name.str();
                for (const char* suffix : { "/iterations:", "/manual_time" })
                {
                    const size_t found = name.find(suffix);
                    if (found != std::string::npos)
                        name.erase(found);
                }
                const double us = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e6;
                if (!median)
                    microseconds[name] = us;
                if (median || run.run_type == Run::RT_Iteration)
                    medians[name] = us;
            }
        }
    }
    double Find(const std::string& name) const
    {
        const auto found = microseconds.find(name);
        return found == microseconds.end() ? 0.0 : found->second;
    }
    double Median(const std::string& name) const
    {
        const auto found = medians.find(name);
        return found == medians.end() ? 0.0 : found->second;
    }
};

void PrintRatios(const RatioReporter& reporter)
{
    std::printf("\n%6s %16s %16s %8s\n", "rows", "ModRender us", "Tables us", "ratio");
    for (int rows : RowCounts)
    {
        const std::string suffix = "/" + std::to_string(rows);
        const double mod = reporter.Find("ModRender" + suffix), ref = reporter.Find("TablesReference" + suffix);
        if (mod > 0.0 && ref > 0.0)
            std::printf("%6d %16.2f %16.2f %8.2f\n", rows, mod, ref, mod / ref);
    }
    const double crowd_base = reporter.Median("ModRender/" + std::to_string(CrowdRowCounts[0]));
    if (crowd_base > 0.0)
    {
        std::printf("\none table, then silence, 21 rows in view: ModRender median us (x the %d rows')\n",
                    CrowdRowCounts[0]);
        for (int rows : CrowdRowCounts)
        {
            const double us = reporter.Median("ModRender/" + std::to_string(rows));
            if (us > 0.0)
                std::printf("%6d rows %12.2f %8.2f\n", rows, us, us / crowd_base);
        }
    }
    std::printf("\n24 rows, 300 px wide   %12s %12s %12s %12s %12s %14s %14s\n", "change us", "steady us", "afresh us",
                "Tables us", "floor us", "change/floor", "steady/Tables");
    for (int height : { 500, 660 })
        for (int streamed : { 0, 1 })
        {
            const std::string suffix = "/" + std::to_string(height) + "/" + std::to_string(streamed);
            const double change = reporter.Find("ChangeFrame" + suffix),
                         steady = reporter.Find("SteadyAverage" + suffix);
            const double afresh = reporter.Find("Afresh" + suffix);
            const double tables = reporter.Find("Tables" + suffix), floor = reporter.Find("Floor" + suffix);
            if (change > 0.0 && steady > 0.0 && tables > 0.0 && floor > 0.0)
                std::printf("300 x %d %-13s %12.2f %12.2f %12.2f %12.2f %12.2f %14.2f %14.2f\n", height,
                            streamed ? "streamed" : "warm", change, steady, afresh, tables, floor, change / floor,
                            steady / tables);
        }
}

// [SECTION] Rounds: each kind of frame timed in a block of frames, warm and with the caches streamed
// out before every frame, the blocks taking turns in each round, so that the machine's load falls
// on all alike. Each block gives the median of its frames; the figures are the medians of the
// rounds', with their spread.

struct RoundKind
{
    const char* name;
    std::function<void()> before;  // outside the timing
    std::function<void()> frame;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The median microseconds of `frames` frames, after a few that let the kind settle (the module
// draws once and records its rows before they stay in place).
double BlockMedian(const RoundKind& kind, bool cold, int frames)
{
    for (int i = 0; i < 3; ++i)
    {
        kind.before();
        kind.frame();
    }
    std::vector<double> times;
    for (int i = 0; i < frames; ++i)
    {
        kind.before();
        if (cold)
            StreamCachesOut();
        times.push_back(TimedFrame(kind.frame) * 1e6);
    }
    return Median(times);
}

void PrintSpread(const char* label, const std::vector<double>& values, const char* target)
{
    const auto range = std::minmax_element(values.begin(), values.end());
    std::printf("  %-34s %8.2f  (%.2f-%.2f) %s\n", label, Median(values), *range.first, *range.second, target);
}

void RunRounds(int rounds, int frames, float height)
{
    SetWindowHeight(height);
    const std::vector<Row> rows = ReferenceRows(24);
    const std::vector<FloorRow> floor_rows = FloorRows(rows);
    const auto module_frame = [] { HostFrame(); };
    const auto nothing = [] {};
    const RoundKind kinds[] = {
        { "module steady", nothing, module_frame },
        { "module change (a new table)", [] { BenchPublish(24, PublicationSeed++, 0); }, module_frame },
        { "module width change", ToggleWidth, module_frame },
        { "Tables", nothing, [&] { TablesFrame(rows); } },
        { "floor", nothing, [&] { FloorFrame(floor_rows); } },
        { "floor width change", ToggleWidth, [&] { FloorFrame(floor_rows); } },
    };
    const size_t count = sizeof(kinds) / sizeof(kinds[0]);
    std::vector<double> medians[2][count];  // [cold][kind]: one per round
    BenchPublish(24, PublicationSeed++, 0);
    for (int round = 0; round < rounds; ++round)
        for (const int cold : { 0, 1 })
            for (size_t kind = 0; kind < count; ++kind)
            {
                medians[cold][kind].push_back(BlockMedian(kinds[kind], cold != 0, frames));
                WindowWidth = 300.0f;
                ResizeOverlay();
            }
    std::printf("\n24 rows, 300 x %.0f: %d rounds, each kind the median of %d frames; medians of the rounds (spread)\n",
                height, rounds, frames);
    for (const int cold : { 0, 1 })
    {
        std::printf("%s (us per frame)\n", cold ? "cold: 64 MiB written before each frame" : "warm");
        for (size_t kind = 0; kind < count; ++kind)
            PrintSpread(kinds[kind].name, medians[cold][kind], "");
        const auto ratios = [&](size_t a, size_t b) {
            std::vector<double> ratio;
            for (int round = 0; round < rounds; ++round)
                ratio.push_back(medians[cold][a][round] / medians[cold][b][round]);
            return ratio;
        };
        std::printf("%s ratios (of each round's medians)\n", cold ? "cold" : "warm");
        PrintSpread("steady / Tables", ratios(0, 3), cold ? "target <= 1.00" : "target <= 0.50");
        PrintSpread("steady / floor", ratios(0, 4), cold ? "target <= 1.15" : "");
        PrintSpread("change / floor", ratios(1, 4), "");
        PrintSpread("width change / floor width change", ratios(2, 5), "target <= 1.00");
    }
}

// [SECTION] Callgrind sequences: each counted from its first to its last frame, publications
// outside the count, and dumped under its name and frame count.

template <typename Frame>
void CountFrames(const std::string& name, int frames, Frame frame)
{
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < frames; ++i)
        frame(i);
    CALLGRIND_TOGGLE_COLLECT;
    const std::string dump = name + " frames=" + std::to_string(frames);
    CALLGRIND_DUMP_STATS_AT(dump.c_str());
}

// The same with the caches evicted before each frame, as a game's own frame leaves them: `before`
// (a publication, say) and the eviction outside the count.
template <typename Before, typename Frame>
void CountColdFrames(const std::string& name, int frames, Before before, Frame frame)
{
    for (int i = 0; i < frames; ++i)
    {
        before(i);
        EvictSimulatedCaches();
        CALLGRIND_TOGGLE_COLLECT;
        frame(i);
        CALLGRIND_TOGGLE_COLLECT;
    }
    const std::string dump = name + " frames=" + std::to_string(frames);
    CALLGRIND_DUMP_STATS_AT(dump.c_str());
}

void Nothing(int) {}

void RunCallgrindSequences()
{
    // One table, then silence: the steady frame with more rows below the same ones in view.
    SetWindowHeight(500.0f);
    for (int count : CrowdRowCounts)
    {
        BenchPublish(count, PublicationSeed++, 0);
        HostFrame();
        HostFrame();
        CountFrames("crowd-" + std::to_string(count) + " steady 300x500", 60, [](int) { HostFrame(); });
    }
    const std::vector<Row> rows = ReferenceRows(24);
    const std::vector<FloorRow> floor_rows = FloorRows(rows);
    for (int height : { 500, 660 })
    {
        SetWindowHeight(static_cast<float>(height));
        const std::string size = "300x" + std::to_string(height);
        const std::string mod = "ModRender";
        BenchPublish(24, PublicationSeed++, 0);
        HostFrame();
        HostFrame();
        CountFrames(mod + " steady " + size, 60, [](int) { HostFrame(); });
        // A change frame: the first frame after a new table.
        for (int i = 0; i < 10; ++i)
        {
            BenchPublish(24, PublicationSeed++, 0);
            CountFrames(mod + " change " + size, 1, [](int) { HostFrame(); });
        }
        // The steady average: one new table every 60 frames, its publication not counted.
        CALLGRIND_TOGGLE_COLLECT;
        for (int i = 0; i < 240; ++i)
        {
            if (i % 60 == 0)
            {
                CALLGRIND_TOGGLE_COLLECT;
                BenchPublish(24, PublicationSeed++, 0);
                CALLGRIND_TOGGLE_COLLECT;
            }
            HostFrame();
        }
        CALLGRIND_TOGGLE_COLLECT;
        const std::string dump = mod + " average " + size + " frames=240";
        CALLGRIND_DUMP_STATS_AT(dump.c_str());
        // A change frame of other combatants, with nothing the last table measured to keep.
        for (int i = 0; i < 10; ++i)
        {
            BenchPublish(24, PublicationSeed++, i + 1);
            CountFrames(mod + " change-new-combatants " + size, 1, [](int) { HostFrame(); });
        }
        // Every row drawn afresh: the row cache dropped before each frame, the drop not counted.
        CountFrames("ModRender-afresh " + size, 60, [](int) {
            CALLGRIND_TOGGLE_COLLECT;
            BenchDropRowCache();
            CALLGRIND_TOGGLE_COLLECT;
            HostFrame();
        });
        TablesFrame(rows);
        CountFrames("Tables " + size, 60, [&](int) { TablesFrame(rows); });
        FloorFrame(floor_rows);
        CountFrames("Floor " + size, 60, [&](int) { FloorFrame(floor_rows); });
        // A frame whose width changes (300 and 302 pixels by turns), the resize not counted.
        const auto width_frames = [](const std::string& name, bool cold, const std::function<void()>& frame) {
            frame();
            if (cold)
                CountColdFrames(
                    name, 20, [](int) { ToggleWidth(); }, [&](int) { frame(); });
            else
                CountFrames(name, 20, [&](int) {
                    CALLGRIND_TOGGLE_COLLECT;
                    ToggleWidth();
                    CALLGRIND_TOGGLE_COLLECT;
                    frame();
                });
        };
        for (const bool cold : { false, true })
        {
            const std::string when = cold ? " cold" : "";
            BenchPublish(24, PublicationSeed++, 0);
            width_frames("ModRender width" + when + " " + size, cold, [] { HostFrame(); });
            width_frames("Floor width" + when + " " + size, cold, [&] { FloorFrame(floor_rows); });
            WindowWidth = 300.0f;
            ResizeOverlay();
        }

        // Cold: the steady frame (rows taken in place), the change frame, the rows drawn afresh, the references.
        BenchPublish(24, PublicationSeed++, 0);
        HostFrame();
        HostFrame();
        CountColdFrames("ModRender cold-steady " + size, 20, Nothing, [](int) { HostFrame(); });
        CountColdFrames(
            "ModRender cold-change " + size, 10, [](int) { BenchPublish(24, PublicationSeed++, 0); },
            [](int) { HostFrame(); });
        CountColdFrames(
            "ModRender-afresh cold " + size, 20, [](int) { BenchDropRowCache(); }, [](int) { HostFrame(); });
        TablesFrame(rows);
        CountColdFrames("Tables cold " + size, 20, Nothing, [&](int) { TablesFrame(rows); });
        FloorFrame(floor_rows);
        CountColdFrames("Floor cold " + size, 20, Nothing, [&](int) { FloorFrame(floor_rows); });
    }
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(
            stderr,
            "usage: %s BENCH_MODULE [--callgrind | --rounds[=N] [--frames=F] [--height=H] | benchmark options]\n",
            argv[0]);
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
    BenchPublish = module ? reinterpret_cast<Publish>(dlsym(module, "QumoBenchPublish")) : nullptr;
    BenchDropRowCache = module ? reinterpret_cast<DropCache>(dlsym(module, "QumoBenchDropRowCache")) : nullptr;
    if (!BenchSetRows || !BenchPublish || !BenchDropRowCache)
    {
        std::fprintf(stderr, "%s lacks the benchmark exports: use the benchmark build of the module\n", argv[1]);
        return 1;
    }
    HostCreateContext(1280.0f, 720.0f);
    HostModInit();
    AddDefaultColors();  // the floor's own copy of the module's colours
    const bool floor_same = FloorDrawsTheModulesPicture(24);
    std::printf("same-picture floor draws ModRender's vertices and indices byte for byte: %s\n",
                floor_same ? "yes" : "NO");
    PrintWhatAWidthChangeKeeps();

    const bool callgrind = argc > 2 && std::strcmp(argv[2], "--callgrind") == 0;
    bool rounds = false;
    for (int i = 2; i < argc; ++i)
        rounds = rounds || std::strncmp(argv[i], "--rounds", 8) == 0;
    if (callgrind)
        RunCallgrindSequences();
    else if (rounds)
    {
        // --rounds[=N] [--frames=F] [--height=H]
        int round_count = 5, frames = 300;
        float height = 500.0f;
        for (int i = 2; i < argc; ++i)
        {
            if (std::strncmp(argv[i], "--rounds=", 9) == 0)
                round_count = std::max(1, std::atoi(argv[i] + 9));
            else if (std::strncmp(argv[i], "--frames=", 9) == 0)
                frames = std::max(1, std::atoi(argv[i] + 9));
            else if (std::strncmp(argv[i], "--height=", 9) == 0)
                height = static_cast<float>(std::atof(argv[i] + 9));
        }
        RunRounds(round_count, frames, height);
    }
    else
    {
        for (int rows : RowCounts)
        {
            benchmark::RegisterBenchmark("ModRender", ModRenderFrame)->Arg(rows)->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark("TablesReference", TablesReferenceFrame)
                ->Arg(rows)
                ->Unit(benchmark::kMicrosecond);
        }
        const std::pair<const char*, FrameKind> kinds[] = { { "ChangeFrame", ChangeFrame },
                                                            { "SteadyAverage", SteadyAverage },
                                                            { "Afresh", Afresh },
                                                            { "Tables", Tables },
                                                            { "Floor", Floor } };
        for (const auto& kind : kinds)
        {
            benchmark::RegisterBenchmark(kind.first, KindFrame, kind.second)
                ->ArgsProduct({ { 500, 660 }, { 0 } })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
            // Streaming 64 MiB takes far longer than a frame: a fixed number of frames instead.
            benchmark::RegisterBenchmark(kind.first, KindFrame, kind.second)
                ->ArgsProduct({ { 500, 660 }, { 1 } })
                ->Iterations(kind.second == SteadyAverage ? 4 : 240)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintRatios(reporter);
    }
    HostModUnInit();
    dlclose(module);
    HostUnloadModule();
    HostDestroyContext();
    if (!callgrind && !rounds)
        benchmark::Shutdown();
    return 0;
}
