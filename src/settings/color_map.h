// Colour texts for ColorMap (the module-wide map of bar colours): six-digit RRGGBB, and the
// built-in colours. Used only on the host's thread.
#pragma once

#include <imgui.h>

#include <string>

// Hex digit pairs, either case, any even length; the first three bytes are red, green and blue,
// missing bytes count as 0, alpha is 1. Throws (boost::algorithm::hex_decode_error) on malformed text.
ImVec4 ColorFromHex(const std::string& text);

// Six uppercase hex digits; each channel is scaled by 255, truncated and clamped to 0..255.
std::string ColorToHex(const ImVec4& color);

// Assigns the 24 built-in job and name colours.
void AddDefaultColors();
