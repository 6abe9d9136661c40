/*
 * Runs a parsed script against the engine, one batch of commands before each frame. BeforeFrame
 * works through the list until a wait, a quit, a failure or the end stops it, and handles waits
 * and quits itself; Run carries out the other verbs. Objects are looked up by path when their
 * command runs, so a command sees the scene as the frames and commands before it left it.
 * Arguments are used without further checks because Script::Parse has already tested them.
 */
#include "runs/script_runner.h"

#include <cmath>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/input/mobile_controls.h"
#include "platform/sdk/placement_ads.h"
#include "platform/storage/json.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/top_dialog.h"
#include "session/game_manager.h"
#include "session/save_data.h"

namespace game {

using platform::GameObject;

namespace {

// `tap PATH`, through the button's own guard, as a pointer would.
bool TapButton(const std::string& path, std::string& why) {
    // An inactive object is not found, so a hidden button gives the same reason as a missing one.
    GameObject* o = ScriptRunner::FindActive(path);
    if (!o) {
        why = "no active object at '" + path + "'";
        return false;
    }
    auto* button = o->GetComponent<platform::Button>();
    if (!button) {
        why = "'" + path + "' is not a button";
        return false;
    }
    if (!button->interactable) {
        why = "button '" + path + "' is not interactable";
        return false;
    }
    // The message dereferences TopDialog(), which relies on a dialog being up whenever something
    // is behind one.
    if (platform::BehindTopDialog(*o)) {
        why = "button '" + path + "' is behind the dialog '" + platform::TopDialog()->Path() + "'";
        return false;
    }
    // The button itself may still refuse the tap, and that fails the script too.
    if (!button->Tap()) {
        why = "button '" + path + "' did not take the tap";
        return false;
    }
    return true;
}

// Makes the same checks in the same order as TapButton, so a slider a player could not reach fails
// the script instead of moving.
bool MoveSlider(const std::string& path, float value, std::string& why) {
    GameObject* o = ScriptRunner::FindActive(path);
    auto* slider = o ? o->GetComponent<platform::Slider>() : nullptr;
    if (!slider) {
        why = o ? "'" + path + "' is not a slider" : "no active object at '" + path + "'";
        return false;
    }
    if (!slider->interactable) {
        why = "slider '" + path + "' is not interactable";
        return false;
    }
    if (platform::BehindTopDialog(*o)) {
        why = "slider '" + path + "' is behind the dialog '" + platform::TopDialog()->Path() + "'";
        return false;
    }
    slider->SetValue(value);
    return true;
}

// `expect PATH visible|hidden|text TEXT`.
bool Expect(const ScriptCommand& c, std::string& why) {
    const auto& a = c.args;
    // Visible and hidden mean active in the hierarchy or not; whether the object is on screen or
    // covered is not looked at. `hidden` therefore also holds for a path that does not exist.
    GameObject* o = ScriptRunner::FindActive(a[0]);
    if (a[1] == "visible" && !o) {
        why = "expected '" + a[0] + "' visible, but no active object is there";
        return false;
    }
    if (a[1] == "hidden" && o) {
        why = "expected '" + a[0] + "' hidden, but it is active";
        return false;
    }
    if (a[1] == "text") {
        auto* text = o ? o->GetComponent<platform::Text>() : nullptr;
        if (!text) {
            why = o ? "'" + a[0] + "' has no text" : "no active object at '" + a[0] + "'";
            return false;
        }
        // The match is exact, including case and inner spaces.
        if (text->text != c.text) {
            why = "expected '" + a[0] + "' to read \"" + c.text + "\", it reads \"" + text->text +
                  "\"";
            return false;
        }
    }
    return true;
}

platform::PlacementViewerOutcome ViewerOutcome(const std::string& word) {
    using platform::PlacementViewerOutcome;
    // The last case needs no test of its own: Check lets through only "completed", "skipped" and
    // "failed".
    return word == "completed" ? PlacementViewerOutcome::Completed
           : word == "skipped" ? PlacementViewerOutcome::Skipped
                               : PlacementViewerOutcome::Failed;
}

}  // namespace

ScriptRunner::ScriptRunner(Script script, Hooks hooks)
    : script_(std::move(script)), hooks_(std::move(hooks)) {
    // Dumps thus always have somewhere to go. The other two hooks may stay unset, and Run tests
    // them before each use.
    if (!hooks_.print)
        hooks_.print = [](const std::string& text) { std::fputs(text.c_str(), stdout); };
}

GameObject* ScriptRunner::FindActive(const std::string& path) {
    // When several active objects share a path, the first in AllObjects order wins. Inactive ones
    // are passed over, so they cannot hide an active object of the same path.
    for (GameObject* o : platform::Runtime::Current().AllObjects()) {
        if (o->activeInHierarchy() && o->Path() == path)
            return o;
    }
    return nullptr;
}

ScriptRunner::Status ScriptRunner::BeforeFrame(double frameSeconds) {
    // Finished and Failed are final: later calls run nothing and return the same status.
    if (status_ != Status::Running)
        return status_;
    if (waitFrames_ > 0) {
        --waitFrames_;
        return status_;
    }
    // Commands with no wait between them all run in this one call, before the same frame.
    while (next_ < script_.commands().size()) {
        const ScriptCommand& c = script_.commands()[next_++];
        if (c.verb == "wait") {
            // Whole frames; the frame that follows this call is the first one waited.
            long long frames = frameSeconds > 0.0
                                   ? static_cast<long long>(std::llround(c.seconds / frameSeconds))
                                   : 0;
            if (frames > 0) {
                // At 1/60 s a frame, `wait 0.5` is 30 frames. This call's own frame is the first,
                // so 29 remain; the next 29 calls count them down, and the one after that runs the
                // next command.
                waitFrames_ = frames - 1;
                return status_;
            }
            // A wait that rounds to no frames, such as 0.005 s at 1/60 s a frame, lets the next
            // command run at once.
            continue;
        }
        if (c.verb == "quit") {
            status_ = Status::Finished;
            return status_;
        }
        std::string why;
        if (!Run(c, why)) {
            error_ = "line " + std::to_string(c.line) + ": " + why;
            status_ = Status::Failed;
            return status_;
        }
    }
    // The end of the list counts as a quit. After a closing wait it is reached only once the
    // waited frames have passed.
    status_ = Status::Finished;
    return status_;
}

bool ScriptRunner::Run(const ScriptCommand& c, std::string& why) {
    const auto& a = c.args;
    if (c.verb == "tap")
        return TapButton(a[0], why);
    if (c.verb == "key") {
        platform::Input::SetKey(*platform::Input::KeyFromName(a[0]), a[1] == "down");
        return true;
    }
    if (c.verb == "drive") {
        // The order changes here: the script gives throttle, steer, brake, while SetAnalog is
        // passed throttle, brake, steer. `drive 1 -0.5 0` passes 1, 0, -0.5.
        platform::MobileControls::SetAnalog({c.values[0], c.values[2], c.values[1]});
        return true;
    }
    if (c.verb == "slider")
        return MoveSlider(a[0], c.values[0], why);
    if (c.verb == "ad") {
        // Only sets how ad viewers end; nothing is shown by this command, so it belongs before the
        // tap that opens an ad.
        platform::PlacementAds::Current().config.viewerOutcome = ViewerOutcome(a[0]);
        return true;
    }
    if (c.verb == "autopilot") {
        if (!hooks_.autopilot) {
            why = "no autopilot in this run";
            return false;
        }
        return hooks_.autopilot(a[0] == "on", why);
    }
    if (c.verb == "expect")
        return Expect(c, why);
    if (c.verb == "dump") {
        hooks_.print(a[0] == "save" ? DumpSave() : a[0] == "session" ? DumpSession() : DumpScene());
        return true;
    }
    if (c.verb == "edit") {
        std::string printed;
        const bool done = edit_.Run(c, why, printed);
        // Printed even when the edit failed, so what it reported before stopping is not lost.
        if (!printed.empty() && hooks_.print)
            hooks_.print(printed);
        return done;
    }
    if (c.verb == "screenshot") {
        if (!hooks_.screenshot) {
            why = "screenshot needs a window (this run is headless)";
            return false;
        }
        return hooks_.screenshot(a[0], why);
    }
    // Parse refuses unknown verbs, and waits and quits never get here, so this catches a verb
    // added to Check without a branch above.
    why = "unknown command '" + c.verb + "'";
    return false;
}

std::string ScriptRunner::DumpSave() {
    const SaveData* record = SaveData::Instance();
    return record ? record->ToJsonText() + "\n" : "no save record\n";
}

std::string ScriptRunner::DumpSession() {
    const GameManager& g = GameManager::Instance();
    platform::Json j = platform::Json::object();
    j["CurrentLevel"] = g.CurrentLevel;
    j["CurrentPlayer"] = g.CurrentPlayer;
    // An unset status is written as JSON null, which keeps the key in the dump.
    j["GameStatus"] = g.GameStatus ? platform::Json(*g.GameStatus) : platform::Json(nullptr);
    j["Objectives"] = g.Objectives;
    j["Chance"] = g.Chance;
    j["soundOff"] = g.soundOff;
    j["TimeTrialMode"] = g.TimeTrialMode;
    j["MegamRampMode"] = g.MegamRampMode;
    j["SpecialMode"] = g.SpecialMode;
    j["skyIndex"] = g.skyIndex;
    j["buttonControl"] = g.buttonControl;
    j["steerControl"] = g.steerControl;
    j["tiltControl"] = g.tiltControl;
    j["soundVal"] = g.soundVal;
    j["initAds"] = g.initAds;
    return platform::DumpJson(j) + "\n";
}

// Lists each object by the same Path() that FindActive compares, so a path can be copied from here
// into a script; those marked inactive will not be found by tap, slider or expect.
std::string ScriptRunner::DumpScene() {
    std::string out = "scene " + platform::Runtime::Current().activeScene().name() + "\n";
    for (GameObject* o : platform::Runtime::Current().AllObjects()) {
        out += o->Path();
        out += o->activeInHierarchy() ? "\n" : " (inactive)\n";
    }
    return out;
}

}  // namespace game
