#pragma once

#include <string>

#include "platform/core/behaviour.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace game {

// Shows the state of a screen's sound buttons: the one that matches the session's switch is
// lit, and the volume slider's label gives the music volume, whichever screen last changed
// them (these buttons, the options screen, another menu).
class SoundSwitchLook : public platform::Behaviour {
  public:
    platform::Image* onButton = nullptr;
    platform::Image* offButton = nullptr;
    platform::Text* volumeLabel = nullptr;

    void Update() override;

  private:
    bool drawn_ = false;
    bool soundOff_ = false;
    int percent_ = -1;
};

}  // namespace game
