/*
 * Builds the options panel from widgets and ties it to one OptionsScreen component on that panel.
 * The row helpers turn a row number into a title and a control and hand back the text or slider,
 * which the page makers store in the screen's fields. Taps and slider moves go the other way,
 * through lambdas that hold the screen pointer and call its methods. So the component is added
 * first, then the pages that fill its fields, and only then is the general page chosen and the
 * panel hidden.
 */
#include "content/options_screen_builder.h"

#include <functional>
#include <string>

#include "content/widget_builder.h"
#include "menus/options_screen.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace game {

namespace {

using platform::GameObject;
using widgets::Button;
using widgets::Label;
using widgets::Object;
using widgets::Rect;

constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kMiddle{0.5f, 0.5f};
// Offsets are taken from the top middle of the page, so rows further down have a more negative y.
constexpr float kFirstRowY = -150.0f;
constexpr float kRowStep = 50.0f;
constexpr float kValueX = 150.0f;

// Relies on the button's caption being its first child; a child put before it would make this
// return the wrong component or null.
platform::Text* CaptionOf(GameObject* button) {
    return button->transform().GetChild(0)->gameObject().GetComponent<platform::Text>();
}

// A page filling the panel; only one shows at a time.
GameObject* Page(const char* name, GameObject* panel) {
    GameObject* page = Object(name, panel);
    widgets::FillParent(page);
    return page;
}

// Rows count from 0: row 0 lies at -150, row 4 at -350 and row 8 at -550.
float RowY(int row) {
    return kFirstRowY - kRowStep * static_cast<float>(row);
}

// A setting whose button shows its value and changes it when tapped.
platform::Text* ChoiceRow(GameObject* page, int row, const char* name, const char* title,
                          std::function<void()> onTap) {
    Label(std::string(name) + "Title", page, title, kTop, {-200.0f, RowY(row)}, {320.0f, 40.0f});
    // The caption starts empty; the returned text is how the screen gets at it to show the current
    // value.
    return CaptionOf(
        Button(name, page, "", kTop, {kValueX, RowY(row)}, std::move(onTap), {280.0f, 42.0f}));
}

// A setting with a slider and its value beside it, and "-" and "+" buttons that step it by
// `step`, so that the keyboard and a gamepad reach it too.
platform::Slider* SliderRow(GameObject* page, int row, const char* name, const char* title,
                            float low, float high, float step, platform::Text** value,
                            std::function<void(float)> onChange) {
    Label(std::string(name) + "Title", page, title, kTop, {-200.0f, RowY(row)}, {320.0f, 40.0f});
    GameObject* o = Object(name, page);
    // With kValueX at 150 the row runs from left to right as "-" at -25, the slider at 110, "+" at
    // 245 and the value at 315.
    Rect(o, kTop, {kValueX - 40.0f, RowY(row)}, {200.0f, 28.0f});
    auto* slider = o->AddComponent<platform::Slider>();
    slider->minValue = low;
    slider->maxValue = high;
    slider->AddListener(std::move(onChange));
    for (float sign : {-1.0f, 1.0f}) {
        // Both buttons share this code: `sign` is -1 for "-" and 1 for "+". The lambda copies
        // `sign` and `step`, which are gone by the time of a tap, and reads the slider's value
        // afresh on each one.
        Button(std::string(name) + (sign < 0.0f ? "Less" : "More"), page, sign < 0.0f ? "-" : "+",
               kTop, {kValueX + (sign < 0.0f ? -175.0f : 95.0f), RowY(row)},
               [slider, sign, step] { slider->SetValue(slider->value() + sign * step); },
               {40.0f, 36.0f});
    }
    *value = Label(std::string(name) + "Value", page, "", kTop, {kValueX + 165.0f, RowY(row)},
                   {80.0f, 40.0f});
    return slider;
}

// Each setting has its own row number, 0 to 8, and two with the same number would be drawn over
// each other. The last row, at -550, still clears the bottom buttons, whose centres are 38 above
// the lower edge of a panel 680 high, at -642.
void MakeGeneralPage(OptionsScreen* screen, GameObject* panel) {
    GameObject* page = screen->generalPage = Page("General", panel);
    screen->resolution =
        ChoiceRow(page, 0, "Resolution", "Window size", [screen] { screen->NextResolution(); });
    screen->fullscreen =
        ChoiceRow(page, 1, "Fullscreen", "Full screen", [screen] { screen->ToggleFullscreen(); });
    screen->vsync =
        ChoiceRow(page, 2, "VSync", "Vertical sync", [screen] { screen->ToggleVSync(); });
    screen->quality =
        ChoiceRow(page, 3, "Quality", "Graphics quality", [screen] { screen->NextQuality(); });
    // From 50 to 100 in steps of 5 takes ten taps on "+", as many as the volumes need from 0 to 1
    // in steps of 0.1.
    screen->fieldOfViewSlider =
        SliderRow(page, 4, "FieldOfView", "Field of view", 50.0f, 100.0f, 5.0f,
                  &screen->fieldOfView, [screen](float v) { screen->SetFieldOfView(v); });
    screen->musicSlider =
        SliderRow(page, 5, "MusicVolume", "Music volume", 0.0f, 1.0f, 0.1f, &screen->music,
                  [screen](float v) { screen->SetMusicVolume(v); });
    screen->effectsSlider =
        SliderRow(page, 6, "EffectsVolume", "Effects volume", 0.0f, 1.0f, 0.1f, &screen->effects,
                  [screen](float v) { screen->SetEffectsVolume(v); });
    screen->sound = ChoiceRow(page, 7, "Sound", "Sound", [screen] { screen->ToggleSound(); });
    screen->scheme =
        ChoiceRow(page, 8, "Scheme", "Touch controls", [screen] { screen->NextScheme(); });
}

// One action's row: its name, two keys, two gamepad buttons; a tap on a slot waits for a press.
void MakeBindingRow(OptionsScreen* screen, GameObject* page, std::size_t i) {
    OptionsScreen::BindingRow& row = screen->rows[i];
    row.row = Object("Binding" + std::to_string(i + 1), page);
    // Rows are 34 apart and 30 high, which leaves a gap of 4: the first lies at -215, the third at
    // -283.
    Rect(row.row, kTop, {0.0f, -215.0f - 34.0f * static_cast<float>(i)}, {860.0f, 30.0f});
    row.label = Label("Action", row.row, "", kMiddle, {-340.0f, 0.0f}, {190.0f, 30.0f});
    row.label->fontSize = 20;
    // The position in this table is the slot number handed to Capture, so the order has to match
    // the screen's slots. kSlotsPerRow must not exceed the four entries.
    const struct {
        const char* name;
        float x;
        float width;
    } slots[] = {{"Key1", -170.0f, 120.0f},
                 {"Key2", -40.0f, 120.0f},
                 {"Pad1", 110.0f, 150.0f},
                 {"Pad2", 270.0f, 150.0f}};
    for (std::size_t s = 0; s < OptionsScreen::kSlotsPerRow; ++s) {
        // The lambda copies `i` and `s`, so each button keeps its own row and slot after the loops
        // have moved on.
        GameObject* button =
            Button(slots[s].name, row.row, "-", kMiddle, {slots[s].x, 0.0f},
                   [screen, i, s] { screen->Capture(i, s); }, {slots[s].width, 30.0f});
        row.slots[s] = CaptionOf(button);
        row.slots[s]->fontSize = 18;
    }
}

void MakeControlsPage(OptionsScreen* screen, GameObject* panel) {
    GameObject* page = screen->controlsPage = Page("Controls", panel);
    screen->message = Label("Message", page, "", kTop, {0.0f, -140.0f}, {860.0f, 34.0f});
    screen->message->fontSize = 20;
    // The headings stand over the middle of their two columns: keys at -170 and -40 give -105,
    // pads at 110 and 270 give 190. Moving a slot column means moving its heading too.
    Label("Keys", page, "Keys", kTop, {-105.0f, -180.0f}, {250.0f, 30.0f})->fontSize = 20;
    Label("Pad", page, "Gamepad", kTop, {190.0f, -180.0f}, {310.0f, 30.0f})->fontSize = 20;
    for (std::size_t i = 0; i < OptionsScreen::kRows; ++i)
        MakeBindingRow(screen, page, i);
    // Fits between the two bottom buttons: 250 wide around 0 it ends at 125, and Close, 200 wide
    // around 230, begins at 130. Defaults mirrors Close on the left.
    Label("Kept", page, "F11 and F12 stay as they are", {0.5f, 0.0f}, {0.0f, 38.0f},
          {250.0f, 44.0f})
        ->fontSize = 16;
    Button("Defaults", page, "Defaults", {0.5f, 0.0f}, {-230.0f, 38.0f},
           [screen] { screen->RestoreDefaults(); }, {200.0f, 44.0f});
}

}  // namespace

