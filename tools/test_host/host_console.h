// The test host's console: the same argument text and output bytes on every platform.
#pragma once

#include <string>
#include <vector>

// The command-line arguments in UTF-8 (on Windows from the wide command line, since argv is in
// the ANSI code page), with stdout and stderr switched to binary on Windows so that "\n" stays
// "\n" in what tests read. Call first thing in main.
std::vector<std::string> HostConsoleArguments(int argc, char** argv);
