/*
 * Draws one frame in a fixed order: the shadow map, the lit triangles, the sky and then the
 * blended widgets. The constructor makes the programs, buffers and vertex arrays that need no
 * scene data, while SetScene fills the buffers and builds the scene program, whose source depends
 * on the shadow tap count. SetWidgets flattens ImGui's draw lists into one vertex array, one index
 * array and a list of texture batches. Draw then works only from these stored values, so both
 * setters come before it, and all of it needs the same GL context.
 */
#include "window/floor_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include <imgui.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "window/scene_shaders.h"
#include "window/widget_renderer.h"

namespace desktop {

namespace {

// The positions are already in world space, so there is no model matrix. vShadow takes xyz without
// dividing by w, which holds as long as the light's matrix keeps w at 1, as an orthographic one
// does.
const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aTexture;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec4 vColor;
out vec3 vTexture;
out vec3 vShadow;
void main() {
    vColor = aColor;
    vTexture = aTexture;
    vShadow = (uLightViewProj * vec4(aPos, 1.0)).xyz;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The texture read and the shadow lookups every pixel of the game's pays for, and nothing else.
const char* kSceneFragment = R"(
in vec4 vColor;
in vec3 vTexture;
in vec3 vShadow;
uniform sampler2DArray uTextures;
out vec4 fragColor;
void main() {
    vec3 textured = texture(uTextures, vTexture).rgb;
    vec3 base = vTexture.z >= 0.0 ? textured : vColor.rgb;
    fragColor = vec4(base * (0.4 + 0.6 * Sunlit(vShadow)), vColor.a);
}
)";

// Uses the same light matrix as the scene's vShadow, so the depths stored in the map and the
// depths compared against it are in one space.
const char* kCasterVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * vec4(aPos, 1.0); }
)";

// One triangle made from gl_VertexID alone: (-1,-1), (3,-1) and (-1,3), which covers the whole
// clip square. With z and w both 1 it lands at depth 1.0, the far plane.
const char* kSkyVertex = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
uniform vec3 uSky;
out vec4 fragColor;
void main() { fragColor = vec4(uSky, 1.0); }
)";

// GL joins the sources in list order into one text. The null length array means that each string
// must be null-terminated.
GLuint Shader(GLenum type, std::initializer_list<const char*> sources) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.begin(), nullptr);
    glCompileShader(shader);
    return shader;
}

