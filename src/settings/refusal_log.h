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
// renamed over the old one, so a failure leaves the old one whole. Nothing is reported when the
// folder cannot be written.
void ReplaceRefusalLogAt(const std::filesystem::path& file, const std::string& line);

// The dated line into the file, which holds the lines of one run: the run's first line replaces
// what an earlier run left, so the file never grows across runs; a later one is added after what
// the file holds, read back, so that the lines another module of the process wrote in the run stay
// (the package's front and the build serving the host write into the same file).
void AddToRefusalLog(const std::string& line);
void AddToRefusalLogAt(const std::filesystem::path& file, const std::string& line);

// The next line begins a new run (the front's ModInit; a module's first line begins one anyway).
void BeginRefusalLogRun();
// This module's lines join a run that another module of the process began, whoever writes first:
// each is added (a build that the front asks writes after the front's line).
void JoinRefusalLogRun();
