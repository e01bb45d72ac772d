// Pictures of the frame rendered headlessly (OpenGL through EGL without a surface): the bars' colours lie
// where the rows are, and the real module's window shows its background through the test host.
#include "overlay_fixture.h"

#include "harness/harness_render.h"
#include "settings/color_map.h"
#include "state/module_state.h"
#include "support/host_output.h"
#include "support/host_process.h"
#include "view/overlay_window.h"

#include <stb_image.h>

#include <array>
#include <filesystem>

namespace
{
using Rgb = std::array<int, 3>;

struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    explicit Picture(const std::filesystem::path& path)
    {
        int channels = 0;
        unsigned char* data = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
        if (data)
            pixels.assign(data, data + static_cast<size_t>(width) * height * 4);
        stbi_image_free(data);
    }
    Rgb At(float x, float y) const
    {
        const size_t at = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
        return { pixels[at], pixels[at + 1], pixels[at + 2] };
    }
};

TEST_F(OverlayFrameTest, RenderedBarsHaveTheirColoursWhereTheRowsAre)
{
    ColorMap["PLD"] = ColorFromHex("FF0000");
    ColorMap["Bob"] = ColorFromHex("0000FF");
    MeterTable.rows = { Row("PLD", "Alice", "100"), Row("WAR", "Bob", "40") };
    MeterTable.maximum = 100.0f;
    ASSERT_TRUE(HostRenderInit(1280, 720));
    Frame();
    const std::vector<HostRect> red = FilledRects(IM_COL32(255, 0, 0, 255));
    ASSERT_EQ(red.size(), 1u);
    // A directory of this run's own: the matrix runs this test of several releases at once.
    HostDirectory dir;
    const std::filesystem::path file = dir.file("picture.png");
    ASSERT_TRUE(HostRenderPng(file.string()));
    HostRenderShutdown();

    const Picture picture(file);
    ASSERT_EQ(picture.width, 1280);
    // Two pixels above each row's bottom edge lie below the text and inside the outlines.
    const float left = red[0].min.x, top = red[0].min.y;
    EXPECT_EQ(picture.At(left + 5, top + 18), (Rgb{ 255, 0, 0 }));
    EXPECT_EQ(picture.At(left + 280, top + 18), (Rgb{ 255, 0, 0 }));
    EXPECT_EQ(picture.At(left + 5, top + 38), (Rgb{ 0, 0, 255 }));
    EXPECT_EQ(picture.At(left + 110, top + 38), (Rgb{ 0, 0, 255 }));   // 292 * 0.4 = 116.8 wide
    EXPECT_EQ(picture.At(left + 130, top + 38), (Rgb{ 51, 51, 51 }));  // the window background
    EXPECT_EQ(picture.At(left + 130, top + 58), (Rgb{ 51, 51, 51 }));  // no third row
}

TEST(OverlayPictureThroughHost, TheModuleWindowIsRendered)
{
    HostDirectory dir;
    const std::string file = dir.file("frame.png").string();
    const HostRun run = dir.Run({ "init", "frames=1", "dump", "png=" + file });
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("png " + file + " ok"), std::string::npos) << run.out;
    const HostOutput output = ReadHostOutput(run.out);
    ASSERT_EQ(output.dumps.size(), 1u);
    const HostBox window = output.dumps[0].window;
    const Picture picture(dir.file("frame.png"));
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);
    EXPECT_EQ(picture.At(window.CentreX(), window.CentreY()), (Rgb{ 51, 51, 51 }));  // the empty window's background
    EXPECT_EQ(picture.At(window.x1 + 100, window.CentreY()), (Rgb{ 0, 0, 0 }));      // the host's cleared display
}
}  // namespace
