// The same picture on every Dear ImGui release: fixed tables drawn in a context of this build's
// release, described as the overlay window's rectangles (with colours) and glyphs (with code
// points), and compared with what the default build draws (the fixtures in
// tests/fixtures/picture, written by that build). Differences a release is known to draw are
// listed below with their reasons; nothing else may differ.
#include "harness/harness_input.h"
#include "harness/harness_inspect.h"
#include "harness_compat/context_internals.h"
#include "harness_compat/context_setup.h"
#include "host/overlay_fonts.h"
#include "settings/color_map.h"
#include "state/module_state.h"
#include "support/headless_context.h"
#include "support/module_state_reset.h"
#include "table/meter_table.h"
#include "view/overlay_window.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    int32_t columns;
    bool preferences_open;
};

void PrintTo(const Scene& scene, std::ostream* out)
{
    *out << scene.name;
}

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
                      "Job Name DPS D% Damage Swing Miss D.CRIT Death Limit Break YOU Alice Zone: The Grand Arena" +
                      KoreanName;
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

// A description read back: the window's size, how wide it measures a text, and its quads.
struct Item
{
    bool glyph = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    unsigned int code = 0;
    std::string color;
    std::string text;  // the line itself, for reports
};

struct Picture
{
    std::string window;
    float measure = 0;
    std::vector<Item> items;

    static Picture Parse(const std::vector<std::string>& lines)
    {
        Picture picture;
        for (const std::string& line : lines)
        {
            std::istringstream in(line);
            std::string kind;
            in >> kind;
            if (kind == "window")
                picture.window = line;
            else if (kind == "measure")
                in >> picture.measure;
            else
            {
                Item item;
                item.glyph = kind == "glyph";
                item.text = line;
                in >> item.x0 >> item.y0 >> item.x1 >> item.y1;
                if (item.glyph)
                {
                    std::string code;
                    in >> code;
                    item.code = static_cast<unsigned int>(std::stoul(code.substr(2), nullptr, 16));
                }
                in >> item.color;
                picture.items.push_back(item);
            }
        }
        return picture;
    }
};

// What the comparison knows of a picture: where its bands begin, each found from what our own
// drawing puts there, so that a library widget of another height moves a band as a whole.
struct Bands
{
    float title_end = 0;   // top of the window background: the title bar lies above
    float header_top = 0;  // top of the header's first glyph ("J" of Job)
    float rows_top = 0;    // top of the first bar (the highest value fills its whole row)
    float rows_end = 0;    // bottom of the last row's outline shadow
};

bool FindBands(const Picture& picture, size_t row_count, Bands* bands)
{
    bool background = false, header = false, rows = false;
    for (const Item& item : picture.items)
    {
        if (!background && !item.glyph && item.color.compare(0, 6, "333333") == 0)
        {
            bands->title_end = item.y0;
            background = true;
        }
        if (!rows && !item.glyph && item.color.compare(0, 6, "FF5722") == 0)
        {
            bands->rows_top = item.y0;
            rows = true;
        }
    }
    // The header's "J" is the last one drawn above the rows (the title's and zone's come first).
    for (const Item& item : picture.items)
        if (item.glyph && item.code == 'J' && (!rows || item.y1 <= bands->rows_top))
        {
            bands->header_top = item.y0;
            header = true;
        }
    bands->rows_end = bands->rows_top + 20.0f * static_cast<float>(row_count) + 1.0f;
    return background && header && rows;
}

// A one-pixel line across the window that our row outlines cannot be: the library's separator.
bool IsSeparator(const Item& item)
{
    const float margin = 4.0f;
    return !item.glyph && item.y1 - item.y0 <= 1.0f && item.x1 - item.x0 >= 280.0f &&
           !(item.x0 >= margin && item.x0 <= margin + 1.5f);
}

bool IsVerticalLine(const Item& item)
{
    return !item.glyph && item.x1 - item.x0 <= 1.0f && item.y1 - item.y0 >= 10.0f;
}

// The header's column dividers: the vertical lines of the legacy columns, which run down to the
// header's end (the Name button's outline ends higher).
std::vector<float> ColumnDividers(const std::vector<const Item*>& header)
{
    float bottom = -1e9f;
    for (const Item* item : header)
        if (IsVerticalLine(*item))
            bottom = std::max(bottom, item->y1);
    std::vector<float> dividers;
    for (const Item* item : header)
        if (IsVerticalLine(*item) && item->y1 >= bottom - 0.5f)
            dividers.push_back(item->x0);
    std::sort(dividers.begin(), dividers.end());
    return dividers;
}

