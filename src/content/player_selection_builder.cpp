#include "content/player_selection_builder.h"

#include <memory>
#include <string>

#include "content/game_content.h"
#include "content/model_looks.h"
#include "content/selection_widgets.h"
#include "content/widget_builder.h"
#include "content/world_pieces.h"
#include "gameplay/rotate_cam.h"
#include "menus/back_key.h"
#include "menus/kvt_player_selection.h"
#include "menus/sound_switch_look.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "services/game_config.h"

namespace game {

namespace {

using platform::GameObject;

// Where the display car stands, metres, and where the camera looks at it from: far enough back
// that the car, whichever it is and from every side the camera turns to, stays in the band
// between the stat bars and the Play row, also on a 4:3 screen.
constexpr glm::vec3 kDisplayPosition{0.0f, 0.0f, 0.0f};
constexpr glm::vec3 kCameraPosition{0.0f, 1.9f, -7.4f};
constexpr float kCameraPitch = 12.0f;

// One of the four attribute bars, in a grid of two columns and two rows above the car: the
// car is drawn in the middle of the screen, so nothing beside it is clear of it on a narrow one.
platform::Image* Bar(const char* name, GameObject* parent, int column, int row) {
    const float x = 330.0f * static_cast<float>(column);
    const float y = 20.0f - 40.0f * static_cast<float>(row);
    widgets::Label(std::string(name) + "Label", parent, name, {0.0f, 0.5f}, {x + 60.0f, y},
                   {120.0f, 30.0f});
    // A dark track under the bar shows how far from full the car is.
    MakeImage(std::string(name) + "Track", parent, nullptr, {0.0f, 0.5f}, {x + 215.0f, y},
              {170.0f, 20.0f})
        ->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.45f);
    platform::Image* bar = MakeImage(std::string(name) + "Bar", parent, nullptr, {0.0f, 0.5f},
                                     {x + 215.0f, y}, {170.0f, 20.0f});
    bar->color = glm::vec4(1.0f, 0.62f, 0.15f, 1.0f);
    return bar;
}

// The screen's controller with its authored values.
KVT_PlayerSelection* MakeScreen(const ScreenFlow& flow, GameObject* canvas) {
    auto* screen =
        widgets::Object("PlayerSelectionController", canvas)->AddComponent<KVT_PlayerSelection>();
    screen->PreviousScene = flow.PreviousScene;
    screen->NextScene = flow.NextScene;
    screen->LoadingSequence = flow.LoadingSequence;
    screen->LoadingSequenceID = flow.LoadingSequenceID;
    return screen;
}

// The display: one model per car, the screen shows the one on show, with the car's record.
void MakeDisplay(KVT_PlayerSelection* screen, GameObject* camera, GameContent& content) {
    screen->players = widgets::Object("Players");
    screen->players->transform().SetPosition(kDisplayPosition);
    // The camera circles the car on show at the height it looks at.
    GameObject* turntable = widgets::Object("Turntable", screen->players);
    turntable->transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    auto* orbit = camera->AddComponent<RotateCam>();
    orbit->target = &turntable->transform();
    orbit->speed = 20.0f;
    for (std::size_t i = 0; i < content.cars.size(); ++i) {
        const CarRecord& car = content.cars[i];
        PlayerAttributes record = PlayerAttributesOf(car);
        record.name = content.Picture("car_name_" + std::to_string(i));
        GameObject* model = widgets::Object("Car" + std::to_string(i), screen->players);
        // The car's own model, or its boxes when the model cannot be used.
        if (!models::CarModel(model, car))
            pieces::CarLooks(model, car, true);
        model->SetActive(false);
        record.PlayerObject = model;
        screen->Players.push_back(record);
    }
}

// The car's four attribute bars, its description, name picture and the coin label; returns the
// bars' panel.
GameObject* MakeStats(KVT_PlayerSelection* screen, GameObject* canvas, GameContent& content) {
    Selection_Elements& ui = screen->Selection_UI;
    // From the top: the title, the car's name picture (it takes the picture's own size when
    // shown), its figures, the bars, then the car itself.
    screen->carName =
        MakeImage("CarName", canvas, nullptr, {0.5f, 1.0f}, {0.0f, -120.0f}, {300.0f, 60.0f});
    ui.InfoText =
        widgets::Label("Info", canvas, "", {0.5f, 1.0f}, {0.0f, -175.0f}, {600.0f, 36.0f});
    GameObject* stats = MakePanel("Stats", canvas, {0.5f, 1.0f}, {0.0f, -238.0f}, {630.0f, 80.0f});
    ui.Strength_Bar = Bar("Strength", stats, 0, 0);
    ui.Speed_Bar = Bar("Speed", stats, 1, 0);
    ui.Combo_Bar = Bar("Combo", stats, 0, 1);
    ui.Stamina_Bar = Bar("Stamina", stats, 1, 1);
    screen->coins =
        widgets::Label("Coins", canvas, "0", {1.0f, 1.0f}, {-100.0f, -40.0f}, {160.0f, 40.0f});
    // The coin beside the balance, so the number reads as money.
    MakeImage("CoinIcon", canvas, content.Picture(kCoinPicture), {1.0f, 1.0f}, {-210.0f, -40.0f},
              {40.0f, 40.0f});
    return stats;
}

// The arrows, play and buy, and the corner buttons.
void MakeButtons(PlayerSelectionSceneObjects& made, GameObject* canvas) {
    KVT_PlayerSelection* screen = made.screen;
    Selection_Elements& ui = screen->Selection_UI;
    made.previous = ButtonOf("Prev", canvas, "<", {0.0f, 0.5f}, {40.0f, -200.0f},
                             [screen] { screen->Previous(); }, {60.0f, 60.0f});
    made.next = ButtonOf("Next", canvas, ">", {1.0f, 0.5f}, {-40.0f, -200.0f},
                         [screen] { screen->Next(); }, {60.0f, 60.0f});
    ui.PrevBtn = &made.previous->gameObject();
    ui.NextBtn = &made.next->gameObject();
    // A row above the corner buttons, so that the bottom row never has to hold six buttons.
    made.play = ButtonOf("Play", canvas, "Play", {0.5f, 0.0f}, {120.0f, 130.0f},
                         [screen] { screen->PlayLevel(); });
    ui.PlayBtn = made.play;
    // The caption, its first child, shows the price.
    made.buy = ButtonOf("Buy", canvas, "Buy", {0.5f, 0.0f}, {-120.0f, 130.0f},
                        [screen] { screen->Buy(); });
    screen->BuyBtn = &made.buy->gameObject();

    made.back = ButtonOf("Back", canvas, "Back", {0.0f, 1.0f}, {100.0f, -40.0f},
                         [screen] { screen->BackBtn(); });
    made.soundOff = ButtonOf("SoundOff", canvas, "Sound off", {0.0f, 0.0f}, {100.0f, 40.0f},
                             [screen] { screen->SetSound(true); });
    made.soundOn = ButtonOf("SoundOn", canvas, "Sound on", {0.0f, 0.0f}, {300.0f, 40.0f},
                            [screen] { screen->SetSound(false); });
    // The lit one is the sound's state, as on the main menu.
    auto* soundLook = widgets::Object("SoundLook")->AddComponent<SoundSwitchLook>();
    soundLook->onButton = made.soundOn->gameObject().GetComponent<platform::Image>();
    soundLook->offButton = made.soundOff->gameObject().GetComponent<platform::Image>();
    made.rateUs = ButtonOf("RateUs", canvas, "Rate us", {1.0f, 0.0f}, {-300.0f, 40.0f},
                           [screen] { screen->ShowRateUs(); });
    // Quitting asks first, as it does from the main menu.
    GameObject* ask = widgets::Panel("ExitDialogue", canvas, false, {500.0f, 260.0f});
    widgets::Label("Text", ask, "Quit the game?", {0.5f, 1.0f}, {0.0f, -50.0f});
    ButtonOf("Yes", ask, "Yes", {0.5f, 0.0f}, {-110.0f, 50.0f}, [screen] { screen->Exit(); });
    ButtonOf("No", ask, "No", {0.5f, 0.0f}, {110.0f, 50.0f}, [ask] { ask->SetActive(false); });
    made.exit = ButtonOf("Exit", canvas, "Exit", {1.0f, 0.0f}, {-100.0f, 40.0f},
                         [ask] { ask->SetActive(true); });
    widgets::Object("BackKey")->AddComponent<BackKey>()->onBack = [screen, ask] {
        if (ask->activeSelf())
            ask->SetActive(false);
        else
            screen->BackBtn();
    };
}

// The loading screen with its bar, hidden until the next scene loads.
void MakeLoadingScreen(Selection_Elements& ui, GameObject* canvas) {
    ui.LoadingScreen = MakeCover("LoadingScreen", canvas, {0.0f, 0.0f}, kLoadingBackdrop);
    widgets::FillParent(ui.LoadingScreen);
    widgets::Label("Loading", ui.LoadingScreen, "Loading...", {0.5f, 0.5f}, {0.0f, 40.0f});
    GameObject* bar =
        MakePanel("FillBar", ui.LoadingScreen, {0.5f, 0.5f}, {0.0f, -20.0f}, {600.0f, 24.0f});
    ui.FillBar = bar->AddComponent<platform::Slider>();
    ui.FillBar->interactable = false;
    ui.LoadingScreen->SetActive(false);
}

}  // namespace

