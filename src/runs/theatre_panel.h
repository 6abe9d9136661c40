#pragma once

namespace platform {
class GameObject;
class Slider;
class Text;
}  // namespace platform

namespace game {

class Theatre;

// The controls over a watched replay: play or pause, slower, a frame on, faster, the camera,
// leave; a scrub bar over the run; the run's clock, the car's speed, the speed of playback and
// the camera. It persists across the level's reloads that seeking makes, and a see-through
// shield under it keeps taps off the level's own buttons, which belong to the recorded run.
class TheatrePanel {
  public:
    explicit TheatrePanel(Theatre& theatre) : theatre_(theatre) {}
    ~TheatrePanel();
    TheatrePanel(const TheatrePanel&) = delete;
    TheatrePanel& operator=(const TheatrePanel&) = delete;

    void Show();
    void Hide();
    // Brings the texts and the scrub bar up to the theatre's state.
    void Refresh();

  private:
    void Build();

    Theatre& theatre_;
    platform::GameObject* root_ = nullptr;
    platform::Slider* scrub_ = nullptr;
    platform::Text* clock_ = nullptr;
    platform::Text* info_ = nullptr;
    platform::Text* problem_ = nullptr;
    platform::Text* pauseLabel_ = nullptr;
};

}  // namespace game
