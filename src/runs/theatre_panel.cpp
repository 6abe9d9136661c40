#include "runs/theatre_panel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "content/widget_builder.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "runs/theatre.h"

namespace game {

namespace {

using platform::GameObject;
using widgets::Button;
using widgets::Label;
using widgets::Object;

std::string Clock(double seconds) {
    const int tenths = static_cast<int>(std::floor(seconds * 10.0));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return text;
}

std::string SpeedText(float speed) {
    char text[16];
    std::snprintf(text, sizeof text, speed < 1.0f ? "%.2fx" : "%.0fx", static_cast<double>(speed));
    return text;
}

}  // namespace

TheatrePanel::~TheatrePanel() {
    if (root_)
        GameObject::DestroyImmediate(root_);
}

// One bar along the bottom, within the narrowest canvas (960 wide at 4:3) and below the HUD's
// speed: the buttons, and above them the run's clock, the scrub bar and what is being shown.
// The on-screen driving buttons that share the bottom are not drawn while a replay plays.
void TheatrePanel::Build() {
    root_ = widgets::Canvas();
    root_->SetName("Theatre");
    GameObject::DontDestroyOnLoad(root_);
    // A picture, not a button: it swallows taps meant for the recorded run's buttons, and a
    // drag that begins on it turns the orbit camera.
    GameObject* shield = Object("Shield", root_);
    widgets::FillParent(shield);
    shield->AddComponent<platform::Image>()->color = glm::vec4(0.0f);

    GameObject* bar = Object("Bar", root_);
    widgets::Rect(bar, {0.5f, 0.0f}, {0.0f, 57.0f}, {940.0f, 110.0f});
    bar->AddComponent<platform::Image>()->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.55f);
    Theatre& t = theatre_;
    const glm::vec2 size{122.0f, 44.0f};
    const float y = -25.0f;
    const float step = 130.0f;
    Button(
        "Slower", bar, "Slower", {0.5f, 0.5f}, {-3.0f * step, y}, [&t] { t.Slower(); }, size);
    GameObject* pause = Button(
        "Pause", bar, "Pause", {0.5f, 0.5f}, {-2.0f * step, y}, [&t] { t.TogglePause(); }, size);
    pauseLabel_ = pause->transform().GetChild(0)->gameObject().GetComponent<platform::Text>();
    Button(
        "Step", bar, "Step", {0.5f, 0.5f}, {-step, y}, [&t] { t.StepFrame(); }, size);
    Button(
        "Faster", bar, "Faster", {0.5f, 0.5f}, {0.0f, y}, [&t] { t.Faster(); }, size);
    Button(
        "Camera", bar, "Camera", {0.5f, 0.5f}, {step, y}, [&t] { t.camera().Next(); }, size);
    Button(
        "Start", bar, "From start", {0.5f, 0.5f}, {2.0f * step, y}, [&t] { t.RequestSeek(0); },
        size);
    Button(
        "Leave", bar, "Leave", {0.5f, 0.5f}, {3.0f * step, y}, [&t] { t.Leave(); }, size);

    const float row = 27.0f;
    clock_ = Label("Clock", bar, "", {0.5f, 0.5f}, {-360.0f, row}, {200.0f, 30.0f});
    clock_->fontSize = 20;
    GameObject* scrub = Object("Scrub", bar);
    widgets::Rect(scrub, {0.5f, 0.5f}, {-50.0f, row}, {400.0f, 22.0f});
    scrub_ = scrub->AddComponent<platform::Slider>();
    scrub_->AddListener([&t](float value) {
        t.RequestSeek(
            std::llround(static_cast<double>(value) * static_cast<double>(t.frameCount())));
    });
    info_ = Label("Info", bar, "", {0.5f, 0.5f}, {310.0f, row}, {310.0f, 30.0f});
    info_->fontSize = 20;
    // Rare (the run went another way): high up, clear of the HUD along the bottom.
    problem_ = Label("Problem", root_, "", {0.5f, 1.0f}, {0.0f, -160.0f}, {900.0f, 40.0f});
    problem_->color = glm::vec4(1.0f, 0.55f, 0.4f, 1.0f);
}

void TheatrePanel::Show() {
    if (!root_)
        Build();
    root_->SetActive(true);
    Refresh();
}

void TheatrePanel::Hide() {
    if (root_)
        root_->SetActive(false);
}

void TheatrePanel::Refresh() {
    if (!root_ || !root_->activeSelf())
        return;
    const long long count = theatre_.frameCount();
    scrub_->SetValueWithoutNotify(
        count > 0
            ? static_cast<float>(static_cast<double>(theatre_.frame()) / static_cast<double>(count))
            : 0.0f);
    char speed[24];
    std::snprintf(speed, sizeof speed, "%.0f km/h", static_cast<double>(theatre_.carSpeed()));
    clock_->text = Clock(theatre_.clock()) + " / " + Clock(theatre_.length());
    const bool orbit = theatre_.camera().view() == TheatreCamera::View::Orbit;
    info_->text = std::string(speed) + "  " + SpeedText(theatre_.speed()) + "  " +
                  (orbit ? "orbit (drag)" : std::string(theatre_.camera().name()));
    problem_->text = theatre_.failure();
    pauseLabel_->text = theatre_.paused() ? "Play" : "Pause";
}

}  // namespace game
