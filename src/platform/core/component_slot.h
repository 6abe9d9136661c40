#pragma once

#include <cstddef>

namespace platform {

// The components a frame view reads from every object, each linked from its object when it is
// added, so that reading one is a lookup in the object instead of a search over its components
// (a class names its slot as `static constexpr ComponentSlot kSlot`). The first component of a
// slot on an object is the one linked, as GetComponent finds the first.
enum class ComponentSlot : int {
    Camera,
    MeshRenderer,
    ParticleSystem,
    VehicleController,
    RectTransform,
    AudioSource,
    Tween,
    Image,
    Text,
    Button,
    Slider,
    Count,
};

constexpr std::size_t kComponentSlotCount = static_cast<std::size_t>(ComponentSlot::Count);

}  // namespace platform
