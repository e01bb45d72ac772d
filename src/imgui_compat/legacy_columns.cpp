// The legacy columns for each Dear ImGui release (see legacy_columns.h).
#include "imgui_compat/legacy_columns.h"

#include "imgui_compat/imgui_features.h"

#include <imgui_internal.h>

#include <cfloat>
#include <cmath>

namespace
{
// The window's clip rectangle before the columns began: what each column's rectangle lies in.
ImRect HostClipRect;

// The clip rectangle the release keeps for column n, or null where it keeps none (through 1.50 it
// is computed from the offsets whenever a column is entered).
ImRect* StoredColumnClipRect(ImGuiWindow* window, int n)
{
#if QUMO_IMGUI_HAS_CURRENT_COLUMNS
    return &window->DC.CurrentColumns->Columns[n].ClipRect;
#elif QUMO_IMGUI_HAS_COLUMNS_SET
    return &window->DC.ColumnsSet->Columns[n].ClipRect;
#elif QUMO_IMGUI_HAS_BEGIN_COLUMNS
    return &window->DC.ColumnsData[n].ClipRect;
#else
    (void)window;
    (void)n;
    return nullptr;
#endif
}

int ColumnCount(ImGuiWindow* window)
{
#if QUMO_IMGUI_HAS_CURRENT_COLUMNS
    return window->DC.CurrentColumns->Count;
#elif QUMO_IMGUI_HAS_COLUMNS_SET
    return window->DC.ColumnsSet->Count;
#else
    return window->DC.ColumnsCount;
#endif
}

ImRect ColumnClipRect(ImGuiWindow* window, int n)
{
    const float x1 = std::round(window->Pos.x + ImGui::GetColumnOffset(n));
    const float x2 = std::round(window->Pos.x + ImGui::GetColumnOffset(n + 1) - 1.0f);
    ImRect clip(x1, -FLT_MAX, x2, +FLT_MAX);
    clip.Min.x = ImMax(clip.Min.x, HostClipRect.Min.x);
    clip.Min.y = ImMax(clip.Min.y, HostClipRect.Min.y);
    clip.Max.x = ImMin(clip.Max.x, HostClipRect.Max.x);
    clip.Max.y = ImMin(clip.Max.y, HostClipRect.Max.y);
    clip.Max.x = ImMax(clip.Min.x, clip.Max.x);
    clip.Max.y = ImMax(clip.Min.y, clip.Max.y);
    return clip;
}

void BeginColumnsKeepingOffsets(const char* id, int count)
{
    HostClipRect = ImGui::GetCurrentWindowRead()->ClipRect;
#if QUMO_IMGUI_HAS_OLD_COLUMN_FLAGS
    ImGui::BeginColumns(id, count, ImGuiOldColumnFlags_NoForceWithinWindow | ImGuiOldColumnFlags_NoPreserveWidths);
#elif QUMO_IMGUI_HAS_BEGIN_COLUMNS
    ImGui::BeginColumns(id, count, ImGuiColumnsFlags_NoForceWithinWindow | ImGuiColumnsFlags_NoPreserveWidths);
#else
    // Through 1.50 the columns neither clamp the offsets nor carry widths over (BeginColumns and
    // its flags arrive in 1.51).
    ImGui::Columns(count, id, true);
#endif
}

// The columns' clip rectangles from this frame's offsets.
void ClipColumnsToTheirOffsets()
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const int count = ColumnCount(window);
    if (count <= 1)
        return;
#if !QUMO_IMGUI_HAS_BEGIN_COLUMNS
    // Through 1.50 the last column ends a scrollbar's width early even without a scrollbar, which
    // cuts the last title short; later releases end it half the window padding inside the window
    // (and before a scrollbar that shows).
    const ImGuiStyle& style = ImGui::GetStyle();
    const float right = window->Size.x - (window->ScrollbarY ? style.ScrollbarSize : 0.0f) -
                        std::floor(ImMax(style.WindowPadding.x * 0.5f, 1.0f));
    ImGui::SetColumnOffset(count, right);
#endif
    for (int n = 0; n < count; ++n)
        if (ImRect* stored = StoredColumnClipRect(window, n))
            *stored = ColumnClipRect(window, n);
    // The first column's rectangle was pushed when the columns began, from last frame's offsets.
    const ImRect first = ColumnClipRect(window, 0);
    ImGui::PopClipRect();
    ImGui::PushClipRect(first.Min, first.Max, false);
}
}  // namespace

void BeginFixedColumns(const char* id, int count, const float* offsets)
{
    BeginColumnsKeepingOffsets(id, count);
    for (int i = 0; i < count; ++i)
        ImGui::SetColumnOffset(i, offsets[i]);
    ClipColumnsToTheirOffsets();
}
