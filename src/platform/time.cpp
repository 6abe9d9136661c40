/*
 * Passes the static Time calls on to the time record of the engine that is current at the moment
 * of the call, keeping no state of its own. Only SetTimeScale writes to that record.
 */
#include "platform/time.h"

#include "platform/engine.h"

namespace platform {

float Time::deltaTime() {
    return Engine::Current().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Current().time().unscaledDeltaTime;
}
float Time::timeScale() {
    return Engine::Current().time().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0.
    Engine::Current().time().timeScale = scale < 0 ? 0 : scale;
}
float Time::time() {
    return static_cast<float>(Engine::Current().time().time);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::Current().time().realtimeSinceStartup);
}
float Time::fixedDeltaTime() {
    return Engine::Current().time().fixedDeltaTime;
}
long long Time::frameCount() {
    return Engine::Current().time().frameCount;
}

}  // namespace platform
