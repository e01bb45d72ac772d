// The real module in a host that draws through Direct3D 11 with the release's own Win32 and
// DirectX 11 back ends (under Wine), its frames read back as PNG pictures: the window lies where
// the context says, with its bars in their colours and its text, the Korean name in the merged
// font; a resize that rebuilds the back end's device objects changes nothing in it; a reload into
// the same context draws it again and keeps mod.json whole; after the unload the host draws its
// own window and uploads its rebuilt atlas without the module.
#include "imgui_compat/imgui_features.h"
#include "meter_server/meter_server.h"
#include "support/host_output.h"
#include "support/host_process.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_WINDOWS_UTF8
#include <stb_image.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Rgb = std::array<int, 3>;

const fs::path Nanum = "Z:/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf";
const std::string KoreanName = "\xED\x95\x9C\xEA\xB8\x80\xEC\x9D\xB4\xEB\xA6\x84";  // 한글이름
// The Korean word at the start of the host's own window, drawn with the module's merged font.
const std::string HostKorean = "\xEB\x8B\xA4\xEB\x9E\x8C\xEC\xA5\x90";

// A read-back frame, addressed in the context's coordinates: the host's "png FILE ok X Y" line says
// where its first pixel lies (not at 0, 0 where platform viewports make them the desktop's).
struct Picture
{
    int width = 0, height = 0;
    float origin_x = 0, origin_y = 0;
    std::vector<unsigned char> pixels;
    Picture(const fs::path& path, const std::string& out)
    {
        const std::string line = "png " + path.u8string() + " ok ";
        const size_t at = out.find(line);
        if (at != std::string::npos)
            std::sscanf(out.c_str() + at + line.size(), "%f %f", &origin_x, &origin_y);
        int channels = 0;
        unsigned char* data = stbi_load(path.u8string().c_str(), &width, &height, &channels, 4);
        if (data)
            pixels.assign(data, data + static_cast<size_t>(width) * height * 4);
        stbi_image_free(data);
    }
    Rgb At(float x, float y) const
    {
        const size_t at = (static_cast<size_t>(y - origin_y) * width + static_cast<size_t>(x - origin_x)) * 4;
        return { pixels[at], pixels[at + 1], pixels[at + 2] };
    }
    // Pixels of the box lit as the overlay's white text is (every channel above 150), which
    // neither the bars, nor the window's background, nor a glyph without its texture are.
    int LitPixels(const HostBox& box) const
    {
        int lit = 0;
        for (int y = static_cast<int>(box.y0); y < static_cast<int>(box.y1); ++y)
            for (int x = static_cast<int>(box.x0); x < static_cast<int>(box.x1); ++x)
            {
                const Rgb pixel = At(static_cast<float>(x), static_cast<float>(y));
                lit += pixel[0] > 150 && pixel[1] > 150 && pixel[2] > 150;
            }
        return lit;
    }
    // The pixels of the box that differ between the two pictures by more than two levels in a
    // channel (the rasteriser may round the resize grip's slanted edge one level apart at
    // another display size; a texture missing or misplaced changes glyphs by far more), the first
    // ten as "X,Y:R/R".
    std::string Differences(const Picture& other, const HostBox& box) const
    {
        std::string found;
        int count = 0;
        for (int y = static_cast<int>(box.y0); y < static_cast<int>(box.y1); ++y)
            for (int x = static_cast<int>(box.x0); x < static_cast<int>(box.x1); ++x)
            {
                const Rgb mine = At(static_cast<float>(x), static_cast<float>(y));
                const Rgb theirs = other.At(static_cast<float>(x), static_cast<float>(y));
                const bool differs = std::abs(mine[0] - theirs[0]) > 2 || std::abs(mine[1] - theirs[1]) > 2 ||
                                     std::abs(mine[2] - theirs[2]) > 2;
                if (differs && ++count <= 10)
                    found += " " + std::to_string(x) + "," + std::to_string(y) + ":" + std::to_string(mine[0]) + "/" +
                             std::to_string(theirs[0]);
            }
        return count == 0 ? std::string() : std::to_string(count) + " differ:" + found;
    }
};

// The quads of the dump in this colour ("RRGGBBAA"), that is the bars of one job.
std::vector<HostBox> QuadsColoured(const HostDump& dump, const std::string& color)
{
    std::vector<HostBox> boxes;
    for (const HostQuad& quad : dump.quads)
        if (quad.color == color && !quad.glyph)
            boxes.push_back(quad.box);
    return boxes;
}

// A meter server that sends each connection one encounter: Aria the dragoon at the top, and a
// warrior with a Korean name at half her damage.
std::unique_ptr<MeterServer> EncounterServer()
{
    return std::make_unique<MeterServer>(0, [](MeterSession& session) {
        session.SendText(
            R"({"type":"broadcast","msgtype":"CombatData","msg":{"Encounter":{"CurrentZoneName":"Echoes"},)"
            R"("Combatant":{"Aria":{"name":"Aria","Job":"Drg","encdps":"1200"},)"
            R"("K":{"name":")" +
            KoreanName + R"(","Job":"War","encdps":"600"}}}})");
        session.StaySilent();
    });
}

