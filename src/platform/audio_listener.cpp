/*
 * Reads and writes the pause flag and the volume in the current Engine's AudioState service, so
 * the class itself holds no state.
 */
#include "platform/audio_listener.h"

namespace platform {

bool AudioListener::pause() {
    return Engine::Current().Service<AudioState>().paused;
}
void AudioListener::SetPause(bool paused) {
    Engine::Current().Service<AudioState>().paused = paused;
}
float AudioListener::volume() {
    return Engine::Current().Service<AudioState>().volume;
}
void AudioListener::SetVolume(float volume) {
    Engine::Current().Service<AudioState>().volume = volume;
}

}  // namespace platform
