// LongestTableLockWaitNs: a frame that finds TableLock free records no wait; a frame that has to
// wait for the feed's hold of it records that wait, and a shorter wait later keeps the longest.
#include "overlay_fixture.h"

#include "state/module_state.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

TEST_F(OverlayFrameTest, RecordsTheLongestWaitForTheTableLock)
{
    LongestTableLockWaitNs = 0;
    Frame();
    EXPECT_EQ(LongestTableLockWaitNs.load(), 0);

    // The feed holds TableLock for 100 ms from before the frame begins.
    std::mutex handover;
    std::condition_variable held;
    bool holding = false;
    std::thread feed([&] {
        std::lock_guard<boost::mutex> table(TableLock);
        {
            std::lock_guard<std::mutex> guard(handover);
            holding = true;
        }
        held.notify_one();
        std::this_thread::sleep_for(100ms);
    });
    {
        std::unique_lock<std::mutex> guard(handover);
        held.wait(guard, [&] { return holding; });
    }
    const auto start = std::chrono::steady_clock::now();
    Frame();
    const auto frame = std::chrono::steady_clock::now() - start;
    feed.join();
    const int64_t longest = LongestTableLockWaitNs.load();
    EXPECT_GT(longest, 0);
    EXPECT_LE(longest, std::chrono::duration_cast<std::chrono::nanoseconds>(frame).count());

    RecordTableLockWait(1ns);
    EXPECT_EQ(LongestTableLockWaitNs.load(), longest);
}
