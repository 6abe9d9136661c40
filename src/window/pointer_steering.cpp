/*
 * Maps pointer pixels to steering values, giving 0 for unusable input.
 */
#include "window/pointer_steering.h"

#include <algorithm>
#include <cmath>

namespace desktop {

float PointerSteering::WheelTurn(float dx) {
    if (!std::isfinite(dx))
        return 0.0f;
    return std::clamp(dx / kFullTurnPixels, -1.0f, 1.0f);
}

float PointerSteering::Tilt(float x, float width) {
    // Written as a negation so that a NaN width is refused too.
    if (!std::isfinite(x) || !(width > 0.0f))
        return 0.0f;
    // Width 800, x 600: 200 / 400 = 0.5.
    return std::clamp((x - width * 0.5f) / (width * 0.5f), -1.0f, 1.0f);
}

}  // namespace desktop
