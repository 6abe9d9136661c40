/*
 * Forwards the static clock calls to the TimeState of the current Runtime, so they need a running
 * engine.
 */
#include "platform/core/time.h"

#include "platform/core/runtime.h"

namespace platform {

float Time::deltaTime() {
    return Runtime::Current().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Runtime::Current().time().unscaledDeltaTime;
}
float Time::timeScale() {
    return Runtime::Current().time().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, which stops game time instead of running it backwards.
    Runtime::Current().time().timeScale = scale < 0 ? 0 : scale;
}
float Time::time() {
    // The stored clock stays a double; just the returned copy is narrowed to float.
    return static_cast<float>(Runtime::Current().time().time);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Runtime::Current().time().realtimeSinceStartup);
}
float Time::fixedDeltaTime() {
    return Runtime::Current().time().fixedDeltaTime;
}
long long Time::frameCount() {
    return Runtime::Current().time().frameCount;
}

}  // namespace platform
