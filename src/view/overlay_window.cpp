// The overlay window and its Preferences panel, drawn by ModRender on the host's thread.
// TableLock is held from just after the window is begun until column_max is written back.
#include "view/overlay_window.h"

#include "imgui_compat/window.h"
#include "platform/platform.h"
#include "state/module_state.h"
#include "table/meter_table.h"
#include "view/drawn_text_end.h"
#include "view/meter_table_draw.h"

#include <imgui.h>

#include <chrono>
#include <exception>
#include <mutex>

namespace
{
// What this frame has opened so far, so that a failure closes exactly that.
struct FrameScope
{
    int pushed_colors = 0;
    bool window_begun = false;
    WindowStacks stacks_after_begin;
    std::unique_lock<boost::mutex> table_lock{ TableLock, std::defer_lock };
};

// Takes TableLock; only when the feed holds it are the two clock reads paid, to time the wait.
void LockTable(std::unique_lock<boost::mutex>& table_lock)
{
    if (table_lock.try_lock())
        return;
    const auto start = std::chrono::steady_clock::now();
    table_lock.lock();
    RecordTableLockWait(std::chrono::steady_clock::now() - start);
}

void DrawPreferences(int32_t& pending_column_max)
{
    if (!ImGui::TreeNode("Preferences"))
        return;
    if (ImGui::SmallButton("Mode"))
        pending_column_max = column_max == 9 ? 3 : 9;
    SliderWholeNumber("Opacity", &opacity, 0, 100);
    ImGui::InputText("WebSocket Port", PortBuffer, sizeof(PortBuffer), ImGuiInputTextFlags_CharsDecimal);
    ImGui::TreePop();
}

void DrawFrame(FrameScope& scope)
{
    int32_t pending_column_max = column_max;
    const float background_alpha = static_cast<float>(opacity) / 100.0f;

    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.2f, 0.2f, 0.2f, background_alpha));
    scope.pushed_colors = 1;
    BeginOverlayWindow(OverlayWindowTitle, ImVec2(300.0f, 500.0f));
    scope.window_begun = true;
    scope.stacks_after_begin = CurrentWindowStacks();

    LockTable(scope.table_lock);
    ImGui::TextUnformatted(ZoneName.data(), DrawnTextEnd(ZoneName.data(), ZoneName.data() + ZoneName.size()));
    DrawPreferences(pending_column_max);
    ImGui::Separator();
    DrawMeterTable(MeterTable);
    column_max = pending_column_max;  // a Mode click shows from the next frame on
    scope.table_lock.unlock();

    ImGui::Separator();
    EndOverlayWindow();
    scope.window_begun = false;
    ImGui::PopStyleColor(scope.pushed_colors);
    scope.pushed_colors = 0;
}
}  // namespace

void DrawOverlayFrame()
{
    FrameScope scope;
    try
    {
        DrawFrame(scope);
    }
    catch (const std::exception& error)
    {
        if (scope.table_lock.owns_lock())
            scope.table_lock.unlock();
        if (scope.window_begun)
        {
            // Closes whatever the window's contents left open (tree node, text colour, columns).
            RecoverWindowStacks(scope.stacks_after_begin);
            EndOverlayWindow();
        }
        if (scope.pushed_colors > 0)
            ImGui::PopStyleColor(scope.pushed_colors);
        PlatformErrorLine(error.what());
    }
}
