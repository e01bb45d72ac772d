// In-process overlay frames: a context of the test's own, the module state reset to its values
// at load with the default columns, and frames that call DrawOverlayFrame as ModRender does.
#pragma once

#include "harness/harness_inspect.h"
#include "table/meter_table.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <vector>

class OverlayFrameTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // NewFrame, DrawOverlayFrame, Render.
    void Frame();
    // Rows of nine cells: job, name, value, and the rest filled with "0".
    static MeterRow Row(const std::string& job, const std::string& name, const std::string& value);
    static ImU32 Packed(float r, float g, float b, float a) { return ImGui::GetColorU32(ImVec4(r, g, b, a)); }

    // The overlay window's filled, untextured rectangles of one colour, in drawing order.
    std::vector<HostRect> FilledRects(ImU32 color) const;
    bool Drew(const std::string& text) const;
    ImVec2 WindowPos() const;

    ImGuiContext* context_ = nullptr;
};
