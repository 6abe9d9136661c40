#pragma once

#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

struct ImDrawData;

namespace desktop {

// One corner of a world-space triangle in its flat colour.
struct FloorVertex {
    glm::vec3 position{0.0f};
    glm::vec4 colour{1.0f};
};

// The least an OpenGL 3.3 program does to draw a frame it is given: the 3D scene's triangles
// already in world space, in one buffer made once and drawn with one call and a shader of two
// lines, a sky at the far plane behind them, then the widgets' quads and glyphs as ImGui laid
// them out, uploaded and drawn with one call per texture and no GL state saved or restored.
// The window's bench draws a frozen frame with it and with the game's own renderer, side by
// side, to see what the game's drawing costs above the floor. Needs a current GL context.
class FloorRenderer {
  public:
    FloorRenderer();
    ~FloorRenderer();
    FloorRenderer(const FloorRenderer&) = delete;
    FloorRenderer& operator=(const FloorRenderer&) = delete;

    void SetScene(const std::vector<FloorVertex>& triangles, const glm::mat4& viewProjection,
                  glm::vec3 skyColour);
    // A copy of what ImGui drew (nullptr: no widgets).
    void SetWidgets(const ImDrawData* widgets, int widthPixels, int heightPixels);
    void Draw(int widthPixels, int heightPixels);

  private:
    struct Batch {
        GLuint texture = 0;
        GLsizei count = 0;
        std::size_t firstIndex = 0;
    };
    GLuint sceneProgram_ = 0;
    GLuint skyProgram_ = 0;
    GLuint widgetProgram_ = 0;
    GLint viewProjection_ = -1;
    GLint skyColour_ = -1;
    GLint widgetProjection_ = -1;
    GLuint sceneVao_ = 0;
    GLuint sceneBuffer_ = 0;
    GLsizei sceneVertices_ = 0;
    GLuint skyVao_ = 0;
    GLuint widgetVao_ = 0;
    GLuint widgetVertices_ = 0;
    GLuint widgetIndices_ = 0;
    glm::mat4 viewProjectionValue_{1.0f};
    glm::vec3 sky_{0.0f};
    glm::mat4 widgetProjectionValue_{1.0f};
    std::vector<unsigned char> widgetVertexBytes_;
    std::vector<unsigned> widgetIndexValues_;
    std::vector<Batch> batches_;
};

}  // namespace desktop
