// The overlay window and its preferences panel.
#include "view/overlay_window.h"

#include "module/module_state.h"
#include "view/meter_table.h"

#include <imgui.h>

#include <mutex>

void DrawOverlayFrame()
{
    ImGui::Begin("QUMO (Vardelink ImGui Overlay)");
    {
        std::lock_guard<boost::mutex> lock(TableLock);
        ImGui::TextUnformatted(ZoneName.c_str(), ZoneName.c_str() + ZoneName.size());
    }
    ImGui::End();
}
