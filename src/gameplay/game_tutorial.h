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
// between two messages, is ignored. A player who drives on past a step without doing it must
// not be left with a level that can never finish, so reaching a later step's volume moves the
// tutorial on to that step's message (the missed ones are dropped).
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
    // Called by the triggers when the car reaches step `count`'s volume, done or not. A step
    // beyond the expected one means the steps between were missed: the tutorial skips to it.
    void Reached(int count);

  private:
    // Opens the message of the step now expected (`x`), or reports the objective once the
    // last step is behind.
    platform::Sequence ShowNextMsg();
};

}  // namespace game
