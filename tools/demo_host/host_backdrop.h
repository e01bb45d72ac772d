// The demo's stand-in for a game: a dark scene drawn behind every window of the frame.
#pragma once

// Draws into the background draw list of the current frame; time in seconds moves the scene.
void DrawGameBackdrop(float time);
