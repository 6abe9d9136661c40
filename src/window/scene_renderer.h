#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/frame_view.h"
#include "platform/render/mesh.h"
#include "window/floor_renderer.h"
#include "window/view_volume.h"

namespace desktop {

// Draws a frame view's 3D part with OpenGL 3.3: the sky, every mesh instance as its primitive
// shape or its general mesh (one instanced draw per shape or mesh; a general mesh is uploaded
// the first time it is drawn and freed once no renderer holds it) lit by one sun (flat faces,
// smooth curves), back faces culled, and particle puffs as camera-facing billboards. Needs a
// current GL context from construction to destruction.
class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False (with the GL log in `error`) when a shader did not build.
    bool ok(std::string* error = nullptr) const;
    void Draw(const platform::FrameView& view, int widthPixels, int heightPixels);
    // Draw calls issued by the last Draw.
    int drawCalls() const { return drawCalls_; }
    // Instances and triangles the last Draw sent, after culling.
    int drawnInstances() const { return drawnInstances_; }
    long long drawnTriangles() const { return drawnTriangles_; }

    // The world-space triangles Draw would send for `view`, after the same culling and with the
    // same shapes, in their instance colours: what a program with nothing else to do draws.
    void VisibleTriangles(const platform::FrameView& view, int widthPixels, int heightPixels,
                          std::vector<FloorVertex>& out);
    // Where the fog is full for `camera`: farther instances are not drawn.
    static float FogDistance(const platform::CameraView& camera);
    // The view-projection Draw uses for `camera`.
    static glm::mat4 ViewProjection(const platform::CameraView& camera, int widthPixels,
                                    int heightPixels);

  private:
    struct ShapeMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLuint instances = 0;
        GLsizei indexCount = 0;
        std::size_t instanceCapacity = 0;
        // The sphere around the mesh in its own space, for culling.
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        // The same shape with fewer triangles, for instances small on the screen; or none.
        ShapeMesh* lower = nullptr;
        // The triangles as drawn (shapes only; a general mesh keeps its own), for the floor.
        std::vector<glm::vec3> points;
        std::vector<unsigned> corners;
    };
    // One instance to draw, sorted: unmirrored ones first, then by `key`.
    struct Ordered {
        bool mirrored = false;
        float key = 0.0f;
        const platform::MeshInstance* instance = nullptr;
    };
    void BuildShape(ShapeMesh& mesh, const std::vector<float>& vertices,
                    const std::vector<unsigned>& indices);
    static void FreeShape(ShapeMesh& mesh);
    // The general mesh's buffers, uploaded on first use.
    ShapeMesh& Uploaded(const platform::Mesh& mesh);
    void ForgetGoneMeshes();
    // Points the bound VAO's instance attributes at instance `first` of the bound buffer.
    static void PointInstances(GLsizei first);
    // Sets the depth test, culling and the mesh program's camera and fog; the view-projection.
    glm::mat4 UseCamera(const platform::CameraView& camera, int width, int height,
                        const glm::vec3& horizon);
    void DrawSky(const glm::vec3& sky, const glm::vec3& horizon);
    // Fills `generalOrder_` with the general meshes' instances, those of one mesh side by side.
    void OrderGeneralMeshes(const platform::FrameView& view);
    // Every solid (or every see-through) instance: one shape after the other, then one general
    // mesh after the other.
    void DrawMeshes(const platform::FrameView& view, const glm::vec3& eye, bool seeThrough);
    // The solid (or see-through) instances of `batch_` with `mesh` (or its lower detail), in
    // drawing order; those out of view are left out.
    void DrawBatch(ShapeMesh& mesh, const glm::vec3& eye, bool seeThrough);
    // Draws `order` with `mesh`: unmirrored instances in one draw, mirrored ones in another.
    void DrawOrdered(ShapeMesh& mesh, std::vector<Ordered>& order);
    // The mesh an instance is drawn with: `mesh`, its lower detail when small on the screen,
    // or nullptr when out of view or smaller than a pixel.
    const ShapeMesh* Pick(const ShapeMesh& mesh, const platform::MeshInstance& instance) const;
    // Lays out `batch_` by mesh for the shapes and the general meshes of `view`, calling
    // `each(mesh, generalMesh)` once per batch (generalMesh is nullptr for a shape).
    template <class Each>
    void ForEachBatch(const platform::FrameView& view, Each&& each);
    // `staging_` into the bound array buffer, grown when `items` outnumber its `capacity`.
    void Upload(std::size_t items, std::size_t& capacity);
    void DrawParticles(const std::vector<platform::ParticleView>& particles,
                       const glm::mat4& viewProj, const glm::quat& cameraRotation);

    GLuint meshProgram_ = 0;
    GLuint skyProgram_ = 0;
    GLuint particleProgram_ = 0;
    struct {
        GLint viewProj = -1, eye = -1, fogColor = -1, fogScale = -1;
    } meshUniforms_;
    struct {
        GLint sky = -1, horizon = -1;
    } skyUniforms_;
    struct {
        GLint viewProj = -1, right = -1, up = -1;
    } particleUniforms_;
    GLuint skyVao_ = 0;
    GLuint particleVao_ = 0;
    GLuint particleBuffer_ = 0;
    std::size_t particleCapacity_ = 0;
    std::array<ShapeMesh, platform::kMeshShapeCount> shapes_{};
    struct GeneralMesh {
        ShapeMesh gl;
        std::weak_ptr<const platform::Mesh> owner;
    };
    std::unordered_map<const platform::Mesh*, GeneralMesh> general_;
    std::vector<const platform::MeshInstance*> generalOrder_;
    std::vector<const platform::MeshInstance*> batch_;
    std::vector<float> staging_;
    std::vector<Ordered> order_;
    std::vector<Ordered> orderLower_;
    // Lower-detail cylinder and sphere.
    std::array<ShapeMesh, 2> lowerShapes_{};
    ViewVolume volume_{glm::mat4(1.0f), glm::vec3(0.0f), 0.0f};
    std::string error_;
    int drawCalls_ = 0;
    int drawnInstances_ = 0;
    long long drawnTriangles_ = 0;
};

}  // namespace desktop
