/*
 * Shows the player's options and bindings and applies each change as it is made. The setters write
 * to the option record, the session or the input board and then call Refresh, which takes a
 * snapshot of all three and redraws if it differs from the last one drawn. Update runs the same
 * comparison each frame, so changes made elsewhere show up too. The board counts in the snapshot
 * through its revision number alone, so code here that alters the board also raises that number.
 */
#include "menus/options_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/input/input_bindings.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "session/game_manager.h"

namespace game {

namespace {

struct Size {
    int width;
    int height;
};

// The window sizes offered, smallest first.
constexpr Size kSizes[] = {{800, 600},  {1024, 768},  {1280, 720}, {1366, 768},
                           {1600, 900}, {1920, 1080}, {2560, 1440}};

// Indexed by the record's quality, 0 to 2. NextQuality's modulus and the clamp in Refresh both
// rely on there being three names.
constexpr const char* kQualityNames[] = {"Low", "Medium", "High"};
// Indexed by the value of ControlScheme. NextScheme cycles up to ControlScheme::Count, so a
// further scheme needs a name here and a higher clamp in Refresh.
constexpr const char* kSchemeNames[] = {"Buttons", "Steering wheel", "Tilt"};

const glm::vec4 kPlain{1.0f};
const glm::vec4 kClash{1.0f, 0.45f, 0.4f, 1.0f};
const glm::vec4 kWaiting{1.0f, 0.85f, 0.3f, 1.0f};

// A null text is skipped, so a layout may leave out a label. The colour is written each time,
// which takes a slot back to plain after a clash or a wait.
void Write(platform::Text* text, std::string value, glm::vec4 colour = kPlain) {
    if (!text)
        return;
    text->text = std::move(value);
    text->color = colour;
}

const char* OnOff(bool on) {
    return on ? "On" : "Off";
}

// Rounds to the nearest percent, so 0.456 gives 46. NaN and infinity give 0, because neither has a
// meaningful rounded value.
int Percent(float volume) {
    return std::isfinite(volume)
               ? static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f))
               : 0;
}

}  // namespace

OptionsScreen::Shown OptionsScreen::Now() {
    const GameManager& session = GameManager::Instance();
    return {PlayerOptions::Current().record(), session.soundOff, Percent(session.soundVal),
            PlayerOptions::SchemeOfSession(), platform::InputBindings::Current().revision};
}

void OptionsScreen::Open() {
    gameObject().SetActive(true);
    ShowControls(false);
    // Forces a full redraw on opening, even when the snapshot equals the one drawn last time.
    drawn_ = false;
    Refresh();
}

void OptionsScreen::Close() {
    gameObject().SetActive(false);
    if (onClose)
        onClose();
}

void OptionsScreen::ShowControls(bool controls) {
    if (generalPage)
        generalPage->SetActive(!controls);
    if (controlsPage)
        controlsPage->SetActive(controls);
}

// Edits a copy and hands the whole record to Set, so the options object sees one complete change.
// The redraw reads the record back, so the labels show what was kept rather than what was asked
// for.
void OptionsScreen::Change(const std::function<void(OptionsRecord&)>& edit) {
    PlayerOptions& options = PlayerOptions::Current();
    OptionsRecord r = options.record();
    edit(r);
    options.Set(r);
    Refresh();
}

void OptionsScreen::NextResolution() {
    Change([](OptionsRecord& r) {
        // The next size up from the one kept, round to the smallest after the largest.
        const Size* next = std::find_if(std::begin(kSizes), std::end(kSizes), [&](Size s) {
            // Sizes are ordered by area, then by width, which needs kSizes sorted the same way.
            // 1280 x 720 goes on to 1366 x 768. A kept size outside the list works too: 1000 x 700
            // goes to 1024 x 768.
            return s.width * s.height > r.width * r.height ||
                   (s.width * s.height == r.width * r.height && s.width > r.width);
        });
        if (next == std::end(kSizes))
            next = std::begin(kSizes);
        r.width = next->width;
        r.height = next->height;
    });
}

void OptionsScreen::ToggleFullscreen() {
    Change([](OptionsRecord& r) { r.fullscreen = !r.fullscreen; });
}

void OptionsScreen::ToggleVSync() {
    Change([](OptionsRecord& r) { r.vsync = !r.vsync; });
}

void OptionsScreen::NextQuality() {
    Change([](OptionsRecord& r) { r.quality = (r.quality + 1) % 3; });
}

void OptionsScreen::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees))
        return;
    Change([degrees](OptionsRecord& r) { r.fieldOfView = static_cast<int>(std::lround(degrees)); });
}

void OptionsScreen::SetMusicVolume(float volume) {
    if (!std::isfinite(volume))
        return;
    // The music volume lives in the session as a fraction, not in the record edited by Change, so
    // it is stored through StoreSession. The effects volume is kept in the record as a whole
    // percent.
    GameManager::Instance().soundVal = std::clamp(volume, 0.0f, 1.0f);
    PlayerOptions::Current().StoreSession();
    Refresh();
}

void OptionsScreen::SetEffectsVolume(float volume) {
    if (!std::isfinite(volume))
        return;
    Change([volume](OptionsRecord& r) { r.effectsVolume = Percent(volume); });
}

void OptionsScreen::ToggleSound() {
    GameManager& session = GameManager::Instance();
    session.soundOff = !session.soundOff;
    // As the menus' sound buttons do: the global pause follows the switch.
    platform::AudioListener::SetPause(session.soundOff);
    PlayerOptions::Current().StoreSession();
    Refresh();
}

