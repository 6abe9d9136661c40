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
    nextMsg = false;
    StartSequence(ShowNextMsg(count));
}

platform::Sequence GameTutorial::ShowNextMsg(int k) {
    co_await platform::WaitGame(kPauseSeconds);
    if (k == static_cast<int>(Instruction.size())) {
        GameManager::Instance().TaskComplete();
        co_return;
    }
    SetShown(MsgPanel, true);
    ShowMessage(Instruction, k, true);
    nextMsg = true;
}

}  // namespace game
