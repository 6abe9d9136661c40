#include "platform/audio/audio_listener.h"

#include "platform/core/service_registry.h"

namespace platform {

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

}  // namespace platform
