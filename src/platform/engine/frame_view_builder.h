#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/engine_service.h"
#include "platform/render/frame_view.h"

namespace platform {

class Runtime;
class GameObject;
class AudioSource;
class Tween;
class ParticleSystem;
struct Sky;

// Fills the frame view from the scene after a frame. It remembers what it reported the frame
// before, so that the audio commands say what changed (a source started, stopped, a one-shot)
// and tweens and particles know how long they have been running.
class FrameViewBuilder : public EngineService {
  public:
    // The height a widget layout is authored for; the canvas is the window scaled to it.
    static constexpr float kReferenceHeight = 720.0f;

    const FrameView& Build(Runtime& engine, glm::vec2 canvasSize);
    const FrameView& view() const { return view_; }
    // Views built so far.
    long long builds() const { return builds_; }

  private:
    struct Placement {
        glm::vec2 min{0.0f};  // y up, origin at the bottom left of the canvas
        glm::vec2 max{0.0f};
    };
    // p -> scale * p + offset: the tween pops of the object's ancestors.
    struct Pop {
        float scale = 1.0f;
        glm::vec2 offset{0.0f};
    };
    struct Voice {
        bool playing = false;
        double startedAt = 0.0;
        std::size_t oneShotsSeen = 0;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool seen = false;
    };
    struct TweenRun {
        int restarts = 0;
        double startedAt = -1.0;
        long long build = 0;  // the last Build that saw it
    };

    void Visit(GameObject& object, bool active, const Placement& parent, const Pop& pop);
    void VisitWidget(GameObject& object, const Placement& parent, const Pop& pop, Placement& placed,
                     Pop& childPop);
    void Audio(AudioSource& source, bool active);
    void FillSky(const Sky* sky);
    // The texture's index in the view's list, added the first time it is named; -1 for "".
    int TextureIndex(const std::string& name);
    void EndAudio();
    float TweenScale(const Tween& tween);

    // The next entry of the view's widget list; entries are reused from frame to frame, so
    // that their strings keep their memory.
    WidgetView& NextWidget();

    FrameView view_;
    std::size_t widgetCount_ = 0;
    int dialogBegin_ = -1;  // the topmost shown dialog's widgets, as in FrameView
    int dialogEnd_ = -1;
    std::vector<GameObject*> roots_;
    double now_ = 0.0;  // real seconds
    std::unordered_map<const AudioSource*, Voice> voices_;
    std::vector<std::pair<AudioSource*, bool>> sources_;  // this frame's, with their activity
    // The engine sounds' pitches this frame, by source (one per car).
    std::vector<std::pair<const AudioSource*, float>> pitches_;
    // Keyed by address: the tweens of an unloaded scene are dropped in the first view after a
    // load, so a new tween at a freed address starts afresh.
    std::unordered_map<const Tween*, TweenRun> tweens_;
    long long tweenScenes_ = 0;  // the scene activations tweens_ was last pruned at
    struct ParticleRun {
        double since = 0.0;   // real seconds
        long long build = 0;  // the last Build that saw it playing
    };
    std::unordered_map<const ParticleSystem*, ParticleRun> particles_;
    long long builds_ = 0;
    std::map<std::string, int, std::less<>> textureIndexes_;
};

}  // namespace platform
