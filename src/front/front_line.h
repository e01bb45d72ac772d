// What the front module tells the player: a line on the standard error stream and to an attached
// debugger for each build passed over, and its dated lines of qumo.log beside mod.json, which begin
// the run's lines there.
#pragma once

#include "front/build_search.h"

#include <string>

// To the standard error stream and the debugger.
void WriteFrontLine(const std::string& line);

// qumo.log's line when a build serves the host: which build, and how many were asked.
std::string ServingLine(const LoadedBuild& build, const SearchNotes& notes);
// qumo.log's line when no build fits: how many were asked, and the line of the build that came
// closest, as that build alone writes it; or that the folder holds no build at all.
std::string NoneFitsLine(const std::string& folder, const SearchNotes& notes);

// Adds this line with the date to qumo.log, which holds the lines of the run since ModInit.
void WriteFrontLog(const std::string& line);
