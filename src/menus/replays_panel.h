#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace platform {
class GameObject;
class Text;
class Button;
}  // namespace platform

namespace game {

// The replays screen of the main menu: the kept runs a page at a time, each with its level,
// mode, car, date, time and end, and Play and Delete. A run that cannot be played says why and
// its Play button is off.
class ReplaysPanel : public platform::Behaviour {
  public:
    struct Row {
        platform::GameObject* row = nullptr;
        platform::Text* text = nullptr;
        platform::Button* play = nullptr;
    };
    std::vector<Row> rows;
    platform::Text* pageText = nullptr;
    // Off while there is no page before (after) the one shown.
    platform::Button* previousButton = nullptr;
    platform::Button* nextButton = nullptr;

    // Reads the kept runs again and shows the current page.
    void Refresh();
    void NextPage();
    void PreviousPage();
    void Play(int row);
    void Delete(int row);

  private:
    int FirstOnPage() const { return page_ * static_cast<int>(rows.size()); }
    bool HasNextPage() const;
    void ShowPage();

    std::vector<std::string> names_;
    std::vector<std::string> texts_;
    std::vector<bool> playable_;
    int page_ = 0;
};

}  // namespace game
