// The cell texts drawn straight into the draw list must give exactly the vertices, indices and
// commands of Dear ImGui's own clipped-text drawing (shadow pushed in its colour, then the text),
// wherever the cell lies: positions are chosen against the powers of two where the spacing of
// floats doubles, in the default font and in a TrueType font with a merged Korean font.
#include "view/cell_text.h"

#include "harness_compat/context_setup.h"
#include "harness_compat/draw_record.h"
#include "harness_compat/text_scale.h"
#include "imgui_compat/drawing.h"
#include "imgui_compat/fonts.h"
#include "support/headless_context.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{
const ImVec4 SmallWindow(50.0f, 40.0f, 300.0f, 200.0f);     // x, y, width, height
const ImVec4 Window300(300.0f, 300.0f, 400.0f, 200.0f);     // x from 300 to 700, across 512
// Floats are 1/65536 apart just below 256 and 1/32768 apart from there to 512, so a sum can round
// differently on either side of the line.
const ImVec4 Window200(200.0f, 300.0f, 400.0f, 200.0f);     // across 256
const ImVec4 Window900(900.0f, 300.0f, 300.0f, 200.0f);     // across 1024
const ImVec4 NarrowWindow(300.0f, 300.0f, 200.0f, 100.0f);  // x to 500, y to 400

// The cases fill this by position, so the order of the members is part of the table below. The
// defaults at the end let a case stop after `draws`, or after the last member it changes.
struct CellCase
{
    const char* name;
    std::string text;
    float x, y, width, height;  // the box's corner from the window's, and its size
    float align_x;
    bool draws;  // guards the case itself: it must reach the draw list when it should
    ImVec4 window = SmallWindow;
    bool true_type = false;       // DejaVu Sans with the Korean font merged, glyphs at fractional offsets
    ImU32 shadow = 0, color = 0;  // 0: the module's own colours
    bool near_index_limit = false;
    bool atlas_grows = false;  // large new text drawn first: from 1.92 the atlas grows in the frame
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const CellCase& cell, std::ostream* out)
{
    *out << cell.name;
}

// A fresh window's draw list holding only what draw() emitted, and the whole frame's draw data.
struct DrawnBuffers
{
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    std::vector<unsigned> element_counts;
    std::string frame;
    ImVec2 atlas_before, atlas_after;
};

