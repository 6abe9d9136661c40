#pragma once

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace desktop {

// The sun's shadow map: a depth texture seen from the sun, drawn before the scene and looked
// up by the mesh shader with filtered comparisons (each lookup weighs four texels, so the
// shadow's edge is soft). It covers a square around the part of the world the camera sees
// best, which is where the car is; a caster culled against the light's view (`Fit`'s matrix)
// would not change what it draws.
class ShadowMap {
  public:
    // How far above and below the focus casters and receivers may stand (a mega ramp's top, a
    // pit's floor), in metres.
    static constexpr float kDepthMetres = 250.0f;

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Makes the map `size` texels on a side (kept when it already is; 0 frees it).
    void Resize(int size);
    int size() const { return size_; }
    GLuint texture() const { return depth_; }

    // The light's view-projection: an orthographic box looking along -`towardsLight`, a square
    // of `radius` metres around `focus` and deep enough for anything above or below it. The
    // box moves in whole texels, so the edges of shadows do not crawl as the camera moves.
    static glm::mat4 Fit(glm::vec3 towardsLight, glm::vec3 focus, float radius, int size);

    // Draws into the map from now on: its framebuffer and viewport, depth cleared.
    void Begin();

  private:
    GLuint framebuffer_ = 0;
    GLuint depth_ = 0;
    int size_ = 0;
};

}  // namespace desktop
