// How long a stop may take before the tests call it a hang. A stop that is seen where it should be
// takes a few milliseconds; a missed one waits out the 5 s pause or a blocked call without end. So
// the bound is ten times the 200 ms goal and catches only the hang: how the stop landed is checked
// on what the worker did (LastFeedStopOutcome), and its latency is measured by the stop benchmark
// (qumo_unload_loop --stops).
// A stop that lands in a parse waits for the rest of it, and a parse of a mebibyte, about 120 ms
// alone, took 1 s on two cores busy with other builds (more under the sanitizers). Where a parse
// may be in hand, the only hang left is a blocked call without end, and a stop that goes on to
// what is queued is caught by the outcome; so there the bound leaves room for any load.
#pragma once

#include <chrono>

constexpr std::chrono::milliseconds StopHangBound(2000);
constexpr std::chrono::milliseconds MebibyteStreamStopHangBound(10000);
