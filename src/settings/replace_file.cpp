/*
 * Leaves the target untouched until the last step, PlatformReplaceFile, which runs only once the
 * whole text is written and closed.
 */
#include "settings/replace_file.h"

#include "platform/platform.h"

#include <fstream>

namespace fs = std::filesystem;

ReplaceOutcome ReplaceFileText(const fs::path& file, const std::string& text)
{
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream stream(temporary, std::ios::out | std::ios::trunc);
        if (!stream.is_open())
            return ReplaceOutcome::NoTemporaryFile;
        stream << text;
        // Closing flushes what is still buffered, so a late write error, such as a full disk,
        // shows in the stream state tested next.
        stream.close();
        if (!stream)
        {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return ReplaceOutcome::Failed;
        }
    }
    if (!PlatformReplaceFile(temporary, file))
    {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return ReplaceOutcome::Failed;
    }
    return ReplaceOutcome::Replaced;
}
