// qumo.log beside mod.json: the last refusal of a host, or what went wrong in the last run, where a
// player can find it, since a game shows no standard error stream. Runs on the host's thread.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// "<executable directory>/qumo.log"; the bare "qumo.log" when the executable path is unknown.
std::filesystem::path RefusalLogPath();

// The file's whole text: the local date and time ("2026-12-21 21:30:05"), a space, the line.
std::string RefusalLogText(const std::string& line, std::time_t when);

// Replaces the file by one holding only the line with the date: a temporary file beside it,
// renamed over the old one, so the file never grows and a failure leaves the old one whole.
// Nothing is reported when the folder cannot be written.
void ReplaceRefusalLog(const std::string& line);
void ReplaceRefusalLogAt(const std::filesystem::path& file, const std::string& line);

// Replaces the file the same way by the dated lines this run has added so far, this one last: the
// first replaces what an earlier run left, so the file holds one run's few lines.
void AddToRefusalLog(const std::string& line);