ScreenFlow ReadPlayerSelectionFlow() {
    ScreenFlow defaults;
    defaults.PreviousScene = Scenes::MainMenu;
    defaults.NextScene = Scenes::LevelSelection;
    std::string error;
    const std::string path = platform::PathJoin(GameConfig::ContentDir(), ScreenFlow::kFileName);
    if (auto flow = LoadScreenFlow(path, SceneName(Scenes::PlayerSelection), defaults, &error))
        return *flow;
    platform::Log::Error(error);
    return defaults;
}

PlayerSelectionSceneObjects BuildPlayerSelectionScene(const ScreenFlow& flow,
                                                      GameContent& content) {
    PlayerSelectionSceneObjects made;
    GameObject* camera = widgets::Object("Main Camera");
    camera->transform().SetPosition(kCameraPosition);
    camera->transform().SetRotation(platform::Transform::FromEuler({kCameraPitch, 0.0f, 0.0f}));
    camera->AddComponent<platform::Camera>();

    GameObject* canvas = widgets::Object("PlayerSelection");
    widgets::FillParent(canvas);
    KVT_PlayerSelection* screen = MakeScreen(flow, canvas);
    made.screen = screen;
    MakeDisplay(screen, camera, content);
    GameObject* stats = MakeStats(screen, canvas, content);
    MakeButtons(made, canvas);

    // The entrance: the title and the stats pop in.
    GameObject* title = &widgets::Label("Title", canvas, "Choose your car", {0.5f, 1.0f},
                                        {0.0f, -30.0f}, {400.0f, 40.0f})
                             ->gameObject();
    for (GameObject* o : {title, stats}) {
        o->AddComponent<platform::Tween>();
        screen->tweenObj.push_back(o);
    }
    MakeLoadingScreen(screen->Selection_UI, canvas);
    return made;
}

void RegisterPlayerSelectionScene(platform::SceneRegistry& registry) {
    registry.RegisterInSteps(
        std::string(SceneName(Scenes::PlayerSelection)), [](platform::SceneBuildPlan& plan) {
            auto flow = std::make_shared<ScreenFlow>();
            plan.Step(3.0f, [flow] {
                *flow = ReadPlayerSelectionFlow();
                GameContent::Instance();
            });
            plan.Step(1.0f, [flow] { BuildPlayerSelectionScene(*flow, GameContent::Instance()); });
        });
}

}  // namespace game
