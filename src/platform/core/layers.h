#pragma once

namespace platform {

// Object layers (GameObject::layer, 0 to 31) with a fixed meaning to the engine; the others
// belong to the game.
struct Layers {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;  // left out of Physics::DefaultRaycastLayers
    static constexpr int Water = 4;
    static constexpr int UI = 5;

    // The bit of `layer` in a layer mask.
    static constexpr int Mask(int layer) { return 1 << layer; }
};

}  // namespace platform
