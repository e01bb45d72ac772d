// Font set-up: the default font plus glyphs merged from system fonts into the host's atlas.
#pragma once

#include <string>

// Adds fonts to the current context's atlas; never builds it (the host does, after ModInit).
void AddOverlayFonts(const std::wstring& windows_directory, const std::wstring& executable_path);
// At ModInit, after the host check: whether the fonts wait for the first frame that passes the
// check (from 1.92, while the host's atlas holds no font: see FontsCanWaitForTheFirstFrame).
bool OverlayFontsWaitForTheFirstFrame();
// Makes the next OverlayFontsWaitForTheFirstFrame say yes: a package's front module hands the host
// to this build inside a frame, after another build refused that first frame while its fonts
// waited (so the renderer takes new textures), and the fonts go in as they would have then.
void LetTheNextFontsWaitForTheFirstFrame();
// Inside that frame, before the module draws: AddOverlayFonts, unless the atlas is locked for the
// frame; then, unless the host chose a default font, the base font moves to the front of the
// atlas's fonts, where it stands when the fonts go in at ModInit, and is the default from the next
// frame on.
void AddOverlayFontsInFrame(const std::wstring& windows_directory, const std::wstring& executable_path);
