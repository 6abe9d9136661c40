/*
 * Reads how the running level ended from the level controller's dialogs, clock and counters plus
 * the session and save, and turns such a reading into one line of text. Nothing is stored between
 * calls, so a caller can read again until `decided` is set. Only then does the text mean anything,
 * because an undecided outcome also reads as "lost".
 */
#include "level/level_outcome.h"

#include <cstdio>

#include "level/kvt_game_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "session/game_manager.h"
#include "session/medal.h"
#include "session/save_data.h"

namespace game {

namespace {

bool Visible(platform::GameObject* object) {
    // The whole parent chain counts: a dialog that is active itself but sits under a hidden parent
    // is not visible.
    return object && object->activeInHierarchy();
}

}  // namespace

LevelOutcome ReadLevelOutcome() {
    LevelOutcome outcome;
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    auto* controller = holder ? holder->GetComponent<KVT_GameController>() : nullptr;
    if (!controller)
        return outcome;
    const Game_Dialogues& ui = controller->Game_Elements;
    const bool won = Visible(ui.LevelComplete) || Visible(ui.FinalComplete);
    const bool lost = Visible(ui.ReviveLevel) || Visible(ui.LevelFailed);
    // Both halves are needed: frozen time alone can be a pause, and a dialog alone can be up while
    // the game still runs. An open revive offer already counts as lost.
    outcome.decided = (won || lost) && platform::Time::timeScale() == 0.0f;
    outcome.won = won;
    outcome.timed = controller->isTimerEnabled;
    // The cast drops the fraction, so 72.9 seconds left are reported as 72.
    outcome.secondsLeft = static_cast<int>(controller->LevelTime);
    outcome.level = controller->currentLevel;
    outcome.revives = GameManager::Instance().Chance;
    outcome.raceSeconds = controller->raceSeconds;
    // Without a save record the coins stay at 0.
    if (SaveData* save = SaveData::Instance())
        outcome.coins = save->Coins;
    return outcome;
}

std::string DescribeOutcome(const LevelOutcome& outcome) {
    std::string text = outcome.won ? "won" : "lost";
    if (outcome.timed) {
        char clock[32];
        // 72 seconds give 72 / 60 = 1 and 72 % 60 = 12, written "01:12".
        std::snprintf(clock, sizeof clock, "%02d:%02d", outcome.secondsLeft / 60,
                      outcome.secondsLeft % 60);
        text += ", time left " + std::string(clock);
    } else {
        text += ", no clock";
    }
    return text + ", coins " + std::to_string(outcome.coins) + ", revives " +
           std::to_string(outcome.revives) + ", raced " + RaceTimeText(outcome.raceSeconds);
}

}  // namespace game
