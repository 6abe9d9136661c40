#include "gameplay/car_shadow.h"

#include <algorithm>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"

namespace game {

namespace {

// The rim's and the middle's darkness; where both lie the patch is about 0.4 dark.
constexpr std::array<float, 2> kDiscAlpha{0.22f, 0.25f};
constexpr std::array<float, 2> kDiscScale{1.0f, 0.7f};
// Over the surface, so that a ramp's face never pokes through, above the strip a boost pad
// lays on the road (7 cm), and the middle over the rim.
constexpr std::array<float, 2> kDiscLift{0.08f, 0.09f};
// At the top of its fade the patch is this much of its size on the road.
constexpr float kSmallest = 0.5f;
// Checkpoint and finish boxes the ray passes through before it reaches the road.
constexpr int kTriggersPassed = 3;

// The surface straight under `from` within `reach` metres, past any trigger volume.
std::optional<platform::RaycastHit> GroundUnder(glm::vec3 from, float reach) {
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    float travelled = 0.0f;
    for (int i = 0; i <= kTriggersPassed; ++i) {
        std::optional<platform::RaycastHit> hit = platform::Physics::Raycast(from, down, reach);
        if (!hit || !hit->collider || !hit->collider->isTrigger) {
            if (hit)
                hit->distance += travelled;
            return hit;
        }
        // Just inside the trigger: colliders that hold the ray's origin are not hit.
        const float step = hit->distance + 0.01f;
        from += down * step;
        travelled += step;
        reach -= step;
        if (reach <= 0.0f)
            break;
    }
    return std::nullopt;
}

// Flat on a surface of this normal, its length along the car's heading.
glm::quat OnSurface(glm::vec3 normal, glm::vec3 heading) {
    glm::vec3 along = heading - normal * glm::dot(heading, normal);
    if (glm::dot(along, along) < 1e-6f)
        along = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), normal);  // nose straight down or up
    along = glm::normalize(along);
    const glm::vec3 across = glm::cross(normal, along);
    return glm::quat_cast(glm::mat3(across, normal, along));
}

}  // namespace

void CarShadow::LateUpdate() {
    if (platform::RenderSettings::quality().level != platform::Quality::Low) {
        Hide();
        return;
    }
    const glm::vec3 origin = transform().position();
    std::optional<platform::RaycastHit> ground = GroundUnder(origin, restHeight + fadeHeight);
    const float height = ground ? std::max(ground->distance - restHeight, 0.0f) : fadeHeight;
    const float rise = std::clamp(height / fadeHeight, 0.0f, 1.0f);
    if (!ground || rise >= 1.0f) {
        Hide();
        return;
    }
    glm::vec3 normal = ground->normal;
    if (glm::dot(normal, normal) < 1e-6f)
        normal = glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::quat flat = OnSurface(normal, transform().forward());
    const float size = 1.0f - (1.0f - kSmallest) * rise;
    for (std::size_t i = 0; i < discs.size(); ++i) {
        platform::MeshRenderer* disc = discs[i];
        if (!disc)
            continue;
        disc->transform().SetPosition(ground->point + normal * kDiscLift[i]);
        disc->transform().SetRotation(flat);
        const float across = footprint.x * kDiscScale[i] * size;
        const float along = footprint.y * kDiscScale[i] * size;
        disc->size = glm::vec3(across, 0.01f, along);
        disc->material.color = glm::vec4(0.0f, 0.0f, 0.0f, kDiscAlpha[i] * (1.0f - rise));
        disc->enabled = true;
    }
}

void CarShadow::OnDisable() {
    Hide();
}

void CarShadow::Hide() {
    for (platform::MeshRenderer* disc : discs) {
        if (disc)
            disc->enabled = false;
    }
}

}  // namespace game