// A directory with the Direct3D 11 host, the Korean font beside it (the system's Fonts directory
// has none while these tests run) and a mod.json with the server's port and the jobs' colours.
class D3D11Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server_ = EncounterServer();
        dir_.Place({ { Nanum, "NanumBarunGothic.ttf" } });
        WriteFile(dir_.file("mod.json"), "{ \"websocket_port\": \"" + std::to_string(server_->Port()) +
                                             "\", \"color_map\": { \"Drg\": \"FF0000\", \"War\": \"0000FF\" } }");
    }
    HostRun Run(const std::vector<std::string>& steps) const
    {
        HostRun run = dir_.Run(steps);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        return run;
    }
    std::string Png(const std::string& name) const { return dir_.file(name).u8string(); }

    std::unique_ptr<MeterServer> server_;
    HostDirectory dir_{ {}, QUMO_D3D11_HOST_PATH };
};

// The window of the dump, its bars and its texts in the picture: the background where the window
// is and black beside it, each job's bar in its colour below its text, the texts lit.
void ExpectWindowDrawn(const Picture& picture, const HostOutput& output)
{
    ASSERT_EQ(output.dumps.size(), 1u);
    const HostDump& dump = output.dumps[0];
    ASSERT_TRUE(dump.window_found);
    const HostBox window = dump.window;
    EXPECT_EQ(picture.At(window.CentreX(), window.y1 - 20), (Rgb{ 51, 51, 51 }));  // below the rows
    EXPECT_EQ(picture.At(window.x1 + 20, window.CentreY()), (Rgb{ 0, 0, 0 }));     // the host's cleared frame
    const std::vector<HostBox> red = QuadsColoured(dump, "FF0000FF"), blue = QuadsColoured(dump, "0000FFFF");
    ASSERT_EQ(red.size(), 1u);
    ASSERT_EQ(blue.size(), 1u);
    // Two pixels above each bar's bottom edge lie below its row's text.
    EXPECT_EQ(picture.At(red[0].x0 + 5, red[0].y1 - 2), (Rgb{ 255, 0, 0 }));
    EXPECT_EQ(picture.At(red[0].x1 - 5, red[0].y1 - 2), (Rgb{ 255, 0, 0 }));
    EXPECT_EQ(picture.At(blue[0].x0 + 5, blue[0].y1 - 2), (Rgb{ 0, 0, 255 }));
    EXPECT_NEAR(blue[0].Width(), red[0].Width() / 2, 1.0f);  // 600 of 1200
    for (const std::string& text : { std::string("Aria"), std::string("Echoes"), KoreanName })
    {
        // The text's shadow first, then the text itself on top.
        const std::vector<HostBox> places = output.PlacesOf(text);
        ASSERT_FALSE(places.empty()) << text;
        // A glyph of 13 or 15 pixels lights a dozen pixels or more.
        EXPECT_GE(picture.LitPixels(places.back()), static_cast<int>(text.size()) * 6) << text;
    }
}

const std::vector<std::string> FindTexts = { "dump", "find=Aria", "find=Echoes", "find=" + KoreanName };

std::vector<std::string> Steps(std::vector<std::string> steps, const std::vector<std::string>& more)
{
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}

TEST_F(D3D11Host, TheWindowItsBarsAndItsTextsAreInTheFrameWhereTheContextSays)
{
    // As the host starts, and with docking and platform viewports on where the release has them.
    for (const bool docking : { false, true })
    {
        SCOPED_TRACE(docking ? "docking" : "as the host starts");
        const std::vector<std::string> first =
            docking ? std::vector<std::string>{ "docking" } : std::vector<std::string>{};
        const HostRun run =
            Run(Steps(first, Steps({ "init", "until=600" },
                                   Steps(FindTexts, { "png=" + Png("frame.png"), "uninit", "unload" }))));
        ASSERT_NE(run.out.find("until 600 ok"), std::string::npos) << run.out << run.err;
        ASSERT_NE(run.out.find("png " + Png("frame.png") + " ok"), std::string::npos) << run.out;
        if (docking)
            EXPECT_NE(run.out.find(QUMO_IMGUI_DOCKING ? "docking ok" : "docking none"), std::string::npos);
        const Picture picture(dir_.file("frame.png"), run.out);
        ASSERT_EQ(picture.width, 1280);
        ASSERT_EQ(picture.height, 720);
        ExpectWindowDrawn(picture, ReadHostOutput(run.out));
    }
}

