/*
 * Stores only a playing flag and a start time; whether a clip has run out is worked out from the
 * real-time clock when asked.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/runtime.h"

namespace platform {

void AudioSource::EngineAwake() {
    if (playOnAwake && enabled)
        Play();
}

void AudioSource::Play() {
    playing_ = true;
    startedAt_ = Runtime::Current().time().realtimeSinceStartup;
}

void AudioSource::Stop() {
    playing_ = false;
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float) {
    if (oneShot)
        oneShots_.push_back(oneShot);
}

bool AudioSource::isPlaying() const {
    if (!playing_)
        return false;
    // A loop has no end and a missing clip has no length to compare with, so only Stop ends these.
    if (loop || !clip)
        return true;
    double elapsed = Runtime::Current().time().realtimeSinceStartup - startedAt_;
    return elapsed < clip->lengthSeconds;
}

}  // namespace platform
