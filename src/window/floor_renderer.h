#pragma once

#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "window/shadow_map.h"

struct ImDrawData;

namespace desktop {

// One corner of a world-space triangle: its flat colour and where it reads the world's array
// texture (u, v and the layer; a layer below 0 shows the colour).
struct FloorVertex {
    glm::vec3 position{0.0f};
    glm::vec4 colour{1.0f};
    glm::vec3 texture{0.0f, 0.0f, -1.0f};
};

// A frame's 3D scene as the floor draws it: the triangles the screen shows, those the sun's
// shadow map is drawn from, and the game renderer's matrices, shadow map size, filtered taps
// and array texture for them.
struct FloorScene {
    std::vector<FloorVertex> visible;
    std::vector<glm::vec3> casters;
    glm::mat4 viewProjection{1.0f};
    glm::mat4 lightViewProjection{1.0f};
    int shadowSize = 0;  // 0: no shadow pass and no lookups
    int shadowTaps = 0;
    GLuint textures = 0;  // a GL_TEXTURE_2D_ARRAY the game renderer owns
    glm::vec3 sky{0.0f};
};

// The least an OpenGL 3.3 program does to draw a frame it is given: the sun's shadow map from
// the casters' world-space triangles in one buffer and one call, then the 3D scene's triangles
// already in world space, in one buffer made once and drawn with one call, each pixel reading
// the same texture and the same filtered shadow lookups as the game's and nothing else, a sky
// at the far plane behind them, then the widgets' quads and glyphs as ImGui laid them out,
// uploaded and drawn with one call per texture and no GL state saved or restored.
// The window's bench draws a frozen frame with it and with the game's own renderer, side by
// side, to see what the game's drawing costs above the floor. Needs a current GL context.
class FloorRenderer {
  public:
    FloorRenderer();
    ~FloorRenderer();
    FloorRenderer(const FloorRenderer&) = delete;
    FloorRenderer& operator=(const FloorRenderer&) = delete;

    // Uploads the scene once; its array texture must live while the floor draws.
    void SetScene(const FloorScene& scene);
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
    GLuint casterProgram_ = 0;
    GLuint skyProgram_ = 0;
    GLuint widgetProgram_ = 0;
    GLint viewProjection_ = -1;
    GLint lightViewProjection_ = -1;
    GLint shadowTexel_ = -1;
    GLint casterLightViewProjection_ = -1;
    GLint skyColour_ = -1;
    GLint widgetProjection_ = -1;
    GLuint sceneVao_ = 0;
    GLuint sceneBuffer_ = 0;
    GLsizei sceneVertices_ = 0;
    GLuint casterVao_ = 0;
    GLuint casterBuffer_ = 0;
    GLsizei casterVertices_ = 0;
    ShadowMap shadow_;
    GLuint textures_ = 0;
    int taps_ = -1;  // the scene program's
    GLuint skyVao_ = 0;
    GLuint widgetVao_ = 0;
    GLuint widgetVertices_ = 0;
    GLuint widgetIndices_ = 0;
    glm::mat4 viewProjectionValue_{1.0f};
    glm::mat4 lightViewProjectionValue_{1.0f};
    glm::vec3 sky_{0.0f};
    glm::mat4 widgetProjectionValue_{1.0f};
    std::vector<unsigned char> widgetVertexBytes_;
    std::vector<unsigned> widgetIndexValues_;
    std::vector<Batch> batches_;
};

}  // namespace desktop