// The column a glyph starts in. A cell's box begins one margin (the style's inner item spacing)
// right of its column's divider and is as wide as the column, so a glyph belongs to the last
// column whose box it starts in (a glyph cut at the box's right edge may reach past the next one).
int ColumnOf(const Item& item, const std::vector<float>& dividers)
{
    const float margin = ImGui::GetStyle().ItemInnerSpacing.x;
    int column = 0;
    for (float divider : dividers)
        column += item.x0 + 1.0f - margin >= divider ? 1 : 0;
    return column;
}

std::string CodePoints(const std::vector<const Item*>& glyphs)
{
    std::string text;
    char code[12];
    for (const Item* glyph : glyphs)
    {
        std::snprintf(code, sizeof(code), " U+%04X", glyph->code);
        text += code;
    }
    return text;
}

// Outlines are stroked 0.49 px inside their edges from 1.53 on and 0.5 px before: positions may
// differ by that hundredth of a pixel.
bool Near(float a, float b, float tolerance)
{
    return std::fabs(a - b) <= tolerance + 0.015f;
}

// A glyph of another size than the default build's for the same code point comes from another
// font source, and a glyph of the merged Korean font is placed by each release its own way: such
// glyphs are compared by the cell they lie in, not by position.
bool PlacedByItsFont(const Item& expected, const Item& actual)
{
    const bool same_size = Near(expected.x1 - expected.x0, actual.x1 - actual.x0, 0.5f) &&
                           Near(expected.y1 - expected.y0, actual.y1 - actual.y0, 0.5f);
    return expected.code >= 0x1100 || !same_size;
}

