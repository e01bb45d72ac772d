// A file's text replaced in one step: written to a temporary file beside it, then renamed over
// it, so that a failure leaves the old file exactly as it was. Runs on the host's thread.
#pragma once

#include <filesystem>
#include <string>

enum class ReplaceOutcome
{
    Replaced,
    NoTemporaryFile,  // none could be made beside the file (a folder we may not write, say)
    Failed,           // the write or the rename failed; the temporary file is gone again
};

// Text mode: CR LF on Windows.
ReplaceOutcome ReplaceFileText(const std::filesystem::path& file, const std::string& text);
