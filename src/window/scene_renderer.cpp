#include "window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace desktop {

namespace {

// Particles: each playing system shows this many puffs rising and fading around its origin.
constexpr int kPuffsPerSystem = 12;

// Instances smaller than this on the screen (pixels across) are not drawn, and those smaller
// than the second get the shape's cheaper version where it has one (cylinders and spheres).
constexpr float kDropPixels = 1.0f;
constexpr float kLowerDetailPixels = 48.0f;

// The light is worked out per vertex (the shapes' faces are flat or gently curved), which
// leaves the software renderers a fragment shader of a few operations per pixel.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 iModel0;
layout(location = 2) in vec4 iModel1;
layout(location = 3) in vec4 iModel2;
layout(location = 4) in vec4 iModel3;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iTexture;  // offset x, offset y, textured
layout(location = 7) in vec3 aNormal;
layout(location = 9) in vec4 aColor;  // general meshes; the shapes leave it at white
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSunDirection;  // towards the sun
out vec3 vToEye;
out vec4 vColor;
out float vStripe;  // along a scrolling surface, in stripes
flat out float vTextured;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
    float diffuse = max(dot(n, uSunDirection), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vToEye = uEye - world.xyz;
    vec4 base = iColor * aColor;
    vColor = vec4(base.rgb * (0.30 + 0.15 * sky + 0.60 * diffuse), base.a);
    // Stripes across the surface that move with the material's texture offset; linear in the
    // position, so worked out per vertex.
    vStripe = (aPos.z + aPos.y + iTexture.y) * 4.0;
    vTextured = iTexture.z;
    gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vToEye;
in vec4 vColor;
in float vStripe;
flat in float vTextured;
uniform vec3 uFogColor;
uniform float uFogScale;  // 1 / fog distance squared
out vec4 fragColor;
void main() {
    vec3 color = vColor.rgb;
    if (vTextured > 0.5)
        color *= mix(0.80, 1.0, step(0.5, fract(vStripe)));
    // Fog grows with the square of the distance, full at the fog distance.
    float fog = min(dot(vToEye, vToEye) * uFogScale, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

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

// Unit shapes centred on the origin, one metre across, as position + normal per vertex. Every
// triangle is wound counter-clockwise seen from outside, so that the back faces can be culled.
struct ShapeBuilder {
    std::vector<float> vertices;  // x y z nx ny nz
    std::vector<unsigned> indices;

    unsigned Vertex(glm::vec3 p, glm::vec3 n) {
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<unsigned>(vertices.size() / 6 - 1);
    }
    glm::vec3 At(unsigned i) const {
        return {vertices[6 * i], vertices[6 * i + 1], vertices[6 * i + 2]};
    }
    // One triangle facing `outward`; degenerate ones (a sphere's poles) are left out.
    void Triangle(unsigned a, unsigned b, unsigned c, glm::vec3 outward) {
        glm::vec3 n = glm::cross(At(b) - At(a), At(c) - At(a));
        if (glm::dot(n, n) < 1e-12f)
            return;
        if (glm::dot(n, outward) < 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // A flat convex face with one normal.
    void Face(std::initializer_list<glm::vec3> corners, glm::vec3 normal) {
        std::vector<unsigned> v;
        for (glm::vec3 p : corners)
            v.push_back(Vertex(p, normal));
        for (std::size_t i = 1; i + 1 < v.size(); ++i)
            Triangle(v[0], v[i], v[i + 1], normal);
    }
};

void BoxMesh(ShapeBuilder& b) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-0.5f, 0.5f}) {
            glm::vec3 n(0.0f);
            n[axis] = side * 2.0f;
            glm::vec3 u(0.0f);
            glm::vec3 v(0.0f);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            glm::vec3 c = n * 0.5f;
            b.Face({c - u - v, c + u - v, c + u + v, c - u + v}, n);
        }
    }
}

// A wedge: the full base at the bottom, rising along +Z to the full height at the +Z end.
void RampMesh(ShapeBuilder& b) {
    glm::vec3 p[6] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f},
                      {-0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f}};
    b.Face({p[0], p[1], p[2], p[3]}, {0.0f, -1.0f, 0.0f});
    b.Face({p[3], p[2], p[4], p[5]}, {0.0f, 0.0f, 1.0f});
    b.Face({p[0], p[1], p[4], p[5]}, glm::normalize(glm::vec3(0.0f, 1.0f, -1.0f)));
    b.Face({p[0], p[3], p[5]}, {-1.0f, 0.0f, 0.0f});
    b.Face({p[1], p[2], p[4]}, {1.0f, 0.0f, 0.0f});
}

