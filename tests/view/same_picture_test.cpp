// The same picture on every Dear ImGui release: fixed tables drawn in a context of this build's
// release, described as the overlay window's rectangles (with colours) and glyphs (with code
// points), and compared with what the default build draws (the fixtures in
// tests/fixtures/picture, written by that build). Differences a release is known to draw are
// listed below with their reasons; nothing else may differ.
#include "host/host_input.h"
#include "host/host_inspect.h"
#include "imgui_compat/host_context.h"
#include "imgui_compat/host_inspect.h"
#include "module/module_state.h"
#include "module/overlay_fonts.h"
#include "settings/color_map.h"
#include "support/headless_context.h"
#include "view/meter_table.h"
#include "view/overlay_window.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const KoreanName = "\xED\x95\x9C\xEA\xB8\x80\xEC\x9D\xB4\xEB\xA6\x84";  // 한글이름

struct Scene
{
    const char* name;
    int32_t     columns;
    bool        preferences_open;
};

MeterRow Row(const std::string& job, const std::string& name, const std::string& value, const std::string& share)
{
    MeterRow row(9, "0");
    row[0] = job;
    row[1] = name;
    row[2] = value;
    row[3] = share;
    row[4] = "123456";
    row[5] = "321";
    row[6] = "7";
    row[7] = "25%";
    row[8] = "1";
    return row;
}

// Every text the window shows, so that each glyph quad can be named by its code point.
std::set<unsigned int> KnownCodePoints()
{
    std::string all = std::string(OverlayWindowTitle) + "Preferences Mode Opacity WebSocket Port 0123456789.%" +
                      "Job Name DPS D% Damage Swing Miss D.CRIT Death Limit Break YOU Alice Zone: The Grand Arena" + KoreanName;
    std::set<unsigned int> points;
    for (const char* s = all.c_str(); *s;)
    {
        unsigned int c = 0;
        s += ImTextCharFromUtf8(&c, s, nullptr);
        points.insert(c);
    }
    return points;
}

// Positions to a hundredth of a pixel, so that float noise in the last bits does not count.
float Rounded(float value)
{
    const float rounded = std::round(value * 100.0f) / 100.0f;
    return rounded == 0.0f ? 0.0f : rounded;
}

class SamePictureTest : public ::testing::TestWithParam<Scene>
{
protected:
    void SetUp() override
    {
        context_ = HostCreateImGuiContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.IniFilename = nullptr;
        HostUseComparableStyle();
        // Korean glyphs from the Nanum font, found where the executable's directory would be.
        AddOverlayFonts(L"/nonexistent-windows", QUMO_NANUM_DIR L"/executable");
        HostBuildFontAtlas();

        opacity = 50;
        show_name = true;
        column_max = GetParam().columns;
        std::memcpy(PortBuffer, DefaultPort, std::strlen(DefaultPort) + 1);
        ZoneName = "Zone: The Grand Arena";
        MeterTable = MeterTableData();
        AddDefaultColumns();
        ColorMap.clear();
        AddDefaultColors();
        MeterTable.rows = { Row("Pld", "YOU", "1250.5", "40%"), Row("Whm", KoreanName, "800", "30%"),
                            Row("Blm", "Alice", "625", "20%"), Row("", "Limit Break", "0", "0%") };
        MeterTable.maximum = 1250.5f;
    }

    void TearDown() override
    {
        HostDestroyImGuiContext(context_);
        MeterTable = MeterTableData();
        ColorMap.clear();
        column_max = 3;
        opacity = 100;
        ZoneName.clear();
    }

    void Frame()
    {
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        DrawOverlayFrame();
        RenderHeadlessFrame();
    }

    // The window's quads relative to its position, glyphs named by their code points.
    std::vector<std::string> Describe() const
    {
        const HostWindowState window = HostFindWindowState(OverlayWindowTitle);
        std::map<std::vector<float>, unsigned int> glyph_of_uv;
        for (int set = 0; set < HostGlyphSetCount(); ++set)
            for (unsigned int c : KnownCodePoints())
            {
                ImVec4 uv;
                if (HostFindLoadedGlyph(set, c, &uv))
                    glyph_of_uv[{ uv.x, uv.y, uv.z, uv.w }] = c;
            }
        std::vector<std::string> lines;
        char line[160];
        std::snprintf(line, sizeof(line), "window %g %g", window.size.x, window.size.y);
        lines.push_back(line);
        for (const HostRect& rect : HostWindowRects(OverlayWindowTitle))
        {
            const float x0 = Rounded(rect.min.x - window.pos.x), y0 = Rounded(rect.min.y - window.pos.y);
            const float x1 = Rounded(rect.max.x - window.pos.x), y1 = Rounded(rect.max.y - window.pos.y);
            if (!rect.textured)
            {
                std::snprintf(line, sizeof(line), "rect %g %g %g %g %s", x0, y0, x1, y1, HostColorText(rect.color).c_str());
            }
            else
            {
                const auto glyph = glyph_of_uv.find({ rect.uv_min.x, rect.uv_min.y, rect.uv_max.x, rect.uv_max.y });
                const unsigned int c = glyph == glyph_of_uv.end() ? 0 : glyph->second;
                std::snprintf(line, sizeof(line), "glyph %g %g %g %g U+%04X %s", x0, y0, x1, y1, c, HostColorText(rect.color).c_str());
            }
            lines.push_back(line);
        }
        return lines;
    }

    ImGuiContext* context_ = nullptr;
};

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

TEST_P(SamePictureTest, OverlayWindowDrawsAsTheDefaultBuildDraws)
{
    Frame();
    if (GetParam().preferences_open)
        ASSERT_TRUE(HostClickText(OverlayWindowTitle, "Preferences", [this] { Frame(); }));
    Frame();
    Frame();
    const std::vector<std::string> actual = Describe();

    std::filesystem::create_directories(QUMO_PICTURE_OUT_DIR);
    const std::string written = std::string(QUMO_PICTURE_OUT_DIR "/") + GetParam().name + ".txt";
    {
        std::ofstream out(written);
        for (const std::string& line : actual)
            out << line << '\n';
    }
    const std::vector<std::string> expected = ReadLines(std::string(QUMO_FIXTURES_DIR "/picture/") + GetParam().name + ".txt");
    ASSERT_FALSE(expected.empty()) << "no fixture; this build drew " << written;
    EXPECT_EQ(actual, expected) << "compare " << written << " with the fixture";
}

INSTANTIATE_TEST_SUITE_P(Tables, SamePictureTest,
                         ::testing::Values(Scene{ "three_columns_preferences_open", 3, true },
                                           Scene{ "nine_columns_preferences_closed", 9, false }),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });
} // namespace
