/*
 * A static front for the one AudioState service, so callers share the same pause flag and levels.
 * The two bus setters pass their value through Level, while the listener's own volume is stored as
 * given.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "platform/core/service_registry.h"

namespace platform {

namespace {

// 1.5 becomes 1, but infinity becomes 0, because the finite test comes before the clamp.
float Level(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

bool AudioListener::pause() {
    return Service<AudioState>().paused;
}
void AudioListener::SetPause(bool paused) {
    Service<AudioState>().paused = paused;
}
float AudioListener::volume() {
    return Service<AudioState>().volume;
}
void AudioListener::SetVolume(float volume) {
    Service<AudioState>().volume = volume;
}
float AudioListener::musicVolume() {
    return Service<AudioState>().musicVolume;
}
void AudioListener::SetMusicVolume(float volume) {
    Service<AudioState>().musicVolume = Level(volume);
}
float AudioListener::effectsVolume() {
    return Service<AudioState>().effectsVolume;
}
void AudioListener::SetEffectsVolume(float volume) {
    Service<AudioState>().effectsVolume = Level(volume);
}

}  // namespace platform