void CylinderMesh(ShapeBuilder& b, int n) {
    glm::vec3 down(0.0f, -1.0f, 0.0f);
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    unsigned bottomCentre = b.Vertex(0.5f * down, down);
    unsigned topCentre = b.Vertex(0.5f * up, up);
    for (int i = 0; i < n; ++i) {
        float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(n);
        glm::vec3 r0(std::cos(a0), 0.0f, std::sin(a0));
        glm::vec3 r1(std::cos(a1), 0.0f, std::sin(a1));
        unsigned s0 = b.Vertex(0.5f * r0 + 0.5f * down, r0);
        unsigned s1 = b.Vertex(0.5f * r1 + 0.5f * down, r1);
        unsigned s2 = b.Vertex(0.5f * r1 + 0.5f * up, r1);
        unsigned s3 = b.Vertex(0.5f * r0 + 0.5f * up, r0);
        glm::vec3 out = r0 + r1;
        b.Triangle(s0, s1, s2, out);
        b.Triangle(s0, s2, s3, out);
        b.Triangle(bottomCentre, b.Vertex(0.5f * r0 + 0.5f * down, down),
                   b.Vertex(0.5f * r1 + 0.5f * down, down), down);
        b.Triangle(topCentre, b.Vertex(0.5f * r0 + 0.5f * up, up),
                   b.Vertex(0.5f * r1 + 0.5f * up, up), up);
    }
}

void SphereMesh(ShapeBuilder& b, int stacks, int slices) {
    for (int s = 0; s <= stacks; ++s) {
        float phi = 3.14159265f * static_cast<float>(s) / static_cast<float>(stacks);
        for (int k = 0; k <= slices; ++k) {
            float theta = 6.2831853f * static_cast<float>(k) / static_cast<float>(slices);
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                        std::sin(phi) * std::sin(theta));
            b.Vertex(0.5f * n, n);
        }
    }
    const auto rows = static_cast<unsigned>(stacks);
    const auto columns = static_cast<unsigned>(slices);
    for (unsigned s = 0; s < rows; ++s) {
        for (unsigned k = 0; k < columns; ++k) {
            unsigned a = s * (columns + 1) + k;
            unsigned c = a + columns + 1;
            glm::vec3 out = b.At(a) + b.At(c + 1);
            b.Triangle(a, c, a + 1, out);
            b.Triangle(a + 1, c, c + 1, out);
        }
    }
}

// The engine's world is left-handed (+Z forward); OpenGL looks down -Z.
glm::mat4 ViewMatrix(const platform::CameraView& c) {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(c.rotation);
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

}  // namespace

