// POSIX side of the socket release: a blocking read cannot be cancelled, and closing a descriptor
// under it does not release it; shutting the socket down does.
#include "platform/platform_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

PlatformSocket PlatformDuplicateSocket(PlatformSocket socket)
{
    return ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
}

void PlatformReleaseBlockedCalls(PlatformSocket duplicate)
{
    ::shutdown(duplicate, SHUT_RDWR);
}

void PlatformCloseSocket(PlatformSocket duplicate)
{
    ::close(duplicate);
}
