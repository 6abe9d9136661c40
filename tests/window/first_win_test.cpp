#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "content/game_content.h"
#include "game_window.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_play_manager.h"
#include "level/level_file.h"
#include "level/level_outcome.h"
#include "level/level_tracks.h"
#include "platform/core/game_object.h"
#include "platform/input/mobile_controls.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/frame_view.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "runs/level_start.h"
#include "session/kvt_save_load.h"

namespace {

using window_test::GameWindow;

// What a player's hands do with one device: walk the menu focus, tap the focused button, and
// drive.
class Hands {
  public:
    virtual ~Hands() = default;
    // One step of the focus toward (dx, dy) on the screen (y down).
    virtual void Toward(int dx, int dy) = 0;
    // The focus to the next button in the screen's order.
    virtual void Next() = 0;
    virtual void Accept() = 0;
    // Holds the controls as `in` says (a key or button only changes when its state does).
    virtual void Drive(const platform::VehicleInput& in) = 0;
    virtual void Nitro() = 0;
};

// The shipped game on a fresh save, played from the consent screen to a won first career level
// with one device only: the focus walked toward each button the player wants, the button tapped,
// the car driven along the level's route by a player who reads where the car is and where the
// route goes.
class FirstWin : public GameWindow {
  protected:
    // Walks the focus onto `path` the way a player would: toward it on the screen, and to the
    // next button in order when that stops getting closer.
    void Walk(Hands& hands, const std::string& path) {
        ASSERT_TRUE(WaitForWidget(path, 15.0f)) << path << " never shown on " << SceneName();
        std::set<std::string> seen;
        bool directions = true;
        for (int i = 0; i < 60 && app->focusPath() != path; ++i) {
            const platform::WidgetView* from = platform::FindWidget(app->view(), app->focusPath());
            const platform::WidgetView* to = platform::FindWidget(app->view(), path);
            ASSERT_NE(to, nullptr) << path << " left the screen";
            if (!from || !directions) {
                hands.Next();
                continue;
            }
            glm::vec2 d = to->rect.center() - from->rect.center();
            if (std::fabs(d.x) > std::fabs(d.y))
                hands.Toward(d.x > 0 ? 1 : -1, 0);
            else
                hands.Toward(0, d.y > 0 ? 1 : -1);
            // Back on a button already left, or not moved: the arrows go round in circles.
            if (!seen.insert(app->focusPath()).second)
                directions = false;
        }
        ASSERT_EQ(app->focusPath(), path) << "the focus never reached it on " << SceneName();
    }
    // Walks onto `path` and taps it; `keep` names a screenshot taken with the focus on it.
    void Choose(Hands& hands, const std::string& path, const char* keep = nullptr) {
        Walk(hands, path);
        if (HasFatalFailure())
            return;
        if (keep)
            Keep(keep);
        // Every menu screen, pictures and all, stays within the frame's draw-call budget.
        EXPECT_LE(app->lastCost().drawCalls, 50) << SceneName();
        hands.Accept();
    }