SceneRenderer::SceneRenderer() {
    meshProgram_ = Link(kMeshVertex, kMeshFragment, error_);
    skyProgram_ = Link(kSkyVertex, kSkyFragment, error_);
    particleProgram_ = Link(kParticleVertex, kParticleFragment, error_);
    // Uniform places are looked up once; what never changes is set once.
    meshUniforms_ = {glGetUniformLocation(meshProgram_, "uViewProj"),
                     glGetUniformLocation(meshProgram_, "uEye"),
                     glGetUniformLocation(meshProgram_, "uFogColor"),
                     glGetUniformLocation(meshProgram_, "uFogScale")};
    skyUniforms_ = {glGetUniformLocation(skyProgram_, "uSky"),
                    glGetUniformLocation(skyProgram_, "uHorizon")};
    particleUniforms_ = {glGetUniformLocation(particleProgram_, "uViewProj"),
                         glGetUniformLocation(particleProgram_, "uRight"),
                         glGetUniformLocation(particleProgram_, "uUp")};
    // The shapes have no colour per vertex: they read this constant instead.
    glVertexAttrib4f(9, 1.0f, 1.0f, 1.0f, 1.0f);
    glUseProgram(meshProgram_);
    glm::vec3 sun = glm::normalize(glm::vec3(0.35f, 1.0f, -0.45f));
    glUniform3fv(glGetUniformLocation(meshProgram_, "uSunDirection"), 1, glm::value_ptr(sun));
    glUseProgram(particleProgram_);
    glUniform1i(glGetUniformLocation(particleProgram_, "uPuffs"), kPuffsPerSystem);
    glUseProgram(0);
    glGenVertexArrays(1, &skyVao_);

    using Builder = void (*)(ShapeBuilder&);
    const Builder builders[] = {
        BoxMesh, RampMesh, [](ShapeBuilder& b) { CylinderMesh(b, 24); },
        [](ShapeBuilder& b) { SphereMesh(b, 12, 20); },
        // Lower details: a cylinder of 8 sides and a sphere of 5 by 8 faces.
        [](ShapeBuilder& b) { CylinderMesh(b, 8); }, [](ShapeBuilder& b) { SphereMesh(b, 5, 8); }};
    for (std::size_t i = 0; i < std::size(builders); ++i) {
        ShapeBuilder shape;
        builders[i](shape);
        ShapeMesh& mesh = i < shapes_.size() ? shapes_[i] : lowerShapes_[i - shapes_.size()];
        BuildShape(mesh, shape.vertices, shape.indices);
        for (std::size_t v = 0; v < shape.vertices.size(); v += 6)
            mesh.points.push_back(shape.At(static_cast<unsigned>(v / 6)));
        mesh.corners = shape.indices;
        // Unit shapes centred on the origin: the sphere through their farthest corner.
        for (glm::vec3 p : mesh.points)
            mesh.radius = std::max(mesh.radius, glm::length(p));
    }
    shapes_[static_cast<std::size_t>(platform::MeshShape::Cylinder)].lower = &lowerShapes_[0];
    shapes_[static_cast<std::size_t>(platform::MeshShape::Sphere)].lower = &lowerShapes_[1];

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribDivisor(0, kPuffsPerSystem);
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (ShapeMesh& m : shapes_)
        FreeShape(m);
    for (ShapeMesh& m : lowerShapes_)
        FreeShape(m);
    for (auto& [mesh, uploaded] : general_)
        FreeShape(uploaded.gl);
    glDeleteBuffers(1, &particleBuffer_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(particleProgram_);
}

bool SceneRenderer::ok(std::string* error) const {
    if (error)
        *error = error_;
    return error_.empty();
}

void SceneRenderer::BuildShape(ShapeMesh& mesh, const std::vector<float>& vertices,
                               const std::vector<unsigned>& indices) {
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glGenBuffers(1, &mesh.indices);
    glGenBuffers(1, &mesh.instances);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(),
                 GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(1 + a);
        glVertexAttribDivisor(1 + a, 1);
    }
    PointInstances(0);
    glBindVertexArray(0);
}

void SceneRenderer::FreeShape(ShapeMesh& m) {
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
    glDeleteBuffers(1, &m.instances);
    glDeleteVertexArrays(1, &m.vao);
    m = {};
}

SceneRenderer::ShapeMesh& SceneRenderer::Uploaded(const platform::Mesh& mesh) {
    auto [it, fresh] = general_.try_emplace(&mesh);
    GeneralMesh& g = it->second;
    // A mesh made at the address of one that has gone is new: its owner no longer matches.
    if (!fresh && g.owner.expired()) {
        FreeShape(g.gl);
        fresh = true;
    }
    if (!fresh)
        return g.gl;
    g.owner = mesh.weak_from_this();
    ShapeMesh& gl = g.gl;
    gl.centre = (mesh.boundsMin() + mesh.boundsMax()) * 0.5f;
    gl.radius = glm::length(mesh.boundsMax() - mesh.boundsMin()) * 0.5f;
    glGenVertexArrays(1, &gl.vao);
    glGenBuffers(1, &gl.vertices);
    glGenBuffers(1, &gl.indices);
    glGenBuffers(1, &gl.instances);
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertices);
    const auto& vertices = mesh.vertices();
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(vertices.size() * sizeof(platform::MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = sizeof(platform::MeshVertex);
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(platform::MeshVertex, position)));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(platform::MeshVertex, normal)));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(platform::MeshVertex, uv)));
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(platform::MeshVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indices);
    const auto& indices = mesh.indices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    gl.indexCount = static_cast<GLsizei>(indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, gl.instances);
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(1 + a);
        glVertexAttribDivisor(1 + a, 1);
    }
    PointInstances(0);
    glBindVertexArray(0);
    return gl;
}

