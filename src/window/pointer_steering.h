#pragma once

namespace desktop {

// How the mouse (or a finger) stands in for the phone's steering schemes on the desktop: the
// steering wheel turns with a sideways drag that starts off the widgets, the tilt follows the
// pointer's distance from the middle of the window.
class PointerSteering {
  public:
    // Pixels of sideways drag for a full turn of the wheel.
    static constexpr float kFullTurnPixels = 200.0f;

    // Wheel turn, -1 .. 1, for a drag of `dx` window pixels.
    static float WheelTurn(float dx);
    // Tilt, -1 .. 1, for the pointer at `x` in a window `width` pixels wide.
    static float Tilt(float x, float width);
};

}  // namespace desktop
