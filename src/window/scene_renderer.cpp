#include "window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/render_quality.h"
#include "window/primitive_shapes.h"
#include "window/scene_shaders.h"

namespace desktop {

namespace {

// Per instance: the model matrix's four columns, the colour, the texture offset and scale,
// the texture layers; at these attribute places.
constexpr GLuint kInstancePlaces[] = {1, 2, 3, 4, 5, 6, 10};
constexpr GLsizei kInstanceFloats = 28;
// Cylinders and spheres fewer pixels across than this are drawn with a third of their faces.
constexpr float kCoarseBelowPixels = 48.0f;
// Instances wider than this many metres (the ground) are fogged per pixel; across the faces of
// the rest the fog changes linearly enough to be worked out at their corners.
constexpr float kPixelFogAbove = 300.0f;
// The shadow map covers this many metres either side of the point the camera looks at most.
constexpr float kShadowRadius = 45.0f;
// That point, ahead of the camera: the chase camera's car and the road just past it.
constexpr float kShadowFocusAhead = 14.0f;

GLuint Compile(GLenum type, std::initializer_list<const char*> sources, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.begin(), nullptr);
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

// `vertex`, `fragment`: each program's sources, one after the other.
GLuint Link(std::initializer_list<const char*> vertex, std::initializer_list<const char*> fragment,
            std::string& error) {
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

// The engine's world is left-handed (+Z forward); OpenGL looks down -Z.
glm::mat4 ViewMatrix(const platform::CameraView& c) {
    glm::mat4 world = glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(c.rotation);
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

// How far a model matrix stretches a unit length at most: its longest axis.
float Stretch(const glm::mat4& model) {
    const glm::mat3 basis(model);
    return std::sqrt(
        std::max(glm::dot(basis[0], basis[0]),
                 std::max(glm::dot(basis[1], basis[1]), glm::dot(basis[2], basis[2]))));
}

glm::mat4 Projection(const platform::CameraView& cam, int width, int height) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float nearClip = cam.nearClip > 0.0f ? cam.nearClip : 0.3f;
    const float farClip = cam.farClip > nearClip ? cam.farClip : nearClip + 1000.0f;
    return glm::perspective(glm::radians(cam.fieldOfView), aspect, nearClip, farClip);
}

}  // namespace

SceneRenderer::SceneRenderer(std::string textureFolder) : textures_(std::move(textureFolder)) {
    shadowProgram_ = Link({shaders::kShadowVertex}, {shaders::kShadowFragment}, error_);
    SkyProgramFor(false, false, false);
    particleProgram_ = Link({shaders::kParticleVertex}, {shaders::kParticleFragment}, error_);
    // The program of the default quality is built now, so a driver that rejects it says so
    // at start-up; the others when a quality asks for them.
    MeshProgramFor(platform::RenderQuality{}.shadowTaps, false, false);
    // Uniform places are looked up once; what never changes is set once.
    auto at = [](GLuint program, const char* name) { return glGetUniformLocation(program, name); };
    shadowLightViewProj_ = at(shadowProgram_, "uLightViewProj");
    particleViewProj_ = at(particleProgram_, "uViewProj");
    // What a mesh does not carry per vertex it reads from these constants: the shapes have no
    // vertex colour, the general meshes lay their own texture coordinates.
    glVertexAttrib4f(9, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib3f(11, 3.0f, 3.0f, 0.0f);
    glVertexAttrib2f(12, 0.0f, 1.0f);
    glVertexAttrib1f(13, 0.0f);
    glUseProgram(particleProgram_);
    glUniform1i(at(particleProgram_, "uSprite"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &skyVao_);

    for (int i = 0; i < platform::kMeshShapeCount; ++i) {
        BuildShape(shapes_[static_cast<std::size_t>(i)], i, false);
        BuildShape(coarseShapes_[static_cast<std::size_t>(i)], i, true);
    }

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    constexpr GLsizei stride = sizeof(PuffVertex);
    const GLint sizes[] = {3, 2, 4};
    const std::size_t offsets[] = {offsetof(PuffVertex, position), offsetof(PuffVertex, corner),
                                   offsetof(PuffVertex, color)};
    for (GLuint a = 0; a < 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsets[a]));
    }
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (ShapeMesh& m : coarseShapes_)
        FreeShape(m);
    for (ShapeMesh& m : shapes_)
        FreeShape(m);
    for (auto& [mesh, uploaded] : general_)
        FreeShape(uploaded.gl);
    glDeleteBuffers(1, &particleBuffer_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteVertexArrays(1, &skyVao_);
    for (const MeshProgram& p : meshPrograms_)
        glDeleteProgram(p.id);
    glDeleteProgram(shadowProgram_);
    for (const SkyProgram& p : skyPrograms_)
        glDeleteProgram(p.id);
    glDeleteProgram(particleProgram_);
}

bool SceneRenderer::ok(std::string* error) const {
    if (error)
        *error = error_;
    return error_.empty();
}

SceneRenderer::MeshProgram& SceneRenderer::MeshProgramFor(int taps, bool materials, bool pixelFog) {
    const int tapsVariant = taps <= 0 ? 0 : taps < 4 ? 1 : taps < 9 ? 2 : 3;
    // The materials' program works its fog out per pixel anyway.
    pixelFog = pixelFog && !materials;
    const std::size_t variant =
        (static_cast<std::size_t>(tapsVariant) * 2 + (materials ? 1 : 0)) * 2 + (pixelFog ? 1 : 0);
    MeshProgram& p = meshPrograms_[variant];
    if (p.id)
        return p;
    static constexpr int kTaps[] = {0, 1, 4, 9};
    const std::string prefix = "#version 330 core\n#define SHADOW_TAPS " +
                               std::to_string(kTaps[tapsVariant]) + "\n#define MATERIALS " +
                               (materials ? "1" : "0") + "\n#define PIXEL_FOG " +
                               (pixelFog ? "1" : "0") + "\n";
    p.id = Link({prefix.c_str(), shaders::kMeshVertex},
                {prefix.c_str(), shaders::kShadowLookup, shaders::kMeshFragment}, error_);
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProj = at("uViewProj");
    p.lightViewProj = at("uLightViewProj");
    p.eye = at("uEye");
    p.sunDirection = at("uSunDirection");
    p.sunLight = at("uSunLight");
    p.ambientSky = at("uAmbientSky");
    p.ambientGround = at("uAmbientGround");
    p.fogColor = at("uFogColor");
    p.fog = at("uFog");
    p.shadowTexel = at("uShadowTexel");
    p.skyZenith = at("uSkyZenith");
    p.skyHorizon = at("uSkyHorizon");
    glUseProgram(p.id);
    glUniform1i(at("uTextures"), 0);
    glUniform1i(at("uShadowMap"), 1);
    glUseProgram(0);
    return p;
}

SceneRenderer::SkyProgram& SceneRenderer::SkyProgramFor(bool stars, bool clouds, bool flat) {
    const std::size_t variant = flat ? 4 : (stars ? 1 : 0) + (clouds ? 2 : 0);
    SkyProgram& p = skyPrograms_[variant];
    if (p.id)
        return p;
    static const char* const kPrefixes[] = {
        "#version 330 core\n#define STARS 0\n#define CLOUDS 0\n#define FLAT 0\n",
        "#version 330 core\n#define STARS 1\n#define CLOUDS 0\n#define FLAT 0\n",
        "#version 330 core\n#define STARS 0\n#define CLOUDS 1\n#define FLAT 0\n",
        "#version 330 core\n#define STARS 1\n#define CLOUDS 1\n#define FLAT 0\n",
        "#version 330 core\n#define STARS 0\n#define CLOUDS 0\n#define FLAT 1\n"};
    p.id = Link({shaders::kSkyVertex}, {kPrefixes[variant], shaders::kSkyFragment}, error_);
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p = {p.id,          at("uInverseViewProj"), at("uZenith"),   at("uHorizon"),
         at("uGround"), at("uSunDirection"),    at("uSunColor"), at("uSunVisible"),
         at("uStars"),  at("uClouds"),          at("uTime")};
    return p;
}

void SceneRenderer::BuildShape(ShapeMesh& mesh, int shape, bool coarse) {
    const PrimitiveShape made = MakePrimitiveShape(shape, coarse);
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glGenBuffers(1, &mesh.indices);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(made.vertices.size() * sizeof(float)),
                 made.vertices.data(), GL_STATIC_DRAW);
    constexpr GLsizei stride = PrimitiveShape::kFloatsPerVertex * sizeof(float);
    // Position, normal, texture coordinates, the axes that scale them.
    const std::pair<GLuint, GLint> places[] = {{0, 3}, {7, 3}, {8, 2}, {11, 3}};
    std::size_t offset = 0;
    for (auto [place, size] : places) {
        glEnableVertexAttribArray(place);
        glVertexAttribPointer(place, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(size);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(made.indices.size() * sizeof(unsigned)),
                 made.indices.data(), GL_STATIC_DRAW);
    mesh.indexCount = static_cast<GLsizei>(made.indices.size());
    MakeInstanceBuffer(mesh);
    glBindVertexArray(0);
}

void SceneRenderer::MakeInstanceBuffer(ShapeMesh& mesh) {
    glGenBuffers(1, &mesh.instances);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    for (GLuint place : kInstancePlaces) {
        glEnableVertexAttribArray(place);
        glVertexAttribDivisor(place, 1);
    }
    PointInstances(0);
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
    glGenVertexArrays(1, &gl.vao);
    glGenBuffers(1, &gl.vertices);
    glGenBuffers(1, &gl.indices);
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
    glEnableVertexAttribArray(12);
    glVertexAttribPointer(12, 2, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(platform::MeshVertex, metallic)));
    glEnableVertexAttribArray(13);
    glVertexAttribPointer(13, 1, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(platform::MeshVertex, picture)));
    gl.pictureLayer = static_cast<float>(textures_.PictureLayer(mesh.picture().get()));
    // Lit by its materials only when some corner is metallic or less than matte.
    gl.materials = std::any_of(vertices.begin(), vertices.end(), [](const platform::MeshVertex& v) {
        return v.metallic > 0.0f || v.roughness < 1.0f;
    });
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.indices);
    const auto& indices = mesh.indices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    gl.indexCount = static_cast<GLsizei>(indices.size());
    gl.centre = (mesh.boundsMin() + mesh.boundsMax()) * 0.5f;
    gl.radius = glm::length(mesh.boundsMax() - mesh.boundsMin()) * 0.5f;
    MakeInstanceBuffer(gl);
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
    // GL 3.3 has no base instance, so a batch further into the buffer moves the pointers.
    constexpr GLsizei stride = kInstanceFloats * sizeof(float);
    for (std::size_t a = 0; a < std::size(kInstancePlaces); ++a) {
        std::size_t offset = static_cast<std::size_t>(first) * stride + a * 4 * sizeof(float);
        glVertexAttribPointer(kInstancePlaces[a], 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    }
}

void SceneRenderer::Draw(const platform::FrameView& view, int width, int height) {
    drawCalls_ = 0;
    drawnTriangles_ = 0;
    textures_.Update(view.textures);
    if (!view.camera.present || width <= 0 || height <= 0) {
        glViewport(0, 0, std::max(width, 0), std::max(height, 0));
        glClear(GL_DEPTH_BUFFER_BIT);
        // Looking straight ahead, level: the sky's gradient from the horizon at the middle up.
        platform::CameraView ahead;
        const int w = std::max(width, 1);
        const int h = std::max(height, 1);
        DrawSky(view, glm::inverse(Projection(ahead, w, h) * ViewMatrix(ahead)));
        glBindVertexArray(0);
        glDisable(GL_DEPTH_TEST);
        return;
    }
    ForgetGoneMeshes();
    OrderGeneralMeshes(view);
    const bool shadows = Aim(view, width, height);
    PrepareSolid(view);

    glm::mat4 lightViewProj(1.0f);
    if (shadows) {
        shadow_.Resize(view.quality.shadowMapSize);
        lightViewProj = LightViewProjection(view);
        DrawShadows(lightViewProj);
    }
    glViewport(0, 0, width, height);
    // Only the depth is cleared: the sky is drawn over every pixel no shape covers, and
    // clearing the colour as well costs a software renderer more than the sky itself.
    glClear(GL_DEPTH_BUFFER_BIT);
    const glm::mat4 viewProj = UseCamera(view, width, height, lightViewProj, shadows);

    // Solid shapes first; see-through ones (finish and tutorial boxes, the ghost car, water)
    // after the sky, blended over what stands behind them and leaving the depth as it is, so
    // that a car inside one still sees the road.
    DrawSolid();
    DrawSky(view, glm::inverse(viewProj));
    DrawSeeThrough(view);
    if (!view.particles.empty())
        DrawParticles(view, viewProj);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

bool SceneRenderer::Aim(const platform::FrameView& view, int width, int height) {
    const platform::CameraView& cam = view.camera;
    const bool shadows = view.quality.shadowMapSize > 0 && view.light.strength > 0.0f;
    const glm::vec3 ahead = cam.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // What lies outside the camera's view is left out, unless it casts a shadow into the
    // shadow map's square (a column along the light around it).
    volume_ = ViewVolume(ViewProjection(cam, width, height), cam.position,
                         static_cast<float>(height) / glm::radians(cam.fieldOfView),
                         view.fog.end > 0.0f ? view.fog.end : cam.farClip);
    shadowCentre_ = cam.position + ahead * kShadowFocusAhead;
    shadowReach_ = shadows ? kShadowRadius * 1.42f : 0.0f;
    shadowAxis_ = glm::normalize(view.light.direction);
    return shadows;
}

glm::mat4 SceneRenderer::LightViewProjection(const platform::FrameView& view) const {
    return ShadowMap::Fit(view.light.direction, shadowCentre_, kShadowRadius,
                          view.quality.shadowMapSize);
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

template <typename Each>
void SceneRenderer::ForEachBatch(const platform::FrameView& view, Each&& each) {
    // The shapes (those seen small in their coarse form apart), then each general mesh: one
    // batch per mesh, its instances side by side.
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
        for (bool coarse : {false, true}) {
            batch_.clear();
            for (const platform::MeshInstance& m : view.meshes[s]) {
                if (SeenCoarse(s, m) == coarse)
                    batch_.push_back(&m);
            }
            if (!batch_.empty())
                each(coarse ? coarseShapes_[s] : shapes_[s]);
        }
    }
    for (std::size_t next = 0; next < generalOrder_.size();) {
        const platform::Mesh* shared = generalOrder_[next]->mesh;
        batch_.clear();
        while (next < generalOrder_.size() && generalOrder_[next]->mesh == shared)
            batch_.push_back(generalOrder_[next++]);
        if (shared && !shared->indices().empty())
            each(Uploaded(*shared));
    }
}

bool SceneRenderer::SeenCoarse(std::size_t shape, const platform::MeshInstance& m) const {
    const auto kind = static_cast<platform::MeshShape>(shape);
    if (kind != platform::MeshShape::Cylinder && kind != platform::MeshShape::Sphere)
        return false;
    const float stretch = Stretch(m.model);
    const ShapeMesh& mesh = shapes_[shape];
    const glm::vec3 centre = glm::vec3(m.model * glm::vec4(mesh.centre, 1.0f));
    return volume_.PixelsAcross(centre, mesh.radius * stretch) < kCoarseBelowPixels;
}

int SceneRenderer::RunOf(const ShapeMesh& mesh, const platform::MeshInstance& m,
                         bool seeThrough) const {
    const float stretch = Stretch(m.model);
    const glm::vec3 centre = glm::vec3(m.model * glm::vec4(mesh.centre, 1.0f));
    const float radius = mesh.radius * stretch;
    // Smaller than a pixel shows nothing worth its triangles.
    const bool inView =
        volume_.Sees(centre, radius) && volume_.PixelsAcross(centre, radius) >= 1.0f;
    // See-through ones are blended far first, in one run.
    if (seeThrough)
        return inView ? kReceiver : -1;
    const bool casts = m.castsShadow;
    const bool nearShadow = InShadowColumn(centre, radius);
    if (!inView)
        return casts && nearShadow ? kShadowOnly : -1;
    if (!nearShadow)
        return kUnshadowed;
    return casts ? kCasterInView : kReceiver;
}

bool SceneRenderer::IsWide(const ShapeMesh& mesh, const platform::MeshInstance& m) {
    return mesh.radius * Stretch(m.model) > kPixelFogAbove;
}

bool SceneRenderer::InShadowColumn(glm::vec3 centre, float radius) const {
    // The shadow map sees a square column along the light, kDepthMetres deep either way: a
    // sphere outside the cylinder around it neither casts into the map nor is shadowed by it.
    if (shadowReach_ <= 0.0f)
        return false;
    const glm::vec3 d = centre - shadowCentre_;
    const float along = glm::dot(d, shadowAxis_);
    const glm::vec3 across = d - along * shadowAxis_;
    const float reach = shadowReach_ + radius;
    return glm::dot(across, across) < reach * reach &&
           std::fabs(along) < ShadowMap::kDepthMetres + radius;
}

bool SceneRenderer::PrepareBatch(ShapeMesh& mesh, const glm::vec3& eye, bool seeThrough) {
    // Near ones first, so the depth test spares the pixels hidden behind them (see-through
    // ones far first, so each blends over what is behind it); a mirrored instance (negative
    // scale) turns its faces the other way round and is drawn in a batch of its own.
    order_.clear();
    for (const platform::MeshInstance* candidate : batch_) {
        const platform::MeshInstance& m = *candidate;
        if ((m.color.a < 0.999f) != seeThrough)
            continue;
        const int run = RunOf(mesh, m, seeThrough);
        if (run < 0)
            continue;
        glm::vec3 d = glm::vec3(m.model[3]) - eye;
        bool mirrored = glm::determinant(glm::mat3(m.model)) < 0.0f;
        order_.push_back(
            {run, mirrored, IsWide(mesh, m), seeThrough ? -glm::dot(d, d) : glm::dot(d, d), &m});
    }
    if (order_.empty())
        return false;
    std::sort(order_.begin(), order_.end(), [](const Ordered& a, const Ordered& b) {
        if (a.run != b.run)
            return a.run < b.run;
        return a.mirrored != b.mirrored ? !a.mirrored : a.key < b.key;
    });
    staging_.clear();
    for (const Ordered& o : order_) {
        const platform::MeshInstance& m = *o.instance;
        const float* model = glm::value_ptr(m.model);
        staging_.insert(staging_.end(), model, model + 16);
        const auto top = static_cast<float>(textures_.Layer(m.texture));
        const auto side = static_cast<float>(textures_.Layer(m.sideTexture));
        // The moving stripes of a scrolling surface stand in for a texture it does not have.
        const float stripes = m.textured && m.texture < 0 ? 1.0f : 0.0f;
        staging_.insert(staging_.end(), {m.color.r, m.color.g, m.color.b, m.color.a,
                                         m.textureOffset.x, m.textureOffset.y, m.textureScale.x,
                                         m.textureScale.y, top, side, stripes, mesh.pictureLayer});
    }
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    Upload(order_.size(), mesh.instanceCapacity);
    return true;
}

void SceneRenderer::PrepareSolid(const platform::FrameView& view) {
    solid_.clear();
    ForEachBatch(view, [&](ShapeMesh& mesh) {
        if (PrepareBatch(mesh, view.camera.position, false))
            solid_.push_back({&mesh, Runs(), WideRuns()});
    });
}

unsigned SceneRenderer::WideRuns() const {
    unsigned wide = 0;
    for (const Ordered& o : order_)
        wide |= o.wide ? 1u << RunIndex(o.run, o.mirrored) : 0u;
    return wide;
}

std::array<GLsizei, SceneRenderer::kRuns> SceneRenderer::Runs() const {
    std::array<GLsizei, kRuns> ends{};
    for (const Ordered& o : order_)
        ++ends[RunIndex(o.run, o.mirrored)];
    for (std::size_t i = 1; i < ends.size(); ++i)
        ends[i] += ends[i - 1];
    return ends;
}

void SceneRenderer::DrawShadows(const glm::mat4& lightViewProj) {
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    shadow_.Begin();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Both sides: a thin piece's far face is what the sun sees first.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadowLightViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    // The shadow map's own triangles are not the screen's.
    countTriangles_ = false;
    // Both sides are drawn, so mirrored casters need no run of their own: every caster of a
    // batch is one call.
    for (const SolidBatch& b : solid_)
        DrawRun(*b.mesh, 0, b.ends[RunIndex(kCasterInView, true)], false);
    countTriangles_ = true;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
}

glm::mat4 SceneRenderer::UseCamera(const platform::FrameView& view, int width, int height,
                                   const glm::mat4& lightViewProj, bool shadows) {
    const platform::CameraView& cam = view.camera;
    const glm::mat4 viewProj = Projection(cam, width, height) * ViewMatrix(cam);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Only the faces turned towards the camera are drawn: half the pixels of a closed shape.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const int taps = shadows ? std::max(view.quality.shadowTaps, 1) : 0;
    for (std::size_t i = 0; i < frame_.size(); ++i) {
        const bool materials = i >= 2;
        const bool pixelFog = i % 2 == 1;
        frame_[i] = {&MeshProgramFor(taps, materials, pixelFog),
                     &MeshProgramFor(0, materials, pixelFog)};
    }
    for (std::size_t i = 0; i < frame_.size() * 2; ++i) {
        const MeshProgram& u = i % 2 == 0 ? *frame_[i / 2].shadowed : *frame_[i / 2].unshadowed;
        glUseProgram(u.id);
        const platform::LightView& light = view.light;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3fv(u.eye, 1, glm::value_ptr(cam.position));
        glUniform3fv(u.sunDirection, 1, glm::value_ptr(light.direction));
        const glm::vec3 sunLight = light.color * light.strength;
        glUniform3fv(u.sunLight, 1, glm::value_ptr(sunLight));
        glUniform3fv(u.ambientSky, 1, glm::value_ptr(light.ambientSky));
        glUniform3fv(u.ambientGround, 1, glm::value_ptr(light.ambientGround));
        glUniform3fv(u.fogColor, 1, glm::value_ptr(view.fog.color));
        glUniform2f(u.fog, view.fog.start, 1.0f / std::max(view.fog.end - view.fog.start, 1.0f));
        glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(std::max(shadow_.size(), 1)));
        // What a mirror-like surface reflects: the sky, or around a display model without one
        // the hemisphere's light.
        const bool sky = view.sky.present;
        glUniform3fv(u.skyZenith, 1, glm::value_ptr(sky ? view.sky.zenith : light.ambientSky));
        glUniform3fv(u.skyHorizon, 1,
                     glm::value_ptr(sky ? view.sky.horizon
                                        : glm::mix(light.ambientSky, light.ambientGround, 0.5f)));
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadow_.texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, textures_.array());
    return viewProj;
}

void SceneRenderer::DrawSolid() {
    // Across every batch, near what covers most first: the casters in view, then what the
    // shadow map does not reach (far pieces, scenery and hills, drawn without its lookups),
    // then the shadowed receivers (the ground), so the depth test spares the pixels the
    // others hide.
    using_ = nullptr;
    for (auto [shadowed, run] : {std::pair{true, kCasterInView}, std::pair{false, kUnshadowed},
                                 std::pair{true, kReceiver}}) {
        for (const SolidBatch& b : solid_)
            DrawRuns(*b.mesh, b.ends, b.wide, shadowed, RunIndex(run, false),
                     RunIndex(run + 1, false));
    }
    glFrontFace(GL_CCW);
}

void SceneRenderer::UseMeshProgram(const ShapeMesh& mesh, bool shadowed, bool pixelFog) {
    const FramePrograms& programs = frame_[(mesh.materials ? 2 : 0) + (pixelFog ? 1 : 0)];
    const MeshProgram* program = shadowed ? programs.shadowed : programs.unshadowed;
    if (program == using_)
        return;
    glUseProgram(program->id);
    using_ = program;
}

void SceneRenderer::DrawSeeThrough(const platform::FrameView& view) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    using_ = nullptr;
    ForEachBatch(view, [&](ShapeMesh& mesh) {
        if (PrepareBatch(mesh, view.camera.position, true))
            DrawRuns(mesh, Runs(), WideRuns(), true, RunIndex(kReceiver, false), kRuns);
    });
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::DrawRuns(ShapeMesh& mesh, const std::array<GLsizei, kRuns>& ends, unsigned wide,
                             bool shadowed, std::size_t first, std::size_t last) {
    for (std::size_t run = first; run < last; ++run) {
        const GLsizei from = run == 0 ? 0 : ends[run - 1];
        if (ends[run] <= from)
            continue;
        UseMeshProgram(mesh, shadowed, (wide >> run) & 1u);
        DrawRun(mesh, from, ends[run], run % 2 == 1);
    }
}

void SceneRenderer::DrawRun(ShapeMesh& mesh, GLsizei from, GLsizei to, bool mirrored) {
    if (to <= from)
        return;
    glBindVertexArray(mesh.vao);
    // The view turns the engine's left-handed world into GL's right-handed one, which flips
    // every winding: an outward face arrives clockwise, and a mirrored one counter-clockwise.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    if (from > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
        PointInstances(from);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, to - from);
    if (from > 0)
        PointInstances(0);
    ++drawCalls_;
    if (countTriangles_)
        drawnTriangles_ += static_cast<long long>(mesh.indexCount / 3) * (to - from);
}

