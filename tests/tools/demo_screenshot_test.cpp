// The demo host's screenshot mode against the sample meter server: a 1280x720 PNG whose meter
// window shows one bar per combatant in that combatant's colour.
#include "feed/combat_decoder.h"
#include "meter_server/encounter.h"
#include "settings/color_map.h"
#include "state/module_state.h"
#include "support/host_process.h"
#include "table/meter_table.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;

namespace
{
// The real sample meter server on a free port, stopped with SIGTERM as Ctrl-C would.
class SampleServer
{
public:
    explicit SampleServer(const fs::path& log) : log_(log)
    {
        const std::string redirect = "exec \"" + std::string(QUMO_METER_SERVER_PATH) +
                                     "\" --port 0 --interval 200 >\"" + log.string() + "\" 2>&1";
        const char* argv[] = { "sh", "-c", redirect.c_str(), nullptr };
        if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
    }
    ~SampleServer()
    {
        if (pid_ > 0)
        {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The port from the server's "listening on 127.0.0.1:PORT" line, or 0 after 10 s.
    int Port() const
    {
        for (int attempt = 0; attempt < 100 && pid_ > 0; ++attempt)
        {
            std::ifstream log(log_);
            std::string line;
            while (std::getline(log, line))
            {
                const std::string marker = "listening on 127.0.0.1:";
                const size_t at = line.find(marker);
                if (at != std::string::npos)
                    return std::atoi(line.c_str() + at + marker.size());
            }
            usleep(100000);
        }
        return 0;
    }

private:
    fs::path log_;
    pid_t pid_ = -1;
};

struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // How many pixels of the rectangle have exactly this colour, give or take one step per channel.
    int CountColor(unsigned red, unsigned green, unsigned blue, int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                if (std::abs(p[0] - static_cast<int>(red)) <= 1 && std::abs(p[1] - static_cast<int>(green)) <= 1 &&
                    std::abs(p[2] - static_cast<int>(blue)) <= 1)
                    ++count;
            }
        return count;
    }
};

Picture LoadPicture(const fs::path& path)
{
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &picture.width, &picture.height, &channels, 4);
    if (data)
        picture.rgba.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 4);
    stbi_image_free(data);
    return picture;
}
}  // namespace

TEST(DemoScreenshot, ShowsTheBarsOfTheLiveEncounterInTheirColours)
{
    std::random_device random;
    const fs::path directory = fs::temp_directory_path() / ("qumo-demo-" + std::to_string(random()));
    fs::create_directories(directory);
    const fs::path host = directory / "qumo_demo_host";
    fs::copy_file(QUMO_DEMO_HOST_PATH, host);

    int exit_code = -1;
    {
        SampleServer server(directory / "server.log");
        const int port = server.Port();
        ASSERT_GT(port, 0) << "the sample meter server did not report its port";
        std::ofstream(directory / "mod.json") << "{ \"websocket_port\" : \"" << port << "\" }\n";
        const std::string command = "\"" + host.string() + "\" --module \"" + ModuleUnderTest().string() +
                                    "\" --screenshot \"" + (directory / "shot.png").string() +
                                    "\" --seconds 2 >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    EXPECT_EQ(exit_code, 0);
    const Picture picture = LoadPicture(directory / "shot.png");
    fs::remove_all(directory);
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 720);

    // What the server sends, decoded as the module decodes it, gives the expected bar colours:
    // the name's own colour, else the job's.
    AddDefaultColumns(MeterTable.columns);
    AddDefaultColors();
    DecodeCombatMessage(EncounterBroadcast(5));
    int coloured_rows = 0;
    for (const MeterRow& row : MeterTable.rows)
    {
        auto color = ColorMap.find(row[1]);
        if (color == ColorMap.end())
            color = ColorMap.find(row[0]);
        if (color == ColorMap.end() || std::atof(row[2].c_str()) <= 0.0)
            continue;  // no bar to see
        ++coloured_rows;
        const std::string hex = ColorToHex(color->second);
        const unsigned rgb = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
        // Every bar is at least a quarter of the 292-pixel row: well over 40 pixels of it show
        // past the cell texts, inside the window at its first-use place (60, 60), 300 x 500.
        EXPECT_GT(picture.CountColor(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF, 60, 60, 360, 560), 40 * 10)
            << row[1] << " (" << row[0] << ") should have a bar of colour " << hex;
    }
    EXPECT_EQ(coloured_rows, 8);
}
