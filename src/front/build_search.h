// The search of ModInit: builds are loaded one at a time, asked through their check export, and
// unloaded unless they accept. Host thread only.
#pragma once

#include "front/build_verdict.h"

#include <filesystem>
#include <string>
#include <vector>

using ModExport = int (*)(ImGuiContext* context);

// A loaded build and its exports.
struct LoadedBuild
{
    std::filesystem::path file;
    void* library = nullptr;
    ModExport init = nullptr;
    ModExport render = nullptr;
    ModExport uninit = nullptr;
    QumoHostCheckFunction check = nullptr;
    QumoBuildVerdict verdict{};  // its answer at init
};

// What the search saw, for the line of qumo.log.
struct SearchNotes
{
    int tried = 0;
    bool refused = false;
    QumoBuildVerdict closest{};  // the refusal that came furthest
    std::string closest_file;
    std::string first_problem;  // the first build that did not load or is of another version
};

// Asks the builds of `remaining` in turn, taking each off its front, and returns the first that
// accepts the host's context at init, loaded; every other one is unloaded before this returns.
// A build that does not load, lacks an export or is of another QUMO version than `version` gets a
// line on the standard error stream (and the debugger) and is passed over. Returns a build
// without a library when none accepts.
// `stage` is QumoCheckAtInit in ModInit, QumoCheckTakingOverInFrame after a refusal at the first frame.
LoadedBuild FindBuild(ImGuiContext* context, int stage, const char* version,
                      std::vector<std::filesystem::path>& remaining, SearchNotes& notes);

// Asks a loaded build: its check's verdict, with `verdict->size` set here.
int AskBuild(const LoadedBuild& build, ImGuiContext* context, int stage, QumoBuildVerdict* verdict);
// Takes a refusal into the notes, keeping the one that came furthest.
void NoteRefusal(SearchNotes& notes, const LoadedBuild& build, const QumoBuildVerdict& verdict);

void CloseBuild(LoadedBuild& build);
