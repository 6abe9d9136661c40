/*
 * Draws one frame of the game's world with OpenGL: instanced primitive shapes, a sky and billboard
 * particles. The constructor links the programs and uploads the unit meshes, and Draw refills the
 * instance buffers from the FrameView through staging_. The order within Draw matters: solid
 * shapes fill the depth buffer, the sky covers what they left open, then see-through shapes and
 * particles blend on top without writing depth. The constructor, Draw and the destructor need the
 * OpenGL context to be current, and ok() should be asked before the first Draw.
 */
#include "frontend/scene_renderer.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace frontend {

namespace {

// Particles: each playing system shows this many puffs rising and fading around its origin.
constexpr int kPuffsPerSystem = 12;

// Locations 1 to 6 must match the attributes BuildShape sets up; the matrix arrives as four
// columns because an attribute holds at most four floats. vLocal is the position before the model
// matrix, so the stripes of the fragment shader stretch with the shape: four to a unit of length,
// and a texture offset of 0.25 moves them by one whole stripe period.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iTexture;  // offset x, offset y, textured
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vLocal;
out vec4 vColor;
out vec3 vTexture;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vLocal = aPos;
    vColor = iColor;
    vTexture = iTexture.xyz;
    gl_Position = uViewProj * world;
}
)";

// Flat shading from the screen-space derivatives: the primitive shapes need no normals, and
// the faceted look suits them.
const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vLocal;
in vec4 vColor;
in vec3 vTexture;
uniform vec3 uEye;
uniform vec3 uSunDirection;  // towards the sun
uniform vec3 uFogColor;
uniform float uFogDistance;
out vec4 fragColor;
void main() {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    vec3 toEye = uEye - vWorld;
    if (dot(n, toEye) < 0.0) n = -n;
    float diffuse = max(dot(n, uSunDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 color = vColor.rgb * (0.30 + 0.15 * sky + 0.60 * diffuse);
    if (vTexture.z > 0.5) {
        // A scrolling surface: stripes that move with the material's texture offset.
        vec2 uv = vLocal.xz + vec2(0.0, vLocal.y) + vTexture.xy;
        float stripe = step(0.5, fract(uv.y * 4.0));
        color *= mix(0.80, 1.0, stripe);
    }
    float fog = clamp(length(toEye) / uFogDistance, 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog * fog), vColor.a);
}
)";

// One triangle with corners (-1, -1), (3, -1) and (-1, 3) covers the whole screen without a vertex
// buffer. Depth 1.0 puts it exactly on the far plane, and vHeight runs from 0 at the bottom edge
// to 1 at the top.
const char* kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky's own colour over the upper part of the screen, paling towards the horizon.
const char* kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec3 uSky;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 0.6, vHeight);
    fragColor = vec4(mix(uHorizon, uSky, t), 1.0);
}
)";

// The six corners of a puff's quad come from gl_VertexID, so the system's origin and age are the
// only input. The puffs are spread evenly over a cycle of 1 / 0.9, about 1.1 seconds: at age 1,
// puff 6 of 12 has phase fract(0.9 + 0.5) = 0.4, so it has risen 0.64, has size 0.33 and is faded
// to 0.6. The hash depends on the puff number alone, so a puff keeps its direction of drift from
// frame to frame.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iSystem;  // origin, age in seconds
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform int uPuffs;
out vec2 vCorner;
out float vFade;
float hash(float n) { return fract(sin(n) * 43758.5453); }
void main() {
    int corner = gl_VertexID % 6;
    vec2 c = vec2((corner == 1 || corner == 2 || corner == 4) ? 1.0 : -1.0,
                  (corner == 2 || corner == 4 || corner == 5) ? 1.0 : -1.0);
    float puff = float(gl_InstanceID % uPuffs);
    float phase = fract(iSystem.w * 0.9 + puff / float(uPuffs));
    vec3 drift = vec3(hash(puff) - 0.5, 0.0, hash(puff + 7.0) - 0.5) * 0.8;
    vec3 center = iSystem.xyz + drift * (0.4 + phase) + vec3(0.0, phase * 1.6, 0.0);
    float size = 0.15 + 0.45 * phase;
    vCorner = c;
    vFade = 1.0 - phase;
    gl_Position = uViewProj * vec4(center + (uRight * c.x + uUp * c.y) * size, 1.0);
}
)";

// Cuts the quad to a disc: r is the squared distance from the centre, and the corners beyond 1 are
// dropped. The colour goes from orange to grey as the puff ages, while its opacity falls towards
// the rim and with age.
const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in float vFade;
out vec4 fragColor;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    fragColor = vec4(mix(vec3(1.0, 0.55, 0.15), vec3(0.75), 1.0 - vFade), vFade * (1.0 - r) * 0.8);
}
)";

GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // The log is appended, so `error` gathers the messages of several shaders. The shader is
    // returned even when it failed; linking it then fails too and adds its own message.
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error += log;
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // OpenGL keeps an attached shader until its program is deleted, so deleting the program later
    // frees these as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error += log;
    }
    return program;
}

// Unit shapes centred on the origin, one metre across.
void BoxMesh(std::vector<float>& p, std::vector<unsigned>& idx) {
    // The bits of the index choose the side on x, y and z: corner 5 is binary 101, which gives
    // (0.5, -0.5, 0.5). The index list below relies on this numbering, with two triangles to a
    // face.
    for (int i = 0; i < 8; ++i) {
        p.insert(p.end(), {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    idx = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
           2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
}

// A wedge: the full base at the bottom, rising along +Z to the full height at the +Z end.
void RampMesh(std::vector<float>& p, std::vector<unsigned>& idx) {
    p = {-0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f,  -0.5f, 0.5f,
         -0.5f, -0.5f, 0.5f,  0.5f, 0.5f,  0.5f,  -0.5f, 0.5f,  0.5f};
    // In order: the base, the upright end at +Z, the slope, and the two triangular sides. The
    // triangles are not all wound the same way, which is fine only while Draw keeps culling off.
    idx = {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5, 0, 1, 4, 0, 4, 5, 0, 3, 5, 1, 2, 4};
}

void CylinderMesh(std::vector<float>& p, std::vector<unsigned>& idx) {
    constexpr int n = 24;
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / n;
        float x = 0.5f * std::cos(a);
        float z = 0.5f * std::sin(a);
        // Bottom and top points alternate, so side i owns vertices 2i and 2i + 1. The 24 sides use
        // 0 to 47, and the two cap centres follow as 48 and 49.
        p.insert(p.end(), {x, -0.5f, z, x, 0.5f, z});
    }
    p.insert(p.end(), {0.0f, -0.5f, 0.0f, 0.0f, 0.5f, 0.0f});
    unsigned bottom = 2 * n;
    unsigned top = 2 * n + 1;
    for (unsigned i = 0; i < n; ++i) {
        // The modulo closes the ring: side 23 joins back to side 0.
        unsigned j = (i + 1) % n;
        idx.insert(idx.end(), {2 * i, 2 * j, 2 * j + 1, 2 * i, 2 * j + 1, 2 * i + 1, bottom, 2 * i,
                               2 * j, top, 2 * j + 1, 2 * i + 1});
    }
}

void SphereMesh(std::vector<float>& p, std::vector<unsigned>& idx) {
    constexpr int stacks = 12;
    constexpr int slices = 20;
    for (int s = 0; s <= stacks; ++s) {
        float phi = 3.14159265f * static_cast<float>(s) / stacks;
        // The inclusive bound repeats the first column at the end of each row, so the quads below
        // need no wrap. That makes 13 rows of 21 vertices.
        for (int k = 0; k <= slices; ++k) {
            float theta = 6.2831853f * static_cast<float>(k) / slices;
            p.insert(p.end(), {0.5f * std::sin(phi) * std::cos(theta), 0.5f * std::cos(phi),
                               0.5f * std::sin(phi) * std::sin(theta)});
        }
    }
    for (unsigned s = 0; s < stacks; ++s) {
        for (unsigned k = 0; k < slices; ++k) {
            // `a` is a vertex and `b` the one below it in the next row: for s 1 and k 0 they are
            // 21 and 42. At the poles a whole row falls on one point, so one triangle of each quad
            // there has no area.
            unsigned a = s * (slices + 1) + k;
            unsigned b = a + slices + 1;
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

// The engine's world is left-handed (+Z forward); OpenGL looks down -Z.
glm::mat4 ViewMatrix(const platform::CameraView& c) {
    // The inverse of the camera's pose takes world points into camera space, and the scale then
    // flips z: a point 5 ahead of the camera ends at z -5, where glm::perspective expects it. The
    // flip also reverses the winding of triangles on screen.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(c.rotation);
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

}  // namespace

SceneRenderer::SceneRenderer() {
    meshProgram_ = Link(kMeshVertex, kMeshFragment, error_);
    skyProgram_ = Link(kSkyVertex, kSkyFragment, error_);
    particleProgram_ = Link(kParticleVertex, kParticleFragment, error_);
    // Stays empty, because the sky shader works from gl_VertexID; the core profile still wants a
    // vertex array bound for a draw.
    glGenVertexArrays(1, &skyVao_);

    using Builder = void (*)(std::vector<float>&, std::vector<unsigned>&);
    // The order must be that of the lists in FrameView::meshes, since Draw pairs shapes_[s] with
    // view.meshes[s]. A new shape needs a builder here.
    const Builder builders[] = {BoxMesh, RampMesh, CylinderMesh, SphereMesh};
    for (int i = 0; i < platform::kMeshShapeCount; ++i) {
        std::vector<float> positions;
        std::vector<unsigned> indices;
        builders[i](positions, indices);
        BuildShape(shapes_[static_cast<std::size_t>(i)], positions, indices);
    }

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    // glVertexAttribPointer remembers the buffer bound at the time of the call, so the bind has to
    // come first. The buffer gets its storage in Draw.
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    // The origin and age advance once every 12 instances, so the puffs of one system share them:
    // instance 14 is puff 2 of the second system.
    glVertexAttribDivisor(0, kPuffsPerSystem);
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (ShapeMesh& m : shapes_) {
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
        glDeleteBuffers(1, &m.instances);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &particleBuffer_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(particleProgram_);
}

bool SceneRenderer::ok(std::string* error) const {
    // Written on success too, which leaves the caller's string empty.
    if (error)
        *error = error_;
    return error_.empty();
}

void SceneRenderer::BuildShape(ShapeMesh& mesh, const std::vector<float>& positions,
                               const std::vector<unsigned>& indices) {
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glGenBuffers(1, &mesh.indices);
    glGenBuffers(1, &mesh.instances);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)),
                 positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    // The index buffer's binding belongs to the vertex array, so it must be bound while mesh.vao
    // is, and must not be unbound before it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(indices.size());
    // Per instance: the model matrix's four columns, the colour, the texture offset.
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    // 24 floats to an instance: 16 for the matrix, 4 for the colour, 2 for the offset, the
    // textured flag and one of padding. Draw packs staging_ in the same order, so the two must
    // change together.
    constexpr GLsizei stride = 24 * sizeof(float);
    // Attribute 1 + a starts a * 16 bytes into the instance, so the colour is at 64 and the
    // texture data at 80. The divisor of 1 advances them once per instance instead of per vertex.
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(1 + a);
        glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(a * 4 * sizeof(float)));
        glVertexAttribDivisor(1 + a, 1);
    }
    glBindVertexArray(0);
}

void SceneRenderer::Draw(const platform::FrameView& view, int width, int height) {
    drawCalls_ = 0;
    glViewport(0, 0, width, height);
    glm::vec3 sky = view.sky.present ? glm::vec3(view.sky.color) : glm::vec3(0.08f, 0.09f, 0.12f);
    // Also used as the fog colour, so distant shapes fade into the pale part of the sky. With the
    // fallback sky, red goes from 0.08 to 0.08 * 0.55 + 0.45 = 0.494.
    glm::vec3 horizon = glm::mix(sky, glm::vec3(1.0f), 0.45f);
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    // Clearing the depth obeys the depth mask, so the passes below must switch depth writes back
    // on before the next frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    auto drawSky = [&] {
        // Drawn at the far plane after the solid shapes, so only the uncovered pixels are
        // shaded (software renderers pay per pixel).
        glEnable(GL_DEPTH_TEST);
        // The sky's depth equals the cleared value of 1.0, so GL_LESS would reject it everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(skyProgram_);
        glUniform3fv(glGetUniformLocation(skyProgram_, "uSky"), 1, glm::value_ptr(sky));
        glUniform3fv(glGetUniformLocation(skyProgram_, "uHorizon"), 1, glm::value_ptr(horizon));
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        ++drawCalls_;
    };
    // Without a camera there is nothing to project from, and a height of 0 would divide by zero in
    // the aspect ratio.
    if (!view.camera.present || width <= 0 || height <= 0) {
        drawSky();
        glBindVertexArray(0);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    const platform::CameraView& cam = view.camera;
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    float nearClip = cam.nearClip > 0.0f ? cam.nearClip : 0.3f;
    // A far plane that is not beyond the near one would break the projection, so it is replaced by
    // near + 1000.
    float farClip = cam.farClip > nearClip ? cam.farClip : nearClip + 1000.0f;
    glm::mat4 projection =
        glm::perspective(glm::radians(cam.fieldOfView), aspect, nearClip, farClip);
    glm::mat4 viewProj = projection * ViewMatrix(cam);

    glEnable(GL_DEPTH_TEST);
    // drawSky leaves GL_LEQUAL set, so the solid pass has to ask for GL_LESS again each frame.
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    // Solid shapes first; see-through ones (finish and tutorial boxes, the ghost car, water)
    // after the sky, blended over what stands behind them and leaving the depth as it is, so
    // that a car inside one still sees the road.
    auto drawMeshes = [&](bool seeThrough) {
        glUseProgram(meshProgram_);
        glUniformMatrix4fv(glGetUniformLocation(meshProgram_, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(viewProj));
        glUniform3fv(glGetUniformLocation(meshProgram_, "uEye"), 1, glm::value_ptr(cam.position));
        glm::vec3 sun = glm::normalize(glm::vec3(0.35f, 1.0f, -0.45f));
        glUniform3fv(glGetUniformLocation(meshProgram_, "uSunDirection"), 1, glm::value_ptr(sun));
        glUniform3fv(glGetUniformLocation(meshProgram_, "uFogColor"), 1, glm::value_ptr(horizon));
        // The fog reaches full strength at 600 metres, or at the far plane when that is nearer, so
        // shapes are faded out before they are clipped. The shader squares the ratio: halfway
        // there the fog is at 0.25.
        glUniform1f(glGetUniformLocation(meshProgram_, "uFogDistance"), std::min(farClip, 600.0f));
        for (std::size_t s = 0; s < shapes_.size(); ++s) {
            ShapeMesh& mesh = shapes_[s];
            staging_.clear();
            std::size_t count = 0;
            for (const platform::MeshInstance& m : view.meshes[s]) {
                // Sorts an instance into exactly one of the two passes; the margin below 1 lets an
                // alpha that is opaque but for rounding count as solid.
                if ((m.color.a < 0.999f) != seeThrough)
                    continue;
                // glm stores matrices column by column, which is the order the four model
                // attributes read.
                const float* model = glm::value_ptr(m.model);
                staging_.insert(staging_.end(), model, model + 16);
                staging_.insert(staging_.end(),
                                {m.color.r, m.color.g, m.color.b, m.color.a, m.textureOffset.x,
                                 m.textureOffset.y, m.textured ? 1.0f : 0.0f, 0.0f});
                ++count;
            }
            if (count == 0)
                continue;
            glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
            auto bytes = static_cast<GLsizeiptr>(staging_.size() * sizeof(float));
            // The storage grows but never shrinks: after a pass with 10 instances, one with 7
            // overwrites the front of the buffer and draws just those. The capacity counts
            // instances, not bytes, and both passes share the buffer.
            if (count > mesh.instanceCapacity) {
                glBufferData(GL_ARRAY_BUFFER, bytes, staging_.data(), GL_STREAM_DRAW);
                mesh.instanceCapacity = count;
            } else {
                glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging_.data());
            }
            // The vertex array already refers to mesh.instances, so filling that buffer was enough
            // and no attribute needs setting again.
            glBindVertexArray(mesh.vao);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(count));
            ++drawCalls_;
        }
    };
    drawMeshes(false);

    drawSky();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so solid shapes hide what lies behind them, but a see-through shape
    // does not hide the ones drawn after it.
    glDepthMask(GL_FALSE);
    drawMeshes(true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    if (!view.particles.empty()) {
        staging_.clear();
        for (const platform::ParticleView& p : view.particles)
            staging_.insert(staging_.end(),
                            {p.position.x, p.position.y, p.position.z, p.ageSeconds});
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
        auto bytes = static_cast<GLsizeiptr>(staging_.size() * sizeof(float));
        if (view.particles.size() > particleCapacity_) {
            glBufferData(GL_ARRAY_BUFFER, bytes, staging_.data(), GL_STREAM_DRAW);
            particleCapacity_ = view.particles.size();
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging_.data());
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glUseProgram(particleProgram_);
        glUniformMatrix4fv(glGetUniformLocation(particleProgram_, "uViewProj"), 1, GL_FALSE,
                           glm::value_ptr(viewProj));
        // The camera's own right and up axes in world space, along which the shader spreads the
        // corners so that the puffs face the viewer.
        glm::vec3 right = cam.rotation * glm::vec3(1, 0, 0);
        glm::vec3 up = cam.rotation * glm::vec3(0, 1, 0);
        glUniform3fv(glGetUniformLocation(particleProgram_, "uRight"), 1, glm::value_ptr(right));
        glUniform3fv(glGetUniformLocation(particleProgram_, "uUp"), 1, glm::value_ptr(up));
        glUniform1i(glGetUniformLocation(particleProgram_, "uPuffs"), kPuffsPerSystem);
        glBindVertexArray(particleVao_);
        // Six vertices to a puff and 12 puffs to a system: 3 systems make 36 instances. The factor
        // must equal the divisor set in the constructor and uPuffs, or puffs would take the wrong
        // system's origin.
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6,
                              static_cast<GLsizei>(view.particles.size()) * kPuffsPerSystem);
        ++drawCalls_;
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    // Depth testing and blending are off and depth writes on when Draw returns, so a flat overlay
    // can be drawn next without resetting them.
    glDisable(GL_DEPTH_TEST);
}

}  // namespace frontend
