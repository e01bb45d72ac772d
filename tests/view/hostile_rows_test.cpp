// Frames over tables no honest server sends: a hundred thousand rows, names and a zone of a
// mebibyte, non-finite values and maxima. Each frame must finish, draw only what can be seen and
// stay within what a draw list with 16-bit indices can hold.
#include "overlay_fixture.h"

#include "harness_compat/context_internals.h"
#include "state/module_state.h"
#include "view/overlay_window.h"

#include <imgui_internal.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
class HostileRows : public OverlayFrameTest
{
protected:
    // The vertices of the fullest draw list this frame; a 16-bit index addresses at most 65536.
    static int LargestDrawListVertices()
    {
        const ImDrawData* data = ImGui::GetDrawData();
        int vertices = 0;
        for (int i = 0; i < HostDrawListCount(data); ++i)
            vertices = std::max(vertices, HostDrawList(data, i)->VtxBuffer.Size);
        return vertices;
    }
};

TEST_F(HostileRows, AHundredThousandRowsDrawOnlyTheRowsInView)
{
    for (int k = 0; k < 100000; ++k)
        MeterTable.rows.push_back(Row("WAR", "c" + std::to_string(k), std::to_string(100000 - k)));
    MeterTable.maximum = 100000.0f;
    ColorMap["WAR"] = ImVec4(0.8f, 0.2f, 0.2f, 1.0f);
    Frame();
    Frame();
    // The 500-pixel window shows about 23 rows of 20 pixels; each has one bar in the job's colour.
    const size_t bars = FilledRects(Packed(0.8f, 0.2f, 0.2f, 1.0f)).size();
    EXPECT_GT(bars, 10u);
    EXPECT_LT(bars, 40u);
    EXPECT_LT(LargestDrawListVertices(), 65536);
}

TEST_F(HostileRows, MebibyteTextsLookAsTheirStartAlone)
{
    // Far wider than the window, yet a fraction of the text: a line of a mebibyte must look the same.
    const auto draw = [&](const std::string& text) {
        ZoneName = text;
        MeterTable.rows = { Row(text, text, "10"), Row("WAR", "Tank", text) };
        MeterTable.maximum = 10.0f;
        Frame();
        Frame();
        const ImDrawList* list = ImGui::FindWindowByName(OverlayWindowTitle)->DrawList;
        return std::vector<ImDrawVert>(list->VtxBuffer.begin(), list->VtxBuffer.end());
    };
    for (const std::string unit : { "W", "\xea\xb0\x80", "i\xc3\xa9" })
    {
        std::string start, huge;
        while (start.size() < 600)
            start += unit;
        while (huge.size() < 1024 * 1024)
            huge += unit;
        const std::vector<ImDrawVert> expected = draw(start);
        const std::vector<ImDrawVert> vertices = draw(huge);
        EXPECT_TRUE(Drew("Tank"));
        EXPECT_LT(vertices.size(), 65536u);
        ASSERT_EQ(vertices.size(), expected.size()) << unit;
        EXPECT_EQ(0, std::memcmp(vertices.data(), expected.data(), vertices.size() * sizeof(ImDrawVert))) << unit;
    }
}

TEST_F(HostileRows, NonFiniteValuesAndMaximaDrawWithoutFailing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float maximum : { inf, -inf, nan, 1e-45f, -1.0f })
    {
        MeterTable.rows = { Row("WAR", "Tank", "inf"), Row("WHM", "Healer", "nan"), Row("BLM", "Caster", "-inf"),
                            Row("PLD", "Other", "1e999"), Row("SCH", "Last", "12") };
        MeterTable.maximum = maximum;
        Frame();
        EXPECT_TRUE(Drew("Tank")) << maximum;
        EXPECT_TRUE(Drew("Last")) << maximum;
    }
}
}  // namespace
