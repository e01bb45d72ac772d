// Bar colours by job code or combatant name, and their six-digit RRGGBB texts.
// Touched only on the host's thread: filled in ModInit, read each frame, saved in ModUnInit.
#pragma once

#include <imgui.h>

#include <map>
#include <string>

// Keys compare byte for byte (std::string ordering); every colour comes from ColorFromHex.
extern std::map<std::string, ImVec4> ColorMap;

// Hex digit pairs, either case, any even length; the first three bytes are red, green and blue,
// missing bytes count as 0, alpha is 1. Throws (boost::algorithm::hex_decode_error) on malformed text.
ImVec4 ColorFromHex(const std::string& text);

// Six uppercase hex digits; each channel is scaled by 255, truncated and clamped to 0..255.
std::string ColorToHex(const ImVec4& color);

// Assigns the 24 built-in job and name colours.
void AddDefaultColors();
