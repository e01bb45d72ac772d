// The overlay window drawn every frame: zone line, Preferences panel and the meter table.
#pragma once

constexpr const char* OverlayWindowTitle = "QUMO (Vardelink ImGui Overlay)";

// The body of ModRender, with the host's context current. Runs on the host's thread.
// A standard exception ends the frame early, closing what it opened, with its message on stderr.
void DrawOverlayFrame();
