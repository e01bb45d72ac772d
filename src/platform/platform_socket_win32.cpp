// Windows side of the socket release: a duplicate made for this process, and a shutdown followed
// by a cancel of the pending I/O, since a blocked receive may ignore the shutdown alone.
#include "platform/platform_socket.h"

#include <winsock2.h>
#include <windows.h>

static_assert(sizeof(PlatformSocket) == sizeof(SOCKET) && NoPlatformSocket == INVALID_SOCKET,
              "PlatformSocket is a SOCKET");

PlatformSocket PlatformDuplicateSocket(PlatformSocket socket)
{
    WSAPROTOCOL_INFOW info;
    if (::WSADuplicateSocketW(socket, ::GetCurrentProcessId(), &info) != 0)
        return NoPlatformSocket;
    return ::WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0, WSA_FLAG_OVERLAPPED);
}

void PlatformReleaseBlockedCalls(PlatformSocket duplicate)
{
    ::shutdown(duplicate, SD_BOTH);
    ::CancelIoEx(reinterpret_cast<HANDLE>(duplicate), nullptr);
}

void PlatformCloseSocket(PlatformSocket duplicate)
{
    ::closesocket(duplicate);
}
