// Font set-up: the default font plus glyphs merged from system fonts into the host's atlas.
#pragma once

#include <string>

// Adds fonts to the current context's atlas; never builds it (the host does, after ModInit).
void AddOverlayFonts(const std::wstring& windows_directory, const std::wstring& executable_path);
// At ModUnInit: gives the atlas back to the host's own font code where the atlas would otherwise
// go on using this module's after it is unloaded.
void ReleaseOverlayFonts();
