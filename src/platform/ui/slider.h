#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_slot.h"

namespace platform {

// A slider with a value kept within [minValue, maxValue].
class Slider : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::Slider;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool interactable = true;

    float value() const { return value_; }
    // Clamps, and calls the listeners when the value changes.
    void SetValue(float value);
    // Sets the value without calling the listeners (what a screen does at start-up).
    void SetValueWithoutNotify(float value);
    void AddListener(std::function<void(float)> listener) {
        onValueChanged_.push_back(std::move(listener));
    }

  private:
    float Clamp(float value) const;
    float value_ = 0.0f;
    std::vector<std::function<void(float)>> onValueChanged_;
};

}  // namespace platform
