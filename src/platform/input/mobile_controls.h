#pragma once

namespace platform {

// The global driving control scheme of the vehicle package; it stays in force for the rest of
// the process (it lives in the current Engine).
enum class MobileControlScheme { TouchButtons, SteeringWheel, Tilt };

enum class MobileButton { Gas, Brake, Left, Right };

struct VehicleInput {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1 (backs up once the car stands)
    float steer = 0.0f;     // -1 (left) .. 1 (right)
};

// What the on-screen controls (and the keyboard on the desktop) say, as the front end or a
// script last set it. Gas and brake always come from the buttons; steering comes from the
// left/right buttons, the steering wheel or the tilt, by scheme. The arrow keys and WASD add
// to every scheme.
class MobileControls {
  public:
    static MobileControlScheme scheme();
    static void SetScheme(MobileControlScheme scheme);

    static void SetButton(MobileButton button, bool down);
    static bool button(MobileButton button);
    // Steering wheel turn, -1 (full left) .. 1 (full right).
    static void SetSteeringWheel(float turn);
    static float steeringWheel();
    // Device tilt to the side, -1 (full left) .. 1 (full right).
    static void SetTilt(float tilt);
    static float tilt();
    // Analog driving input that works with every scheme, like the keys: a gamepad's triggers
    // and stick, a script's drive line or the autopilot. Throttle and brake add to the buttons
    // (the larger wins), steering adds to the scheme's and the keys'. Out-of-range or
    // non-finite values are clamped (non-finite to 0).
    static void SetAnalog(VehicleInput input);
    static VehicleInput analog();
    // Whether the player drives with the on-screen controls, so they are to be seen: on a
    // phone always; on the desktop once the mouse or a touch is used, and no longer once the
    // keyboard or a pad drives.
    static void SetOnScreenInUse(bool inUse);
    static bool onScreenInUse();

    static VehicleInput Read();
};

}  // namespace platform
