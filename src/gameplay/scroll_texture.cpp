/*
 * Computes the offset from total game time instead of adding to it each frame, so surfaces with
 * equal speeds stay in step.
 */
#include "gameplay/scroll_texture.h"

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"

namespace game {

void ScrollTexture::Start() {
    rend = GetComponent<platform::MeshRenderer>();
}

void ScrollTexture::Update() {
    if (!rend)
        return;
    const float offset = platform::Time::time() * scrollSpeed;
    rend->material.SetTextureOffset(kTextureProperty, glm::vec2(0.0f, -offset));
}

}  // namespace game
