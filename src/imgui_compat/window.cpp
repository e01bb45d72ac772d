// The overlay window and its widgets for each Dear ImGui release (see window.h).
#include "imgui_compat/window.h"

#include "imgui_compat/imgui_features.h"

#include <imgui_internal.h>

namespace
{
// Through 1.52 a window flag gives the border and the frame borders; later, style sizes do.
constexpr int PushedStyleVars = QUMO_IMGUI_HAS_BORDER_SIZES ? 2 : 0;

bool ColumnsActive(ImGuiWindow* window)
{
#if QUMO_IMGUI_HAS_CURRENT_COLUMNS
    return window->DC.CurrentColumns != nullptr;
#elif QUMO_IMGUI_HAS_COLUMNS_SET
    return window->DC.ColumnsSet != nullptr;
#else
    return window->DC.ColumnsCount > 1;
#endif
}

int ColorStackSize()
{
#if QUMO_IMGUI_HAS_COLOR_STACK
    return GImGui->ColorStack.Size;
#else
    return GImGui->ColorModifiers.Size;
#endif
}

int StyleVarStackSize()
{
#if QUMO_IMGUI_HAS_COLOR_STACK
    return GImGui->StyleVarStack.Size;
#else
    return GImGui->StyleModifiers.Size;
#endif
}
}  // namespace

void BeginOverlayWindow(const char* title, const ImVec2& first_use_size)
{
#if QUMO_IMGUI_HAS_BORDER_SIZES
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    ImGui::SetNextWindowSize(first_use_size, ImGuiCond_FirstUseEver);
    ImGui::Begin(title);
#elif QUMO_IMGUI_HAS_FIVE_ARGUMENT_BEGIN
    ImGui::Begin(title, nullptr, first_use_size, -1.0f, ImGuiWindowFlags_ShowBorders);
#else
    // 1.52 keeps its five-argument Begin among the obsolete functions; this is what it does.
    ImGui::SetNextWindowSize(first_use_size, ImGuiCond_FirstUseEver);
    ImGui::Begin(title, nullptr, ImGuiWindowFlags_ShowBorders);
#endif
}

void EndOverlayWindow()
{
    ImGui::End();
    if (PushedStyleVars > 0)
        ImGui::PopStyleVar(PushedStyleVars);
}

WindowStacks CurrentWindowStacks()
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    WindowStacks stacks;
    stacks.tree_depth = window->DC.TreeDepth;
    stacks.id_stack = window->IDStack.Size;
    stacks.colors = ColorStackSize();
    stacks.style_vars = StyleVarStackSize();
    return stacks;
}

void RecoverWindowStacks(const WindowStacks& saved)
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (ColumnsActive(window))
        ImGui::Columns(1);
    while (window->DC.TreeDepth > saved.tree_depth)
        ImGui::TreePop();
    while (window->IDStack.Size > saved.id_stack)
        ImGui::PopID();
    if (ColorStackSize() > saved.colors)
        ImGui::PopStyleColor(ColorStackSize() - saved.colors);
    if (StyleVarStackSize() > saved.style_vars)
        ImGui::PopStyleVar(StyleVarStackSize() - saved.style_vars);
    // From 1.92 End() refuses a cursor that was moved with no item after it, as a frame that
    // failed half-way through the table leaves it; an empty item settles it on every release.
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

bool SliderWholeNumber(const char* label, int* value, int min, int max)
{
    // Through 1.88 the slider reads "%.0f" as a whole number (1.63 and earlier only take float
    // formats); from 1.89 an integer slider passes its format to printf with an int.
#if QUMO_IMGUI_HAS_INT_SLIDER_FORMAT
    return ImGui::SliderInt(label, value, min, max, "%d");
#else
    return ImGui::SliderInt(label, value, min, max, "%.0f");
#endif
}
