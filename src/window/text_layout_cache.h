#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

namespace desktop {

// Text laid out by ImGui once and kept: the glyph quads of a widget's text at its size and
// wrap width, worked out again only when one of them changes. Drawing a kept layout copies its
// quads into the draw list at a place and in a colour, which costs a fraction of laying the
// text out again every frame (and the widgets draw each text twice, with its shadow).
class TextLayoutCache {
  public:
    struct Layout {
        std::string text;
        float size = 0.0f;
        float wrap = 0.0f;
        const ImFont* font = nullptr;
        ImVec2 extent{0.0f, 0.0f};
        std::vector<ImDrawVert> vertices;  // at the origin, in white
        std::vector<ImDrawIdx> indices;    // from the first vertex
        long long lastUsed = 0;
    };

    // The layout of `text` for the widget `owner`, made when it is new or changed.
    const Layout& Get(const void* owner, const std::string& text, const ImFont* font, float size,
                      float wrap);
    // Appends `layout` to `draw` with its top left at `at`, in `colour`.
    static void Draw(ImDrawList* draw, const Layout& layout, ImVec2 at, ImU32 colour);
    // Once a frame: forgets the layouts of widgets not drawn for a while.
    void EndFrame();

  private:
    void LayOut(Layout& layout);

    std::unordered_map<const void*, Layout> layouts_;
    long long frame_ = 0;
};

}  // namespace desktop