// The differences from the default build's picture that none of these release differences explain:
// - The title bar is laid out by each release (collapse arrow, padding, height): only its text is
//   compared, as a sequence of code points.
// - Above the table the library draws its own widgets (the zone line, the Preferences node, the
//   Mode button, the slider, the port field): each release sizes and places them itself, so only
//   the sequence of code points drawn there is compared. Glyphs that reach past the window's right
//   edge are left out: newer releases keep such glyphs for the scissor to cut, older ones drop them.
// - Separators span the window in older releases and the work area in newer ones, and the space
//   around them differs, which moves the header and the rows down as a whole: each band is compared
//   from its own top, and separators only by count.
// - The header's glyphs and its column dividers must lie where the default build has them
//   (dividers by x only: their height is the library's); the Name button's frame is the library's.
// - The rows (outlines, bars, cell texts and shadows) must be identical, except that a release that
//   measures text narrower or wider (through 1.64, one pixel narrower) moves centred and
//   right-aligned cell texts by that much, and that glyphs of a merged font are placed and scaled
//   by each release its own way: the Korean name's glyphs have offsets rounded to whole pixels and
//   lie one pixel lower through 1.76, and have quarter-pixel advances from 1.91; through 1.53 the
//   glyphs of a merged font replace the base font's for the code points both have (the Korean set
//   includes Basic Latin), so Latin text too is drawn with the Korean font's glyphs. Such glyphs
//   must still be the same code points, in the same colours, in the same row and column (a header
//   glyph in the same column).
// - The style colours the table uses (text, border, border shadow) are set by the test as the
//   default build has them: the host owns the style, and each release has its own defaults.
std::vector<std::string> UnexplainedDifferences(const Picture& expected, const Picture& actual)
{
    std::vector<std::string> differences;
    const size_t row_count = MeterTable.rows.size();
    Bands e, a;
    if (!FindBands(expected, row_count, &e) || !FindBands(actual, row_count, &a))
        return { "the window background, the header or the first bar is missing" };
    if (expected.window != actual.window)
        differences.push_back("window: " + actual.window + " instead of " + expected.window);
    const float text_shift = std::fabs(expected.measure - actual.measure);

    auto band = [](const Picture& picture, float from, float to) {
        std::vector<const Item*> items;
        for (const Item& item : picture.items)
            if (item.y0 >= from - 0.01f && item.y0 < to - 0.01f)
                items.push_back(&item);
        return items;
    };
    auto glyphs_of = [](const std::vector<const Item*>& items, float right_edge) {
        std::vector<const Item*> glyphs;
        for (const Item* item : items)
            if (item->glyph && item->x1 <= right_edge)
                glyphs.push_back(item);
        return glyphs;
    };
    const float window_width = 300.0f;

    // The window background below the title bar: its colour and extent.
    const auto background = [](const Picture& picture) {
        for (const Item& item : picture.items)
            if (!item.glyph && item.color.compare(0, 6, "333333") == 0)
                return item.color + " " + std::to_string(item.x0) + " " + std::to_string(item.x1) + " " +
                       std::to_string(item.y1);
        return std::string();
    };
    if (background(expected) != background(actual))
        differences.push_back("window background: " + background(actual) + " instead of " + background(expected));

    // Title bar and the widgets above the table: the code points drawn, in order.
    const auto texts_match = [&](const char* what, float e_from, float e_to, float a_from, float a_to) {
        const std::string want = CodePoints(glyphs_of(band(expected, e_from, e_to), window_width));
        const std::string got = CodePoints(glyphs_of(band(actual, a_from, a_to), window_width));
        if (want != got)
            differences.push_back(std::string(what) + " shows" + got + " instead of" + want);
    };
    texts_match("the title bar", -1e9f, e.title_end, -1e9f, a.title_end);
    texts_match("the window above the table", e.title_end, e.header_top - 2.0f, a.title_end, a.header_top - 2.0f);

    // The header's column dividers of the default build: the cells' left edges.
    const std::vector<float> dividers = ColumnDividers(band(expected, e.header_top - 2.0f, e.rows_top));

    // The header: glyphs where the default build has them, from the header's top; dividers by x.
    {
        const auto want = band(expected, e.header_top - 2.0f, e.rows_top);
        const auto got = band(actual, a.header_top - 2.0f, a.rows_top);
        const auto want_glyphs = glyphs_of(want, window_width), got_glyphs = glyphs_of(got, window_width);
        const bool other_font =
            !want_glyphs.empty() && !got_glyphs.empty() && PlacedByItsFont(*want_glyphs[0], *got_glyphs[0]);
        if (other_font)
        {
            // Titles drawn with another font's wider glyphs are cut earlier at their column's
            // edge: per column, one picture's title must begin the other's.
            std::map<int, std::string> want_titles, got_titles;
            for (const Item* glyph : want_glyphs)
                want_titles[ColumnOf(*glyph, dividers)] += CodePoints({ glyph });
            for (const Item* glyph : got_glyphs)
                got_titles[ColumnOf(*glyph, dividers)] += CodePoints({ glyph });
            for (const auto& [column, title] : want_titles)
            {
                const std::string& other = got_titles[column];
                const bool prefix =
                    title.compare(0, other.size(), other) == 0 || other.compare(0, title.size(), title) == 0;
                if (other.empty() || !prefix)
                    differences.push_back("header column " + std::to_string(column) + " shows" + other + " instead of" +
                                          title);
            }
        }
        else if (CodePoints(want_glyphs) != CodePoints(got_glyphs))
            differences.push_back("the header shows" + CodePoints(got_glyphs) + " instead of" +
                                  CodePoints(want_glyphs));
        else
            for (size_t i = 0; i < want_glyphs.size(); ++i)
            {
                const Item& w = *want_glyphs[i];
                const Item& g = *got_glyphs[i];
                const bool same = PlacedByItsFont(w, g) ? ColumnOf(w, dividers) == ColumnOf(g, dividers)
                                                        : Near(w.x0, g.x0, text_shift) &&
                                                              Near(w.y0 - e.header_top, g.y0 - a.header_top, 0.0f);
                if (!same)
                    differences.push_back("header glyph " + g.text + " instead of " + w.text);
            }
        if (ColumnDividers(got) != dividers)
            differences.push_back("the header's column dividers lie elsewhere");
    }

    // The rows: every outline, bar and cell text, from the first bar's top.
    {
        const auto want = band(expected, e.rows_top, e.rows_end);
        const auto got = band(actual, a.rows_top, a.rows_end);
        std::vector<const Item*> want_own, got_own;
        for (const Item* item : want)
            if (!IsSeparator(*item))
                want_own.push_back(item);
        for (const Item* item : got)
            if (!IsSeparator(*item))
                got_own.push_back(item);
        // The cells a glyph may belong to: its row, and every shown column whose text box (shadow
        // included) holds its left edge. The boxes come from the table's own widths; with nine
        // columns in a narrow window they overlap.
        const float margin = ImGui::GetStyle().ItemInnerSpacing.x;
        const auto cells_of = [&](const Item& item, float rows_top) {
            const int row = static_cast<int>(((item.y0 + item.y1) * 0.5f - rows_top) / 20.0f);
            unsigned int columns = 0;
            int x = 0;
            for (int d = 0; d < column_max; ++d)
            {
                const float left = static_cast<float>(x) + margin,
                            right = left + static_cast<float>(MeterTable.columns[d].width) + 1.0f;
                if (item.x0 >= left - 0.5f && item.x0 <= right + 0.5f)
                    columns |= 1u << d;
                x += MeterTable.columns[d].width;
            }
            return std::make_pair(row, columns);
        };
        const auto same_cell = [&](const Item& w, const Item& g) {
            const auto want_cell = cells_of(w, e.rows_top), got_cell = cells_of(g, a.rows_top);
            return want_cell.first == got_cell.first && (want_cell.second & got_cell.second) != 0;
        };
        if (want_own.size() != got_own.size())
            differences.push_back("the rows have " + std::to_string(got_own.size()) + " quads instead of " +
                                  std::to_string(want_own.size()));
        for (size_t i = 0; i < want_own.size() && i < got_own.size(); ++i)
        {
            const Item& w = *want_own[i];
            const Item& g = *got_own[i];
            const float x_tolerance = w.glyph ? text_shift : 0.0f;
            const bool merged_glyph = w.glyph && g.glyph && PlacedByItsFont(w, g);
            // A glyph cut by its cell's edge has cut texture corners and cannot be named: where
            // another font's glyph is wider, it is compared by its cell alone.
            const bool cut = g.glyph && g.code == 0 && merged_glyph;
            const bool same = w.glyph == g.glyph && (w.code == g.code || cut) && w.color == g.color &&
                              (merged_glyph ? same_cell(w, g)
                                            : Near(w.x0, g.x0, x_tolerance) && Near(w.x1, g.x1, x_tolerance) &&
                                                  Near(w.y0 - e.rows_top, g.y0 - a.rows_top, 0.0f) &&
                                                  Near(w.y1 - e.rows_top, g.y1 - a.rows_top, 0.0f));
            if (!same)
                differences.push_back("row quad " + g.text + " instead of " + w.text);
        }
    }
    return differences;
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
        // The colours the table is drawn in, as the default build's style has them: the host owns
        // the style, and each release has default colours of its own.
        ImGuiStyle& style = ImGui::GetStyle();
        style.Colors[ImGuiCol_Text] = ImVec4(1.00f, 1.00f, 1.00f, 1.00f);
        style.Colors[ImGuiCol_Border] = ImVec4(0.43f, 0.43f, 0.50f, 0.50f);
        style.Colors[ImGuiCol_BorderShadow] = ImVec4(0.00f, 0.00f, 0.00f, 0.00f);
        // Korean glyphs from the Nanum font, found where the executable's directory would be.
        AddOverlayFonts(L"/nonexistent-windows", QUMO_NANUM_DIR L"/executable");
        HostBuildFontAtlas();

        ResetModuleState();
        opacity = 50;
        column_max = GetParam().columns;
        ZoneName = "Zone: The Grand Arena";
        MeterTable.rows = { Row("Pld", "YOU", "1250.5", "40%"), Row("Whm", KoreanName, "800", "30%"),
                            Row("Blm", "Alice", "625", "20%"), Row("", "Limit Break", "0", "0%") };
        MeterTable.maximum = 1250.5f;
    }

    void TearDown() override
    {
        HostDestroyImGuiContext(context_);
        ResetModuleState();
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
        // How wide this release measures a cell text: where it differs, aligned texts move.
        std::snprintf(line, sizeof(line), "measure %g", Rounded(ImGui::CalcTextSize("1250.5").x));
        lines.push_back(line);
        for (const HostRect& rect : HostWindowRects(OverlayWindowTitle))
        {
            const float x0 = Rounded(rect.min.x - window.pos.x), y0 = Rounded(rect.min.y - window.pos.y);
            const float x1 = Rounded(rect.max.x - window.pos.x), y1 = Rounded(rect.max.y - window.pos.y);
            if (!rect.textured)
            {
                std::snprintf(line, sizeof(line), "rect %g %g %g %g %s", x0, y0, x1, y1,
                              HostColorText(rect.color).c_str());
            }
            else
            {
                const auto glyph = glyph_of_uv.find({ rect.uv_min.x, rect.uv_min.y, rect.uv_max.x, rect.uv_max.y });
                const unsigned int c = glyph == glyph_of_uv.end() ? 0 : glyph->second;
                std::snprintf(line, sizeof(line), "glyph %g %g %g %g U+%04X %s", x0, y0, x1, y1, c,
                              HostColorText(rect.color).c_str());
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
    {
        ASSERT_TRUE(HostClickText(OverlayWindowTitle, "Preferences", [this] { Frame(); }));
    }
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
    const std::vector<std::string> expected =
        ReadLines(std::string(QUMO_FIXTURES_DIR "/picture/") + GetParam().name + ".txt");
    ASSERT_FALSE(expected.empty()) << "no fixture; this build drew " << written;
    const std::vector<std::string> differences =
        UnexplainedDifferences(Picture::Parse(expected), Picture::Parse(actual));
    std::string report;
    for (size_t i = 0; i < differences.size() && i < 40; ++i)
        report += differences[i] + "\n";
    if (!differences.empty())
        ADD_FAILURE() << differences.size()
                      << " differences from the default build's picture that no release difference explains; "
                      << "this build drew " << written << ":\n"
                      << report;
}

INSTANTIATE_TEST_SUITE_P(Tables, SamePictureTest,
                         ::testing::Values(Scene{ "three_columns_preferences_open", 3, true },
                                           Scene{ "nine_columns_preferences_closed", 9, false }),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });
}  // namespace
