// Adds the overlay's fonts to the host's font atlas.
#include "module/overlay_fonts.h"

#include <imgui.h>

void AddOverlayFonts(const std::wstring& /*windows_directory*/, const std::wstring& /*executable_path*/)
{
    ImGui::GetIO().Fonts->AddFontDefault();
}
