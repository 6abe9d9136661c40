#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"

namespace platform {
class GameObject;
}  // namespace platform

namespace game {

// The tutorial level's messages. Message 1 opens at start; each time the player carries out
// the step the open message asks for, an authored trigger reports that step's number, the
// message closes and 3 game seconds later the next one opens. Three seconds after the last
// step one objective is reported done, so the level goes on through its ordinary objectives.
// Steps are taken strictly in order: a report of any other step, or one during the pause
// between two messages, is ignored.
class GameTutorial : public platform::Behaviour {
  public:
    // The messages in order; message k (from 1) is entry k - 1.
    std::vector<platform::GameObject*> Instruction;
    platform::GameObject* MsgPanel = nullptr;
    // A message is open and waiting for its step.
    bool nextMsg = false;
    // Number (from 1) of the step expected next.
    int x = 0;

    // Game seconds between a step and the next message.
    static constexpr float kPauseSeconds = 3.0f;

    void Start() override;
    // Called by the triggers with the number, from 1, of the step just carried out. An
    // accepted step also puts the game clock back to normal speed.
    void ShowInstruction(int count);

  private:
    // Opens the message after step `k`, or reports the objective after the last one.
    platform::Sequence ShowNextMsg(int k);
};

}  // namespace game
