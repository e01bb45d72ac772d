// Text of the host's own at another size, as each Dear ImGui release draws it. For the test host.
#pragma once

// Draws the following text of the current window `scale` times its size, until HostEndTextScale.
void HostBeginTextScale(float scale);
void HostEndTextScale();
