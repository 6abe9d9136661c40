/*
 * Steps the player through the messages with two pieces of shared state: `x`, the step now
 * expected, and `nextMsg`, whether its message is open. `Start` opens the first message;
 * `ShowInstruction` closes the open one and starts the `ShowNextMsg` pause, which opens the next.
 * `Reached` can move `x` forward in either state, but does nothing while `x` is still 0.
 */
#include "gameplay/game_tutorial.h"

#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "session/game_manager.h"

namespace game {

namespace {

void ShowMessage(std::vector<platform::GameObject*>& messages, int index, bool shown) {
    if (platform::GameObject** message = platform::CheckedAt(messages, index, "Instruction")) {
        if (*message)
            (*message)->SetActive(shown);
    }
}

void SetShown(platform::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

}  // namespace

void GameTutorial::Start() {
    SetShown(MsgPanel, true);
    ShowMessage(Instruction, 0, true);
    nextMsg = true;
    x += 1;
}

void GameTutorial::ShowInstruction(int count) {
    if (!nextMsg || count != x)
        return;
    x = count + 1;
    platform::Time::SetTimeScale(1.0f);
    SetShown(MsgPanel, false);
    ShowMessage(Instruction, count - 1, false);
    // Cleared for the pause, so a repeated report cannot start a second `ShowNextMsg` beside the
    // first.
    nextMsg = false;
    StartSequence(ShowNextMsg());
}

void GameTutorial::Reached(int count) {
    if (x == 0 || count <= x || count > static_cast<int>(Instruction.size()))
        return;
    if (nextMsg) {
        ShowMessage(Instruction, x - 1, false);
        ShowMessage(Instruction, count - 1, true);
    }
    // During the pause the message to open is picked when it ends, so setting `x` is enough.
    x = count;
}

platform::Sequence GameTutorial::ShowNextMsg() {
    co_await platform::WaitGame(kPauseSeconds);
    // With three messages, accepting step 3 makes `x` 4, past the list, so the objective is
    // reported instead.
    if (x > static_cast<int>(Instruction.size())) {
        GameManager::Instance().TaskComplete();
        co_return;
    }
    SetShown(MsgPanel, true);
    ShowMessage(Instruction, x - 1, true);
    nextMsg = true;
}

}  // namespace game