// `fragment`: the fragment program's sources, one after the other.
GLuint Program(const char* vertex, std::initializer_list<const char*> fragment) {
    GLuint program = glCreateProgram();
    for (GLuint shader :
         {Shader(GL_VERTEX_SHADER, {vertex}), Shader(GL_FRAGMENT_SHADER, fragment)}) {
        // Deleting an attached shader only marks it. GL frees it when the program that holds it
        // goes, so nothing else has to keep the name.
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

}  // namespace

// The scene program is left out here because its tap count is known only once SetScene runs.
FloorRenderer::FloorRenderer() {
    casterProgram_ = Program(kCasterVertex, {shaders::kShadowFragment});
    skyProgram_ = Program(kSkyVertex, {kSkyFragment});
    widgetProgram_ = Program(WidgetRenderer::kVertexSource, {WidgetRenderer::kFragmentSource});
    casterLightViewProjection_ = glGetUniformLocation(casterProgram_, "uLightViewProj");
    skyColour_ = glGetUniformLocation(skyProgram_, "uSky");
    widgetProjection_ = glGetUniformLocation(widgetProgram_, "uProjection");

    glGenVertexArrays(1, &sceneVao_);
    glGenBuffers(1, &sceneBuffer_);
    glBindVertexArray(sceneVao_);
    glBindBuffer(GL_ARRAY_BUFFER, sceneBuffer_);
    // Locations 0, 1 and 2 match the layout in kSceneVertex. Each glVertexAttribPointer records
    // the buffer bound at that moment, so the buffer is bound first. SetScene can later refill the
    // same buffer without touching the vertex array.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FloorVertex),
                          reinterpret_cast<const void*>(offsetof(FloorVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FloorVertex),
                          reinterpret_cast<const void*>(offsetof(FloorVertex, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(FloorVertex),
                          reinterpret_cast<const void*>(offsetof(FloorVertex, texture)));
    glGenVertexArrays(1, &casterVao_);
    glGenBuffers(1, &casterBuffer_);
    glBindVertexArray(casterVao_);
    glBindBuffer(GL_ARRAY_BUFFER, casterBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    // Stays without attributes, since the sky's vertices come from gl_VertexID, but a core profile
    // context still needs a vertex array bound to draw.
    glGenVertexArrays(1, &skyVao_);

    WidgetRenderer::MakeVertexArray(&widgetVao_, &widgetVertices_, &widgetIndices_);
}

FloorRenderer::~FloorRenderer() {
    GLuint buffers[] = {sceneBuffer_, casterBuffer_, widgetVertices_, widgetIndices_};
    glDeleteBuffers(4, buffers);
    GLuint arrays[] = {sceneVao_, casterVao_, skyVao_, widgetVao_};
    glDeleteVertexArrays(4, arrays);
    // Still 0 if SetScene never ran, which GL ignores. The array texture in textures_ is only
    // borrowed and so is not deleted here.
    glDeleteProgram(sceneProgram_);
    glDeleteProgram(casterProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(widgetProgram_);
}

void FloorRenderer::SetScene(const FloorScene& scene) {
    glBindBuffer(GL_ARRAY_BUFFER, sceneBuffer_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(scene.visible.size() * sizeof(FloorVertex)),
                 scene.visible.data(), GL_STATIC_DRAW);
    // Counts are in vertices, not bytes. An empty list gives 0, and Draw then skips that pass.
    sceneVertices_ = static_cast<GLsizei>(scene.visible.size());
    glBindBuffer(GL_ARRAY_BUFFER, casterBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scene.casters.size() * sizeof(glm::vec3)),
                 scene.casters.data(), GL_STATIC_DRAW);
    casterVertices_ = static_cast<GLsizei>(scene.casters.size());
    viewProjectionValue_ = scene.viewProjection;
    lightViewProjectionValue_ = scene.lightViewProjection;
    sky_ = scene.sky;
    textures_ = scene.textures;
    shadow_.Resize(scene.shadowSize);
    // Without a shadow map the tap count is forced to 0, whatever the scene asks for. Since taps_
    // starts at -1, a first scene with 0 taps still differs from it and gets its program built.
    const int taps = scene.shadowSize > 0 ? scene.shadowTaps : 0;
    if (taps != taps_) {
        glDeleteProgram(sceneProgram_);
        // The count is rounded down to 0, 1, 4 or 9: a request for 6 compiles with SHADOW_TAPS 4,
        // and one for 16 with 9. The #version line has to open the joined source, which is why
        // kSceneFragment has none of its own.
        const std::string prefix = "#version 330 core\n#define SHADOW_TAPS " +
                                   std::to_string(taps <= 0  ? 0
                                                  : taps < 4 ? 1
                                                  : taps < 9 ? 4
                                                             : 9) +
                                   "\n";
        sceneProgram_ =
            Program(kSceneVertex, {prefix.c_str(), shaders::kShadowLookup, kSceneFragment});
        viewProjection_ = glGetUniformLocation(sceneProgram_, "uViewProj");
        lightViewProjection_ = glGetUniformLocation(sceneProgram_, "uLightViewProj");
        shadowTexel_ = glGetUniformLocation(sceneProgram_, "uShadowTexel");
        // glUniform1i acts on the program in use. The sampler units stay with the program, so they
        // are set once per build, and Draw must keep to them: the array texture on unit 0, the
        // shadow map on unit 1.
        glUseProgram(sceneProgram_);
        glUniform1i(glGetUniformLocation(sceneProgram_, "uTextures"), 0);
        glUniform1i(glGetUniformLocation(sceneProgram_, "uShadowMap"), 1);
        taps_ = taps;
    }
}

void FloorRenderer::SetWidgets(const ImDrawData* widgets, int width, int height) {
    widgetVertexBytes_.clear();
    widgetIndexValues_.clear();
    batches_.clear();
    // Top is 0 and bottom is the height, so y runs down as in ImGui. At 800 by 600, (0,0) maps to
    // (-1,1) and (800,600) to (1,-1).
    widgetProjectionValue_ =
        glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
    if (!widgets)
        return;
    for (int l = 0; l < widgets->CmdListsCount; ++l) {
        const ImDrawList* list = widgets->CmdLists[l];
        // Indices in each list count from that list's own start, so they are shifted by the
        // vertices already gathered. After a first list of 100 vertices, index 3 of the second
        // becomes 103, plus the command's VtxOffset. The result is stored as 32-bit, so the merged
        // total may outgrow a 16-bit ImDrawIdx.
        const auto base = static_cast<unsigned>(widgetVertexBytes_.size() / sizeof(ImDrawVert));
        const auto* bytes = reinterpret_cast<const unsigned char*>(list->VtxBuffer.Data);
        widgetVertexBytes_.insert(widgetVertexBytes_.end(), bytes,
                                  bytes + list->VtxBuffer.Size * sizeof(ImDrawVert));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // A callback command carries a function to run instead of triangles to draw.
            if (cmd.UserCallback)
                continue;
            auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID()));
            // Only neighbouring commands share a batch, which keeps the back-to-front order that
            // blending relies on. Textures A, A, B, A give three batches, not two.
            if (batches_.empty() || batches_.back().texture != texture)
                batches_.push_back({texture, 0, widgetIndexValues_.size()});
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                widgetIndexValues_.push_back(base + cmd.VtxOffset +
                                             list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]);
            batches_.back().count += static_cast<GLsizei>(cmd.ElemCount);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, widgetVertices_);
    // Only reserves the storage. Draw fills it through glBufferSubData with the same vectors, so
    // their sizes must not change in between.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(widgetVertexBytes_.size()), nullptr,
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, widgetIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(widgetIndexValues_.size() * sizeof(unsigned)), nullptr,
                 GL_STREAM_DRAW);
}

