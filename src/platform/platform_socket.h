// Releasing calls blocked on a socket from another thread, the one piece of socket code that
// differs between Windows and POSIX: used by the feed worker's stop and the sample meter server's.
#pragma once

#include <cstdint>

// A socket's own descriptor (SOCKET on Windows, a file descriptor on POSIX), as an asio socket's
// native_handle() gives it.
#if defined(_WIN32)
using PlatformSocket = std::uintptr_t;
constexpr PlatformSocket NoPlatformSocket = ~PlatformSocket(0);  // INVALID_SOCKET
#else
using PlatformSocket = int;
constexpr PlatformSocket NoPlatformSocket = -1;
#endif

// A second descriptor of the same socket, owned by whoever will stop it: the thread that uses the
// socket may close its own descriptor at any time, and a descriptor number closed there could be
// reused by the time the stopping thread shuts it down. NoPlatformSocket when none can be made.
PlatformSocket PlatformDuplicateSocket(PlatformSocket socket);

// Shuts the socket down through the second descriptor, which releases a read or write blocked on
// any descriptor of it (on Windows its pending I/O is cancelled too). The descriptor stays open.
void PlatformReleaseBlockedCalls(PlatformSocket duplicate);

// Closes the second descriptor; the socket itself lives on through its own.
void PlatformCloseSocket(PlatformSocket duplicate);
