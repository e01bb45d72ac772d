// A line for the player or the host's author, on every platform (see platform.h).
#include "platform/platform.h"

#include <cstring>
#include <iostream>

void PlatformErrorLine(const char* line)
{
    // The line goes out in one write, so that it reaches the stream whole while the host and the
    // worker write to it too; a longer one than the buffer in two.
    char text[1024];
    const size_t length = std::strlen(line);
    if (length < sizeof(text))
    {
        std::memcpy(text, line, length);
        text[length] = '\n';
        std::cerr.write(text, static_cast<std::streamsize>(length + 1));
    }
    else
        std::cerr << line << '\n';
    std::cerr.flush();
    PlatformDebuggerLine(line);
}
