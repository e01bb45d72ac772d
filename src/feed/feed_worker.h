// The feed worker: the module's one background thread, holding the meter server connection.
#pragma once

#include <chrono>
#include <cstdint>

// The pause between a failed or ended attempt and the next.
constexpr std::chrono::milliseconds DefaultRetryPause{ 5000 };

// Starts the worker thread; ModInit calls it last, with the default pause.
void StartFeedWorker(std::chrono::milliseconds retry_pause = DefaultRetryPause);

// Stops the worker wherever it is blocked and joins it; ModUnInit calls it after saving.
void StopFeedWorker();

// Whether the worker is asked to stop (StopFeedWorker has begun): the one look at the stop that
// the worker's steps, its socket's waits and the decoder take between one another.
bool FeedStopRequested();

// What the worker is doing. Each step that can last is announced before it begins: every wait
// slice of the connect and of the close handshake, the handshake, every read of a piece of a
// message, every decode, and the pause.
enum class FeedWorkerStep : uint8_t
{
    Starting,
    Connecting,
    Handshaking,
    Reading,
    Decoding,
    Closing,
    Pausing
};
const char* FeedWorkerStepName(FeedWorkerStep step);

// Called by the worker's steps (on the worker thread) as each begins.
void BeginFeedWorkerStep(FeedWorkerStep step);
// The step the worker announced last.
FeedWorkerStep CurrentFeedWorkerStep();

// How the last stop landed: the step the worker was in when it was asked, how many steps the
// worker began after that (a stop is seen between any two steps, so at most the one whose look
// came just before the stop), and how many combat broadcasts were published after it (at most
// the one whose last look came just before the stop).
struct FeedStopOutcome
{
    FeedWorkerStep found_in = FeedWorkerStep::Starting;
    int steps_begun_after = 0;
    uint64_t published_after = 0;
};
FeedStopOutcome LastFeedStopOutcome();