    // Consent, splash, main menu, car selection, career, its first level, a sky.
    void ThroughTheMenus(Hands& hands) {
        Choose(hands, "Canvas/ConsentPanel/Accept");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForScene("MainMenu", 15.0f)) << SceneName();
        Choose(hands, "Canvas/Play", "first_win_menu");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForScene("PlayerSelection", 15.0f)) << SceneName();
        Choose(hands, "PlayerSelection/Play");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForScene("LevelSelection", 15.0f)) << SceneName();
        Choose(hands, "LevelSelection/Page/Modes/Career");
        ASSERT_FALSE(HasFatalFailure());
        // A fresh save opens the first career level only: the tutorial.
        Choose(hands, "LevelSelection/Page/Levels/CareerLevels/Content/1");
        ASSERT_FALSE(HasFatalFailure());
        Choose(hands, "LevelSelection/Skies/Evening", "first_win_skies");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForScene("GamePlay", 30.0f)) << SceneName();
    }

    // Drives until the level is decided or its clock and a margin ran out; the outcome.
    game::LevelOutcome DriveToTheFinish(Hands& hands, const std::vector<game::RoutePoint>& route,
                                        float limitSeconds) {
        std::vector<game::AutopilotWaypoint> waypoints;
        for (const game::RoutePoint& p : route)
            waypoints.push_back({p.position, p.speedKmh, p.nitro});
        game::RouteFollower follower;
        game::LevelOutcome outcome;
        bool kept = false;
        for (int frame = 0; frame < static_cast<int>(limitSeconds * 60.0f); ++frame) {
            outcome = game::ReadLevelOutcome();
            if (outcome.decided)
                break;
            platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
            auto* director = holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
            platform::GameObject* car = director ? director->PlayerCar : nullptr;
            auto* vehicle = car ? car->GetComponent<platform::VehicleController>() : nullptr;
            if (!vehicle || !car->activeInHierarchy() || !vehicle->canControl) {
                // The intro, the countdown or a revive: hands off until the car is ours.
                follower.LoseControl();
                hands.Drive({});
            } else {
                platform::Transform& body = car->transform();
                auto* rigidBody = car->GetComponent<platform::RigidBody>();
                float speed = glm::dot(rigidBody->velocity(), body.forward()) * 3.6f;
                hands.Drive(follower.Drive(waypoints, body.position(), body.forward(), speed,
                                           1.0f / 60.0f));
                const platform::WidgetView* nos =
                    platform::FindWidget(app->view(), "Canvas/HUD/NitroButton");
                if (waypoints[static_cast<std::size_t>(follower.target())].nitro && nos &&
                    nos->interactable)
                    hands.Nitro();
                burned_ = burned_ || director->useNitro;
                if (!kept && follower.target() >= 3) {
                    kept = true;
                    Keep("first_win_driving");
                }
            }
            if (!app->Frame(1.0f / 60.0f))
                break;
        }
        hands.Drive({});
        return outcome;
    }

    void PlayToAWin(Hands& hands) {
        Seconds(0.2f);
        Keep("first_win_consent");
        ThroughTheMenus(hands);
        ASSERT_FALSE(HasFatalFailure());
        const game::LevelFile* level = game::GameContent::Instance().Level(1);
        ASSERT_NE(level, nullptr);
        const float clock = static_cast<float>(level->Minutes * 60 + level->Seconds);
        game::LevelOutcome outcome = DriveToTheFinish(hands, level->route, clock + 20.0f);
        Seconds(1.0f);
        Keep("first_win_won");
        ASSERT_TRUE(outcome.decided) << "the level never ended";
        EXPECT_TRUE(outcome.won) << game::DescribeOutcome(outcome);
        EXPECT_EQ(outcome.level, 1);
        // The tutorial asks for it, and the player's device fired it.
        EXPECT_TRUE(burned_) << "the nitro never burned";
        EXPECT_TRUE(Shown("Canvas/Dialogs/LevelComplete"));

        std::optional<std::string> text = platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
        ASSERT_TRUE(text.has_value());
        platform::Json save = platform::ParseJson(*text).value_or(platform::Json());
        // The second career level is open and the first one's reward taken.
        EXPECT_EQ(save["Level"], 2) << *text;
        EXPECT_EQ(save[std::string(game::TrackTable(game::Track::Career).rewardsName)][0], true)
            << *text;
    }

    bool burned_ = false;  // the car's nitro was seen burning

    // Tab and the arrows walk the focus, Enter taps; the arrows drive and Space fires the nitro.
    class Keyboard : public Hands {
      public:
        explicit Keyboard(FirstWin& window) : w_(window) {}
        void Toward(int dx, int dy) override {
            w_.Tap(dx < 0 ? SDLK_LEFT : dx > 0 ? SDLK_RIGHT : dy < 0 ? SDLK_UP : SDLK_DOWN);
        }
        void Next() override { w_.Tap(SDLK_TAB); }
        void Accept() override { w_.Tap(SDLK_RETURN); }
        void Drive(const platform::VehicleInput& in) override {
            // Bang-bang: a key is full on or off; a small dead band keeps the wheel straight
            // while the car points at the next waypoint.
            Hold(SDLK_RIGHT, in.steer > 0.15f);
            Hold(SDLK_LEFT, in.steer < -0.15f);
            Hold(SDLK_UP, in.throttle > 0.3f);
            Hold(SDLK_DOWN, in.brake > 0.0f);
        }
        void Nitro() override {
            w_.Key(SDLK_SPACE, true);
            w_.Key(SDLK_SPACE, false);
        }

      private:
        void Hold(SDL_Keycode key, bool down) {
            if (held_.count(key) == static_cast<std::size_t>(down))
                return;
            w_.Key(key, down);
            if (down)
                held_.insert(key);
            else
                held_.erase(key);
        }
        FirstWin& w_;
        std::set<SDL_Keycode> held_;
    };

    // A game controller plugged in: the left stick walks the focus, d-pad down goes to the next
    // button, A taps; the right trigger, the left trigger and the left stick drive, X fires the
    // nitro.
    class Gamepad : public Hands {
      public:
        explicit Gamepad(FirstWin& window) : w_(window) {
            index_ =
                SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
            stick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
            Drive({});
            w_.Frames(2);
        }
        ~Gamepad() override {
            if (stick_)
                SDL_JoystickClose(stick_);
            if (index_ >= 0)
                SDL_JoystickDetachVirtual(index_);
        }
        bool plugged() const { return stick_ != nullptr; }
        // The left stick pushed that way and let go: one step per push.
        void Toward(int dx, int dy) override {
            SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX, Stick(float(dx)));
            SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTY, Stick(float(dy)));
            w_.Frames(2);
            SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX, 0);
            SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTY, 0);
            w_.Frames(3);
        }
        void Next() override { Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }
        void Accept() override { Press(SDL_CONTROLLER_BUTTON_A); }
        void Drive(const platform::VehicleInput& in) override {
            // The nitro button pressed on the frame before is let go.
            SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_X, 0);
            SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
                                       Trigger(in.throttle));
            SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, Trigger(in.brake));
            SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX, Stick(in.steer));
        }
        void Nitro() override { SDL_JoystickSetVirtualButton(stick_, SDL_CONTROLLER_BUTTON_X, 1); }

      private:
        static Sint16 Stick(float v) {
            return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        }
        // A trigger's raw axis runs from -32768 let go to 32767 pulled all the way, as a real
        // pad's does (SDL maps it onto 0..1).
        static Sint16 Trigger(float v) {
            return static_cast<Sint16>(-32768.0f + std::clamp(v, 0.0f, 1.0f) * 65535.0f);
        }
        // Down for one frame, up, and a few frames for the screen to answer.
        void Press(SDL_GameControllerButton button) {
            SDL_JoystickSetVirtualButton(stick_, button, 1);
            w_.Frames(1);
            SDL_JoystickSetVirtualButton(stick_, button, 0);
            w_.Frames(3);
        }
        FirstWin& w_;
        int index_ = -1;
        SDL_Joystick* stick_ = nullptr;
    };
};

TEST_F(FirstWin, WithTheKeyboardAlone) {
    Keyboard keys(*this);
    PlayToAWin(keys);
}

TEST_F(FirstWin, WithAGamepadAlone) {
    Gamepad pad(*this);
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    ASSERT_EQ(app->gamepadCount(), 1);
    PlayToAWin(pad);
}

}  // namespace
