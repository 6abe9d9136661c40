/*
 * Draws a finished ImGui frame with OpenGL in as few calls as its order allows. Render has Plan
 * merge the command lists into draws, SetState prepare blending, projection and the vertex array,
 * and Upload copy the geometry, then issues the draws, changing scissor and texture only where
 * they differ. Plan's offsets are positions in the buffers Upload fills, so both must walk the
 * lists in the same order. SetState must run before Upload, which reaches the index buffer through
 * the bound vertex array.
 */
#include "window/widget_renderer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <epoxy/gl.h>

#include "platform/core/log.h"

namespace desktop {

// The locations 0, 1 and 2 are the ones MakeVertexArray sets up; change them together.
const char* const WidgetRenderer::kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// Plain shapes pass through the same texture lookup: ImGui points them at a white texel of the
// font atlas, so they keep their vertex colour.
const char* const WidgetRenderer::kFragmentSource = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUV); }
)";

namespace {

// A source that does not compile is not reported here; the program then fails to link, and Link
// logs that.
GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint Link() {
    GLuint program = glCreateProgram();
    for (GLuint shader : {Compile(GL_VERTEX_SHADER, WidgetRenderer::kVertexSource),
                          Compile(GL_FRAGMENT_SHADER, WidgetRenderer::kFragmentSource)}) {
        glAttachShader(program, shader);
        // An attached shader is only marked for deletion and goes away with the program.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[512] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        platform::Log::Warning(std::string("The widgets' program did not link: ") + log);
    }
    return program;
}

// An exact comparison is enough: rectangles that differ by a hair only cost another draw call.
bool SameClip(const ImVec4& a, const ImVec4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Undoes the cast that packed a GL texture name into ImGui's pointer-typed id, as the constructor
// does for the font texture.
GLuint Name(ImTextureID texture) {
    return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(texture));
}

}  // namespace

// The vertex array must be bound first, because it records the index buffer binding. It does not
// record the GL_ARRAY_BUFFER binding itself; each glVertexAttribPointer call stores the buffer
// bound at that moment, so the vertex buffer has to be bound before those calls.
void WidgetRenderer::MakeVertexArray(unsigned* vao, unsigned* vertices, unsigned* indices) {
    glGenVertexArrays(1, vao);
    glGenBuffers(1, vertices);
    glGenBuffers(1, indices);
    glBindVertexArray(*vao);
    glBindBuffer(GL_ARRAY_BUFFER, *vertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *indices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    // The colour is four bytes, normalised so that 255 reaches the shader as 1.0.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
}

WidgetRenderer::WidgetRenderer(ImFontAtlas& fonts) : fonts_(fonts) {
    program_ = Link();
    projection_ = glGetUniformLocation(program_, "uProjection");
    glUseProgram(program_);
    // Texture unit 0, the one SetState makes active before the draws bind their textures.
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    glUseProgram(0);

    MakeVertexArray(&vao_, &vertices_, &indices_);

    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Builds the atlas if that has not happened yet, so the fonts must be added before the
    // renderer is made. The pixels still belong to the atlas.
    fonts_.GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // GL's default minifying filter wants mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Unpack settings are context-wide, so an earlier upload's row length could otherwise skew the
    // atlas.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    fonts_.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));
    // Has to come after glTexImage2D, which has copied the pixels by the time it returns.
    fonts_.ClearTexData();
}

WidgetRenderer::~WidgetRenderer() {
    // Keeps the atlas from naming a deleted texture. The atlas is held by reference and must
    // outlive the renderer.
    fonts_.SetTexID(nullptr);
    glDeleteTextures(1, &fontTexture_);
    GLuint buffers[] = {vertices_, indices_};
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

// Suppose list 0 has 100 vertices and 150 indices, in two commands of 90 and 60 with the same
// texture and clip: they become one draw of 150 indices from 0. List 1 then starts at index 150
// with base vertex 100, so its first command opens a new draw even if texture and clip match.
void WidgetRenderer::Plan(const ImDrawData& data, std::vector<Draw>& draws) {
    draws.clear();
    std::size_t listIndices = 0;
    int listVertices = 0;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            const ImVec4& c = cmd.ClipRect;
            // Skipping shifts nothing, since positions come from each command's own offsets. A
            // skipped command that has indices leaves a gap, which keeps its neighbours from
            // merging.
            if (cmd.UserCallback || cmd.ElemCount == 0 || c.z <= c.x || c.w <= c.y)
                continue;
            const std::size_t first = listIndices + cmd.IdxOffset;
            const int base = listVertices + static_cast<int>(cmd.VtxOffset);
            if (!draws.empty()) {
                Draw& last = draws.back();
                if (last.texture == cmd.TextureId && SameClip(last.clip, c) &&
                    last.baseVertex == base && last.firstIndex + last.count == first) {
                    last.count += cmd.ElemCount;
                    continue;
                }
            }
            draws.push_back({cmd.TextureId, c, first, cmd.ElemCount, base});
        }
        listIndices += static_cast<std::size_t>(list.IdxBuffer.Size);
        listVertices += list.VtxBuffer.Size;
    }
}

