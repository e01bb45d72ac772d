// In-process overlay frames (see overlay_fixture.h).
#include "overlay_fixture.h"

#include "harness_compat/context_setup.h"
#include "state/module_state.h"
#include "support/headless_context.h"
#include "support/module_state_reset.h"
#include "view/overlay_window.h"

// Gives each test its own 1280 by 720 context and freshly reset module state, draws frames on
// request, and looks up the overlay window by its title to report what was drawn.
void OverlayFrameTest::SetUp()
{
    context_ = CreateHeadlessContext(1280.0f, 720.0f);
    HostUseComparableStyle();

    ResetModuleState(false);
}

void OverlayFrameTest::TearDown()
{
    DestroyHeadlessContext(context_);
    ResetModuleState();
}

void OverlayFrameTest::Frame()
{
    // A fixed step of a sixtieth of a second keeps Dear ImGui's timing independent of how fast the
    // test runs.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    DrawOverlayFrame();
    RenderHeadlessFrame();
}

MeterRow OverlayFrameTest::Row(const std::string& job, const std::string& name, const std::string& value)
{
    MeterRow row(9, "0");
    row[0] = job;
    row[1] = name;
    row[2] = value;
    return row;
}

std::vector<HostRect> OverlayFrameTest::FilledRects(ImU32 color) const
{
    std::vector<HostRect> rects;
    // The packed colour must match exactly, alpha included: a red bar at opacity 40 is not found
    // by opaque red.
    for (const HostRect& rect : HostWindowRects(OverlayWindowTitle))
        if (!rect.textured && rect.color == color)
            rects.push_back(rect);
    return rects;
}

bool OverlayFrameTest::Drew(const std::string& text) const
{
    return !HostFindText(OverlayWindowTitle, text).empty();
}

ImVec2 OverlayFrameTest::WindowPos() const
{
    return HostFindWindowState(OverlayWindowTitle).pos;
}