class CellTextTest : public ::testing::TestWithParam<CellCase>
{
protected:
    // Draws the case in a context of its own.
    template <typename Draw>
    DrawnBuffers Drawn(Draw draw)
    {
        const CellCase& cell = GetParam();
        // A new context per drawing keeps the window and style state of the first out of the
        // second.
        ImGuiContext* context = HostCreateImGuiContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        // No imgui.ini is read or written, so a saved window position cannot move the cell.
        io.IniFilename = nullptr;
        if (cell.true_type)
        {
            // The second call merges its glyphs into the font added just before it, so DejaVu Sans
            // must come first.
            AddFontFileToAtlas(io.Fonts, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 15.0f, false, nullptr);
            AddFontFileToAtlas(io.Fonts, "/usr/share/fonts/truetype/nanum/NanumBarunGothic.ttf", 15.0f, true,
                               KoreanGlyphRanges(io.Fonts));
        }
        HostBuildFontAtlas();
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(cell.window.x, cell.window.y));
        ImGui::SetNextWindowSize(ImVec2(cell.window.z, cell.window.w));
        ImGui::Begin("cell", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar);
        DrawnBuffers drawn;
        if (cell.atlas_grows)
        {
            // The size is read before any large glyph is drawn. The scale of 5 stays on through
            // draw(), so the cell text is drawn large as well.
            drawn.atlas_before = AtlasTextureSize();
            HostBeginTextScale(5.0f);
            ImGui::TextUnformatted("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
        }
        // For the index limit case, if the current index stood at 0, quads would be added while i
        // + 4 is at most 65536 - 100 = 65436, which leaves 100 indices free.
        ImDrawList* list = ImGui::GetWindowDrawList();
        // Quads up to 100 vertices short of the last 16-bit index: fewer than a text call reserves.
        if (cell.near_index_limit)
            for (unsigned int i = list->_VtxCurrentIdx; i + 4 <= (1u << 16) - 100; i += 4)
                list->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), IM_COL32(255, 0, 0, 255));
        const int vtx_before = list->VtxBuffer.Size, idx_before = list->IdxBuffer.Size,
                  cmd_before = list->CmdBuffer.Size;
        const unsigned elements_before = list->CmdBuffer.back().ElemCount;
        // The module's colours: black times the style's alpha, and the text colour.
        CellTextColors colors{ ImGui::ColorConvertFloat4ToU32(ImVec4(0.0f, 0.0f, 0.0f, ImGui::GetStyle().Alpha)),
                               ImGui::GetColorU32(ImGuiCol_Text) };
        // One non-zero colour is enough to replace both: TransparentShadow has a shadow of 0 and
        // still keeps it, because its text colour is white.
        if (cell.shadow != 0 || cell.color != 0)
            colors = { cell.shadow, cell.color };
        // Boxes are given from the window's corner: At1023 lies at x = 900 + 123 = 1023, and
        // Centred at 50 + 4 = 54.
        draw(ImVec2(cell.window.x + cell.x, cell.window.y + cell.y), colors);
        // Data is read only after draw(), since growth can move the buffer, and the vertices are
        // copied because the list goes away with the context.
        drawn.vertices.assign(list->VtxBuffer.Data + vtx_before, list->VtxBuffer.Data + list->VtxBuffer.Size);
        // Rebased to the first vertex that draw() added: with 40 vertices before it, indices 40,
        // 41, 42 become 0, 1, 2.
        for (int i = idx_before; i < list->IdxBuffer.Size; ++i)
            drawn.indices.push_back(static_cast<ImDrawIdx>(list->IdxBuffer[i] - vtx_before));
        // draw() can extend the command that was open before it, so only the growth counts here.
        // For Centred, three letters drawn as shadow and as text make 6 quads of 6 indices, 36 in
        // all.
        drawn.element_counts.push_back(list->CmdBuffer[cmd_before - 1].ElemCount - elements_before);
        for (int i = cmd_before; i < list->CmdBuffer.Size; ++i)
            drawn.element_counts.push_back(list->CmdBuffer[i].ElemCount);
        if (cell.atlas_grows)
        {
            HostEndTextScale();
            drawn.atlas_after = AtlasTextureSize();
        }
        ImGui::End();
        RenderHeadlessFrame();
        // The draw data exists only after the frame is rendered and belongs to the context, so the
        // bytes are taken between the two calls.
        drawn.frame = FrameDrawBytes();
        DestroyHeadlessContext(context);
        return drawn;
    }
};

TEST_P(CellTextTest, GivesTheVerticesOfTheLibrarysClippedText)
{
    const CellCase& cell = GetParam();
    const char* begin = cell.text.data();
    const char* end = begin + cell.text.size();
    const ImVec2 align(cell.align_x, 0.5f);

    const DrawnBuffers library = Drawn([&](const ImVec2& p, const CellTextColors& colors) {
        // The shadow goes in first so that the text lies over it. Both corners of its box move by
        // one pixel, so its clipping moves too: Centred has x 54 to 84 for the text and 55 to 85
        // for the shadow.
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(colors.shadow));
        RenderTextClippedInBox(ImVec2(p.x + 1, p.y + 1), ImVec2(p.x + cell.width + 1, p.y + cell.height + 1), begin,
                               end, align);
        ImGui::PopStyleColor(1);
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(colors.text));
        RenderTextClippedInBox(p, ImVec2(p.x + cell.width, p.y + cell.height), begin, end, align);
        ImGui::PopStyleColor(1);
    });
    const DrawnBuffers direct = Drawn([&](const ImVec2& p, const CellTextColors& colors) {
        // One call covers shadow and text. The text is measured inside the callback because the
        // font and scale of this frame's context must be current.
        DrawCellText(p, cell.width, cell.height, begin, MeasureCellText(begin, end), align, colors);
    });

    // Stops here on a mismatch, because the comparison below reads the library's byte count from
    // both vectors.
    ASSERT_EQ(direct.vertices.size(), library.vertices.size());
    if (!library.vertices.empty())
    {
        // Compared as bytes, so position, texture coordinates and colour must agree to the last
        // bit; a tolerance would hide a different rounding near a power of two.
        EXPECT_EQ(0, std::memcmp(direct.vertices.data(), library.vertices.data(),
                                 library.vertices.size() * sizeof(ImDrawVert)));
    }
    EXPECT_EQ(direct.indices, library.indices);
    EXPECT_EQ(direct.element_counts, library.element_counts);
    EXPECT_EQ(direct.frame, library.frame);
    // Two empty results would agree with each other, so each case also states whether vertices are
    // expected: NegativeWidth, with a width of -38, must give none.
    EXPECT_EQ(cell.draws, !library.vertices.empty());
    // Where the atlas does not grow with glyphs its size proves nothing, so the check is left out.
    // Areas are compared because growth may change only one side.
    if (cell.atlas_grows && AtlasGrowsWithGlyphs())
    {
        EXPECT_GT(direct.atlas_after.x * direct.atlas_after.y, direct.atlas_before.x * direct.atlas_before.y);
    }
}

