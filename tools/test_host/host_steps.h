// The step language of the test hosts: a table of named steps run in command-line order, their
// --help listing, and the steps that read the host's context, printed the same by every host.
#pragma once

#include <string>
#include <vector>

struct HostStep
{
    const char* name;
    const char* argument;                      // what follows "NAME=" in the step; nullptr for a bare NAME
    bool (*run)(const std::string& argument);  // false only for an argument it does not know
    const char* description;
};

// Runs `text` if it is NAME of a bare step or NAME=ARGUMENT of one that takes an argument;
// false for anything else.
bool RunHostStep(const std::vector<HostStep>& steps, const std::string& text);
// "usage: PROGRAM MODULE [STEP...]", the defaults and one line per step.
void PrintHostHelp(const char* program, const std::vector<HostStep>& steps, const std::vector<std::string>& defaults);

// What the window of this title drew: "window X Y W H collapsed" (or "window none"), its column
// offsets ("columns O0 .. O9") and its draw list quads ("rect X0 Y0 X1 Y1 RRGGBBAA [glyph]").
void PrintWindowDump(const char* title);
// Where the window drew TEXT: "text TEXT X0 Y0 X1 Y1" per place, or "text TEXT none".
void PrintTextPlaces(const char* title, const std::string& text);
// The atlas's font configurations, "font I NAME size=.. merge=.. into=.. ranges=.. bytes=..".
void PrintFontConfigs();

// The host's own window "Host", with Korean glyphs that the overlay never drew, larger than its
// text, so that an atlas that builds glyphs on demand builds new ones.
void DrawHostWindow();
// The host builds its atlas again from the fonts it holds (a DPI change, a font of its own), also
// after the module is gone: "atlas rebuilt, glyphs N0 N1 .." (each font's glyphs).
void RebuildFontAtlasAndPrint();