void SceneRenderer::DrawSky(const platform::FrameView& view, const glm::mat4& inverseViewProj) {
    // Drawn at the far plane after the solid shapes, so only the uncovered pixels are shaded
    // (software renderers pay per pixel).
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    const platform::SkyView& sky = view.sky;
    // Without a sky (the menus) and without a gradient, every pixel is the one colour.
    const bool flat = (!sky.present && sky.zenith == sky.horizon);
    const SkyProgram& u =
        SkyProgramFor(sky.present && sky.stars > 0.0f, sky.present && sky.clouds > 0.0f, flat);
    glUseProgram(u.id);
    glUniformMatrix4fv(u.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverseViewProj));
    glUniform3fv(u.zenith, 1, glm::value_ptr(sky.zenith));
    glUniform3fv(u.horizon, 1, glm::value_ptr(sky.horizon));
    // Under the horizon the haze darkens towards what the ground reflects.
    const glm::vec3 ground = glm::mix(sky.horizon, view.light.ambientGround, 0.6f);
    glUniform3fv(u.ground, 1, glm::value_ptr(sky.present ? ground : sky.horizon));
    glUniform3fv(u.sunDirection, 1, glm::value_ptr(view.light.direction));
    glUniform3fv(u.sunColor, 1, glm::value_ptr(view.light.color));
    glUniform1f(u.sunVisible, sky.present && view.light.strength > 0.0f ? 1.0f : 0.0f);
    glUniform1f(u.stars, sky.present ? sky.stars : 0.0f);
    glUniform1f(u.clouds, sky.present ? sky.clouds : 0.0f);
    glUniform1f(u.time, static_cast<float>(view.frame % 36000) / 60.0f);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++drawCalls_;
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

