// Frames drawn on this thread while the feed worker decodes a fast stream of broadcasts: the
// data race check of the tsan build, and a check that both sides made progress meanwhile.
#include "feed/feed_worker.h"
#include "feed/table_snapshot.h"
#include "meter_server/combat_broadcast.h"
#include "meter_server/meter_server.h"
#include "settings/color_map.h"
#include "state/module_state.h"
#include "support/headless_context.h"
#include "view/overlay_window.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
std::string PartyBroadcast(int tick)
{
    std::string combatants;
    for (int i = 0; i < 24; ++i)
        combatants += (i ? "," : "") +
                      CombatantMember("c" + std::to_string(i), "War", std::to_string((tick * 7 + i * 13) % 1000));
    return CombatBroadcast("{" + combatants + "}", JsonString("Tick " + std::to_string(tick)));
}

TEST(FeedAndFrames, FramesDrawWhileTheWorkerDecodesAFastStream)
{
    EnsureDefaultColumns();
    AddDefaultColors();
    ImGuiContext* context = CreateHeadlessContext(800.0f, 600.0f);

    MeterServer server(0, [](MeterSession& session) {
        for (int tick = 0; session.Sleep(std::chrono::milliseconds(0)); ++tick)
        {
            session.SendText(PartyBroadcast(tick));
            if (tick % 50 == 0)
                session.SendText("k");
        }
    });
    {
        std::lock_guard<boost::mutex> lock(TableLock);
        CopyPortTextIntoBuffer(std::to_string(server.Port()).c_str());
    }
    StartFeedWorker();

    // Frames for at least 1.5 s, and on until both sides have made progress; only a side that
    // stalls runs into the 30 s limit, however loaded the machine.
    std::set<std::string> zones_seen;
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    const auto progressed = [&] { return frames > 20 && zones_seen.size() > 10; };
    while (elapsed() < std::chrono::seconds(30) && (elapsed() < std::chrono::milliseconds(1500) || !progressed()))
    {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        DrawOverlayFrame();
        RenderHeadlessFrame();
        ++frames;
        zones_seen.insert(ReadTable().zone);
    }
    StopFeedWorker();
    server.Stop();
    DestroyHeadlessContext(context);

    EXPECT_GT(frames, 20);
    EXPECT_GT(zones_seen.size(), 10u) << "the worker published too rarely while frames ran";
    const TableSnapshot table = ReadTable();
    EXPECT_EQ(table.rows.size(), 24u);
}
}  // namespace
