/*
 * Builds a paged list of kept runs and the menu button that opens it. The ReplaysPanel component
 * holds the rows, the page label and the paging buttons, and the clicks on them call back into it.
 * Opening the screen activates the panel and then refreshes the view, while closing only
 * deactivates the panel.
 */
#include "content/replays_panel_builder.h"

#include "content/widget_builder.h"
#include "menus/replays_panel.h"
#include "platform/core/game_object.h"
#include "platform/core/service_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "session/theatre_request.h"

namespace game {

namespace {

using platform::GameObject;
using widgets::Button;
using widgets::Label;
using widgets::Object;

constexpr int kRows = 6;

void MakeRow(ReplaysPanel* view, GameObject* panel, int i) {
    // Row centres run from 185 for the first row down to -105 for the sixth; rows 52 high at a
    // step of 58 leave a gap of 6.
    const float y = 185.0f - 58.0f * static_cast<float>(i);
    GameObject* row = Object("Row" + std::to_string(i + 1), panel);
    widgets::Rect(row, {0.5f, 0.5f}, {0.0f, y}, {900.0f, 52.0f});
    ReplaysPanel::Row r;
    r.row = row;
    r.text = Label("Text", row, "", {0.0f, 0.5f}, {330.0f, 0.0f}, {640.0f, 50.0f});
    r.text->fontSize = 18;
    r.play = Button("Play", row, "Play", {1.0f, 0.5f}, {-180.0f, 0.0f},
                    [view, i] { view->Play(i); }, {110.0f, 46.0f})
                 ->GetComponent<platform::Button>();
    Button("Delete", row, "Delete", {1.0f, 0.5f}, {-60.0f, 0.0f}, [view, i] { view->Delete(i); },
           {110.0f, 46.0f});
    // Rows must be appended in index order, because the Play and Delete clicks pass i and rows[i]
    // has to be the row that was clicked.
    view->rows.push_back(r);
}

}  // namespace

GameObject* MakeReplaysScreen(GameObject* canvas) {
    // Leaves before anything is created, so the canvas gets neither the button nor the panel.
    if (!platform::Service<TheatreRequest>().offered)
        return nullptr;
    // The button first, so that the open screen covers it; within a 4:3 window's canvas and
    // below the menu's top row.
    GameObject* open =
        Button("ReplaysButton", canvas, "Replays", {0.0f, 1.0f}, {110.0f, -390.0f}, nullptr);
    GameObject* panel = widgets::Panel("Replays", canvas, false, {940.0f, 580.0f});
    auto* view = panel->AddComponent<ReplaysPanel>();
    Label("Title", panel, "Kept runs", {0.5f, 1.0f}, {0.0f, -35.0f});
    for (int i = 0; i < kRows; ++i)
        MakeRow(view, panel, i);
    view->pageText = Label("Page", panel, "", {0.5f, 0.0f}, {0.0f, 125.0f}, {600.0f, 30.0f});
    view->previousButton =
        Button("Previous", panel, "Previous", {0.5f, 0.0f}, {-330.0f, 50.0f}, [view] {
            view->PreviousPage();
        })->GetComponent<platform::Button>();
    view->nextButton = Button("Next", panel, "Next", {0.5f, 0.0f}, {-130.0f, 50.0f}, [view] {
                           view->NextPage();
                       })->GetComponent<platform::Button>();
    Button("Close", panel, "Close", {0.5f, 0.0f}, {130.0f, 50.0f},
           [panel] { panel->SetActive(false); });
    // The button was made without a click handler because the panel and view it needs did not
    // exist yet.
    open->GetComponent<platform::Button>()->AddListener([panel, view] {
        panel->SetActive(true);
        view->Refresh();
    });
    return panel;
}

}  // namespace game
