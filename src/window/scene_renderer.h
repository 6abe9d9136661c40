#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/frame_view.h"
#include "platform/render/mesh.h"
#include "window/floor_renderer.h"
#include "window/puff_sprites.h"
#include "window/shadow_map.h"
#include "window/texture_library.h"
#include "window/view_volume.h"

namespace desktop {

// Draws a frame view's 3D part with OpenGL 3.3: the sky dome (gradient, sun disc, stars,
// clouds), every mesh instance as its primitive shape or its general mesh (one instanced draw
// per shape or mesh; a general mesh is uploaded the first time it is drawn and freed once no
// renderer holds it) lit per pixel by the sun and the hemisphere ambient, shadowed through the
// sun's shadow map, textured from the texture library and fogged by distance; back faces
// culled; and particles as soft camera-facing sprites. Needs a current GL context from
// construction to destruction.
class SceneRenderer {
  public:
    // `textureFolder`: where the surface textures and the particle sprite are.
    explicit SceneRenderer(std::string textureFolder);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False (with the GL log in `error`) when a shader did not build.
    bool ok(std::string* error = nullptr) const;
    void Draw(const platform::FrameView& view, int widthPixels, int heightPixels);
    // Draw calls issued by the last Draw.
    int drawCalls() const { return drawCalls_; }
    // Triangles the last Draw sent for the 3D scene (the shadow pass's included).
    long long drawnTriangles() const { return drawnTriangles_; }

    // The world-space triangles of the solid instances of `view` that Draw shows and that it
    // draws into the shadow map, with their colours, texture layers and coordinates, and the
    // matrices and shadow map Draw uses: what a program with nothing else to do draws (the
    // benches' floor).
    void MakeFloorScene(const platform::FrameView& view, int widthPixels, int heightPixels,
                        FloorScene& out);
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
        // The sphere around every vertex, to cull an instance by.
        glm::vec3 centre{0.0f};
        float radius = 0.87f;  // a unit shape's corner
        // Drawn with the program that reads each corner's metallic and roughness.
        bool materials = false;
        // The texture layer of a general mesh's picture, or -1.
        float pictureLayer = -1.0f;
    };
    // The runs of a batch's instances, in this order in its upload: casters out of the
    // camera's view (drawn into the shadow map only), casters in view, the rest in view that
    // the shadow map reaches, and what it does not reach (drawn without its lookups).
    enum Run { kShadowOnly = 0, kCasterInView, kReceiver, kUnshadowed };
    // Each run unmirrored then mirrored.
    static constexpr std::size_t kRuns = 8;
    static constexpr std::size_t RunIndex(int run, bool mirrored) {
        return static_cast<std::size_t>(run) * 2 + (mirrored ? 1 : 0);
    }
    // A batch of solid instances uploaded once a frame and drawn twice: into the shadow map
    // and onto the screen; `ends` closes each run.
    struct SolidBatch {
        ShapeMesh* mesh = nullptr;
        std::array<GLsizei, kRuns> ends{};
        unsigned wide = 0;  // bit per run: holds an instance drawn with its fog per pixel
    };
    // Points the view volume and the shadow map's column at the view's camera; whether the
    // frame has shadows.
    bool Aim(const platform::FrameView& view, int width, int height);
    // The sun's view-projection after Aim.
    glm::mat4 LightViewProjection(const platform::FrameView& view) const;
    void BuildShape(ShapeMesh& mesh, int shape, bool coarse);
    // Whether an instance of primitive `shape` is drawn in its coarse form (seen small).
    bool SeenCoarse(std::size_t shape, const platform::MeshInstance& m) const;
    static void MakeInstanceBuffer(ShapeMesh& mesh);
    static void FreeShape(ShapeMesh& mesh);
    // The general mesh's buffers, uploaded on first use.
    ShapeMesh& Uploaded(const platform::Mesh& mesh);
    void ForgetGoneMeshes();
    // Points the bound VAO's instance attributes at instance `first` of the bound buffer.
    static void PointInstances(GLsizei first);
    // Fills `generalOrder_` with the general meshes' instances, those of one mesh side by side.
    void OrderGeneralMeshes(const platform::FrameView& view);
    // Hands each batch of the view (each shape, then each general mesh) to `each` in `batch_`.
    template <typename Each>
    void ForEachBatch(const platform::FrameView& view, Each&& each);
    // Sorts and uploads the solid (or see-through) instances of `batch_` for `mesh`; false
    // when there are none.
    bool PrepareBatch(ShapeMesh& mesh, const glm::vec3& eye, bool seeThrough);
    void PrepareSolid(const platform::FrameView& view);
    // The light's view of the solid batches.
    void DrawShadows(const glm::mat4& lightViewProj);
    // Sets the depth test, culling and the mesh program's camera, light and fog; the
    // view-projection.
    glm::mat4 UseCamera(const platform::FrameView& view, int width, int height,
                        const glm::mat4& lightViewProj, bool shadows);
    void DrawSolid();
    void DrawSeeThrough(const platform::FrameView& view);
    void DrawSky(const platform::FrameView& view, const glm::mat4& inverseViewProj);
    // Draws instances `from` to `to` of `mesh`'s upload, `mirrored` or not, in one call.
    void DrawRun(ShapeMesh& mesh, GLsizei from, GLsizei to, bool mirrored);
    // Draws runs `first` to `last` (not included) of a prepared batch, each with the frame's
    // program for it (`wide`: see SolidBatch).
    void DrawRuns(ShapeMesh& mesh, const std::array<GLsizei, kRuns>& ends, unsigned wide,
                  bool shadowed, std::size_t first, std::size_t last);
    // Whether `m` is so big that its fog is worked out per pixel.
    static bool IsWide(const ShapeMesh& mesh, const platform::MeshInstance& m);
    // Whether a sphere can cast into the shadow map or be shadowed by it.
    bool InShadowColumn(glm::vec3 centre, float radius) const;
    // Which run an instance joins (see Run), or -1 when nothing shows it.
    int RunOf(const ShapeMesh& mesh, const platform::MeshInstance& m, bool seeThrough) const;
    // The runs of `order_` (see SolidBatch) after PrepareBatch.
    std::array<GLsizei, kRuns> Runs() const;
    // Which of them hold a wide instance.
    unsigned WideRuns() const;
    // `staging_` into the bound array buffer, grown when `items` outnumber its `capacity`.
    void Upload(std::size_t items, std::size_t& capacity);
    void DrawParticles(const platform::FrameView& view, const glm::mat4& viewProj);
    // One instance to draw, sorted by run, unmirrored ones first, then by `key`.
    struct Ordered {
        int run = 0;
        bool mirrored = false;
        bool wide = false;  // faces too big for the fog to be worked out at their corners
        float key = 0.0f;
        const platform::MeshInstance* instance = nullptr;
    };