OptionsScreen* BuildOptionsScreen(GameObject* parent) {
    GameObject* panel = widgets::Panel("Options", parent, true, {900.0f, 680.0f});
    // The component sits on the same panel as the buttons whose lambdas keep this raw pointer, and
    // it has to exist before the first of them is made.
    auto* screen = panel->AddComponent<OptionsScreen>();
    Label("Title", panel, "Options", kTop, {0.0f, -35.0f});
    Button("GeneralTab", panel, "General", kTop, {-110.0f, -88.0f},
           [screen] { screen->ShowControls(false); }, {200.0f, 44.0f});
    Button("ControlsTab", panel, "Controls", kTop, {110.0f, -88.0f},
           [screen] { screen->ShowControls(true); }, {200.0f, 44.0f});
    MakeGeneralPage(screen, panel);
    MakeControlsPage(screen, panel);
    // Close belongs to the panel and not to a page, so it stays in view whichever page is open.
    Button("Close", panel, "Close", {0.5f, 0.0f}, {230.0f, 38.0f}, [screen] { screen->Close(); },
           {200.0f, 44.0f});
    // Needs both pages made. The panel then starts hidden with the general page already chosen.
    screen->ShowControls(false);
    panel->SetActive(false);
    return screen;
}

}  // namespace game
