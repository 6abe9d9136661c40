/*
 * Checks how WidgetRenderer::Plan turns ImGui draw data into a list of draws, without a window or
 * any pixels. Fill builds each ImDrawList by hand from short Command rows, Data wraps the lists in
 * an ImDrawData, and ExpectDraws compares what Plan wrote with the expected rows. One test covers
 * which commands join within a list, the other how offsets carry over from one list to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <imgui.h>

#include "window/widget_renderer.h"

namespace {

using desktop::WidgetRenderer;

// Clip rectangles hold two corners (left, top, right, bottom), not a size: kPanel is 300 wide and
// 250 high.
const ImVec4 kScreen{0.0f, 0.0f, 1280.0f, 720.0f};
const ImVec4 kPanel{100.0f, 50.0f, 400.0f, 300.0f};
const ImVec4 kNothing{200.0f, 50.0f, 200.0f, 300.0f};  // no width: clipped away

// The number is just an identity to compare; no texture has to exist behind it.
ImTextureID Texture(std::uintptr_t name) {
    return reinterpret_cast<ImTextureID>(name);
}

// Both offsets count from the start of the command's own list.
struct Command {
    std::uintptr_t texture;
    ImVec4 clip;
    unsigned idxOffset, vtxOffset, count;
};

// Unlike in Command, firstIndex and baseVertex count from the start of the whole frame's buffers.
struct Expected {
    std::uintptr_t texture;
    ImVec4 clip;
    std::size_t firstIndex;
    unsigned count;
    int baseVertex;
};

// A draw list holding `commands` over `vertices` vertices and as many indices as they use.
void Fill(ImDrawList& list, const std::vector<Command>& commands, int vertices) {
    unsigned indices = 0;
    for (const Command& c : commands) {
        ImDrawCmd cmd;
        cmd.TextureId = Texture(c.texture);
        cmd.ClipRect = c.clip;
        cmd.IdxOffset = c.idxOffset;
        cmd.VtxOffset = c.vtxOffset;
        cmd.ElemCount = c.count;
        list.CmdBuffer.push_back(cmd);
        // Takes the furthest end, not a sum, so commands may share a start: ends of 6, 6, 6 and 12
        // give 12 indices.
        indices = std::max(indices, c.idxOffset + c.count);
    }
    // ImVector leaves the new elements unset, so these tests can rely on buffer sizes but not on
    // vertex or index values.
    list.VtxBuffer.resize(vertices);
    list.IdxBuffer.resize(static_cast<int>(indices));
}

// The result points into `lists`, so the vector must outlive it and must not grow meanwhile.
ImDrawData Data(std::vector<ImDrawList*>& lists) {
    ImDrawData data;
    data.Valid = true;
    data.CmdLists = lists.data();
    data.CmdListsCount = static_cast<int>(lists.size());
    for (const ImDrawList* l : lists) {
        data.TotalVtxCount += l->VtxBuffer.Size;
        data.TotalIdxCount += l->IdxBuffer.Size;
    }
    return data;
}

void ExpectDraws(const std::vector<WidgetRenderer::Draw>& draws,
                 const std::vector<Expected>& expected) {
    // A wrong count leaves this function at once, before the loop could index past the shorter
    // vector; the calling test carries on.
    ASSERT_EQ(draws.size(), expected.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws[i].texture, Texture(expected[i].texture));
        EXPECT_EQ(draws[i].clip.x, expected[i].clip.x);
        EXPECT_EQ(draws[i].clip.y, expected[i].clip.y);
        EXPECT_EQ(draws[i].clip.z, expected[i].clip.z);
        EXPECT_EQ(draws[i].clip.w, expected[i].clip.w);
        EXPECT_EQ(draws[i].firstIndex, expected[i].firstIndex);
        EXPECT_EQ(draws[i].count, expected[i].count);
        EXPECT_EQ(draws[i].baseVertex, expected[i].baseVertex);
    }
}

// Commands become one draw only where drawing them together changes nothing: the same
// texture, the same clip rectangle, the same first vertex and indices that follow on.
TEST(WidgetRenderer, MergesOnlyCommandsThatDrawAlike) {
    // In the first case indices 0 to 5 and 6 to 17 touch, so one draw of 18 is expected.
    struct Case {
        const char* what;
        std::vector<Command> commands;
        std::vector<Expected> draws;
    } cases[] = {
        {"one texture, one clip rectangle",
         {{1, kScreen, 0, 0, 6}, {1, kScreen, 6, 0, 12}},
         {{1, kScreen, 0, 18, 0}}},
        {"a dialog's clip rectangle is kept apart from the screen's",
         {{1, kScreen, 0, 0, 6}, {1, kPanel, 6, 0, 6}, {1, kScreen, 12, 0, 6}},
         {{1, kScreen, 0, 6, 0}, {1, kPanel, 6, 6, 0}, {1, kScreen, 12, 6, 0}}},
        {"a picture between two texts",
         {{1, kScreen, 0, 0, 6}, {2, kScreen, 6, 0, 6}, {1, kScreen, 12, 0, 6}},
         {{1, kScreen, 0, 6, 0}, {2, kScreen, 6, 6, 0}, {1, kScreen, 12, 6, 0}}},
        {"past 64k vertices the indices count from a new first vertex",
         {{1, kScreen, 0, 0, 6}, {1, kScreen, 6, 65530, 6}},
         {{1, kScreen, 0, 6, 0}, {1, kScreen, 6, 6, 65530}}},
        {"empty and clipped-away commands draw nothing and part nothing",
         {{1, kScreen, 0, 0, 6},
          {2, kScreen, 6, 0, 0},
          {2, kNothing, 6, 0, 0},
          {1, kScreen, 6, 0, 6}},
         {{1, kScreen, 0, 12, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each case, since Fill appends commands. Null shared data is enough
        // because nothing is drawn through the list.
        ImDrawList list(nullptr);
        // 65540 vertices leave ten beyond the 65530 offset used by one case.
        Fill(list, c.commands, 65540);
        std::vector<ImDrawList*> lists{&list};
        std::vector<WidgetRenderer::Draw> draws{{}};  // cleared by Plan
        WidgetRenderer::Plan(Data(lists), draws);
        ExpectDraws(draws, c.draws);
    }
}

// The lists' vertices and indices lie one after the other in the frame's buffers: the second
// list's draws start after the first's indices and count from after its vertices.
TEST(WidgetRenderer, LaysTheListsOneAfterTheOther) {
    ImDrawList widgets(nullptr);
    Fill(widgets, {{1, kScreen, 0, 0, 6}, {2, kScreen, 6, 0, 6}}, 8);
    ImDrawList editor(nullptr);
    Fill(editor, {{1, kPanel, 0, 0, 3}}, 3);
    std::vector<ImDrawList*> lists{&widgets, &editor};
    std::vector<WidgetRenderer::Draw> draws;
    WidgetRenderer::Plan(Data(lists), draws);
    // The third draw starts at index 6 + 6 = 12 and vertex 8, though its own command says 0 for
    // both.
    ExpectDraws(draws, {{1, kScreen, 0, 6, 0}, {2, kScreen, 6, 6, 0}, {1, kPanel, 12, 3, 8}});
}

}  // namespace
