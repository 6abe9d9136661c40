/*
 * Holds the fixed table of surface looks, picks a default look for a piece whose file names none,
 * and writes a look into a render material. The usual path is a name from the level file or from
 * DefaultSurfaceMaterial, then FindSurfaceMaterial, then DressSurface with the piece's size.
 */
#include "level/surface_material.h"

#include <string>

#include "level/level_file.h"

namespace game {

namespace {

// Names must be unique, since the lookup returns the first match. The repeat length must not be 0,
// since DressSurface divides by it.
constexpr SurfaceMaterial kMaterials[] = {
    {"asphalt", "asphalt", "concrete", 8.0f, true, false},
    {"concrete", "concrete", "", 4.0f, false, false},
    {"metal", "metal", "", 4.0f, false, true},
    {"wood", "wood", "", 1.0f, false, false},
    {"grass", "grass", "", 8.0f, false, false},
    {"sand", "sand", "", 8.0f, false, false},
    {"snow", "snow", "", 8.0f, false, false},
    {"dirt", "dirt", "", 8.0f, false, false},
    {"checker", "checker", "", 4.0f, false, false},
    {"water", "water", "", 8.0f, false, false},
    {"plain", "", "", 4.0f, false, false},
};

}  // namespace

const SurfaceMaterial* FindSurfaceMaterial(std::string_view name) {
    for (const SurfaceMaterial& m : kMaterials) {
        if (m.name == name)
            return &m;
    }
    return nullptr;
}

std::string_view DefaultSurfaceMaterial(PieceType type, bool loose) {
    switch (type) {
        case PieceType::Box:
            // `loose` matters for boxes only; the other types ignore it.
            return loose ? "wood" : "asphalt";
        case PieceType::Ramp:
        case PieceType::MegaRamp:
            return "metal";
        case PieceType::Cylinder:
        case PieceType::Sphere:
            break;
    }
    return "concrete";
}

void DressSurface(platform::Material& material, const SurfaceMaterial& surface, glm::vec3 size) {
    material.texture = std::string(surface.texture);
    material.sideTexture = std::string(surface.sideTexture);
    // The scale is in repeats per metre: 8 m per repeat gives 0.125.
    const float perMetre = 1.0f / surface.metresPerRepeat;
    material.textureScale = {perMetre, perMetre};
    glm::vec2 offset(0.0f);
    // An asphalt piece 10 m wide gets 0.1 repeats per metre, exactly one across. A size of 0 keeps
    // the per-metre scale and avoids a division by zero.
    if (surface.acrossWidth && size.x > 0.0f)
        material.textureScale.x = 1.0f / size.x;
    if (surface.alongLength && size.z > 0.0f) {
        material.textureScale.y = 1.0f / size.z;
        // Half a repeat of shift makes the pattern end at the far end, where across the width it
        // stays centred.
        offset.y = 0.5f;
    }
    // With no shift to apply, the material keeps the offset it came with.
    if (offset != glm::vec2(0.0f))
        material.SetTextureOffset("_MainTex", offset);
}

}  // namespace game
