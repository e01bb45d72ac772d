// The Opacity slider shows the opacity as a whole number, whichever way the Dear ImGui release
// formats an integer slider.
#include "overlay_fixture.h"

#include "harness/harness_input.h"
#include "state/module_state.h"
#include "view/overlay_window.h"

namespace
{
TEST_F(OverlayFrameTest, OpacitySliderShowsTheWholeNumber)
{
    Frame();
    ASSERT_TRUE(HostClickText(OverlayWindowTitle, "Preferences", [this] { Frame(); }));
    for (int32_t value : { 35, 100, 0 })
    {
        opacity = value;
        Frame();
        const std::string text = std::to_string(value);
        const std::vector<ImVec4> places = HostFindText(OverlayWindowTitle, text);
        const std::vector<ImVec4> label = HostFindText(OverlayWindowTitle, "Opacity");
        ASSERT_FALSE(label.empty());
        // The value sits in the slider's frame, on the label's line and left of it.
        bool in_slider = false;
        for (const ImVec4& place : places)
            in_slider |= place.z < label.front().x && place.y < label.front().w && place.w > label.front().y;
        EXPECT_TRUE(in_slider) << "the slider does not show " << text;
    }
}
}  // namespace