// From 1.92 the library scales the fonts to the display itself: the module's texts come out larger
// and whole, from glyphs the back end uploads at the new size. Earlier releases leave the scale to
// the host's atlas.
TEST_F(D3D11Host, TheModulesTextsFollowTheDisplaysScale)
{
    const HostRun run =
        Run({ "init", "until=600", "find=Aria", "dpi=1.5", "frames=2", "dump", "find=Aria", "png=" + Png("dpi.png") });
    if (!QUMO_IMGUI_HAS_DYNAMIC_FONTS)
    {
        EXPECT_NE(run.out.find("dpi 1.5 none"), std::string::npos) << run.out;
        return;
    }
    ASSERT_NE(run.out.find("dpi 1.5 ok"), std::string::npos) << run.out << run.err;
    const HostOutput output = ReadHostOutput(run.out);
    ASSERT_EQ(output.finds.size(), 2u) << run.out;
    const std::vector<HostBox> before = output.finds[0].places, after = output.finds[1].places;
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_NEAR(after.back().Height() / before.back().Height(), 1.5f, 0.2f);
    EXPECT_NEAR(after.back().Width() / before.back().Width(), 1.5f, 0.2f);
    const Picture picture(dir_.file("dpi.png"), run.out);
    EXPECT_GE(picture.LitPixels(after.back()), 4 * 12);
}

TEST_F(D3D11Host, AResizeThatRebuildsTheDeviceObjectsLeavesTheWindowAsItWas)
{
    const HostRun run = Run({ "init", "until=600", "dump", "png=" + Png("before.png"), "resize=1600x900", "frames=2",
                              "png=" + Png("after.png"), "resize=1024x600", "frames=2", "png=" + Png("smaller.png"),
                              "uninit", "unload" });
    ASSERT_NE(run.out.find("resize 1600x900 ok"), std::string::npos) << run.out << run.err;
    ASSERT_NE(run.out.find("resize 1024x600 ok"), std::string::npos) << run.out;
    const HostOutput output = ReadHostOutput(run.out);
    ASSERT_EQ(output.dumps.size(), 1u);
    const HostBox window = output.dumps[0].window;
    const Picture before(dir_.file("before.png"), run.out), after(dir_.file("after.png"), run.out),
        smaller(dir_.file("smaller.png"), run.out);
    ASSERT_EQ(after.width, 1600);
    ASSERT_EQ(after.height, 900);
    ASSERT_EQ(smaller.width, 1024);
    ASSERT_EQ(smaller.height, 600);
    // The window with its texts, pixel for pixel, and the new display's edge cleared as before.
    EXPECT_GT(before.LitPixels(window), 200);
    EXPECT_EQ(before.Differences(after, window), "");
    EXPECT_EQ(before.Differences(smaller, window), "");
    EXPECT_EQ(after.At(1590, 890), (Rgb{ 0, 0, 0 }));
}

// A reload into the same context, as a host does for an update: the window and its rows come back,
// drawn with the fonts the first load left in the atlas.
TEST_F(D3D11Host, AReloadIntoTheSameContextDrawsTheWindowAgainAndKeepsModJsonWhole)
{
    // The settings file as the module writes it, from a first session of its own.
    Run({ "init", "until=600", "uninit", "unload" });
    const std::string written = ReadFile(dir_.file("mod.json"));
    ASSERT_NE(written.find("\"Drg\" : \"FF0000\""), std::string::npos) << written;

    const HostRun run = Run(Steps({ "init", "until=600", "uninit", "unload", "load", "init", "until=600" },
                                  Steps(FindTexts, { "png=" + Png("reloaded.png"), "uninit", "unload" })));
    EXPECT_EQ(ReadFile(dir_.file("mod.json")), written);
    ASSERT_EQ(run.out.find("until 600 none"), std::string::npos) << run.out << run.err;
    const Picture picture(dir_.file("reloaded.png"), run.out);
    ASSERT_EQ(picture.width, 1280);
    ExpectWindowDrawn(picture, ReadHostOutput(run.out));
}

TEST_F(D3D11Host, AfterTheUnloadTheHostDrawsItsWindowAndUploadsItsRebuiltAtlasWithoutTheModule)
{
    const HostRun run =
        Run({ "init", "until=600", "uninit", "unload", "host-frames=2", "rebuild-atlas", "host-frames=2",
              "host-find=host", "host-find=" + HostKorean, "host-png=" + Png("host.png") });
    ASSERT_NE(run.out.find("atlas rebuilt"), std::string::npos) << run.out << run.err;
    const HostOutput output = ReadHostOutput(run.out);
    const Picture picture(dir_.file("host.png"), run.out);
    ASSERT_EQ(picture.width, 1280);
    // The host's text at one and a half times the font's size, in the default font and in the
    // Korean font the module merged into it.
    for (const std::string& text : { std::string("host"), HostKorean })
    {
        const std::vector<HostBox> places = output.PlacesOf(text);
        ASSERT_FALSE(places.empty()) << text << "\n" << run.out;
        EXPECT_GE(picture.LitPixels(places.back()), static_cast<int>(text.size()) * 8) << text;
    }
}
}  // namespace
