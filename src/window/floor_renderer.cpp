#include "window/floor_renderer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <imgui.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace desktop {

namespace {

const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* kSceneFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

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

const char* kWidgetVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() { vUV = aUV; vColor = aColor; gl_Position = uProjection * vec4(aPos, 0.0, 1.0); }
)";

const char* kWidgetFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUV); }
)";

GLuint Program(const char* vertex, const char* fragment) {
    GLuint program = glCreateProgram();
    for (auto [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

}  // namespace

FloorRenderer::FloorRenderer() {
    sceneProgram_ = Program(kSceneVertex, kSceneFragment);
    skyProgram_ = Program(kSkyVertex, kSkyFragment);
    widgetProgram_ = Program(kWidgetVertex, kWidgetFragment);
    viewProjection_ = glGetUniformLocation(sceneProgram_, "uViewProj");
    skyColour_ = glGetUniformLocation(skyProgram_, "uSky");
    widgetProjection_ = glGetUniformLocation(widgetProgram_, "uProjection");

    glGenVertexArrays(1, &sceneVao_);
    glGenBuffers(1, &sceneBuffer_);
    glBindVertexArray(sceneVao_);
    glBindBuffer(GL_ARRAY_BUFFER, sceneBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FloorVertex),
                          reinterpret_cast<const void*>(offsetof(FloorVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FloorVertex),
                          reinterpret_cast<const void*>(offsetof(FloorVertex, colour)));
    glGenVertexArrays(1, &skyVao_);

    glGenVertexArrays(1, &widgetVao_);
    glGenBuffers(1, &widgetVertices_);
    glGenBuffers(1, &widgetIndices_);
    glBindVertexArray(widgetVao_);
    glBindBuffer(GL_ARRAY_BUFFER, widgetVertices_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, widgetIndices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
}

FloorRenderer::~FloorRenderer() {
    GLuint buffers[] = {sceneBuffer_, widgetVertices_, widgetIndices_};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {sceneVao_, skyVao_, widgetVao_};
    glDeleteVertexArrays(3, arrays);
    glDeleteProgram(sceneProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(widgetProgram_);
}

void FloorRenderer::SetScene(const std::vector<FloorVertex>& triangles,
                             const glm::mat4& viewProjection, glm::vec3 skyColour) {
    glBindBuffer(GL_ARRAY_BUFFER, sceneBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(FloorVertex)),
                 triangles.data(), GL_STATIC_DRAW);
    sceneVertices_ = static_cast<GLsizei>(triangles.size());
    viewProjectionValue_ = viewProjection;
    sky_ = skyColour;
}

void FloorRenderer::SetWidgets(const ImDrawData* widgets, int width, int height) {
    widgetVertexBytes_.clear();
    widgetIndexValues_.clear();
    batches_.clear();
    widgetProjectionValue_ =
        glm::ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
    if (!widgets)
        return;
    for (int l = 0; l < widgets->CmdListsCount; ++l) {
        const ImDrawList* list = widgets->CmdLists[l];
        const auto base = static_cast<unsigned>(widgetVertexBytes_.size() / sizeof(ImDrawVert));
        const auto* bytes = reinterpret_cast<const unsigned char*>(list->VtxBuffer.Data);
        widgetVertexBytes_.insert(widgetVertexBytes_.end(), bytes,
                                  bytes + list->VtxBuffer.Size * sizeof(ImDrawVert));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback)
                continue;
            auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID()));
            if (batches_.empty() || batches_.back().texture != texture)
                batches_.push_back({texture, 0, widgetIndexValues_.size()});
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                widgetIndexValues_.push_back(base + cmd.VtxOffset +
                                             list->IdxBuffer[static_cast<int>(cmd.IdxOffset + i)]);
            batches_.back().count += static_cast<GLsizei>(cmd.ElemCount);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, widgetVertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(widgetVertexBytes_.size()), nullptr,
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, widgetIndices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(widgetIndexValues_.size() * sizeof(unsigned)), nullptr,
                 GL_STREAM_DRAW);
}

void FloorRenderer::Draw(int width, int height) {
    glViewport(0, 0, width, height);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Back faces culled as the game culls them; the view turns the windings round.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    if (sceneVertices_ > 0) {
        glUseProgram(sceneProgram_);
        glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjectionValue_));
        glBindVertexArray(sceneVao_);
        glDrawArrays(GL_TRIANGLES, 0, sceneVertices_);
    }
    glUseProgram(skyProgram_);
    glUniform3fv(skyColour_, 1, glm::value_ptr(sky_));
    glBindVertexArray(skyVao_);
    glFrontFace(GL_CCW);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (!batches_.empty()) {
        // The widgets change from frame to frame, so a program drawing them sends them anew.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(widgetProgram_);
        glUniformMatrix4fv(widgetProjection_, 1, GL_FALSE, glm::value_ptr(widgetProjectionValue_));
        glBindVertexArray(widgetVao_);
        glBindBuffer(GL_ARRAY_BUFFER, widgetVertices_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(widgetVertexBytes_.size()),
                        widgetVertexBytes_.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(widgetIndexValues_.size() * sizeof(unsigned)),
                        widgetIndexValues_.data());
        glActiveTexture(GL_TEXTURE0);
        for (const Batch& b : batches_) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(b.firstIndex * sizeof(unsigned)));
        }
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

}  // namespace desktop
