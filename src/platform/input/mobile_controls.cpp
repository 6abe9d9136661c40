/*
 * Holds the latest driving input in one service and mixes it on demand. The setters limit analog
 * values as they store them, and Read combines those with the buttons and the keyboard into one
 * VehicleInput. Nothing is consumed by reading, so a value stays in force until it is set again.
 */
#include "platform/input/mobile_controls.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/service_registry.h"
#include "platform/input/input.h"

namespace platform {

namespace {

struct MobileControlsState : EngineService {
    MobileControlScheme scheme = MobileControlScheme::TouchButtons;
    // One entry for each MobileButton, indexed by its value without a check, so a new button needs
    // a larger array.
    std::array<bool, 4> buttons{};
    float wheel = 0.0f;
    float tilt = 0.0f;
    VehicleInput analog;
    bool onScreenInUse = true;
};

MobileControlsState& State() {
    return Service<MobileControlsState>();
}

// A NaN would pass through std::clamp and reach the steering, so non-finite input becomes 0, which
// lies within both ranges used here.
float Clamp(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}

}  // namespace

MobileControlScheme MobileControls::scheme() {
    return State().scheme;
}

void MobileControls::SetScheme(MobileControlScheme scheme) {
    State().scheme = scheme;
}

void MobileControls::SetButton(MobileButton button, bool down) {
    State().buttons[static_cast<std::size_t>(button)] = down;
}

bool MobileControls::button(MobileButton button) {
    return State().buttons[static_cast<std::size_t>(button)];
}

void MobileControls::SetSteeringWheel(float turn) {
    State().wheel = Clamp(turn, -1.0f, 1.0f);
}

void MobileControls::SetTilt(float tilt) {
    State().tilt = Clamp(tilt, -1.0f, 1.0f);
}

float MobileControls::steeringWheel() {
    return State().wheel;
}

float MobileControls::tilt() {
    return State().tilt;
}

void MobileControls::SetAnalog(VehicleInput input) {
    VehicleInput& a = State().analog;
    a.throttle = Clamp(input.throttle, 0.0f, 1.0f);
    a.brake = Clamp(input.brake, 0.0f, 1.0f);
    a.steer = Clamp(input.steer, -1.0f, 1.0f);
}

void MobileControls::SetOnScreenInUse(bool inUse) {
    State().onScreenInUse = inUse;
}

bool MobileControls::onScreenInUse() {
    return State().onScreenInUse;
}

VehicleInput MobileControls::analog() {
    return State().analog;
}

VehicleInput MobileControls::Read() {
    const MobileControlsState& s = State();
    auto down = [&](MobileButton b) { return s.buttons[static_cast<std::size_t>(b)]; };
    bool keyGas = Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W);
    bool keyBrake = Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S);
    // Opposite keys cancel out: right alone is 1, left alone -1, both together 0.
    float keySteer =
        (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D) ? 1.0f : 0.0f) -
        (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A) ? 1.0f : 0.0f);
    VehicleInput in;
    // A pressed button or key means full throttle. Otherwise the analog value stands, and since it
    // is at most 1, the larger of the two wins.
    in.throttle = down(MobileButton::Gas) || keyGas ? 1.0f : s.analog.throttle;
    in.brake = down(MobileButton::Brake) || keyBrake ? 1.0f : s.analog.brake;
    float steer = 0.0f;
    // The inputs of the other schemes stay stored but are not read until the scheme changes.
    switch (s.scheme) {
        case MobileControlScheme::TouchButtons:
            steer = (down(MobileButton::Right) ? 1.0f : 0.0f) -
                    (down(MobileButton::Left) ? 1.0f : 0.0f);
            break;
        case MobileControlScheme::SteeringWheel:
            steer = s.wheel;
            break;
        case MobileControlScheme::Tilt:
            steer = s.tilt;
            break;
    }
    // The sum can leave the range: a wheel at 0.7 with the right key held is 1.7 and comes out as
    // 1.
    in.steer = std::clamp(steer + keySteer + s.analog.steer, -1.0f, 1.0f);
    return in;
}

}  // namespace platform