// Three three-byte sequences and six ASCII characters: 15 bytes for 9 characters, so lengths in
// bytes and in characters differ.
const std::string Korean = "\xEC\x95\x84\xEB\xA6\xAC\xEC\x8A\xA4 Alice";

// The name function's results become parts of test names, so they must be unique and hold only
// letters, digits and underscores. At510 starts at 300 + 210 = 510, two pixels short of 512, and
// TrueTypeJustBelow512Vertically has a box from y 500.5 to 520.5. CrossesTheWindowsRightClip has a
// box from x 436 to 586 in a window that ends at 500. Both transparent cases still expect
// vertices, since the other of the two passes is visible.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellTextTest,
    ::testing::Values(
        CellCase{ "Centred", "PLD", 4, 30, 30, 20, 0.5f, true },
        CellCase{ "Left", "Combatant 12", 34, 30, 212, 20, 0.0f, true },
        CellCase{ "RightAlignedReachesTheEdge", "4556.25", 246, 30, 50, 20, 1.0f, true },
        CellCase{ "CutAtTheRightEdge", "A name far too long for its column", 34, 30, 60, 20, 0.0f, true },
        CellCase{ "WiderThanACentredBox", "WWWWWWWW", 4, 30, 20, 20, 0.5f, true },
        CellCase{ "NegativeWidth", "Alice", 34, 30, -38, 20, 0.0f, false },
        CellCase{ "CutAtDoubleHash", "Bob##hidden", 34, 30, 100, 20, 1.0f, true },
        CellCase{ "OnlyAnIdentifier", "##hidden", 34, 30, 100, 20, 0.0f, false },
        CellCase{ "Empty", "", 34, 30, 100, 20, 0.0f, false },
        CellCase{ "Blanks", "   ", 34, 30, 100, 20, 0.0f, false },
        CellCase{ "Korean", Korean, 34, 30, 200, 20, 0.0f, true },
        CellCase{ "MalformedUtf8", "A\xC3(\xFF\xE2\x82z", 34, 30, 200, 20, 0.0f, true },
        CellCase{ "LineBreak", "two\nlines", 34, 30, 200, 20, 0.0f, true },
        CellCase{ "BelowTheWindow", "PLD", 4, 190, 30, 20, 0.5f, true },
        CellCase{ "PartlyLeftOfTheWindow", "Combatant", -40, 30, 100, 20, 0.0f, true },
        CellCase{ "FractionalPosition", "4556.25", 246.5f, 30.25f, 50, 20, 1.0f, true },
        CellCase{ "LowerThanTheText", "PLD", 4, 30, 30, 6, 0.5f, true },
        CellCase{ "Long", std::string(300, 'x'), 4, 30, 280, 20, 0.0f, true },
        // Across and just below the powers of two, on whole, half and arbitrary pixels.
        CellCase{ "MiddleOfABinade", "Combatant 12", 20, 20, 150, 20, 0.0f, true, Window300 },
        CellCase{ "RightAlignedInTheBinade", "4556.25", 80, 30, 120, 20, 1.0f, true, Window300 },
        CellCase{ "FractionalPositionInTheBinade", "4556.25", 30.5f, 30.25f, 97.3f, 20, 1.0f, true, Window300 },
        CellCase{ "CutByItsBoxInTheBinade", "A name too long", 30, 30, 60, 20, 0.0f, true, Window300 },
        CellCase{ "LowerThanTheTextInTheBinade", "PLD", 30, 30, 30, 6, 0.5f, true, Window300 },
        CellCase{ "TwoLinesInTheBinade", "two\nlines", 30, 30, 100, 20, 0.0f, true, Window300 },
        CellCase{ "BlanksInTheBinade", "   ", 30, 30, 100, 20, 0.0f, false, Window300 },
        CellCase{ "EmptyInTheBinade", "", 30, 30, 100, 20, 0.0f, false, Window300 },
        CellCase{ "OnlyAnIdentifierInTheBinade", "##hidden", 30, 30, 100, 20, 0.0f, false, Window300 },
        CellCase{ "HalfPixelJustBelow256", "Combatant 12", 55.5f, 30, 150, 20, 0.0f, true, Window200 },
        CellCase{ "At510", "Combatant 12", 210, 30, 150, 20, 0.0f, true, Window300 },
        CellCase{ "At1023", "Combatant 12", 123, 30, 150, 20, 0.0f, true, Window900 },
        CellCase{ "At1024", "Combatant 12", 124, 30, 150, 20, 0.0f, true, Window900 },
        CellCase{ "Past1024", "Combatant 12", 140, 30, 150, 20, 0.0f, true, Window900 },
        CellCase{ "OffTheGridInABinade", "Combatant 12", 30.3f, 30.7f, 150.1f, 20, 0.0f, true, Window300 },
        CellCase{ "OffTheGridJustBelow256", "Combatant 12", 55.3f, 30, 150, 20, 0.0f, true, Window200 },
        CellCase{ "CrossesTheWindowsRightClip", "Combatant far too wide", 136, 30, 150, 20, 0.0f, true, NarrowWindow },
        CellCase{ "CrossesTheWindowsBottomClip", "Combatant 12", 20, 84, 150, 20, 0.0f, true, NarrowWindow },
        CellCase{ "TransparentText", "PLD", 30, 30, 30, 20, 0.5f, true, Window300, false, IM_COL32(0, 0, 0, 255),
                  IM_COL32(255, 255, 255, 0) },
        CellCase{ "TransparentShadow", "PLD", 30, 30, 30, 20, 0.5f, true, Window300, false, IM_COL32(0, 0, 0, 0),
                  IM_COL32(255, 255, 255, 255) },
        CellCase{ "WhiteShadowTintedText", "PLD", 30, 30, 30, 20, 0.5f, true, Window300, false,
                  IM_COL32(255, 255, 255, 255), IM_COL32(255, 200, 0, 255) },
        CellCase{ "NearThe16BitIndexLimit", "A                                   B", 20, 20, 150, 20, 0.0f, true,
                  Window300, false, 0, 0, true },
        CellCase{ "TrueTypeMiddleOfABinade", "Combatant 12", 20, 20, 150, 20, 0.0f, true, Window300, true },
        CellCase{ "TrueTypeKorean", Korean, 20, 30, 150, 20, 0.0f, true, Window300, true },
        CellCase{ "TrueTypeCutByItsBox", "A name too long", 30.5f, 30.5f, 60, 20, 0.0f, true, Window300, true },
        CellCase{ "TrueTypeAt511", "Combatant 12", 211.5f, 30, 150, 20, 0.0f, true, Window300, true },
        CellCase{ "TrueTypeJustBelow256", "Combatant 12", 50.3f, 30, 150, 20, 0.0f, true, Window200, true },
        CellCase{ "TrueTypeCrossesTheWindowsRightClip", "Combatant far too wide", 136, 30, 150, 20, 0.0f, true,
                  NarrowWindow, true },
        CellCase{ "TrueTypeJustBelow512Vertically", "Combatant 12", 20, 50.5f, 150, 20, 0.0f, true,
                  ImVec4(300.0f, 450.0f, 300.0f, 200.0f), true },
        CellCase{ "AtlasGrowsFirst", "Large new text", 20, 20, 300, 100, 0.0f, true, Window300, false, 0, 0, false,
                  true }),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });
}  // namespace