void FloorRenderer::Draw(int width, int height) {
    if (shadow_.size() > 0 && casterVertices_ > 0) {
        // As the game's shadow pass: both sides, pushed back, depth only.
        GLint screen = 0;
        // The shadow pass draws into another framebuffer, so the caller's target is noted here and
        // bound again afterwards, whether or not it is the default one.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
        shadow_.Begin();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, more so on steep slopes, so that a lit
        // surface does not shadow itself. It is switched off after the pass to leave the scene's
        // own depths unshifted.
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(casterProgram_);
        glUniformMatrix4fv(casterLightViewProjection_, 1, GL_FALSE,
                           glm::value_ptr(lightViewProjectionValue_));
        glBindVertexArray(casterVao_);
        glDrawArrays(GL_TRIANGLES, 0, casterVertices_);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    }
    glViewport(0, 0, width, height);
    // Colour needs no clear, because the sky fills every pixel the triangles leave open.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // The sky's depth equals the cleared value of 1.0, so GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    // Back faces culled as the game culls them; the view turns the windings round.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    if (sceneVertices_ > 0) {
        glUseProgram(sceneProgram_);
        glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjectionValue_));
        glUniformMatrix4fv(lightViewProjection_, 1, GL_FALSE,
                           glm::value_ptr(lightViewProjectionValue_));
        // The max keeps the division defined when there is no shadow map: size 0 gives 1.0, and
        // size 2048 gives 1/2048.
        glUniform1f(shadowTexel_, 1.0f / static_cast<float>(std::max(shadow_.size(), 1)));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow_.texture());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, textures_);
        glBindVertexArray(sceneVao_);
        glDrawArrays(GL_TRIANGLES, 0, sceneVertices_);
    }
    // Drawn after the scene, so pixels already covered by nearer triangles fail the depth test and
    // are not shaded twice.
    glUseProgram(skyProgram_);
    glUniform3fv(skyColour_, 1, glm::value_ptr(sky_));
    glBindVertexArray(skyVao_);
    // Culling is still on, and the sky's triangle runs counter-clockwise on screen, the reverse of
    // the scene's front faces.
    glFrontFace(GL_CCW);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The widgets are layered by draw order alone, so neither depth nor winding may drop any of
    // them.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (!batches_.empty()) {
        // The widgets change from frame to frame, so a program drawing them sends them anew.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(widgetProgram_);
        glUniformMatrix4fv(widgetProjection_, 1, GL_FALSE, glm::value_ptr(widgetProjectionValue_));
        glBindVertexArray(widgetVao_);
        // The array buffer binding is not part of the vertex array, so the upload needs it bound
        // by hand. The index buffer binding is part of it and comes with widgetVao_.
        glBindBuffer(GL_ARRAY_BUFFER, widgetVertices_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(widgetVertexBytes_.size()),
                        widgetVertexBytes_.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(widgetIndexValues_.size() * sizeof(unsigned)),
                        widgetIndexValues_.data());
        glActiveTexture(GL_TEXTURE0);
        for (const Batch& b : batches_) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            // The offset is in bytes: a batch starting at index 300 begins at byte 1200.
            glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(b.firstIndex * sizeof(unsigned)));
        }
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

}  // namespace desktop
