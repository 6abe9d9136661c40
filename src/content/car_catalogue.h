#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/camera_rig.h"
#include "menus/player_attributes.h"
#include "platform/physics/vehicle_tuning.h"

namespace game {

// One car of content/cars.json, in car-index order. The four attributes (0 to 100) are what
// the car selection shows, and they are what makes the cars drive differently: each scales the
// file's base tuning as content/schema/cars.schema.json states (50 keeps the base value).
struct CarRecord {
    std::string Name;
    std::string Info;
    int Strength = 50;
    int Speed = 50;
    int Combo = 50;
    int Stamina = 50;
    int LevelRequired = 0;
    int Price = 0;
    glm::vec4 colour{1.0f};
    // The car's 3D model, content/models/<model>.glb; empty for the plain boxes.
    std::string model;

    // The tuning the car drives with: the base tuning after the attributes.
    platform::VehicleTuning tuning;
    float mass = 1200.0f;  // kilograms, after Strength
    float wheelRadius = 0.35f;
    float suspensionDistance = 0.3f;
    // Wheel mounts relative to the car's origin: front left, front right, rear left, rear right.
    std::array<glm::vec3, 4> wheelPositions{};
    // The body's box, metres.
    glm::vec3 bodySize{1.8f, 0.6f, 4.0f};
    // Turning in the air: pitch in degrees per second squared, yaw in degrees per second.
    float airPitchRate = 0.0f;
    float airYawRate = 0.0f;
    CameraTuning camera;
};

// How far an attribute moves a value: 1 + spread * (attribute - 50) / 100.
float AttributeScale(int attribute, float spread);

// The save record holds one owned flag per car, so the catalogue cannot be longer.
constexpr int kMaxCars = 17;

// Reads the catalogue; a broken file gives nullopt with one line in `error` naming the file,
// the JSON path of the field and what is wrong.
std::optional<std::vector<CarRecord>> LoadCarCatalogue(const std::string& path, std::string* error);

// The car selection's record of a car, as far as the catalogue decides it: name, description,
// attributes, level and price. The display model, the name picture and the lock are the
// screen's to set.
PlayerAttributes PlayerAttributesOf(const CarRecord& car);

}  // namespace game
