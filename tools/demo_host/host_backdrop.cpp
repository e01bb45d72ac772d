// A dusky field with hills, a moon and a few moving lights, so the overlay is seen over a scene.
#include "demo_host/host_backdrop.h"

#include <imgui.h>

#include <cmath>

void DrawGameBackdrop(float time)
{
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    draw->AddRectFilledMultiColor(ImVec2(0, 0), size, IM_COL32(18, 22, 38, 255), IM_COL32(18, 22, 38, 255),
                                  IM_COL32(40, 30, 36, 255), IM_COL32(40, 30, 36, 255));
    draw->AddCircleFilled(ImVec2(size.x * 0.78f, size.y * 0.22f), 46.0f, IM_COL32(220, 220, 200, 255), 48);

    // Two ridges of hills, each a fan of quads along a sine curve.
    const struct
    {
        float base, height, wave;
        ImU32 color;
    } ridges[] = {
        { 0.62f, 0.10f, 0.007f, IM_COL32(34, 44, 48, 255) },
        { 0.74f, 0.08f, 0.011f, IM_COL32(22, 30, 30, 255) },
    };
    for (const auto& ridge : ridges)
        for (float x = 0.0f; x < size.x; x += 8.0f)
        {
            const float top = size.y * (ridge.base - ridge.height * std::sin(x * ridge.wave));
            draw->AddRectFilled(ImVec2(x, top), ImVec2(x + 8.0f, size.y), ridge.color);
        }

    // Fireflies drifting over the field.
    for (int i = 0; i < 12; ++i)
    {
        const float phase = time * 0.4f + static_cast<float>(i) * 1.7f;
        const ImVec2 centre(size.x * (0.08f * static_cast<float>(i) + 0.05f) + 30.0f * std::sin(phase),
                            size.y * 0.82f + 20.0f * std::cos(phase * 1.3f));
        draw->AddCircleFilled(centre, 3.0f, IM_COL32(250, 230, 120, 200), 8);
    }
}
