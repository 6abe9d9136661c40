/*
 * Spends each physics step's time as a budget on waiting and travelling, so the route does not
 * depend on the step length. The state is the point being left, the direction, the metres covered
 * on the current leg and the seconds waited. The position is derived from that state, not from the
 * object's transform.
 */
#include "gameplay/moving_platform.h"

#include <algorithm>

#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace game {

void MovingPlatform::Start() {
    if (const glm::vec3* first = platform::CheckedAt(points, 0, "MovingPlatform.points"))
        transform().SetPosition(*first);
}

void MovingPlatform::FixedUpdate() {
    // Also keeps the division by speed below defined.
    if (points.size() < 2 || speed <= 0.0f)
        return;
    // The guard ends the loop when legs use no time, as with coinciding points and no wait.
    float left = platform::Time::deltaTime();
    // The time of one step may take the platform past several points and a wait.
    for (int guard = 0; left > 0.0f && guard < 64; ++guard) {
        const int last = static_cast<int>(points.size()) - 1;
        // This holds at the start too, so the platform waits before its first departure.
        const bool atEnd = travelled_ == 0.0f && (from_ == 0 || from_ == last);
        if (atEnd && waited_ < waitSeconds) {
            const float wait = std::min(left, waitSeconds - waited_);
            waited_ += wait;
            left -= wait;
            continue;
        }
        // Turns round at the ends: three points are visited as 0, 1, 2, 1, 0.
        if (from_ + step_ < 0 || from_ + step_ > last)
            step_ = -step_;
        const glm::vec3* a = platform::CheckedAt(points, from_, "MovingPlatform.points");
        const glm::vec3* b = platform::CheckedAt(points, from_ + step_, "MovingPlatform.points");
        if (!a || !b)
            return;
        const float length = glm::distance(*a, *b);
        const float move = std::min(left * speed, length - travelled_);
        travelled_ += move;
        left -= move / speed;
        if (length - travelled_ <= 1e-5f) {
            from_ += step_;
            travelled_ = 0.0f;
            waited_ = 0.0f;
        }
        const glm::vec3* at = platform::CheckedAt(points, from_, "MovingPlatform.points");
        // On arrival at an end step_ still points past the list; the clamp then gives a span of
        // zero, and the platform sits exactly on the point.
        const glm::vec3* next = platform::CheckedAt(points, std::clamp(from_ + step_, 0, last),
                                                    "MovingPlatform.points");
        if (!at || !next)
            return;
        const float span = glm::distance(*at, *next);
        transform().SetPosition(span > 0.0f ? *at + (*next - *at) * (travelled_ / span) : *at);
    }
}

}  // namespace game
