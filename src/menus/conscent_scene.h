#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class GameObject;
}

namespace game {

// The consent gate, the scene the app opens at launch: asks once for the privacy terms, then
// always passes straight on to the splash screen. Acceptance is the presence of the persistent
// key "LinkTrue".
class ConscentScene : public platform::Behaviour {
  public:
    // The consent panel with the accept button and the privacy-policy link; authored hidden.
    platform::GameObject* Panel = nullptr;

    // Goes on to the splash screen if the player has accepted before, else shows the panel.
    void Start() override;
    // Accept button: remembers the acceptance, then goes on to the splash screen.
    void Accept();
    // Privacy-policy button: opens the configured page; the panel stays.
    void PrivacyLink();
};

}  // namespace game
