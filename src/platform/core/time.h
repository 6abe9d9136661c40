#pragma once

namespace platform {

// The engine's clocks. Game time is scaled by timeScale (0 stops game time, physics, game-time
// waits and repeating calls); real time always runs.
struct TimeState {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;          // game seconds of this frame (fixedDeltaTime in FixedUpdate)
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    double time = 0.0;               // game seconds since start
    double realtimeSinceStartup = 0.0;
    float fixedDeltaTime = 0.02f;  // game seconds per physics step
    float maximumDeltaTime = 1.0f / 3.0f;
    long long frameCount = 0;
    bool inFixedStep = false;
};

// Static access to the current engine's clocks, in the engine vocabulary game code uses.
class Time {
  public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float time();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static long long frameCount();
};

}  // namespace platform
