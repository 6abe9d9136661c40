/*
 * Clamps a slider's value and tells the listeners when SetValue changes it.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Slider::Clamp(float value) const {
    if (std::isnan(value))
        return minValue;
    // std::clamp needs an upper bound not below the lower; with crossed limits the result is
    // minValue.
    return std::clamp(value, minValue, std::max(minValue, maxValue));
}

void Slider::SetValue(float value) {
    float next = Clamp(value);
    if (next == value_)
        return;
    value_ = next;
    // Runs a copy, so a listener may add others meanwhile.
    auto listeners = onValueChanged_;
    for (auto& l : listeners)
        l(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clamp(value);
}

}  // namespace platform
