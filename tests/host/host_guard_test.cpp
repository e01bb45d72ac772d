// The host context probe on contexts of this build (as they are, bent, and seen through a layout a
// few bytes off, as a host of another release shows them), and the module in a host whose context
// does not fit: one line, and nothing else happens.
#include "harness_compat/context_internals.h"
#include "harness_compat/context_setup.h"
#include "host/host_context_check.h"
#include "imgui_compat/imgui_features.h"
#include "support/headless_context.h"
#include "support/host_process.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

// The atlas's font sources as the release names them in a refusal.
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
#define QUMO_TEST_FONT_SOURCES "Fonts.Sources"
#else
#define QUMO_TEST_FONT_SOURCES "Fonts.ConfigData"
#endif
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
#define QUMO_TEST_FONT_OWN_SOURCES "Fonts.Fonts[i].Sources"
#else
#define QUMO_TEST_FONT_OWN_SOURCES "Fonts.Fonts[i].ConfigData"
#endif

namespace
{
// A context of this build after a few frames, as a host has it when it loads modules late.
class HostContextCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context_ = CreateHeadlessContext(1280.0f, 720.0f);
        for (int i = 0; i < 3; ++i)
        {
            ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
            ImGui::NewFrame();
            ImGui::Begin("Host");
            ImGui::Text("host text");
            ImGui::End();
            RenderHeadlessFrame();
        }
    }
    void TearDown() override { DestroyHeadlessContext(context_); }

    ImGuiContext* context_ = nullptr;
};

// The bytes of a context, placed `shift` bytes further into a zeroed block of their own, which a
// test may bend freely: the probe only reads, so a copy no Dear ImGui code runs on does as well as
// the host's context. Words that named the original context (IO.Ctx) name the copy, unless
// `renamed` is false.
class ContextCopy
{
public:
    explicit ContextCopy(const ImGuiContext* original, std::ptrdiff_t shift = 0, bool renamed = true)
        : words_(sizeof(ImGuiContext) / sizeof(std::uint64_t) + 1, 0)
    {
        const auto* from = reinterpret_cast<const unsigned char*>(original);
        const auto size = static_cast<std::ptrdiff_t>(sizeof(ImGuiContext));
        for (std::ptrdiff_t i = 0; i < size; ++i)
            if (i + shift >= 0 && i + shift < size)
                bytes()[i + shift] = from[i];
        for (std::uint64_t& word : words_)
            if (renamed && word == reinterpret_cast<std::uintptr_t>(original))
                word = reinterpret_cast<std::uintptr_t>(get());
    }

    ImGuiContext* get() { return reinterpret_cast<ImGuiContext*>(bytes()); }
    ImGuiIO& io() { return get()->IO; }
    ImGuiStyle& style() { return get()->Style; }

private:
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(words_.data()); }
    std::vector<std::uint64_t> words_;
};

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Infinity = std::numeric_limits<float>::infinity();
}  // namespace

TEST_F(HostContextCheckTest, AcceptsAContextOfThisBuildFreshOrRunning)
{
    EXPECT_EQ(HostContextMismatch(context_), nullptr);

    ImGuiContext* fresh = HostCreateImGuiContext();  // display size unset, atlas not built
    EXPECT_EQ(HostContextMismatch(fresh), nullptr);
    ImGui::GetIO().IniFilename = nullptr;  // its shutdown would write imgui.ini here
    HostDestroyImGuiContext(fresh);
    ImGui::SetCurrentContext(context_);

    // Values a host may well set: a zero delta before its first frame, no repeat delay, a 4K display.
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 0.0f;
    io.KeyRepeatDelay = 0.0f;
    io.DisplaySize = ImVec2(3840.0f, 2160.0f);
    ImGui::GetStyle().Alpha = 0.5f;
    EXPECT_EQ(HostContextMismatch(context_), nullptr);
}

