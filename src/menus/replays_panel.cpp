/*
 * Refresh fills three parallel lists from the TheatreRequest service, and ShowPage draws one page
 * of them into the fixed rows. Paging, Play and Delete work on the lists as last read: a row
 * number becomes a list index by adding the first index of page_. The three lists must therefore
 * grow and be cleared together.
 */
#include "menus/replays_panel.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/service_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "session/theatre_request.h"

namespace game {

void ReplaysPanel::Refresh() {
    names_.clear();
    texts_.clear();
    playable_.clear();
    TheatreRequest& request = platform::Service<TheatreRequest>();
    if (request.list) {
        for (const KeptRunLine& line : request.list()) {
            names_.push_back(line.name);
            texts_.push_back(line.problem.empty()
                                 ? line.text
                                 : line.text + "  (cannot play: " + line.problem + ")");
            playable_.push_back(line.problem.empty());
        }
    }
    // Rounds up: 11 runs on 5 rows give (11 + 5 - 1) / 5 = 3 pages. Without rows the division is
    // skipped, and the minimum of 1 keeps the clamp's upper bound from falling below 0.
    const int pages = rows.empty() ? 1
                                   : std::max<int>(1, (static_cast<int>(names_.size()) +
                                                       static_cast<int>(rows.size()) - 1) /
                                                          static_cast<int>(rows.size()));
    // Deleting the only run of the last page leaves page_ one too high; this moves back to the
    // page before.
    page_ = std::clamp(page_, 0, pages - 1);
    ShowPage();
}

void ReplaysPanel::ShowPage() {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t at = static_cast<std::size_t>(FirstOnPage()) + i;
        const bool shown = at < names_.size();
        rows[i].row->SetActive(shown);
        // A hidden row keeps its old text, and its index must not reach texts_ or playable_, as it
        // lies past their end.
        if (!shown)
            continue;
        rows[i].text->text = texts_[at];
        rows[i].play->interactable = playable_[at];
    }
    if (pageText)
        pageText->text = names_.empty() ? "No runs kept yet: drive a level first."
                                        : "Page " + std::to_string(page_ + 1);
    if (previousButton)
        previousButton->interactable = page_ > 0;
    if (nextButton)
        nextButton->interactable = HasNextPage();
}

bool ReplaysPanel::HasNextPage() const {
    // page_ counts from 0: with 5 rows on page 1, 5 + 5 < 11 means that another page follows,
    // while exactly 10 runs end there.
    return static_cast<std::size_t>(FirstOnPage()) + rows.size() < names_.size();
}

void ReplaysPanel::NextPage() {
    if (HasNextPage())
        ++page_;
    ShowPage();
}

void ReplaysPanel::PreviousPage() {
    page_ = std::max(0, page_ - 1);
    ShowPage();
}

void ReplaysPanel::Play(int row) {
    // A negative sum becomes a huge unsigned value, so the one bound check below rejects it too.
    const std::size_t at = static_cast<std::size_t>(FirstOnPage() + row);
    if (at < names_.size())
        platform::Service<TheatreRequest>().watchFile = names_[at];
}

void ReplaysPanel::Delete(int row) {
    const std::size_t at = static_cast<std::size_t>(FirstOnPage() + row);
    TheatreRequest& request = platform::Service<TheatreRequest>();
    if (at < names_.size() && request.remove)
        request.remove(names_[at]);
    Refresh();
}

}  // namespace game
