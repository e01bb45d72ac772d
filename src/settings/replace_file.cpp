/*
 * Puts the text in a sibling file, mod.json.tmp for mod.json, and moves it over the target only
 * once it is complete.
 */
#include "settings/replace_file.h"

#include "platform/platform.h"

namespace fs = std::filesystem;

ReplaceOutcome ReplaceFileText(const fs::path& file, const std::string& text)
{
    fs::path temporary = file;
    temporary += ".tmp";
    std::FILE* stream = PlatformOpenFile(temporary, "w");
    if (!stream)
        return ReplaceOutcome::NoTemporaryFile;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // fclose flushes what fwrite buffered, so a full disk may show only here; it is tested first
    // so that the stream closes even after a short write.
    if (std::fclose(stream) != 0 || !written)
    {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return ReplaceOutcome::Failed;
    }
    if (!PlatformReplaceFile(temporary, file))
    {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return ReplaceOutcome::Failed;
    }
    return ReplaceOutcome::Replaced;
}
