#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/material.h"

namespace game {

enum class PieceType;

// A look a level piece can name in its "material" field: the texture on its top and the one
// on its sides, and how the texture is laid on a piece of the piece's size.
struct SurfaceMaterial {
    std::string_view name;
    std::string_view texture;  // "": no texture, the piece's colour
    std::string_view sideTexture;
    float metresPerRepeat = 4.0f;
    // One repeat across the piece's width, centred on it (asphalt's lane markings).
    bool acrossWidth = false;
    // One repeat along the piece's length, ending at its far (+z) end (a ramp's warning
    // stripes on its lip).
    bool alongLength = false;
};

// The material called `name`, or nullptr.
const SurfaceMaterial* FindSurfaceMaterial(std::string_view name);
// What a piece of `type` is made of when its file names no material: roads of asphalt, ramps
// of painted metal, loose boxes (crates) of wood, pillars and balls of concrete.
std::string_view DefaultSurfaceMaterial(PieceType type, bool loose);
// `material` dressed in `surface` for a primitive of `size` metres.
void DressSurface(platform::Material& material, const SurfaceMaterial& surface, glm::vec3 size);

}  // namespace game