void SceneRenderer::ForgetGoneMeshes() {
    for (auto it = general_.begin(); it != general_.end();) {
        if (it->second.owner.expired()) {
            FreeShape(it->second.gl);
            it = general_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::PointInstances(GLsizei first) {
    // Per instance: the model matrix's four columns, the colour, the texture offset. GL 3.3
    // has no base instance, so a batch further into the buffer moves the pointers instead.
    constexpr GLsizei stride = 24 * sizeof(float);
    for (GLuint a = 0; a < 6; ++a) {
        std::size_t offset = static_cast<std::size_t>(first) * stride + a * 4 * sizeof(float);
        glVertexAttribPointer(1 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    }
}

void SceneRenderer::Draw(const platform::FrameView& view, int width, int height) {
    drawCalls_ = 0;
    drawnInstances_ = 0;
    drawnTriangles_ = 0;
    glViewport(0, 0, width, height);
    const glm::vec3 sky =
        view.sky.present ? glm::vec3(view.sky.color) : glm::vec3(0.08f, 0.09f, 0.12f);
    const glm::vec3 horizon = glm::mix(sky, glm::vec3(1.0f), 0.45f);
    // Only the depth is cleared: the sky is drawn over every pixel no shape covers, and
    // clearing the colour as well costs a software renderer more than the sky itself.
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!view.camera.present || width <= 0 || height <= 0) {
        DrawSky(sky, horizon);
        glBindVertexArray(0);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    const platform::CameraView& cam = view.camera;
    const glm::mat4 viewProj = UseCamera(cam, width, height, horizon);
    // Shadows, when they come, cull against a volume of the sun's view in the same way.
    volume_ =
        ViewVolume(viewProj, cam.position,
                   static_cast<float>(height) / glm::radians(cam.fieldOfView), FogDistance(cam));

    // Solid shapes first; see-through ones (finish and tutorial boxes, the ghost car, water)
    // after the sky, blended over what stands behind them and leaving the depth as it is, so
    // that a car inside one still sees the road.
    ForgetGoneMeshes();
    OrderGeneralMeshes(view);
    DrawMeshes(view, cam.position, false);
    DrawSky(sky, horizon);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawMeshes(view, cam.position, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    if (!view.particles.empty())
        DrawParticles(view.particles, viewProj, cam.rotation);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

glm::mat4 SceneRenderer::ViewProjection(const platform::CameraView& cam, int width, int height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const float nearClip = cam.nearClip > 0.0f ? cam.nearClip : 0.3f;
    const float farClip = cam.farClip > nearClip ? cam.farClip : nearClip + 1000.0f;
    const glm::mat4 projection =
        glm::perspective(glm::radians(cam.fieldOfView), aspect, nearClip, farClip);
    return projection * ViewMatrix(cam);
}

float SceneRenderer::FogDistance(const platform::CameraView& cam) {
    // The fog is full there: what lies beyond shows in the fog's colour alone.
    const float nearClip = cam.nearClip > 0.0f ? cam.nearClip : 0.3f;
    const float farClip = cam.farClip > nearClip ? cam.farClip : nearClip + 1000.0f;
    return std::min(farClip, 600.0f);
}

glm::mat4 SceneRenderer::UseCamera(const platform::CameraView& cam, int width, int height,
                                   const glm::vec3& horizon) {
    const glm::mat4 viewProj = ViewProjection(cam, width, height);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Only the faces turned towards the camera are drawn: half the pixels of a closed shape.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glUseProgram(meshProgram_);
    glUniformMatrix4fv(meshUniforms_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(meshUniforms_.eye, 1, glm::value_ptr(cam.position));
    glUniform3fv(meshUniforms_.fogColor, 1, glm::value_ptr(horizon));
    const float fogDistance = FogDistance(cam);
    glUniform1f(meshUniforms_.fogScale, 1.0f / (fogDistance * fogDistance));
    return viewProj;
}

void SceneRenderer::DrawSky(const glm::vec3& sky, const glm::vec3& horizon) {
    // Drawn at the far plane after the solid shapes, so only the uncovered pixels are shaded
    // (software renderers pay per pixel).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram_);
    glUniform3fv(skyUniforms_.sky, 1, glm::value_ptr(sky));
    glUniform3fv(skyUniforms_.horizon, 1, glm::value_ptr(horizon));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++drawCalls_;
}

void SceneRenderer::OrderGeneralMeshes(const platform::FrameView& view) {
    generalOrder_.clear();
    for (const platform::MeshInstance& m : view.generalMeshes)
        generalOrder_.push_back(&m);
    std::sort(generalOrder_.begin(), generalOrder_.end(),
              [](const platform::MeshInstance* a, const platform::MeshInstance* b) {
                  return std::less<>()(a->mesh, b->mesh);
              });
}

template <class Each>
void SceneRenderer::ForEachBatch(const platform::FrameView& view, Each&& each) {
    // The shapes, then each general mesh: one batch per mesh, its instances side by side.
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
        batch_.clear();
        for (const platform::MeshInstance& m : view.meshes[s])
            batch_.push_back(&m);
        each(shapes_[s], static_cast<const platform::Mesh*>(nullptr));
    }
    for (std::size_t next = 0; next < generalOrder_.size();) {
        const platform::Mesh* shared = generalOrder_[next]->mesh;
        batch_.clear();
        while (next < generalOrder_.size() && generalOrder_[next]->mesh == shared)
            batch_.push_back(generalOrder_[next++]);
        if (shared && !shared->indices().empty())
            each(Uploaded(*shared), shared);
    }
}

void SceneRenderer::DrawMeshes(const platform::FrameView& view, const glm::vec3& eye,
                               bool seeThrough) {
    glUseProgram(meshProgram_);
    ForEachBatch(view,
                 [&](ShapeMesh& mesh, const platform::Mesh*) { DrawBatch(mesh, eye, seeThrough); });
    glFrontFace(GL_CCW);
}

const SceneRenderer::ShapeMesh* SceneRenderer::Pick(const ShapeMesh& mesh,
                                                    const platform::MeshInstance& m) const {
    const glm::mat3 basis(m.model);
    const float stretch =
        std::sqrt(std::max(glm::dot(basis[0], basis[0]),
                           std::max(glm::dot(basis[1], basis[1]), glm::dot(basis[2], basis[2]))));
    const glm::vec3 centre = glm::vec3(m.model * glm::vec4(mesh.centre, 1.0f));
    const float radius = mesh.radius * stretch;
    if (!volume_.Sees(centre, radius))
        return nullptr;
    const float pixels = volume_.PixelsAcross(centre, radius);
    if (pixels < kDropPixels)
        return nullptr;
    return mesh.lower && pixels < kLowerDetailPixels ? mesh.lower : &mesh;
}

void SceneRenderer::DrawBatch(ShapeMesh& mesh, const glm::vec3& eye, bool seeThrough) {
    // Near ones first, so the depth test spares the pixels hidden behind them (see-through
    // ones far first, so each blends over what is behind it); a mirrored instance (negative
    // scale) turns its faces the other way round and is drawn in a batch of its own.
    order_.clear();
    orderLower_.clear();
    for (const platform::MeshInstance* candidate : batch_) {
        const platform::MeshInstance& m = *candidate;
        if ((m.color.a < 0.999f) != seeThrough)
            continue;
        const ShapeMesh* picked = Pick(mesh, m);
        if (!picked)
            continue;
        glm::vec3 d = glm::vec3(m.model[3]) - eye;
        bool mirrored = glm::determinant(glm::mat3(m.model)) < 0.0f;
        (picked == &mesh ? order_ : orderLower_)
            .push_back({mirrored, seeThrough ? -glm::dot(d, d) : glm::dot(d, d), &m});
    }
    auto draw = [&](ShapeMesh& with, std::vector<Ordered>& order) {
        if (order.empty())
            return;
        std::sort(order.begin(), order.end(), [](const Ordered& a, const Ordered& b) {
            return a.mirrored != b.mirrored ? !a.mirrored : a.key < b.key;
        });
        drawnInstances_ += static_cast<int>(order.size());
        drawnTriangles_ += static_cast<long long>(order.size()) * (with.indexCount / 3);
        DrawOrdered(with, order);
    };
    draw(mesh, order_);
    if (mesh.lower)
        draw(*mesh.lower, orderLower_);
}

void SceneRenderer::VisibleTriangles(const platform::FrameView& view, int width, int height,
                                     std::vector<FloorVertex>& out) {
    out.clear();
    if (!view.camera.present || width <= 0 || height <= 0)
        return;
    const glm::vec3 eye = view.camera.position;
    volume_ = ViewVolume(ViewProjection(view.camera, width, height), eye,
                         static_cast<float>(height) / glm::radians(view.camera.fieldOfView),
                         FogDistance(view.camera));
    OrderGeneralMeshes(view);
    struct Seen {
        float distance;
        const platform::MeshInstance* instance;
        const ShapeMesh* shape;
        const platform::Mesh* general;
    };
    std::vector<Seen> seen;
    ForEachBatch(view, [&](ShapeMesh& mesh, const platform::Mesh* general) {
        for (const platform::MeshInstance* m : batch_) {
            if (const ShapeMesh* picked = Pick(mesh, *m)) {
                glm::vec3 d = glm::vec3(m->model[3]) - eye;
                seen.push_back({glm::dot(d, d), m, picked, general});
            }
        }
    });
    // Nearest first, as the game draws its solid shapes, and every face wound to be culled
    // as the game culls them (a mirrored instance turns its faces round).
    std::sort(seen.begin(), seen.end(),
              [](const Seen& a, const Seen& b) { return a.distance < b.distance; });
    for (const Seen& s : seen) {
        const platform::MeshInstance& m = *s.instance;
        const bool mirrored = glm::determinant(glm::mat3(m.model)) < 0.0f;
        auto corner = [&](std::uint32_t i) -> FloorVertex {
            if (s.general) {
                const platform::MeshVertex& v = s.general->vertices()[i];
                return {glm::vec3(m.model * glm::vec4(v.position, 1.0f)), m.color * v.color};
            }
            return {glm::vec3(m.model * glm::vec4(s.shape->points[i], 1.0f)), m.color};
        };
        const auto& corners = s.general ? s.general->indices() : s.shape->corners;
        for (std::size_t c = 0; c + 2 < corners.size(); c += 3) {
            out.push_back(corner(corners[c]));
            out.push_back(corner(corners[mirrored ? c + 2 : c + 1]));
            out.push_back(corner(corners[mirrored ? c + 1 : c + 2]));
        }
    }
}

void SceneRenderer::DrawOrdered(ShapeMesh& mesh, std::vector<Ordered>& order) {
    staging_.clear();
    for (const Ordered& o : order) {
        const platform::MeshInstance& m = *o.instance;
        const float* model = glm::value_ptr(m.model);
        staging_.insert(staging_.end(), model, model + 16);
        staging_.insert(staging_.end(),
                        {m.color.r, m.color.g, m.color.b, m.color.a, m.textureOffset.x,
                         m.textureOffset.y, m.textured ? 1.0f : 0.0f, 0.0f});
    }
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    Upload(order.size(), mesh.instanceCapacity);
    glBindVertexArray(mesh.vao);
    auto firstMirrored = static_cast<GLsizei>(
        std::find_if(order.begin(), order.end(), [](const Ordered& o) { return o.mirrored; }) -
        order.begin());
    auto total = static_cast<GLsizei>(order.size());
    // The view turns the engine's left-handed world into GL's right-handed one, which flips
    // every winding: an outward face arrives clockwise.
    glFrontFace(GL_CW);
    if (firstMirrored > 0) {
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                firstMirrored);
        ++drawCalls_;
    }
    if (firstMirrored < total) {
        glFrontFace(GL_CCW);
        PointInstances(firstMirrored);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                total - firstMirrored);
        PointInstances(0);
        ++drawCalls_;
    }
}

void SceneRenderer::Upload(std::size_t items, std::size_t& capacity) {
    auto bytes = static_cast<GLsizeiptr>(staging_.size() * sizeof(float));
    if (items > capacity) {
        glBufferData(GL_ARRAY_BUFFER, bytes, staging_.data(), GL_STREAM_DRAW);
        capacity = items;
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging_.data());
    }
}

void SceneRenderer::DrawParticles(const std::vector<platform::ParticleView>& particles,
                                  const glm::mat4& viewProj, const glm::quat& cameraRotation) {
    staging_.clear();
    for (const platform::ParticleView& p : particles)
        staging_.insert(staging_.end(), {p.position.x, p.position.y, p.position.z, p.ageSeconds});
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    Upload(particles.size(), particleCapacity_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(particleUniforms_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glm::vec3 right = cameraRotation * glm::vec3(1, 0, 0);
    glm::vec3 up = cameraRotation * glm::vec3(0, 1, 0);
    glUniform3fv(particleUniforms_.right, 1, glm::value_ptr(right));
    glUniform3fv(particleUniforms_.up, 1, glm::value_ptr(up));
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6,
                          static_cast<GLsizei>(particles.size()) * kPuffsPerSystem);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace desktop