void WidgetRenderer::Render(const ImDrawData& data, int width, int height) {
    Plan(data, draws_);
    // Leaves before SetState, so the GL state stays untouched.
    if (draws_.empty() || width <= 0 || height <= 0)
        return;
    SetState(data, width, height);
    Upload(data);
    const ImVec2 offset = data.DisplayPos;
    const ImVec2 scale = data.FramebufferScale;
    // Null for the first draw, which therefore sets scissor and texture whatever was bound before.
    const Draw* previous = nullptr;
    for (const Draw& d : draws_) {
        if (!previous || !SameClip(d.clip, previous->clip)) {
            // GL counts rows from the bottom.
            const float x1 = (d.clip.x - offset.x) * scale.x;
            const float y1 = (d.clip.y - offset.y) * scale.y;
            const float x2 = (d.clip.z - offset.x) * scale.x;
            const float y2 = (d.clip.w - offset.y) * scale.y;
            // With a height of 720 and a scale of 1, a clip from y 100 to 300 becomes a box
            // starting at row 420, 200 rows high.
            glScissor(static_cast<GLint>(x1), static_cast<GLint>(static_cast<float>(height) - y2),
                      static_cast<GLsizei>(x2 - x1), static_cast<GLsizei>(y2 - y1));
        }
        if (!previous || d.texture != previous->texture)
            glBindTexture(GL_TEXTURE_2D, Name(d.texture));
        previous = &d;
        // GL adds the base vertex to each index, so the lists' indices can be uploaded unchanged
        // although each list counts from its own vertices. The index position is passed as a byte
        // offset into the bound buffer.
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(d.count),
                                 sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                 reinterpret_cast<const void*>(d.firstIndex * sizeof(ImDrawIdx)),
                                 d.baseVertex);
    }
    // Left as the scene renderer leaves it, which is what it starts the next frame from.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void WidgetRenderer::SetState(const ImDrawData& data, int width, int height) {
    // Blended as ImGui's backend blends: the same pixels, the window's alpha included.
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha uses GL_ONE for the source so that an opaque window stays opaque: 0.5 drawn over 1.0
    // gives 0.5 + 0.5 = 1.0, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    const float l = data.DisplayPos.x;
    const float r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y;
    const float b = data.DisplayPos.y + data.DisplaySize.y;
    // Each inner row is a column of the matrix, as GL expects without transposing. Top and bottom
    // swap because ImGui's y grows downwards: for a 1280 by 720 display at the origin, (0, 0) maps
    // to (-1, 1) and (1280, 720) to (1, -1).
    const float ortho[4][4] = {
        {2.0f / (r - l), 0.0f, 0.0f, 0.0f},
        {0.0f, 2.0f / (t - b), 0.0f, 0.0f},
        {0.0f, 0.0f, -1.0f, 0.0f},
        {(r + l) / (l - r), (t + b) / (b - t), 0.0f, 1.0f},
    };
    glUseProgram(program_);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, &ortho[0][0]);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
}

void WidgetRenderer::Upload(const ImDrawData& data) {
    const auto vertexBytes = static_cast<std::size_t>(data.TotalVtxCount) * sizeof(ImDrawVert);
    const auto indexBytes = static_cast<std::size_t>(data.TotalIdxCount) * sizeof(ImDrawIdx);
    // Bound by hand because the vertex array does not bring this binding back; the index buffer
    // came with it in SetState.
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    // Room for the biggest frame yet, so that a steady frame only writes into the buffers.
    if (vertexBytes > vertexCapacity_) {
        // At least doubles, so slow growth does not reallocate every frame: from 1000 bytes, a
        // need of 1100 makes room for 2000. The old contents are lost, which is harmless as the
        // loop below rewrites everything.
        vertexCapacity_ = std::max(vertexBytes, 2 * vertexCapacity_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (indexBytes > indexCapacity_) {
        indexCapacity_ = std::max(indexBytes, 2 * indexCapacity_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    std::size_t vertexAt = 0;
    std::size_t indexAt = 0;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        const auto v = static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert);
        const auto i = static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexAt),
                        static_cast<GLsizeiptr>(v), list.VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(indexAt),
                        static_cast<GLsizeiptr>(i), list.IdxBuffer.Data);
        // Advances by whole lists, in step with the counts Plan adds up.
        vertexAt += v;
        indexAt += i;
    }
}

}  // namespace desktop
