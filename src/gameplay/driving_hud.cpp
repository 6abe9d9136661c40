#include "gameplay/driving_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameplay/ghost_run.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "session/medal.h"

namespace game {

namespace {

// Below this the car is rolling about, not heading anywhere.
constexpr float kWrongWayMinKmh = 15.0f;

// Rewrites `text` in place: the string keeps its storage once it has held a line this long.
void Write(platform::Text* text, const char* line, int length) {
    if (text && length > 0)
        text->text.assign(line, static_cast<std::size_t>(length));
}

// "m:ss.t" into `out`, cut to the tenth as the level-complete dialog writes it (the text fits
// the string's own buffer, so nothing is allocated).
int Clock(char* out, std::size_t size, float seconds) {
    return std::snprintf(out, size, "%s", RaceTimeText(seconds).c_str());
}

}  // namespace

void DrivingHud::OnEnable() {
    if (panel)
        panel->SetActive(true);
    // Long enough for the widest line, so later frames only overwrite it.
    for (platform::Text* t : {speedText, checkpointText, timesText}) {
        if (t)
            t->text.reserve(48);
    }
}

void DrivingHud::OnDisable() {
    if (panel)
        panel->SetActive(false);
}

int DrivingHud::passed() const {
    int n = 0;
    for (const Gate& g : checkpoints)
        n += g.checkpoint && !g.checkpoint->activeSelf() ? 1 : 0;
    return n;
}

glm::vec3 DrivingHud::target() const {
    for (const Gate& g : checkpoints) {
        if (g.checkpoint && g.checkpoint->activeSelf())
            return g.at;
    }
    return finish;
}

glm::vec2 DrivingHud::MapPoint(glm::vec3 world) const {
    const glm::vec2 span = glm::max(mapMax - mapMin, glm::vec2(1e-3f));
    const glm::vec2 at = (glm::vec2(world.x, world.z) - mapMin) / span;
    return glm::clamp(at, glm::vec2(0.0f), glm::vec2(1.0f)) * mapSize;
}

void DrivingHud::Update() {
    WriteTexts();
    CheckHeading(platform::Time::deltaTime());
    FlashOnGate(platform::Time::deltaTime());
    if (!car)
        return;
    if (carDot)
        carDot->anchoredPosition = MapPoint(car->transform().position());
    if (targetDot)
        targetDot->anchoredPosition = MapPoint(target());
}

void DrivingHud::WriteTexts() {
    char line[48];
    if (car) {
        const int kmh = static_cast<int>(std::lround(std::fabs(car->speed())));
        Write(speedText, line, std::snprintf(line, sizeof line, "%d km/h", kmh));
    }
    Write(checkpointText, line,
          std::snprintf(line, sizeof line, "Checkpoints %d/%d", passed(),
                        static_cast<int>(checkpoints.size())));
    const float best = ghost && ghost->showingGhost() ? bestSeconds : -1.0f;
    if (medalSeconds < 0.0f && best < 0.0f) {
        if (timesText)
            timesText->text.clear();
        return;
    }
    int n = 0;
    if (medalSeconds >= 0.0f) {
        n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), "Gold ");
        n += Clock(line + n, sizeof line - static_cast<std::size_t>(n), medalSeconds);
    }
    if (best >= 0.0f) {
        n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                           n > 0 ? "  Best " : "Best ");
        n += Clock(line + n, sizeof line - static_cast<std::size_t>(n), best);
    }
    Write(timesText, line, n);
}

void DrivingHud::FlashOnGate(float dt) {
    const int now = passed();
    if (now > lastPassed_)
        flashLeft_ = flashSeconds;
    lastPassed_ = now;
    flashLeft_ = std::max(flashLeft_ - dt, 0.0f);
    if (checkpointFlash && checkpointFlash->activeSelf() != (flashLeft_ > 0.0f))
        checkpointFlash->SetActive(flashLeft_ > 0.0f);
}

// Driving away from the next gate for a while shows the hint; turning back hides it at once.
void DrivingHud::CheckHeading(float dt) {
    bool away = false;
    if (car && car->canControl && std::fabs(car->speed()) > kWrongWayMinKmh) {
        if (const auto* body = car->GetComponent<platform::RigidBody>()) {
            glm::vec3 velocity = body->velocity();
            glm::vec3 toTarget = target() - car->transform().position();
            velocity.y = toTarget.y = 0.0f;
            if (glm::length(velocity) > 1e-3f && glm::length(toTarget) > 1e-3f)
                away = glm::dot(glm::normalize(velocity), glm::normalize(toTarget)) < -0.3f;
        }
    }
    awaySeconds_ = away ? awaySeconds_ + dt : 0.0f;
    if (wrongWay)
        wrongWay->SetActive(awaySeconds_ >= wrongWaySeconds);
}

}  // namespace game