    // The lit program, one for each number of shadow taps, with and without materials and with
    // the fog per vertex or per pixel, with its uniform places.
    struct MeshProgram {
        GLuint id = 0;
        GLint viewProj = -1, lightViewProj = -1, eye = -1, sunDirection = -1, sunLight = -1,
              ambientSky = -1, ambientGround = -1, fogColor = -1, fog = -1, shadowTexel = -1,
              skyZenith = -1, skyHorizon = -1;
    };
    // Built on first use.
    MeshProgram& MeshProgramFor(int taps, bool materials, bool pixelFog);
    // Index: (taps variant (0, 1, 4, 9) * 2 + materials) * 2 + fog per pixel.
    std::array<MeshProgram, 16> meshPrograms_{};
    // This frame's programs for what the shadow map reaches and what it does not; index:
    // materials * 2 + fog per pixel.
    struct FramePrograms {
        MeshProgram* shadowed = nullptr;
        MeshProgram* unshadowed = nullptr;
    };
    std::array<FramePrograms, 4> frame_{};
    const MeshProgram* using_ = nullptr;  // the one bound while the meshes are drawn
    // Binds the frame's program for `mesh` unless it is bound already.
    void UseMeshProgram(const ShapeMesh& mesh, bool shadowed, bool pixelFog);
    GLuint shadowProgram_ = 0;
    // The sky's program with and without stars and clouds (index: stars + 2 * clouds), and
    // one of a single colour (index 4), each with its uniform places; built on first use.
    struct SkyProgram {
        GLuint id = 0;
        GLint inverseViewProj = -1, zenith = -1, horizon = -1, ground = -1, sunDirection = -1,
              sunColor = -1, sunVisible = -1, stars = -1, clouds = -1, time = -1;
    };
    SkyProgram& SkyProgramFor(bool stars, bool clouds, bool flat);
    std::array<SkyProgram, 5> skyPrograms_{};
    GLuint particleProgram_ = 0;
    GLint shadowLightViewProj_ = -1;
    GLint particleViewProj_ = -1;
    GLuint skyVao_ = 0;
    GLuint particleVao_ = 0;
    GLuint particleBuffer_ = 0;
    std::size_t particleCapacity_ = 0;
    std::array<ShapeMesh, platform::kMeshShapeCount> shapes_{};
    std::array<ShapeMesh, platform::kMeshShapeCount> coarseShapes_{};
    struct GeneralMesh {
        ShapeMesh gl;
        std::weak_ptr<const platform::Mesh> owner;
    };
    std::unordered_map<const platform::Mesh*, GeneralMesh> general_;
    std::vector<const platform::MeshInstance*> generalOrder_;
    std::vector<const platform::MeshInstance*> batch_;
    std::vector<float> staging_;
    std::vector<Ordered> order_;
    std::vector<SolidBatch> solid_;
    PuffSprites puffs_;
    TextureLibrary textures_;
    ShadowMap shadow_;
    std::string error_;
    int drawCalls_ = 0;
    long long drawnTriangles_ = 0;
    bool countTriangles_ = true;
    // What the camera takes in this frame, and the ball around the shadow map's square.
    ViewVolume volume_{glm::mat4(1.0f), glm::vec3(0.0f), 0.0f};
    glm::vec3 shadowCentre_{0.0f};
    float shadowReach_ = 0.0f;
    glm::vec3 shadowAxis_{0.0f, 1.0f, 0.0f};  // towards the light
};

}  // namespace desktop