TEST_F(HostContextCheckTest, RefusesTheFirstFieldOutOfItsRange)
{
    struct Case
    {
        const char* field;
        std::function<void(ImGuiIO&, ImGuiStyle&)> bend;
    };
    const Case cases[] = {
        { "IO.DisplaySize", [](ImGuiIO& io, ImGuiStyle&) { io.DisplaySize = ImVec2(-5.0f, 720.0f); } },
        { "IO.DisplaySize", [](ImGuiIO& io, ImGuiStyle&) { io.DisplaySize = ImVec2(1280.0f, NaN); } },
        { "IO.DeltaTime", [](ImGuiIO& io, ImGuiStyle&) { io.DeltaTime = -1.0f / 60.0f; } },
        { "IO.MouseDoubleClickTime", [](ImGuiIO& io, ImGuiStyle&) { io.MouseDoubleClickTime = 1e-30f; } },  // an integer's bits
        { "IO.MouseDragThreshold", [](ImGuiIO& io, ImGuiStyle&) { io.MouseDragThreshold = -1.0f; } },
        { "IO.KeyRepeatDelay", [](ImGuiIO& io, ImGuiStyle&) { io.KeyRepeatDelay = Infinity; } },
        { "IO.KeyRepeatRate", [](ImGuiIO& io, ImGuiStyle&) { io.KeyRepeatRate = 2.5e13f; } },  // a pointer's lower half
        { "IO.Fonts", [](ImGuiIO& io, ImGuiStyle&) { io.Fonts = nullptr; } },
        { "IO.DisplayFramebufferScale", [](ImGuiIO& io, ImGuiStyle&) { io.DisplayFramebufferScale = ImVec2(1.0f, 1e9f); } },
        // The first of two fields out of range is named.
        { "IO.MouseDoubleClickMaxDist", [](ImGuiIO& io, ImGuiStyle&) { io.MouseDoubleClickMaxDist = NaN; io.KeyRepeatRate = NaN; } },
        { "Style.Alpha", [](ImGuiIO&, ImGuiStyle& style) { style.Alpha = 0.0f; } },
        { "Style.Alpha", [](ImGuiIO&, ImGuiStyle& style) { style.Alpha = 1.5f; } },
        { "Style.WindowMinSize", [](ImGuiIO&, ImGuiStyle& style) { style.WindowMinSize = ImVec2(0.0f, 32.0f); } },
        { "Style.DisplaySafeAreaPadding", [](ImGuiIO&, ImGuiStyle& style) { style.DisplaySafeAreaPadding = ImVec2(3.0f, -2.0f); } },
        // Negative: from 1.93.0 the field is obsolete and 0 by default, which a host of it holds.
        { "Style.CurveTessellationTol", [](ImGuiIO&, ImGuiStyle& style) { style.CurveTessellationTol = -1.25f; } },
        { "Style.AntiAliasedLines", [](ImGuiIO&, ImGuiStyle& style) {
              std::memset(static_cast<void*>(&style.AntiAliasedLines), 0x80, 1);  // a byte of 1.0f
          } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        ContextCopy copy(context_);
        c.bend(copy.io(), copy.style());
        EXPECT_STREQ(HostContextMismatch(copy.get()), c.field);
    }
}

TEST_F(HostContextCheckTest, RefusesAnIoThatNamesAnotherContext)
{
    // Releases from the 1.89 series on keep the context's address in IO (IO.Ctx); a copy that still
    // names the original is then refused, and where IO names no context it is not.
    const auto* io_words = reinterpret_cast<const std::uint64_t*>(&context_->IO);
    bool io_names_context = false;
    for (std::size_t i = 0; i < sizeof(ImGuiIO) / sizeof(std::uint64_t); ++i)
        io_names_context = io_names_context || io_words[i] == reinterpret_cast<std::uintptr_t>(context_);

    ContextCopy copy(context_, 0, false);
    const char* mismatch = HostContextMismatch(copy.get());
    if (io_names_context)
        EXPECT_STREQ(mismatch, "IO.Ctx");
    else
        EXPECT_EQ(mismatch, nullptr);
}

TEST_F(HostContextCheckTest, RefusesThisContextSeenThroughALayoutAFewBytesOff)
{
    // Releases differ by fields added, removed or moved in IO and before it: the build then reads
    // every field from a few bytes beside where the host keeps it.
    for (std::ptrdiff_t shift : { -16, -8, -4, 4, 8, 16 })
    {
        SCOPED_TRACE(shift);
        ContextCopy copy(context_, shift);
        EXPECT_NE(HostContextMismatch(copy.get()), nullptr);
    }
}

TEST(HostContextCheck, RefusesBytesThatAreNoContext)
{
    std::vector<std::uint64_t> words(sizeof(ImGuiContext) / sizeof(std::uint64_t) + 1);
    const auto* context = reinterpret_cast<const ImGuiContext*>(words.data());
    for (std::uint64_t pattern : { std::uint64_t(0), ~std::uint64_t(0), std::uint64_t(0x00005612'3456789aULL) })
    {
        SCOPED_TRACE(pattern);
        std::fill(words.begin(), words.end(), pattern);
        EXPECT_NE(HostContextMismatch(context), nullptr);
    }
}

namespace
{
// Bends a live structure for one probe and puts its bytes back: the probe only reads, so the
// context stays the host's own and every pointer in it keeps leading where it led.
template <typename T>
class BentFor
{
public:
    explicit BentFor(T& target) : target_(target), bytes_(sizeof(T))
    {
        std::memcpy(bytes_.data(), static_cast<void*>(&target_), sizeof(T));
    }
    ~BentFor() { std::memcpy(static_cast<void*>(&target_), bytes_.data(), sizeof(T)); }

private:
    T& target_;
    std::vector<unsigned char> bytes_;
};

// The unit-circle table where the release's shared draw data has one (from 1.53).
ImVec2* CircleTableEntry(ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_ARC_FAST_VTX
    return &g.DrawListSharedData.ArcFastVtx[5];
#elif QUMO_IMGUI_HAS_DRAW_LIST_SHARED_DATA
    return &g.DrawListSharedData.CircleVtx12[5];
#else
    (void)g;
    return nullptr;
#endif
}

// A font's scale, or where 1.92 leaves it out (without obsolete functions) the size it was added with.
bool BendFontScale(ImFont& font)
{
#if QUMO_IMGUI_HAS_FONT_SCALE
    font.Scale = 0.0f;
#else
    font.LegacySize = -1.0f;
#endif
    return true;
}

// The first source a font names, moved 4 bytes into its configuration record: from 1.92 in a copy of
// the font's vector (the atlas's own stays as it was), before in the font's run.
bool BendFontSources(ImFont& font)
{
#if QUMO_IMGUI_HAS_DYNAMIC_FONTS
    static std::vector<ImFontConfig*> bent;
    bent.assign(font.Sources.Data, font.Sources.Data + font.Sources.Capacity);
    if (font.Sources.Size == 0)
        return false;
    bent[0] = reinterpret_cast<ImFontConfig*>(reinterpret_cast<std::uintptr_t>(bent[0]) + 4);
    font.Sources.Data = bent.data();
    return true;
#else
#if QUMO_IMGUI_HAS_ATLAS_SOURCES
    auto& first = font.Sources;
#else
    auto& first = font.ConfigData;
#endif
    if (!first)
        return false;  // not built
    first = reinterpret_cast<ImFontConfig*>(reinterpret_cast<std::uintptr_t>(first) + 4);
    return true;
#endif
}

// Before the host's first frame a next-frame request still holds the constructor's -1; 1.49 to 1.51
// name the requests Capture*, later releases WantCapture*.
bool BendWantCaptureBeforeTheFirstFrame(ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_WANT_CAPTURE_NEXT_FRAME
    g.FrameCount = 0;
    g.WantCaptureMouseNextFrame = 0;
    return true;
#else
    (void)g;
    return false;
#endif
}
bool BendCaptureBeforeTheFirstFrame(ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_WANT_CAPTURE_NEXT_FRAME
    (void)g;
    return false;
#else
    g.FrameCount = 0;
    g.CaptureMouseNextFrame = 0;
    return true;
#endif
}

// A bool that holds another byte than 0 or 1 (from 1.60), and a decimal point that is no visible
// character (1.79 to 1.89.8).
bool BendSettingsLoaded(ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_SETTINGS_LOADED
    std::memset(&g.SettingsLoaded, 2, 1);
    return true;
#else
    (void)g;
    return false;
#endif
}
bool BendDecimalPoint(ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_LOCALE_DECIMAL_POINT
    g.PlatformLocaleDecimalPoint = 1;
    return true;
#else
    (void)g;
    return false;
#endif
}

// The temporary buffer's header where it is a vector (from 1.88).
bool BendTempBuffer(ImGuiContext& g)
{
#if QUMO_IMGUI_HAS_TEMP_BUFFER_VECTOR
    g.TempBuffer.Capacity = g.TempBuffer.Size - 1;
    return true;
#else
    (void)g;
    return false;
#endif
}
}  // namespace

TEST_F(HostContextCheckTest, RefusesAContextWhoseEndFieldsCircleTableOrAtlasAreOff)
{
    ImGuiContext& g = *context_;
    ImFontAtlas* atlas = g.IO.Fonts;
    ASSERT_GT(atlas->Fonts.Size, 0);
    ImFont* font = atlas->Fonts[0];
    ImFontConfig& source = const_cast<ImFontConfig&>(HostFontSource(0));
    struct Case
    {
        const char* field;
        std::function<bool()> bend;  // false where the release has no such field
    };
    const Case cases[] = {
        { "FramerateSecPerFrame", [&] { g.FramerateSecPerFrame[7] = -0.5f; return true; } },
        { "FramerateSecPerFrameIdx", [&] { g.FramerateSecPerFrameIdx = 1000; return true; } },
        // An accumulator that is no longer the ring's sum, as one read a field beside it would be.
        { "FramerateSecPerFrameAccum", [&] { g.FramerateSecPerFrameAccum += 1.0f; return true; } },
        { "TempBuffer", [&] { return BendTempBuffer(g); } },
        { "WantCaptureMouseNextFrame", [&] { return BendWantCaptureBeforeTheFirstFrame(g); } },
        { "CaptureMouseNextFrame", [&] { return BendCaptureBeforeTheFirstFrame(g); } },
        { "SettingsLoaded", [&] { return BendSettingsLoaded(g); } },
        { "PlatformLocaleDecimalPoint", [&] { return BendDecimalPoint(g); } },
        { "DrawListSharedData.", [&] {
              ImVec2* entry = CircleTableEntry(g);
              if (entry)
                  entry->x += 0.01f;
              return entry != nullptr;
          } },
        { "IO.Fonts", [&] { g.IO.Fonts = reinterpret_cast<ImFontAtlas*>(std::uintptr_t{ 0x1000 }); return true; } },  // unmapped
        { "IO.Fonts", [&] { g.IO.Fonts = reinterpret_cast<ImFontAtlas*>(reinterpret_cast<char*>(atlas) + 4); return true; } },
        { "Fonts.TexUvWhitePixel", [&] { atlas->TexUvWhitePixel.x = 1e-40f; return true; } },  // a small integer's bits
        { "Fonts.Fonts", [&] { atlas->Fonts.Capacity = atlas->Fonts.Size - 1; return true; } },
        { "Fonts.Fonts[i].", [&] { return BendFontScale(*font); } },
        { QUMO_TEST_FONT_SOURCES "[0].DstFont", [&] { source.DstFont = nullptr; return true; } },
        { QUMO_TEST_FONT_OWN_SOURCES, [&] { return BendFontSources(*font); } },
        { QUMO_TEST_FONT_SOURCES "[0]", [&] { source.FontDataSize = 0; return true; } },
        { QUMO_TEST_FONT_SOURCES "[0]", [&] { source.FontData = reinterpret_cast<void*>(std::uintptr_t{ 0x1000 }); return true; } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        BentFor<ImGuiContext> keep_context(g);
        BentFor<ImFontAtlas> keep_atlas(*atlas);
        BentFor<ImFont> keep_font(*font);
        BentFor<ImFontConfig> keep_source(source);
        if (!c.bend())
            continue;
        const char* mismatch = HostContextMismatch(context_);
        ASSERT_NE(mismatch, nullptr);
        EXPECT_EQ(std::string(mismatch).rfind(c.field, 0), 0u) << mismatch;
    }
    EXPECT_EQ(HostContextMismatch(context_), nullptr);  // all put back
}

// A host, or an earlier load of the module, may order its fonts otherwise than their configurations:
// the first configuration's font need not be the first font.
TEST_F(HostContextCheckTest, AcceptsFontsInAnyOrderThatAgreesWithTheirConfigurations)
{
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->AddFontDefault();
    HostRebuildFontAtlas();
    ASSERT_GE(atlas->Fonts.Size, 2);
    std::rotate(atlas->Fonts.Data, atlas->Fonts.Data + atlas->Fonts.Size - 1, atlas->Fonts.Data + atlas->Fonts.Size);
    EXPECT_EQ(HostContextMismatch(context_), nullptr);
    std::rotate(atlas->Fonts.Data, atlas->Fonts.Data + 1, atlas->Fonts.Data + atlas->Fonts.Size);
}

TEST_F(HostContextCheckTest, FrameCheckReadsTheWrittenDrawListsInTheHostsIndexSize)
{
    bool decided = false;
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::Begin("Host");
    ImGui::Text("host text");
    ImDrawList* list = ImGui::GetWindowDrawList();
    ASSERT_GT(list->IdxBuffer.Size, 0);
    EXPECT_EQ(HostFrameMismatch(context_, &decided), nullptr);
    EXPECT_TRUE(decided);
    {
        // Where a host of the other index size would have left its write pointer.
        BentFor<ImDrawList> keep(*list);
        const size_t other_size = sizeof(ImDrawIdx) == 2 ? 4 : 2;
        list->_IdxWritePtr = reinterpret_cast<ImDrawIdx*>(reinterpret_cast<char*>(list->IdxBuffer.Data) +
                                                          other_size * static_cast<size_t>(list->IdxBuffer.Size));
        EXPECT_STREQ(HostFrameMismatch(context_, &decided), "DrawList.IdxBuffer");
        EXPECT_TRUE(decided);
    }
    {
        const ImDrawIdx kept = list->IdxBuffer[0];
        list->IdxBuffer[0] = static_cast<ImDrawIdx>(list->VtxBuffer.Size);  // names no vertex
        EXPECT_STREQ(HostFrameMismatch(context_, &decided), "DrawList.IdxBuffer");
        list->IdxBuffer[0] = kept;
    }
    EXPECT_EQ(HostFrameMismatch(context_, &decided), nullptr);
    ImGui::End();
    RenderHeadlessFrame();

    // Last, since through 1.53 contexts share one atlas, which the fresh one's end empties.
    ImGuiContext* fresh = HostCreateImGuiContext();  // no frame yet: no draw list written
    EXPECT_EQ(HostFrameMismatch(fresh, &decided), nullptr);
    EXPECT_FALSE(decided);
    ImGui::GetIO().IniFilename = nullptr;
    HostDestroyImGuiContext(fresh);
    ImGui::SetCurrentContext(context_);
}

namespace
{
// A build alone writes its line as it is. The package's front module ends its own line with the
// line of the build that came closest to the host, which in a host of no release at all (these
// hosts' contexts are broken on purpose) may be a neighbour of this build's that stopped at the
// same test or later.
void ExpectRefusalLine(const std::string& text, const std::string& line)
{
    if (!TestsRunThroughTheFront())
    {
        EXPECT_EQ(text, line);
        return;
    }
    const std::string head = std::string("QUMO ") + QUMO_VERSION + " is built for Dear ImGui ";
    const std::string tail = line.substr(line.rfind("): QUMO stays inactive"));
    EXPECT_NE(text.find(head), std::string::npos) << text;
    ASSERT_GE(text.size(), tail.size()) << text;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}
}  // namespace

TEST(HostGuard, AModuleInAMisfitHostWritesOneLineAndDoesNothingElse)
{
    struct Case
    {
        const char* name;
        bool settings_file;
        bool earlier_log;  // a qumo.log of many lines already there
    };
    for (const Case& c : { Case{ "with mod.json", true, true }, Case{ "without mod.json", false, false } })
    {
        SCOPED_TRACE(c.name);
        HostDirectory directory;
        const std::string settings = "{\"opacity\": 12, \"websocket_port\": \"1\"}";
        if (c.settings_file)
            WriteFile(directory.file("mod.json"), settings);
        if (c.earlier_log)
            WriteFile(directory.file("qumo.log"), std::string(100000, 'x') + "\nan earlier line\n");
        const std::filesystem::path nanum = "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf";
        if (std::filesystem::exists(nanum))  // a font candidate a fitting module would add
            std::filesystem::copy_file(nanum, directory.file("NanumBarunGothic.ttf"));

        // The pause lets a worker, had one been started, report its refused connection.
        const HostRun run =
            directory.Run({ "misfit", "init", "frames=3", "fonts", "dump", "sleep=300", "uninit", "unload" });
        EXPECT_EQ(run.exit_code, 0) << run.err;
        const std::vector<std::string> fonts = LinesStartingWith(run.out, "font ");
        ASSERT_EQ(fonts.size(), 1u) << run.out;  // the host's own default font only
        EXPECT_EQ(fonts[0].rfind("font 0 ", 0), 0u) << fonts[0];
        EXPECT_EQ(run.out, "misfit\nModInit 0\nModRender 0\n" + fonts[0] + "\nwindow none\nModUnInit 0\nunloaded\n");
        const std::string line =
            std::string("QUMO ") + QUMO_VERSION + " is built for Dear ImGui " + ImGuiBuildDescription() +
            ", and the host's Dear ImGui context does not match it (IO.MouseDragThreshold): QUMO stays inactive";
        ExpectRefusalLine(run.err, line + "\n");
        // The same line with the date is all that qumo.log holds, whatever it held before.
        const std::string log = ReadFile(directory.file("qumo.log"));
        ASSERT_GE(log.size(), 20u) << log;
        EXPECT_TRUE(
            std::regex_match(log.substr(0, 20), std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ")))
            << log;
        ExpectRefusalLine(log.substr(20), TextFileBytes(line + "\n"));
        EXPECT_FALSE(std::filesystem::exists(directory.file("qumo.log.tmp")));
        EXPECT_EQ(std::filesystem::exists(directory.file("mod.json")), c.settings_file);
        if (c.settings_file)
        {
            EXPECT_EQ(ReadFile(directory.file("mod.json")), settings);
        }
    }
}

// A host whose context passes at ModInit and whose first frame does not (here a draw list with
// indices past its vertices, as a host of another ImDrawIdx shows it): the same one line, nothing
// drawn, no worker started, mod.json untouched, and the atlas handed back, so that the host goes
// on drawing after the unload.
TEST(HostGuard, AModuleRefusedAtTheFirstFrameDrawsAndStartsNothing)
{
    HostDirectory directory;
    const std::string settings = "{\"opacity\": 12, \"websocket_port\": \"1\"}";
    WriteFile(directory.file("mod.json"), settings);
    // The pause lets a worker, had one been started, report its refused connection.
    const HostRun run = directory.Run(
        { "misfit-frames", "init", "frames=3", "dump", "sleep=300", "uninit", "unload", "host-frames=3" });
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "misfit frames\nModInit 0\nModRender 0\nwindow none\nModUnInit 0\nunloaded\nhost frames 3\n");
    const std::string line =
        std::string("QUMO ") + QUMO_VERSION + " is built for Dear ImGui " + ImGuiBuildDescription() +
        ", and the host's Dear ImGui context does not match it (DrawList.IdxBuffer): QUMO stays inactive";
    ExpectRefusalLine(run.err, line + "\n");
    EXPECT_EQ(ReadFile(directory.file("mod.json")), settings);
    const std::string log = ReadFile(directory.file("qumo.log"));
    ASSERT_GE(log.size(), 20u) << log;
    ExpectRefusalLine(log.substr(20), TextFileBytes(line + "\n"));
}