void OptionsScreen::NextScheme() {
    const int next = (static_cast<int>(PlayerOptions::SchemeOfSession()) + 1) %
                     static_cast<int>(ControlScheme::Count);
    PlayerOptions::UseScheme(static_cast<ControlScheme>(next));
    PlayerOptions::Current().StoreSession();
    Refresh();
}

void OptionsScreen::Capture(std::size_t row, std::size_t slot) {
    platform::InputBindings& board = platform::InputBindings::Current();
    // Raised before the test, so the refusal message is redrawn as well as the prompt.
    ++board.revision;
    // This test also guards the use of actions[row] below. With an empty action list each row is
    // refused.
    if (row >= board.actions.size() || slot >= kSlotsPerRow) {
        board.message = "Controls can be changed only in the game's window";
        Refresh();
        return;
    }
    // Splits the row's slot into a device and a slot on that device: slot 3 is the gamepad's slot
    // 1, counted from 0. RefreshBindings makes the same split, and the two must agree.
    const bool pad = slot >= platform::InputBindings::kSlots;
    board.capture = platform::InputBindings::Capture{
        row, pad ? platform::BindingDevice::Gamepad : platform::BindingDevice::Keyboard,
        slot % platform::InputBindings::kSlots};
    board.message = std::string(pad ? "Press a gamepad button" : "Press a key") + " for " +
                    board.actions[row].label + " (Escape cancels)";
    Refresh();
}

void OptionsScreen::RestoreDefaults() {
    platform::InputBindings& board = platform::InputBindings::Current();
    // Drops a waiting capture, so the next key press is not taken as a binding while the defaults
    // are being restored. The bindings themselves are not changed here; the flag asks for it.
    board.capture.reset();
    board.defaultsRequested = true;
    board.message = "Restoring the default controls...";
    ++board.revision;
    Refresh();
}

void OptionsScreen::Update() {
    Refresh();
}

void OptionsScreen::OnDisable() {
    // A capture left waiting would take the next key pressed anywhere in the game.
    platform::InputBindings& board = platform::InputBindings::Current();
    // The message is cleared just when a capture was waiting, since it is then the prompt for that
    // capture. Other messages stay.
    if (board.capture) {
        board.capture.reset();
        board.message.clear();
        ++board.revision;
    }
}

void OptionsScreen::Refresh() {
    const Shown now = Now();
    // Keeps the per-frame call cheap: without a change, no label or slider is written.
    if (drawn_ && now == shown_)
        return;
    drawn_ = true;
    shown_ = now;
    const OptionsRecord& r = now.record;
    Write(resolution, std::to_string(r.width) + " x " + std::to_string(r.height));
    Write(fullscreen, OnOff(r.fullscreen));
    Write(vsync, OnOff(r.vsync));
    // Both are within their lists: the record is kept in range, the scheme is an enum.
    Write(quality, kQualityNames[std::clamp(r.quality, 0, 2)]);
    Write(fieldOfView, std::to_string(r.fieldOfView) + "\xc2\xb0");
    Write(music, std::to_string(now.musicPercent) + "%");
    Write(effects, std::to_string(r.effectsVolume) + "%");
    Write(sound, OnOff(!now.soundOff));
    Write(scheme, kSchemeNames[std::clamp(static_cast<int>(now.scheme), 0, 2)]);
    // The sliders are set without notifying, so showing a value does not count as the player
    // moving the handle and store it again.
    if (fieldOfViewSlider)
        fieldOfViewSlider->SetValueWithoutNotify(static_cast<float>(r.fieldOfView));
    if (musicSlider)
        musicSlider->SetValueWithoutNotify(static_cast<float>(now.musicPercent) / 100.0f);
    if (effectsSlider)
        effectsSlider->SetValueWithoutNotify(static_cast<float>(r.effectsVolume) / 100.0f);
    RefreshBindings();
}

void OptionsScreen::RefreshBindings() {
    const platform::InputBindings& board = platform::InputBindings::Current();
    // Without a window (a headless or scripted run) nothing lists the bindings.
    Write(message, board.actions.empty() && board.message.empty()
                       ? "Controls can be changed only in the game's window"
                       : board.message);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        BindingRow& row = rows[i];
        // Rows beyond the action list are hidden, and actions beyond the last row are not shown.
        const bool listed = i < board.actions.size();
        if (row.row)
            row.row->SetActive(listed);
        if (!listed)
            continue;
        const platform::ActionBinding& b = board.actions[i];
        Write(row.label, b.label);
        for (std::size_t slot = 0; slot < kSlotsPerRow; ++slot) {
            const bool pad = slot >= platform::InputBindings::kSlots;
            const std::size_t at = slot % platform::InputBindings::kSlots;
            const auto& names = pad ? b.buttons : b.keys;
            const auto& clashes = pad ? b.buttonClashes : b.keyClashes;
            // A slot is waiting when action, slot and device all match the capture. It then shows
            // dots in place of its present binding.
            const bool waiting = board.capture && board.capture->action == i &&
                                 board.capture->slot == at &&
                                 (board.capture->device == platform::BindingDevice::Gamepad) == pad;
            if (waiting)
                Write(row.slots[slot], "...", kWaiting);
            else if (at < names.size())
                Write(row.slots[slot], names[at],
                      at < clashes.size() && clashes[at] ? kClash : kPlain);
            else
                Write(row.slots[slot], "-");
        }
    }
}

}  // namespace game
