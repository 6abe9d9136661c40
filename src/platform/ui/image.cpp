/*
 * Keeps an image's fill amount in range and fits its rectangle to its sprite.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Image::SetFillAmount(float amount) {
    // std::clamp would hand NaN back, so it is caught first.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!sprite)
        return;
    if (auto* rect = GetComponent<RectTransform>())
        rect->sizeDelta = sprite->nativeSize;
}

}  // namespace platform
