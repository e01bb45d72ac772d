// Font set-up: the default font plus glyphs merged from system fonts into the host's atlas.
#pragma once

#include <string>

// Adds fonts to the current context's atlas; never builds it (the host does, after ModInit).
void AddOverlayFonts(const std::wstring& windows_directory, const std::wstring& executable_path);
