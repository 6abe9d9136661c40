#pragma once

#include <cstddef>
#include <vector>

#include <imgui.h>

namespace desktop {

// Draws what ImGui laid out for a frame: the widgets' quads and glyphs. Its program, vertex
// array and buffers are made once and kept for the window's life; a frame uploads all its
// vertices and indices in one go, sets the GL state once and draws each run of commands that
// share a texture and a clip rectangle with one call. ImGui's own OpenGL backend saves and
// restores the whole GL state, makes a vertex array and draws every command on its own each
// frame, which a software renderer pays for on every frame.
//
// The GL state it leaves is the one the scene renderer leaves and starts from: no blending,
// no scissor test, no vertex array bound. Needs the window's GL context current.
class WidgetRenderer {
  public:
    // One draw call: `count` indices from `firstIndex` of the frame's index buffer, each
    // counted from `baseVertex` of its vertex buffer, in `texture`, cut to `clip` (x1, y1, x2,
    // y2 in ImGui's display coordinates).
    struct Draw {
        ImTextureID texture = nullptr;
        ImVec4 clip{0.0f, 0.0f, 0.0f, 0.0f};
        std::size_t firstIndex = 0;
        unsigned count = 0;
        int baseVertex = 0;
    };

    // Makes the program and the buffers, and the texture of `fonts` (its pixels are then let
    // go; ImGui draws with the texture's name).
    explicit WidgetRenderer(ImFontAtlas& fonts);
    ~WidgetRenderer();
    WidgetRenderer(const WidgetRenderer&) = delete;
    WidgetRenderer& operator=(const WidgetRenderer&) = delete;

    // Draws `data` over what the window holds, `width` x `height` pixels.
    void Render(const ImDrawData& data, int width, int height);
    // The draw calls of the last Render.
    int drawCalls() const { return static_cast<int>(draws_.size()); }

    // The draws of `data` in order, with the lists' vertices and indices one after the other
    // in one buffer each: a command carries on the draw before it when it has the same
    // texture, clip rectangle and first vertex and its indices follow on. Empty commands and
    // callbacks (the widgets add none) draw nothing. `draws` is cleared first.
    static void Plan(const ImDrawData& data, std::vector<Draw>& draws);
    // Makes a vertex array reading ImGui's vertices (position, texture coordinates, colour)
    // from a new vertex buffer, with a new index buffer bound to it.
    static void MakeVertexArray(unsigned* vao, unsigned* vertices, unsigned* indices);
    // The program's sources: each vertex's colour times the texture, over a 2D projection.
    static const char* const kVertexSource;
    static const char* const kFragmentSource;

  private:
    void Upload(const ImDrawData& data);
    void SetState(const ImDrawData& data, int width, int height);

    ImFontAtlas& fonts_;
    unsigned program_ = 0;
    int projection_ = -1;
    unsigned vao_ = 0;
    unsigned vertices_ = 0;
    unsigned indices_ = 0;
    unsigned fontTexture_ = 0;
    // What the buffers hold room for, in bytes; they grow and are never made smaller.
    std::size_t vertexCapacity_ = 0;
    std::size_t indexCapacity_ = 0;
    std::vector<Draw> draws_;
};

}  // namespace desktop
