// The longest a stop may take while broadcasts of a mebibyte stream: 200 ms, the parse of the one
// in hand included. Sanitizer builds run our code and every allocation of the parse several times
// slower (a 1 MiB decode: about 110 ms under ASan, 40 ms without), so there the bound is tripled.
#pragma once

#include <chrono>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::chrono::milliseconds MebibyteStreamStopBound(600);
#else
constexpr std::chrono::milliseconds MebibyteStreamStopBound(200);
#endif
