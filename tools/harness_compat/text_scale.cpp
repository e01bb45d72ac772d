// Text of the host's own at another size (see host_text.h).
#include "harness_compat/text_scale.h"

#include "imgui_compat/imgui_features.h"

void HostBeginTextScale(float scale)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    // A font size of its own: from 1.92 the atlas bakes glyphs for it when they are first drawn.
    ImGui::PushFont(nullptr, ImGui::GetFontSize() * scale);
#else
    ImGui::SetWindowFontScale(scale);
#endif
}

void HostEndTextScale()
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    ImGui::PopFont();
#else
    ImGui::SetWindowFontScale(1.0f);
#endif
}
