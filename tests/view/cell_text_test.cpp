// The cell texts drawn straight into the draw list must give exactly the vertices, indices and
// commands of Dear ImGui's own clipped-text drawing (shadow pushed black, then the text).
#include "view/cell_text.h"

#include "imgui_compat/drawing.h"
#include "harness_compat/context_setup.h"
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
struct CellCase
{
    const char* name;
    std::string text;
    float       x, y, width, height;
    float       align_x;
    bool        draws;  // guards the case itself: it must reach the draw list when it should
};

void PrintTo(const CellCase& cell, std::ostream* out)
{
    *out << cell.name;
}

// A fresh window's draw list holding only what draw() emitted.
struct DrawnBuffers
{
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx>  indices;
    std::vector<unsigned>   element_counts;
};

class CellTextTest : public ::testing::TestWithParam<CellCase>
{
protected:
    void SetUp() override
    {
        context_ = CreateHeadlessContext(800.0f, 600.0f);
    }
    void TearDown() override { DestroyHeadlessContext(context_); }

    template <typename Draw>
    DrawnBuffers Drawn(const char* window, Draw draw)
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(50.0f, 40.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
        ImGui::Begin(window);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int vtx_before = list->VtxBuffer.Size, idx_before = list->IdxBuffer.Size, cmd_before = list->CmdBuffer.Size;
        const unsigned elements_before = list->CmdBuffer.back().ElemCount;
        draw();
        DrawnBuffers drawn;
        drawn.vertices.assign(list->VtxBuffer.Data + vtx_before, list->VtxBuffer.Data + list->VtxBuffer.Size);
        for (int i = idx_before; i < list->IdxBuffer.Size; ++i)
            drawn.indices.push_back(static_cast<ImDrawIdx>(list->IdxBuffer[i] - vtx_before));
        drawn.element_counts.push_back(list->CmdBuffer[cmd_before - 1].ElemCount - elements_before);
        for (int i = cmd_before; i < list->CmdBuffer.Size; ++i)
            drawn.element_counts.push_back(list->CmdBuffer[i].ElemCount);
        ImGui::End();
        HostEndFrame();
        return drawn;
    }

    ImGuiContext* context_ = nullptr;
};

TEST_P(CellTextTest, GivesTheVerticesOfTheLibrarysClippedText)
{
    const CellCase& cell = GetParam();
    const char* begin = cell.text.data();
    const char* end = begin + cell.text.size();
    const ImVec2 align(cell.align_x, 0.5f);
    const auto corner = [&] { return ImVec2(ImGui::GetWindowPos().x + cell.x, ImGui::GetWindowPos().y + cell.y); };

    const DrawnBuffers library = Drawn("library", [&] {
        const ImVec2 p = corner();
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.0f, 0.0f, 0.0f, 1.0f));
        RenderTextClippedInBox(ImVec2(p.x + 1, p.y + 1), ImVec2(p.x + cell.width + 1, p.y + cell.height + 1), begin, end, align);
        ImGui::PopStyleColor(1);
        RenderTextClippedInBox(p, ImVec2(p.x + cell.width, p.y + cell.height), begin, end, align);
    });
    const DrawnBuffers direct = Drawn("direct", [&] {
        DrawShadowedCellText(corner(), cell.width, cell.height, begin, end, align, CurrentCellTextColors());
    });

    ASSERT_EQ(direct.vertices.size(), library.vertices.size());
    if (!library.vertices.empty())
    {
        EXPECT_EQ(0, std::memcmp(direct.vertices.data(), library.vertices.data(), library.vertices.size() * sizeof(ImDrawVert)));
    }
    EXPECT_EQ(direct.indices, library.indices);
    EXPECT_EQ(direct.element_counts, library.element_counts);
    EXPECT_EQ(cell.draws, !library.vertices.empty());
}

INSTANTIATE_TEST_SUITE_P(Cells, CellTextTest, ::testing::Values(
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
    CellCase{ "Korean", "\xEC\x95\x84\xEB\xA6\xAC\xEC\x8A\xA4 Alice", 34, 30, 200, 20, 0.0f, true },
    CellCase{ "MalformedUtf8", "A\xC3(\xFF\xE2\x82z", 34, 30, 200, 20, 0.0f, true },
    CellCase{ "LineBreak", "two\nlines", 34, 30, 200, 20, 0.0f, true },
    CellCase{ "BelowTheWindow", "PLD", 4, 190, 30, 20, 0.5f, true },
    CellCase{ "PartlyLeftOfTheWindow", "Combatant", -40, 30, 100, 20, 0.0f, true },
    CellCase{ "FractionalPosition", "4556.25", 246.5f, 30.25f, 50, 20, 1.0f, true },
    CellCase{ "LowerThanTheText", "PLD", 4, 30, 30, 6, 0.5f, true },
    CellCase{ "Long", std::string(300, 'x'), 4, 30, 280, 20, 0.0f, true }),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });
} // namespace