void SceneRenderer::DrawParticles(const platform::FrameView& view, const glm::mat4& viewProj) {
    puffs_.Build(view.particles, view.camera.position, view.camera.rotation * glm::vec3(1, 0, 0),
                 view.camera.rotation * glm::vec3(0, 1, 0));
    const std::vector<PuffVertex>& corners = puffs_.vertices();
    if (corners.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(corners.size() * sizeof(PuffVertex));
    if (corners.size() > particleCapacity_) {
        glBufferData(GL_ARRAY_BUFFER, bytes, corners.data(), GL_STREAM_DRAW);
        particleCapacity_ = corners.size();
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, corners.data());
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(particleProgram_);
    glUniformMatrix4fv(particleViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.sprite());
    glBindVertexArray(particleVao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size()));
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

glm::mat4 SceneRenderer::ViewProjection(const platform::CameraView& camera, int width, int height) {
    return Projection(camera, width, height) * ViewMatrix(camera);
}

void SceneRenderer::MakeFloorScene(const platform::FrameView& view, int width, int height,
                                   FloorScene& out) {
    out.visible.clear();
    out.casters.clear();
    out.textures = textures_.array();
    out.sky = view.sky.present ? view.sky.zenith : glm::vec3(0.08f, 0.09f, 0.12f);
    if (!view.camera.present || width <= 0 || height <= 0)
        return;
    // Only what Draw shows of the view and casts into its shadow map: the same volume, the
    // same tests, the same matrices.
    const bool shadows = Aim(view, width, height);
    out.viewProjection = ViewProjection(view.camera, width, height);
    out.lightViewProjection = shadows ? LightViewProjection(view) : glm::mat4(1.0f);
    out.shadowSize = shadows ? view.quality.shadowMapSize : 0;
    out.shadowTaps = shadows ? std::max(view.quality.shadowTaps, 1) : 0;
    auto add = [&](const platform::MeshInstance& m, int run, auto&& corner, std::size_t count) {
        if (m.color.a < 0.999f || run < 0)
            return;
        const bool mirrored = glm::determinant(glm::mat3(m.model)) < 0.0f;
        for (std::size_t c = 0; c + 2 < count; c += 3) {
            for (std::size_t k : {c, mirrored ? c + 2 : c + 1, mirrored ? c + 1 : c + 2}) {
                FloorVertex v = corner(k);
                v.position = glm::vec3(m.model * glm::vec4(v.position, 1.0f));
                v.colour *= m.color;
                if (run != kShadowOnly)
                    out.visible.push_back(v);
                if (run <= kCasterInView)
                    out.casters.push_back(v.position);
            }
        }
    };
    // The texture coordinates as the mesh program lays them: in metres along the instance's
    // axes (or the mesh's own), repeated and moved as the material says.
    auto laid = [this](const platform::MeshInstance& m, glm::vec2 uv, const float* axes,
                       bool side) {
        const glm::vec4 scale(glm::length(glm::vec3(m.model[0])),
                              glm::length(glm::vec3(m.model[1])),
                              glm::length(glm::vec3(m.model[2])), 1.0f);
        const glm::vec2 metres =
            uv * glm::vec2(scale[static_cast<int>(axes[0])], scale[static_cast<int>(axes[1])]);
        const int sideLayer = textures_.Layer(m.sideTexture);
        const int layer = side && sideLayer >= 0 ? sideLayer : textures_.Layer(m.texture);
        return glm::vec3(metres * m.textureScale + m.textureOffset, static_cast<float>(layer));
    };
    for (int shape = 0; shape < platform::kMeshShapeCount; ++shape) {
        const std::array<PrimitiveShape, 2> forms = {MakePrimitiveShape(shape, false),
                                                     MakePrimitiveShape(shape, true)};
        for (const platform::MeshInstance& m : view.meshes[static_cast<std::size_t>(shape)]) {
            const PrimitiveShape& made = forms[SeenCoarse(static_cast<std::size_t>(shape), m)];
            auto corner = [&](std::size_t k) {
                const float* v = &made.vertices[made.indices[k] * PrimitiveShape::kFloatsPerVertex];
                const bool side = v[10] > 0.5f && std::fabs(v[4]) < 0.5f;
                return FloorVertex{glm::vec3(v[0], v[1], v[2]), glm::vec4(1.0f),
                                   laid(m, glm::vec2(v[6], v[7]), v + 8, side)};
            };
            add(m, RunOf(shapes_[static_cast<std::size_t>(shape)], m, false), corner,
                made.indices.size());
        }
    }
    for (const platform::MeshInstance& m : view.generalMeshes) {
        if (!m.mesh || m.mesh->indices().empty())
            continue;
        const platform::Mesh& mesh = *m.mesh;
        const float ownAxes[] = {3.0f, 3.0f};
        const ShapeMesh& gl = Uploaded(mesh);
        auto corner = [&](std::size_t k) {
            const platform::MeshVertex& v = mesh.vertices()[mesh.indices()[k]];
            const glm::vec3 texture =
                v.picture > 0.5f
                    ? glm::vec3(v.uv * m.textureScale + m.textureOffset, gl.pictureLayer)
                    : laid(m, v.uv, ownAxes, false);
            return FloorVertex{v.position, v.color, texture};
        };
        add(m, RunOf(gl, m, false), corner, mesh.indices().size());
    }
}

}  // namespace desktop
