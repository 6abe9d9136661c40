/*
 * Draws numbers from the current engine's seeded generator, so call order affects the results.
 */
#include "platform/core/random.h"

#include "platform/core/runtime.h"

namespace platform {

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    // The distribution includes both ends: Range(0, 3) draws from 0 to 2.
    std::uniform_int_distribution<int> dist(min, max - 1);
    return dist(Runtime::Current().random().generator());
}

float Random::Range(float min, float max) {
    if (max <= min)
        return min;
    std::uniform_real_distribution<float> dist(min, max);
    return dist(Runtime::Current().random().generator());
}

}  // namespace platform
