// The overlay window drawn every frame: zone line, Preferences panel and the meter table.
#pragma once

// The body of ModRender, with the host's context current. Runs on the host's thread.
void DrawOverlayFrame();
