#include "content/gameplay_scene.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include <glm/glm.hpp>

#include "content/car_catalogue.h"
#include "content/game_content.h"
#include "content/level_behaviours.h"
#include "content/level_file_watch.h"
#include "content/model_looks.h"
#include "content/options_screen_builder.h"
#include "content/rate_us_builder.h"
#include "content/road_builder.h"
#include "content/scenery_builder.h"
#include "content/sky_list.h"
#include "content/widget_builder.h"
#include "content/world_pieces.h"
#include "gameplay/air_control.h"
#include "gameplay/angle_adjust.h"
#include "gameplay/autopilot.h"
#include "gameplay/camera_follow.h"
#include "gameplay/camera_rig.h"
#include "gameplay/car_collision.h"
#include "gameplay/car_effects.h"
#include "gameplay/car_model_rig.h"
#include "gameplay/car_shadow.h"
#include "gameplay/count_down.h"
#include "gameplay/count_down_pop.h"
#include "gameplay/driving_hud.h"
#include "gameplay/driving_keys.h"
#include "gameplay/end_scene.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/ghost_run.h"
#include "gameplay/scroll_texture.h"
#include "gameplay/spin.h"
#include "gameplay/touch_controls_look.h"
#include "level/kvt_game_controller.h"
#include "level/level_tracks.h"
#include "level/surface_material.h"
#include "menus/back_key.h"
#include "menus/options_screen.h"
#include "platform/audio/audio_source.h"
#include "platform/core/animator.h"
#include "platform/core/checked.h"
#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_camera.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "session/best_times.h"
#include "session/game_manager.h"
#include "session/theatre_request.h"

namespace game {

namespace {

using pieces::Look;
using pieces::Object;
using pieces::Place;
using platform::GameObject;
using widgets::Button;
using widgets::Label;
using widgets::Rect;

// Length of the contact rules' downward ground probe from the car's origin, metres.
constexpr float kProbeMetres = 1.5f;

// What the steps of the build share: the session's choice and the objects that later steps hang
// their parts under or point at. Every pointer belongs to the scene being built.
struct Build {
    Build(GameContent& content, GameManager& session)
        : content(content),
          session(session),
          number(session.CurrentLevel),
          played(content.Level(number)) {}

    GameContent& content;
    GameManager& session;
    int number;
    // The level played; null when the catalogue lacks it (the scene is made without a level).
    const LevelFile* played;
    GamePlaySceneObjects made;
    CountDown* countDown = nullptr;
    GameObject* sfx = nullptr;
    GameObject* music = nullptr;
    platform::AudioSource* musicSource = nullptr;
    GameObject* cameraRig = nullptr;
    GameObject* canvas = nullptr;
    GameObject* hud = nullptr;
    GameObject* dialogs = nullptr;
    OptionsScreen* options = nullptr;
};

GameObject* Panel(std::string name, GameObject* parent, bool shown) {
    GameObject* o = widgets::Panel(std::move(name), parent, shown);
    // Lighter than a menu's panel: the level stays in view behind a dialog, but the HUD's texts
    // must not read through it.
    o->GetComponent<platform::Image>()->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.85f);
    return o;
}

// The gates the checkpoint arch and the finish gate models were drawn for (width, height).
constexpr glm::vec2 kArchDrawnFor{10.0f, 3.0f};
constexpr glm::vec2 kFinishDrawnFor{16.0f, 3.0f};

bool IsSpecial(int number) {
    const TrackInfo& special = TrackTable(Track::Special);
    return number > special.offset && number < TrackTable(Track::Free).offset;
}

GameObject* MakeCar(const CarRecord& spec, int index, const LevelFile* level,
                    GameContent& content) {
    GameObject* car = Object("Car" + std::to_string(index), nullptr, "Player");
    if (level)
        Place(car, level->start);
    auto* shell = car->AddComponent<platform::BoxCollider>();
    shell->size = spec.bodySize;
    const std::optional<models::CarModelParts> model = models::CarModel(car, spec);
    if (!model)
        pieces::CarLooks(car, spec, false);
    auto* body = car->AddComponent<platform::RigidBody>();
    body->mass = spec.mass;
    car->AddComponent<platform::AudioSource>();
    auto* vehicle = car->AddComponent<platform::VehicleController>();
    // Cars wait for the countdown before they answer to the player.
    vehicle->canControl = false;
    vehicle->tuning = spec.tuning;
    GameObject* engine = Object("Engine", car);
    vehicle->engineSound = engine->AddComponent<platform::AudioSource>();
    vehicle->engineSound->clip = content.Clip("engine_loop", 2.0f);
    vehicle->engineSound->loop = true;
    static const char* kWheelNames[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (std::size_t i = 0; i < 4; ++i) {
        GameObject* wheel = Object(kWheelNames[i], car);
        wheel->transform().SetLocalPosition(spec.wheelPositions[i]);
        auto* collider = wheel->AddComponent<platform::WheelCollider>();
        collider->radius = spec.wheelRadius;
        collider->suspensionDistance = spec.suspensionDistance;
        vehicle->wheels[i] = collider;
        if (model)
            continue;
        GameObject* tyre = Object("Tyre", wheel);
        tyre->transform().SetLocalPosition({0.0f, -spec.suspensionDistance, 0.0f});
        pieces::Tyre(tyre, spec.wheelRadius);
    }
    // The nitro flame leaves the model's exhaust, or the middle of the box's back.
    GameObject* flame = Object("BlueJetFlame2", car);
    flame->transform().SetLocalPosition(
        model ? car->transform().InverseTransformPoint(model->exhaust->transform().position())
              : glm::vec3(0.0f, 0.0f, -spec.bodySize.z * 0.5f));
    flame->AddComponent<platform::ParticleSystem>();

    auto* rules = car->AddComponent<CarCollision>();
    if (level) {
        rules->spawnPos = level->start.position;
        rules->spawnRot = platform::Transform::FromEuler(level->start.rotation);
    }
    rules->distance = kProbeMetres;
    rules->jumpSounds = {content.Clip("jump_whoosh"), content.Clip("jump_wind")};
    // Holds the car level in the air, so a jump lands on its wheels.
    car->AddComponent<AngleAdjust>();
    if (model) {
        auto* rig = car->AddComponent<CarModelRig>();
        rig->vehicle = vehicle;
        rig->brakeLights = model->brakeLights;
        for (std::size_t i = 0; i < 4; ++i) {
            rig->wheels[i] = vehicle->wheels[i];
            rig->wheelModels[i] = &model->wheels[i]->transform();
        }
    }
    auto* air = car->AddComponent<AirControl>();
    air->pitchRate = spec.airPitchRate;
    air->yawRate = spec.airYawRate;
    car->SetActive(false);
    return car;
}

// The level's music under the sound controller: the driving music, or the special track's
// music on a special level (whose ambient sound also plays through the director's slots).
void MakeMusic(Build& b) {
    b.sfx = Object("SFXController");
    b.music = Object("Music", b.sfx);
    b.musicSource = b.music->AddComponent<platform::AudioSource>();
    b.musicSource->loop = true;
    b.musicSource->playOnAwake = true;
    b.musicSource->music = true;
    const bool special = IsSpecial(b.number);
    b.musicSource->clip =
        b.content.Clip(b.played && !special ? "music_drive" : "music_special", 60.0f);
}

// The vehicle camera; its actual camera is the first child of its first child.
void MakeVehicleCamera(Build& b) {
    b.cameraRig = Object("RCCCamera");
    auto* chase = b.cameraRig->AddComponent<platform::VehicleCamera>();
    chase->distance = 7.0f;
    chase->height = 2.5f;
    GameObject* pivot = Object("Pivot", b.cameraRig);
    // Its lens starts off (the director's cutSceneEnd binding is what turns it on): the player
    // looks through the intro's cameras, then the chase camera, then the finale's, and the
    // renderer takes the first camera that is on.
    Object("Camera", pivot)->AddComponent<platform::Camera>()->enabled = false;
}

// The canvas of the HUD and the dialogs.
void MakeCanvas(Build& b) {
    b.canvas = Object("Canvas");
    // The whole canvas, so that the corner controls stay in the corners on any screen shape.
    Rect(b.canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f})->anchorMax = {1.0f, 1.0f};
    b.hud = Object("HUD", b.canvas);
}

// The object tagged "GameController" with the level controller, the director, the countdown
// and the autopilot.
void MakeController(Build& b) {
    b.made.controllerObject = Object("GameController", nullptr, "GameController");
    GameObject* holder = b.made.controllerObject;
    b.made.controller = holder->AddComponent<KVT_GameController>();
    b.made.director = holder->AddComponent<GamePlayManager>();
    b.countDown = holder->AddComponent<CountDown>();
    holder->AddComponent<platform::AudioSource>();
    b.made.autopilot = holder->AddComponent<Autopilot>();
}

// The played level: its geometry (made by an earlier build step when given), its items at their
// spawn points and a finish trigger for each of its objectives.
void BuildPlayedLevel(Build& b, Level_Data& data, const LevelFile& level,
                      GameObject* levelGeometry) {
    // Time mode runs the clock on every level it plays.
    data.isTimeBased = level.isTimeBased || b.session.TimeTrialMode;
    data.LevelObject = levelGeometry ? levelGeometry : BuildLevelGeometry(level, b.content);
    b.made.level = data.LevelObject;
    for (std::size_t i = 0; i < level.items.size(); ++i) {
        GameObject* item = pieces::LevelPiece(level.items[i].piece, "Item" + std::to_string(i + 1),
                                              data.LevelObject);
        GameObject* spawn = Object("ItemSpawn" + std::to_string(i + 1), data.LevelObject);
        Place(spawn, level.items[i].spawnPoint);
        data.Items.push_back({item, &spawn->transform()});
    }
    // The file's objectives come after the tutorial's, which has no finish of its own.
    const std::size_t first = data.Objectives.size() - level.objectives.size();
    for (std::size_t i = 0; i < level.objectives.size(); ++i) {
        GameObject* finish =
            MakeFinishGate(level.objectives[i].finish, static_cast<int>(i) + 1, data.LevelObject);
        const auto at = static_cast<long long>(first + i);
        if (Objectives_Info* objective = platform::CheckedAt(data.Objectives, at, "Objectives"))
            objective->FinishPoint = finish;
    }
}

// The catalogue: every level keeps its entry (clock, rewards, objectives); only the played one
// is built, the others get an empty root for the controller to drop.
void FillCatalogue(Build& b, GameObject* levelGeometry) {
    KVT_GameController* controller = b.made.controller;
    int highest = 1;
    for (const auto& [n, level] : b.content.levels)
        highest = std::max(highest, n);
    controller->Levels.resize(static_cast<std::size_t>(std::max(highest, b.number)));
    controller->PlayableLevels = highest;
    for (const auto& [n, level] : b.content.levels) {
        Level_Data* data = platform::CheckedAt(controller->Levels, n - 1, "Levels");
        if (!data)
            continue;
        *data = LevelDataFrom(level);
        if (n == b.number)
            BuildPlayedLevel(b, *data, level, levelGeometry);
        else
            data->LevelObject = Object("Level" + std::to_string(n));
    }
}

// The level controller's authored values: its game-over reasons, delays, scenes and sounds.
void SetControllerValues(Build& b) {
    KVT_GameController* controller = b.made.controller;
    controller->ReasonBased = true;
    // In the order of GameManager's reasons, so the lost dialog says which way the run ended.
    const platform::Sprite* lost = b.content.Picture("reason_lost");
    controller->States = {{lost, "Time's up!"}, {lost, "Out of revives!"}};
    controller->GameWinDelay = 1.0f;
    controller->GameLooseDelay = 1.0f;
    controller->SequenceID = 0;
    controller->PreviousScene = Scenes::LevelSelection;
    controller->NextScene = Scenes::GamePlay;
    controller->GamePlayBG = b.musicSource;
    controller->SFX_Elements.BGMusicLoops = {b.music};
    controller->SFX_Elements.LevelCompleteSFX = b.content.Clip("level_complete", 2.5f);
    controller->SFX_Elements.LevelFailedSFX = b.content.Clip("level_failed", 2.5f);
}

// The HUD's texts: the level clock, the instruction line and the clock's warning.
void MakeHudTexts(Build& b) {
    Game_Dialogues& ui = b.made.controller->Game_Elements;
    ui.Timer = Object("Timer", b.hud);
    Rect(ui.Timer, {0.5f, 1.0f}, {0.0f, -40.0f}, {160.0f, 50.0f});
    ui.Timer_txt = Label("Time", ui.Timer, "00:00", {0.5f, 0.5f}, {0.0f, 0.0f});
    // Wide enough for a long instruction on one line, narrow enough to pass between the
    // corner buttons of a 4:3 screen.
    ui.InstructionText =
        Label("InstructionText", b.hud, "", {0.5f, 1.0f}, {0.0f, -100.0f}, {560.0f, 40.0f});
    GameObject* warning = Object("ClockWarning", b.hud);
    // Below the tutorial's message panel, which may be up when the clock runs low.
    Label("Text", warning, "Hurry up!", {0.5f, 1.0f}, {0.0f, -250.0f});
    warning->SetActive(false);
    b.made.controller->SFX_Elements.CountDown = warning;
}

// The revive dialog: a body with the message, then the two controls that need a video.
void MakeReviveDialog(Build& b) {
    KVT_GameController* controller = b.made.controller;
    GamePlayManager* director = b.made.director;
    Game_Dialogues& ui = controller->Game_Elements;
    ui.ReviveLevel = Panel("ReviveLevel", b.dialogs, false);
    GameObject* reviveBody = Object("Body", ui.ReviveLevel);
    Label("Message", reviveBody, "Watch a video to drive on?", {0.5f, 0.5f}, {0.0f, 80.0f});
    Button("Watch", reviveBody, "Watch", {0.5f, 0.5f}, {-110.0f, -60.0f},
           [director] { director->Yes(); });
    Button("Cancel", reviveBody, "No thanks", {0.5f, 0.5f}, {110.0f, -60.0f}, [controller] {
        controller->Game_Elements.ReviveLevel->SetActive(false);
        controller->Game_Elements.LevelFailed->SetActive(true);
        controller->FailEvent();
    });
}

// The medal won and the best time, between the amounts and the buttons; the controller writes
// it when the level is won.
void MakeMedalLine(KVT_GameController* controller, GameObject* dialog) {
    controller->medalLine =
        Label("Medal", dialog, "", {0.5f, 0.5f}, {0.0f, -40.0f}, glm::vec2{640.0f, 40.0f});
}

void MakeLevelCompleteDialog(Build& b) {
    KVT_GameController* controller = b.made.controller;
    Game_Dialogues& ui = controller->Game_Elements;
    ui.LevelComplete = Panel("LevelComplete", b.dialogs, false);
    Label("Title", ui.LevelComplete, "Level complete!", {0.5f, 1.0f}, {0.0f, -50.0f});
    // Each amount to the right of what it is for; the time bonus row goes with its caption.
    const glm::vec2 caption{220.0f, 40.0f}, amount{200.0f, 40.0f};
    Label("RewardCaption", ui.LevelComplete, "Reward", {0.5f, 0.5f}, {-110.0f, 120.0f}, caption);
    controller->rewardtxt =
        Label("Reward", ui.LevelComplete, "0", {0.5f, 0.5f}, {110.0f, 120.0f}, amount);
    GameObject* bonusRow = Object("TimeBonus", ui.LevelComplete);
    Label("Caption", bonusRow, "Time bonus", {0.5f, 0.5f}, {-110.0f, 70.0f}, caption);
    controller->timeReward = Label("Bonus", bonusRow, "0", {0.5f, 0.5f}, {110.0f, 70.0f}, amount);
    Label("TotalCaption", ui.LevelComplete, "Total", {0.5f, 0.5f}, {-110.0f, 20.0f}, caption);
    controller->totalReward =
        Label("Total", ui.LevelComplete, "0", {0.5f, 0.5f}, {110.0f, 20.0f}, amount);
    controller->bestTime = Object("BestTime", ui.LevelComplete);
    // The time, the best before it and the margin: wide enough for the longest of the lines.
    controller->bestTimeText = Label("Text", controller->bestTime, "Best time!", {0.5f, 0.5f},
                                     {0.0f, 70.0f}, {680.0f, 40.0f});
    controller->bestTime->SetActive(false);
    MakeMedalLine(controller, ui.LevelComplete);
    GameObject* next = Button("Next", ui.LevelComplete, "Next", {0.5f, 0.5f}, {200.0f, -150.0f},
                              [controller] { controller->NextLevel(); });
    // The last shipped level of a track has no next level to load (the end of a number range
    // leads back to the level selection instead). A user level has none either: the number
    // after its own is a track's level, which would play as if it were the user's.
    next->SetActive(!b.session.UserLevel &&
                    (EndsNumberRange(b.number) || b.content.Level(b.number + 1) != nullptr));
    Button("Retry", ui.LevelComplete, "Retry", {0.5f, 0.5f}, {0.0f, -150.0f},
           [controller] { controller->RetryLevel(); });
    Button("Menu", ui.LevelComplete, "Menu", {0.5f, 0.5f}, {-200.0f, -150.0f},
           [controller] { controller->MainMenu(); });
}

// A dialog at the end of play with its text, Retry and Menu.
GameObject* MakeEndDialog(const char* name, const char* text, KVT_GameController* controller,
                          GameObject* dialogs) {
    GameObject* panel = Panel(name, dialogs, false);
    Label("Text", panel, text, {0.5f, 0.5f}, {0.0f, 100.0f});
    Button("Retry", panel, "Retry", {0.5f, 0.5f}, {100.0f, -150.0f},
           [controller] { controller->RetryLevel(); });
    Button("Menu", panel, "Menu", {0.5f, 0.5f}, {-100.0f, -150.0f},
           [controller] { controller->MainMenu(); });
    return panel;
}

// "Replay" under a dialog's buttons, where the front end keeps runs: it asks for the run that
// has just ended to be watched.
void AddReplayButton(GameObject* dialog) {
    if (!platform::Service<TheatreRequest>().offered)
        return;
    Button("Replay", dialog, "Replay", {0.5f, 0.5f}, {0.0f, -215.0f},
           [] { platform::Service<TheatreRequest>().watchLastRun = true; });
}

// The game-over reason: its icon and text.
void MakeReason(Build& b) {
    Game_Dialogues& ui = b.made.controller->Game_Elements;
    ui.ReasonObject = Object("Reason", b.dialogs);
    Rect(ui.ReasonObject, {0.5f, 0.5f}, {0.0f, 200.0f}, {600.0f, 80.0f});
    GameObject* icon = Object("Icon", ui.ReasonObject);
    Rect(icon, {0.0f, 0.5f}, {40.0f, 0.0f}, {64.0f, 64.0f});
    ui.GameOverLogo = icon->AddComponent<platform::Image>();
    ui.GameOverText = Label("Text", ui.ReasonObject, "", {0.5f, 0.5f}, {40.0f, 0.0f});
    ui.ReasonObject->SetActive(false);
}

void MakePauseMenu(Build& b) {
    KVT_GameController* controller = b.made.controller;
    Game_Dialogues& ui = controller->Game_Elements;
    ui.PauseMenu = Panel("PauseMenu", b.dialogs, false);
    Label("Title", ui.PauseMenu, "Paused", {0.5f, 1.0f}, {0.0f, -35.0f});
    Button("Resume", ui.PauseMenu, "Resume", {0.5f, 0.5f}, {0.0f, 80.0f}, [controller] {
        controller->Game_Elements.PauseMenu->SetActive(false);
        controller->ResumeGame();
    });
    Button("Retry", ui.PauseMenu, "Retry", {0.5f, 0.5f}, {0.0f, 0.0f},
           [controller] { controller->RetryLevel(); });
    Button("Menu", ui.PauseMenu, "Menu", {0.5f, 0.5f}, {0.0f, -80.0f},
           [controller] { controller->MainMenu(); });
    // The options over the paused level; closing them comes back to this dialog.
    b.options = BuildOptionsScreen(b.dialogs);
    GameObject* pauseMenu = ui.PauseMenu;
    b.options->onClose = [pauseMenu] { pauseMenu->SetActive(true); };
    OptionsScreen* options = b.options;
    Button("Options", ui.PauseMenu, "Options", {0.5f, 0.5f}, {0.0f, -160.0f}, [pauseMenu, options] {
        pauseMenu->SetActive(false);
        options->Open();
    });
}

// A loading screen hides the level and its controls while the next scene loads.
void MakeLoadingScreen(Build& b) {
    Game_Dialogues& ui = b.made.controller->Game_Elements;
    ui.LoadingScreen = Panel("LoadingScreen", b.canvas, false);
    auto* cover = ui.LoadingScreen->GetComponent<platform::RectTransform>();
    cover->anchorMin = {0.0f, 0.0f};
    cover->anchorMax = {1.0f, 1.0f};
    cover->sizeDelta = {0.0f, 0.0f};
    ui.LoadingScreen->GetComponent<platform::Image>()->color = {0.06f, 0.07f, 0.09f, 1.0f};
    Label("Text", ui.LoadingScreen, "Loading...", {0.5f, 0.5f}, {0.0f, 0.0f});
}

// The dialogs over the HUD, then the loading screen over everything.
void MakeDialogs(Build& b) {
    KVT_GameController* controller = b.made.controller;
    Game_Dialogues& ui = controller->Game_Elements;
    b.dialogs = Object("Dialogs", b.canvas);
    MakeReviveDialog(b);
    MakeLevelCompleteDialog(b);
    // The free yard is the catalogue's last level, so its gate ends the run through this
    // dialog; a player who has only driven around has not done every level.
    const bool freeDrive = b.number == TrackTable(Track::Free).offset;
    ui.FinalComplete =
        MakeEndDialog("FinalComplete", freeDrive ? "Free drive over" : "Every level done!",
                      controller, b.dialogs);
    ui.LevelFailed = MakeEndDialog("LevelFailed", "Level failed", controller, b.dialogs);
    for (GameObject* dialog : {ui.LevelComplete, ui.FinalComplete, ui.LevelFailed})
        AddReplayButton(dialog);
    MakeReason(b);
    MakePauseMenu(b);
    ui.GameExit = Panel("GameExit", b.dialogs, false);
    ui.HelpScreen = Panel("HelpScreen", b.dialogs, false);
    MakeLoadingScreen(b);
    controller->rateUSPanel = BuildRateUsDialog(b.dialogs, b.content);
}

// The nitro's bar and button, hidden until the level's nitro is picked up, and how fast it
// fills and burns.
void MakeNitro(Build& b) {
    GamePlayManager* director = b.made.director;
    GameObject* nitroGroup = Object("NitroBarGroup", b.hud);
    Rect(nitroGroup, {1.0f, 0.0f}, {-200.0f, 200.0f}, {200.0f, 30.0f});
    // A dark track behind the bar shows how much is still to fill.
    nitroGroup->AddComponent<platform::Image>()->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
    GameObject* bar = Object("NitroBar", nitroGroup);
    Rect(bar, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 30.0f});
    director->nitroBar = bar->AddComponent<platform::Image>();
    director->nitroBar->color = glm::vec4(0.25f, 0.75f, 1.0f, 1.0f);
    director->nitroBar->SetFillAmount(0.0f);
    nitroGroup->SetActive(false);
    GameObject* nitroButton = Button("NitroButton", b.hud, "NOS", {1.0f, 0.0f}, {-200.0f, 140.0f},
                                     [director] { director->NOS(); });
    nitroButton->GetComponent<platform::Button>()->interactable = false;
    nitroButton->SetActive(false);
    director->nitroBtn = {nitroButton};
    director->fillNitro = true;
    director->useNitro = false;
    director->fillVal = 0.08f;
    director->fillValMegaRamp = 0.2f;
    director->downVal = 0.5f;
    director->force = 6.0f;
}

// The on-screen driving buttons: steering under the left thumb, pedals under the right, as on a
// phone held sideways.
void MakeDrivingControls(Build& b) {
    GamePlayManager* director = b.made.director;
    director->rccCanvas = Object("DrivingControls", b.hud);
    struct Pedal {
        const char* name;
        glm::vec2 anchor;
        glm::vec2 position;
    };
    for (const Pedal& p : {Pedal{"Left", {0.0f, 0.0f}, {110.0f, 60.0f}},
                           Pedal{"Right", {0.0f, 0.0f}, {310.0f, 60.0f}},
                           Pedal{"Brake", {1.0f, 0.0f}, {-310.0f, 60.0f}},
                           Pedal{"Gas", {1.0f, 0.0f}, {-110.0f, 60.0f}}})
        Button(p.name, director->rccCanvas, p.name, p.anchor, p.position, nullptr);
    director->rccCanvas->AddComponent<TouchControlsLook>();
    director->rccCanvas->SetActive(false);
}

// The driving HUD: pause, revive, radio and control buttons, the nitro, the driving buttons,
// then the director's light and start-of-play object.
void MakeDrivingHud(Build& b) {
    KVT_GameController* controller = b.made.controller;
    GamePlayManager* director = b.made.director;
    GameObject* pause =
        Button("PauseButton", b.hud, "||", {1.0f, 1.0f}, {-60.0f, -40.0f}, [controller] {
            controller->Game_Elements.PauseMenu->SetActive(true);
            controller->PauseGame();
        });
    // The back key pauses a level in play and resumes a paused one; over the other dialogs
    // (revive, outcome) it does nothing, as their own buttons decide.
    OptionsScreen* options = b.options;
    Object("BackKey", b.hud)->AddComponent<BackKey>()->onBack = [controller, pause, options] {
        GameObject* menu = controller->Game_Elements.PauseMenu;
        if (options && options->gameObject().activeSelf()) {
            options->Close();
        } else if (menu && menu->activeSelf()) {
            menu->SetActive(false);
            controller->ResumeGame();
        } else if (menu && pause->activeInHierarchy() && platform::Time::timeScale() > 0.0f) {
            menu->SetActive(true);
            controller->PauseGame();
        }
    };
    // Small: it only holds the pause sign, and the corner is the chase camera's view.
    pause->GetComponent<platform::RectTransform>()->sizeDelta = {80.0f, 60.0f};
    pause->transform()
        .GetChild(0)
        ->gameObject()
        .GetComponent<platform::RectTransform>()
        ->sizeDelta = {80.0f, 60.0f};
    director->reviveBtn = Button("ReviveButton", b.hud, "", {0.0f, 1.0f}, {110.0f, -40.0f},
                                 [director] { director->ReviveChance(); });
    director->reviveText =
        director->reviveBtn->transform().GetChild(0)->gameObject().GetComponent<platform::Text>();
    director->reviveText->text = "Revive 0/6";
    director->radioBtn = Button("RadioButton", b.hud, "Radio", {0.0f, 1.0f}, {110.0f, -110.0f},
                                [director] { director->RadioSound(); });
    GameObject* controls = Button("ControlSwitch", b.hud, "Controls", {0.0f, 1.0f},
                                  {110.0f, -180.0f}, [director] { director->ControlSwitch(); });
    // Each caption says what is on ("Touch: buttons"), a little smaller to fit the button.
    for (auto [button, caption] : {std::pair{director->radioBtn, &director->radioCaption},
                                   std::pair{controls, &director->controlsCaption}}) {
        *caption = button->transform().GetChild(0)->gameObject().GetComponent<platform::Text>();
        (*caption)->fontSize = 20;
    }
    MakeNitro(b);
    MakeDrivingControls(b);
    director->light = Object("Light");
    director->light->SetActive(false);
    director->startScene = Object("StartScene");
    director->startScene->SetActive(false);
}

// The scene's own sky, which the director keeps for a special level its table gives none: the
// one the level names, else the first.
const platform::Sky* SceneSky(Build& b) {
    if (!b.played || b.played->look.sky.empty())
        return b.content.Sky(0);
    if (const platform::Sky* sky = b.content.SkyNamed(b.played->look.sky))
        return sky;
    platform::Log::Warning(b.played->path + ": $.sky: no sky named \"" + b.played->look.sky +
                           "\" in " + kSkyListFile + "; the first sky is used");
    return b.content.Sky(0);
}

// The director's content: its notice, camera, sounds and skies, the radio and the nitro's
// sound, and the screen's particles.
void SetDirectorContent(Build& b) {
    GamePlayManager* director = b.made.director;
    GameContent& content = b.content;
    director->NA = "No video available right now";
    director->rccCam = b.cameraRig;
    director->CPSound = content.Clip("checkpoint");
    director->coinSound = content.Clip("coin", 0.3f);
    for (int i = 0; i < 6; ++i)
        director->skyBoxes.push_back(content.Sky(i));
    platform::RenderSettings::SetSkybox(SceneSky(b));
    // Whichever ambient slot the director picks for a special level, it plays this level's
    // own track.
    const platform::AudioClip* ambient =
        content.Clip(b.played ? b.played->ambient : std::string("ambient_wind"), 60.0f);
    director->envSounds = {ambient, ambient, ambient, ambient};
    for (int i = 0; i < 5; ++i)
        director->radioSounds.push_back(content.Clip("radio_" + std::to_string(i + 1), 120.0f));
    director->radioSource = Object("Radio", b.sfx)->AddComponent<platform::AudioSource>();
    director->radioSource->music = true;
    director->NosSound = Object("NosSound", b.sfx);
    director->NosSound->AddComponent<platform::AudioSource>()->clip = content.Clip("nitro_burn");
    director->screenParticle = Object("ScreenParticle", b.hud);
    director->screenParticle->AddComponent<platform::ParticleSystem>();
}

// The countdown's "3", "2", "1", "GO!" on the HUD, each with its beep.
void MakeCountDown(Build& b) {
    for (int i = 0; i < 4; ++i) {
        static const char* kCount[] = {"3", "2", "1", "GO!"};
        GameObject* display = Object("Count" + std::string(kCount[i]), b.hud);
        // Wide enough for "GO!" on one line, and above the car rather than across it.
        Rect(display, {0.5f, 0.5f}, {0.0f, 140.0f}, {480.0f, 200.0f});
        display->AddComponent<platform::Animator>()->enabled = false;
        auto* label = display->AddComponent<platform::Text>();
        label->text = kCount[i];
        // Big enough to read at a glance while the eyes are on the road.
        label->fontSize = 150;
        label->color = glm::vec4(1.0f, 0.85f, 0.2f, 1.0f);
        label->enabled = false;
        display->AddComponent<CountDownPop>();
        b.countDown->countDown.push_back(display);
        b.countDown->sound.push_back(b.content.Clip(i < 3 ? "count_beep" : "count_go", 0.5f));
    }
}

// One car per catalogue car.
void MakeCars(Build& b) {
    for (std::size_t i = 0; i < b.content.cars.size(); ++i)
        b.made.cars.push_back(MakeCar(b.content.cars[i], static_cast<int>(i), b.played, b.content));
    b.made.director->cars = b.made.cars;
}

// The contact shadow the lowest quality draws under a car in place of the shadow map. The
// discs are objects of their own, not the car's children, so nothing that walks the car's
// looks (a tint, the model rig) finds them.
void MakeCarShadow(GameObject* car, const CarRecord& spec) {
    auto* shadow = car->AddComponent<CarShadow>();
    shadow->footprint = {spec.bodySize.x, spec.bodySize.z};
    float wheelY = 0.0f;
    for (const glm::vec3& at : spec.wheelPositions)
        wheelY += at.y / static_cast<float>(spec.wheelPositions.size());
    shadow->restHeight = std::max(spec.suspensionDistance + spec.wheelRadius - wheelY, 0.0f);
    for (platform::MeshRenderer*& disc : shadow->discs) {
        disc = Object(car->name() + "Shadow")->AddComponent<platform::MeshRenderer>();
        disc->shape = platform::MeshShape::Cylinder;
        disc->material.color = glm::vec4(0.0f, 0.0f, 0.0f, 0.0f);
        disc->castShadows = false;
        disc->enabled = false;
    }
}

// Time mode's ghost: a see-through body of the chosen car that drives the level's best run
// beside the player. Visual only: it has no collider, so nothing can hit it.
void MakeGhost(Build& b) {
    GameObject* ghostCar = Object("GhostCar");
    if (const CarRecord* spec =
            platform::CheckedAt(b.content.cars, b.session.CurrentPlayer, "cars")) {
        glm::vec4 colour = spec->colour;
        colour.a = 0.35f;
        if (models::CarModel(ghostCar, *spec))
            models::Tint(ghostCar, glm::vec4(1.0f, 1.0f, 1.0f, colour.a));
        else
            Look(ghostCar, platform::MeshShape::Box, spec->bodySize, colour);
        MakeCarShadow(ghostCar, *spec);
    }
    b.made.controllerObject->AddComponent<GhostRun>()->ghostCar = ghostCar;
}

// The chase camera the player looks through while driving. It lives under the object the
// director shows when play starts, so the intro cut scenes keep their own cameras, and the
// finale puts it away with the HUD for its own camera. The vehicle camera keeps following the
// car for the parts of the game that ask it.
void MakeChaseCamera(Build& b) {
    GameObject* chaseCamera = Object("ChaseCamera", b.made.director->startScene);
    chaseCamera->AddComponent<platform::Camera>();
    // Before the follow, so that each frame it hands the follow back its own smoothed place.
    b.made.cameraRig = chaseCamera->AddComponent<CameraRig>();
    auto* follow = chaseCamera->AddComponent<CameraFollow>();
    follow->distance = 7.0f;
    follow->height = 2.5f;
    if (GameObject* const* car =
            platform::CheckedAt(b.made.cars, b.session.CurrentPlayer, "cars")) {
        follow->target = &(*car)->transform();
        if (const LevelFile* played = b.played) {
            // Starts where it would settle behind the car at its start, not swooping in.
            const glm::quat facing = platform::Transform::FromEuler(played->start.rotation);
            chaseCamera->transform().SetPosition(
                played->start.position +
                facing * glm::vec3(0.0f, follow->height, -follow->distance));
            chaseCamera->transform().LookAt(played->start.position);
        }
    }
    b.made.chaseCamera = chaseCamera;
}

// What the level file asks for beyond its geometry.
void MakeLevelBehaviours(Build& b) {
    if (b.played) {
        BuildMagnetCoins(*b.played, b.made.director->startScene);
        BuildTutorial(*b.played, b.made.level, b.hud, b.made.director);
    }
    if (b.number == TrackTable(Track::Free).offset)
        BuildCountUpClock(b.hud);
}

// Intro cut scenes; the fourth has no car in it.
void MakeCutScenes(Build& b) {
    if (!b.played)
        return;
    GamePlayManager* director = b.made.director;
    for (std::size_t i = 0; i < b.played->cutScenes.size(); ++i) {
        const CutSceneShot& shot = b.played->cutScenes[i];
        GameObject* cut = Object("CutScene" + std::to_string(i + 1));
        GameObject* lens = Object("Camera", cut);
        lens->transform().SetPosition(shot.camera);
        lens->transform().LookAt(shot.lookAt);
        lens->AddComponent<platform::Camera>();
        if (i != 3) {
            GameObject* carParent = Object("Car_Parent", cut);
            Place(Object("Seat", carParent), shot.car);
        }
        cut->SetActive(false);
        director->CutScenes.push_back(cut);
        director->sceneTime.push_back(shot.seconds);
    }
}

// The finale, shown by the contact rules after the finish, and the particles at the finish.
void MakeFinale(Build& b) {
    GamePlayManager* director = b.made.director;
    const LevelFile* played = b.played;
    GameObject* finale = Object("EndScene");
    auto* dance = finale->AddComponent<EndScene>();
    dance->GP = director;
    dance->rccCam = b.cameraRig;
    GameObject* spot = Object("DanceSpot", finale);
    glm::vec3 finishAt = played && !played->objectives.empty()
                             ? played->objectives.back().finish.placement.position
                             : glm::vec3(0.0f);
    spot->transform().SetPosition(finishAt + glm::vec3(0.0f, 0.5f, 6.0f));
    dance->spawnPoint = &spot->transform();
    GameObject* driver = Object("Driver", finale);
    driver->transform().SetPosition(finishAt + glm::vec3(2.5f, 0.0f, 6.0f));
    driver->AddComponent<platform::Animator>();
    dance->driver = driver;
    GameObject* finaleLens = Object("FinaleCamera", finale);
    finaleLens->transform().SetPosition(finishAt + glm::vec3(6.0f, 3.0f, 14.0f));
    finaleLens->transform().LookAt(finishAt + glm::vec3(0.0f, 0.5f, 6.0f));
    finaleLens->AddComponent<platform::Camera>();
    dance->GameUI = {b.hud, b.made.chaseCamera};
    finale->SetActive(false);
    b.made.finale = finale;
    for (GameObject* car : b.made.cars) {
        auto* rules = car->GetComponent<CarCollision>();
        rules->GP = director;
        rules->endPoint = finale;
    }
    GameObject* particles = Object("Particles");
    particles->transform().SetPosition(finishAt);
    particles->AddComponent<platform::ParticleSystem>();
}

// The autopilot drives the level's route, from the start when the content asks it to.
// The route's speeds are the starting car's; a car with a higher top speed drives them as much
// faster, so the autopilot's times tell the cars apart. The scale and the cap, in km/h.
std::pair<float, float> RouteSpeeds(Build& b) {
    const auto& cars = b.content.cars;
    const auto* mine = platform::CheckedAt(cars, GameManager::Instance().CurrentPlayer, "cars");
    const float scale =
        mine && !cars.empty() ? mine->tuning.maxSpeedKmh / cars.front().tuning.maxSpeedKmh : 1.0f;
    return {scale, mine ? 0.95f * mine->tuning.maxSpeedKmh : 1.0e6f};
}

void SetAutopilot(Build& b) {
    Autopilot* autopilot = b.made.autopilot;
    autopilot->GP = b.made.director;
    if (b.played) {
        const auto [scale, cap] = RouteSpeeds(b);
        autopilot->route = RouteWaypoints(*b.played, scale, cap);
    }
    autopilot->SetEnabled(b.content.autopilot);
}

// The chosen car's record, or null.
const CarRecord* ChosenCar(Build& b) {
    return platform::CheckedAt(b.content.cars, b.session.CurrentPlayer, "cars");
}

// The camera views' settings, from the chosen car.
void FitCameraRig(Build& b) {
    CameraRig* rig = b.made.cameraRig;
    GameObject* const* car = platform::CheckedAt(b.made.cars, b.session.CurrentPlayer, "cars");
    if (!rig || !car)
        return;
    rig->follow = b.made.chaseCamera->GetComponent<CameraFollow>();
    rig->lens = b.made.chaseCamera->GetComponent<platform::Camera>();
    rig->car = (*car)->GetComponent<platform::VehicleController>();
    rig->director = b.made.director;
    if (const CarRecord* spec = ChosenCar(b)) {
        rig->tuning = spec->camera;
        rig->lens->fieldOfView = spec->camera.fieldOfView;
        rig->follow->distance = spec->camera.chase.x;
        rig->follow->height = spec->camera.chase.y;
    }
}

// The time to beat shown while driving: the level's gold medal when it has medals (the time the
// level-complete dialog judges), else the finish time of its best reward band, which asks for at
// least MinTime percent of the clock left. Below 0 when the level has neither.
float MedalSeconds(const LevelFile& level, bool timed) {
    if (level.medals)
        return level.medals->gold;
    const int total = level.Minutes * 60 + level.Seconds;
    if (!timed || total <= 0 || level.RewardLevels.empty())
        return -1.0f;
    int best = 0;
    for (const Reward_Data& band : level.RewardLevels)
        best = std::max(best, band.MinTime);
    return static_cast<float>(total) * (1.0f - static_cast<float>(best) / 100.0f);
}

// The best race time the records keep for this run's mode and level, as the level-complete
// dialog reads it; below 0 when there is none.
float RecordedBest(const GameManager& session) {
    const std::string_view mode = TrackOfLevel(session.SpecialMode, session.MegamRampMode,
                                               session.TimeTrialMode, session.CurrentLevel)
                                      .name;
    const BestTimes::Record* best = BestTimes::Live().Find(mode, session.CurrentLevel);
    return best ? best->seconds : -1.0f;
}

// A small square on the route map.
platform::RectTransform* MapDot(const char* name, GameObject* map, glm::vec2 at, float size,
                                glm::vec4 colour) {
    GameObject* dot = Object(name, map);
    platform::RectTransform* rect = Rect(dot, {0.0f, 0.0f}, at, {size, size});
    dot->AddComponent<platform::Image>()->color = colour;
    return rect;
}

// The area the route map shows: the start, the gates, the route and the finishes, with a margin,
// widened on its short side so that the map is not stretched.
void FitMapBounds(DrivingHud& hud, const LevelFile& level) {
    glm::vec2 lo(level.start.position.x, level.start.position.z), hi = lo;
    auto take = [&](glm::vec3 p) {
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
    };
    for (const Checkpoint& c : level.checkpoints)
        take(c.volume.placement.position);
    for (const RoutePoint& r : level.route)
        take(r.position);
    for (const Objective& o : level.objectives)
        take(o.finish.placement.position);
    glm::vec2 span = glm::max(hi - lo, glm::vec2(10.0f)) * 1.15f;
    const float aspect = hud.mapSize.x / hud.mapSize.y;
    span = span.x / span.y > aspect ? glm::vec2(span.x, span.x / aspect)
                                    : glm::vec2(span.y * aspect, span.y);
    const glm::vec2 centre = (lo + hi) * 0.5f;
    hud.mapMin = centre - span * 0.5f;
    hud.mapMax = centre + span * 0.5f;
}

// The route map at the right edge: the route as faint dots, the gates, the car and the next
// gate.
void MakeRouteMap(Build& b, GameObject* dashboard, DrivingHud& hud) {
    GameObject* map = Object("RouteMap", dashboard);
    Rect(map, {1.0f, 1.0f}, {-100.0f, -405.0f}, hud.mapSize);
    map->AddComponent<platform::Image>()->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.45f);
    if (b.played)
        MakeRouteMapDots(map, hud, *b.played);
}

// The level's checkpoints for the read-outs, in the level file's order.
void ListGates(Build& b, DrivingHud& hud) {
    if (!b.played || !b.made.level)
        return;
    platform::Transform& root = b.made.level->transform();
    for (int i = 0; i < root.childCount(); ++i) {
        GameObject& child = root.GetChild(i)->gameObject();
        const std::string& name = child.name();
        if (name.rfind("CheckPoint", 0) != 0)
            continue;
        const auto index = static_cast<long long>(hud.checkpoints.size());
        if (const Checkpoint* c = platform::CheckedAt(b.played->checkpoints, index, "checkpoints"))
            hud.checkpoints.push_back({&child, c->volume.placement.position});
    }
    if (!b.played->objectives.empty())
        hud.finish = b.played->objectives.back().finish.placement.position;
}

// The read-outs: speed at the bottom; at the right, below the tutorial's messages and above the
// nitro, the times, the checkpoints and the route map; the wrong-way hint above the middle.
// Shown with play.
void MakeDashboard(Build& b, GameObject* holder) {
    auto* hud = holder->AddComponent<DrivingHud>();
    b.made.dashboard = hud;
    hud->mapSize = {160.0f, 180.0f};
    if (GameObject* const* car = platform::CheckedAt(b.made.cars, b.session.CurrentPlayer, "cars"))
        hud->car = (*car)->GetComponent<platform::VehicleController>();
    hud->ghost = b.made.controllerObject->GetComponent<GhostRun>();
    hud->bestSeconds = RecordedBest(b.session);
    if (b.played)
        hud->medalSeconds =
            MedalSeconds(*b.played, b.played->isTimeBased || b.session.TimeTrialMode);
    GameObject* dashboard = Object("Dashboard", b.hud);
    widgets::FillParent(dashboard);
    hud->panel = dashboard;
    hud->speedText =
        Label("Speed", dashboard, "0 km/h", {0.5f, 0.0f}, {0.0f, 150.0f}, {280.0f, 64.0f});
    hud->speedText->fontSize = 48;
    hud->checkpointText =
        Label("Checkpoints", dashboard, "", {1.0f, 1.0f}, {-150.0f, -280.0f}, {280.0f, 36.0f});
    hud->timesText =
        Label("Times", dashboard, "", {1.0f, 1.0f}, {-150.0f, -240.0f}, {280.0f, 36.0f});
    hud->timesText->fontSize = 20;
    hud->wrongWay = Object("WrongWay", dashboard);
    platform::Text* hint =
        Label("Text", hud->wrongWay, "Wrong way!", {0.5f, 0.5f}, {0.0f, 130.0f}, {400.0f, 70.0f});
    hint->fontSize = 56;
    hint->color = glm::vec4(1.0f, 0.25f, 0.2f, 1.0f);
    hud->wrongWay->SetActive(false);
    hud->checkpointFlash = Object("CheckpointFlash", dashboard);
    platform::Text* flash = Label("Text", hud->checkpointFlash, "Checkpoint!", {0.5f, 0.5f},
                                  {0.0f, 60.0f}, {400.0f, 60.0f});
    flash->fontSize = 44;
    flash->color = glm::vec4(0.3f, 1.0f, 0.4f, 1.0f);
    hud->checkpointFlash->SetActive(false);
    ListGates(b, *hud);
    MakeRouteMap(b, dashboard, *hud);
    dashboard->SetActive(false);
}

// The driving keys, the read-outs and the camera views, live from the start of play: they
// hang under the director's start-of-play object.
void MakeDrivingFeel(Build& b) {
    GameObject* holder = Object("DrivingFeel", b.made.director->startScene);
    FitCameraRig(b);
    MakeDashboard(b, holder);
    auto* keys = holder->AddComponent<DrivingKeys>();
    keys->controller = b.made.controller;
    keys->camera = b.made.cameraRig;
    keys->director = b.made.director;
    keys->canvas = b.canvas;
    if (GameObject* const* car =
            platform::CheckedAt(b.made.cars, b.session.CurrentPlayer, "cars")) {
        keys->car = (*car)->GetComponent<platform::VehicleController>();
        keys->rules = (*car)->GetComponent<CarCollision>();
    }
    b.made.keys = keys;
}

// Skid marks the chosen car can leave at once; the oldest is reused first.
constexpr int kSkidMarks = 160;

// Sparks at the body, a coin sparkle that goes where a coin was taken, and a nitro streak
// behind each rear corner.
// A puff system of its own look: colour at birth, then faded out, and its sizes in metres.
platform::ParticleSystem* Puffs(GameObject* o, glm::vec4 colour, glm::vec4 fadesTo, float from,
                                float to) {
    auto* puffs = o->AddComponent<platform::ParticleSystem>();
    puffs->startColor = colour;
    puffs->endColor = fadesTo;
    puffs->startSize = from;
    puffs->endSize = to;
    return puffs;
}

// Sparks and the sparkle are small and bright: what a spark is, and little for the renderer to
// fill.
void MakeFlashes(Build& b, GameObject& car, CarEffects& effects) {
    effects.sparks = Puffs(Object("Sparks", &car), {1.0f, 0.85f, 0.4f, 1.0f},
                           {1.0f, 0.45f, 0.1f, 0.0f}, 0.12f, 0.05f);
    effects.coinSparkle = Puffs(Object("CoinSparkle"), {1.0f, 0.95f, 0.55f, 0.95f},
                                {1.0f, 1.0f, 0.85f, 0.0f}, 0.3f, 0.06f);
    effects.knock = b.content.Clip("impact_hit", 0.5f);
    effects.director = b.made.director;
    const CarRecord* spec = ChosenCar(b);
    const glm::vec3 body = spec ? spec->bodySize : glm::vec3(1.8f, 0.6f, 4.0f);
    for (std::size_t i = 0; i < 2; ++i) {
        GameObject* streak = Object("NitroStreak", &car);
        streak->transform().SetLocalPosition(
            {(i == 0 ? -0.5f : 0.5f) * body.x, 0.0f, -0.5f * body.z});
        effects.streaks[i] =
            Puffs(streak, {0.55f, 0.8f, 1.0f, 0.85f}, {0.2f, 0.4f, 1.0f, 0.0f}, 0.22f, 0.5f);
    }
}

// The chosen car's smoke, skid marks, landing puff and its squeal, wind and thump.
void MakeCarEffects(Build& b) {
    GameObject* const* chosen = platform::CheckedAt(b.made.cars, b.session.CurrentPlayer, "cars");
    if (!chosen)
        return;
    GameObject* car = *chosen;
    auto* effects = car->AddComponent<CarEffects>();
    auto* vehicle = car->GetComponent<platform::VehicleController>();
    for (std::size_t i = 0; i < 2; ++i) {
        platform::WheelCollider* wheel = vehicle->wheels[platform::VehicleController::RearLeft + i];
        if (!wheel)
            continue;
        GameObject* smoke = Object("TyreSmoke", &wheel->gameObject());
        smoke->transform().SetLocalPosition({0.0f, -wheel->suspensionDistance, 0.0f});
        // Tyre smoke is pale grey from its first puff, not the default flame.
        effects->smoke[i] =
            Puffs(smoke, {0.88f, 0.88f, 0.88f, 0.55f}, {0.7f, 0.7f, 0.7f, 0.0f}, 0.3f, 1.3f);
        // Coloured by the surface while it shows.
        GameObject* dust = Object("Dust", &wheel->gameObject());
        dust->transform().SetLocalPosition({0.0f, -wheel->suspensionDistance, -0.3f});
        effects->dust[i] = Puffs(dust, glm::vec4(0.5f), glm::vec4(0.0f), 0.35f, 1.5f);
    }
    GameObject* puff = Object("LandingPuff", car);
    puff->transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    effects->landingPuff =
        Puffs(puff, {0.62f, 0.58f, 0.52f, 0.6f}, {0.62f, 0.58f, 0.52f, 0.0f}, 0.5f, 1.8f);
    GameObject* marks = Object("SkidMarks");
    for (int i = 0; i < kSkidMarks; ++i) {
        GameObject* mark = Object("Mark", marks);
        auto* strip = mark->AddComponent<platform::MeshRenderer>();
        strip->size = {0.3f, 0.01f, 0.5f};
        strip->material.color = glm::vec4(0.05f, 0.05f, 0.05f, 0.0f);
        strip->enabled = false;
        effects->skidMarks.push_back(strip);
    }
    auto loop = [&](const char* name, const char* clip, float seconds) {
        auto* source = Object(name, car)->AddComponent<platform::AudioSource>();
        source->clip = b.content.Clip(clip, seconds);
        source->loop = true;
        return source;
    };
    effects->squeal = loop("Squeal", "tyre_squeal", 0.5f);
    effects->wind = loop("Wind", "wind_rush", 2.0f);
    effects->body = car->GetComponent<platform::AudioSource>();
    effects->thump = b.content.Clip("landing_thump", 0.4f);
    MakeFlashes(b, *car, *effects);
    if (const CarRecord* spec = ChosenCar(b))
        MakeCarShadow(car, *spec);
}

}  // namespace

void MakeRouteMapDots(GameObject* map, DrivingHud& hud, const LevelFile& level) {
    FitMapBounds(hud, level);
    for (const RoutePoint& r : level.route)
        MapDot("Route", map, hud.MapPoint(r.position), 4.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.35f));
    for (const DrivingHud::Gate& g : hud.checkpoints)
        MapDot("Gate", map, hud.MapPoint(g.at), 8.0f, glm::vec4(0.2f, 0.9f, 0.3f, 0.9f));
    MapDot("Finish", map, hud.MapPoint(hud.finish), 10.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.9f));
    hud.targetDot =
        MapDot("Next", map, hud.MapPoint(hud.target()), 14.0f, glm::vec4(1.0f, 0.55f, 0.1f, 1.0f));
    hud.carDot = MapDot("Car", map, hud.MapPoint(level.start.position), 12.0f,
                        glm::vec4(1.0f, 0.9f, 0.2f, 1.0f));
}

GameObject* MakeFinishGate(const Volume& finish, int number, GameObject* level) {
    GameObject* gate =
        pieces::TriggerBox("Finish" + std::to_string(number), level, finish, "FinishPoint");
    if (!models::GateLook(gate, "finish", kFinishDrawnFor, finish.size))
        Look(gate, platform::MeshShape::Box, finish.size, glm::vec4(1.0f, 1.0f, 1.0f, 0.4f));
    return gate;
}

GameObject* BuildLevelGeometry(const LevelFile& level, GameContent& content) {
    GameObject* root = Object("Level" + std::to_string(level.number));
    for (std::size_t i = 0; i < level.pieces.size(); ++i)
        pieces::LevelPiece(level.pieces[i], "Piece" + std::to_string(i), root);
    BuildRoads(level, root);
    BuildActivePieces(level, root, content);
    for (std::size_t i = 0; i < level.landingZones.size(); ++i) {
        Piece zone;
        zone.placement = level.landingZones[i].placement;
        zone.size = level.landingZones[i].size;
        zone.colour = glm::vec4(0.95f, 0.55f, 0.15f, 1.0f);
        zone.material = "checker";
        pieces::LevelPiece(zone, "LandingZone" + std::to_string(i), root);
    }
    for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
        // The first child marks the respawn placement; the gate is the tagged volume.
        const Checkpoint& c = level.checkpoints[i];
        GameObject* checkpoint = Object("CheckPoint" + std::to_string(i + 1), root);
        Place(Object("Respawn", checkpoint), c.respawn);
        GameObject* gate = pieces::TriggerBox("Gate", checkpoint, c.volume, "CheckPoint");
        if (!models::GateLook(gate, "checkpoint", kArchDrawnFor, c.volume.size))
            Look(gate, platform::MeshShape::Box, c.volume.size, glm::vec4(0.2f, 0.9f, 0.3f, 0.35f));
    }
    for (std::size_t i = 0; i < level.failVolumes.size(); ++i) {
        const FailVolume& f = level.failVolumes[i];
        GameObject* o = pieces::TriggerBox((f.water ? "Water" : "Void") + std::to_string(i + 1),
                                           root, f.volume, "GameFail");
        if (f.water) {
            Look(o, platform::MeshShape::Box, f.volume.size, glm::vec4(0.1f, 0.35f, 0.8f, 0.8f));
            DressSurface(o->GetComponent<platform::MeshRenderer>()->material,
                         *FindSurfaceMaterial("water"), f.volume.size);
            o->AddComponent<ScrollTexture>();  // the water flows
        }
    }
    for (std::size_t i = 0; i < level.coins.size(); ++i) {
        pieces::Coin("Coin" + std::to_string(i + 1), root, level.coins[i], pieces::kCoinGold);
    }
    for (std::size_t i = 0; i < level.nitros.size(); ++i) {
        Volume v{{level.nitros[i], glm::vec3(0.0f)}, glm::vec3(2.0f, 2.0f, 2.0f)};
        GameObject* pickup = pieces::TriggerBox("Nitro" + std::to_string(i + 1), root, v, "Nitro");
        if (models::Find("nitro")) {
            GameObject* spinner = Object("Spinner", pickup);
            models::FittedLook(spinner, "nitro", {0.8f, 1.4f, 0.8f}, models::Fit::KeepProportions);
            spinner->AddComponent<Spin>()->degreesPerSecond = 90.0f;
        } else {
            Look(pickup, platform::MeshShape::Cylinder, {0.8f, 1.4f, 0.8f},
                 glm::vec4(0.2f, 0.6f, 1.0f, 1.0f));
        }
        pickup->AddComponent<platform::AudioSource>()->clip = content.Clip("nitro_pickup");
    }
    for (std::size_t i = 0; i < level.hurdles.size(); ++i) {
        // Hurdles are wooden crates unless the level names another model.
        Piece crate = level.hurdles[i];
        if (crate.model.empty())
            crate.model = "crate";
        GameObject* hurdle = pieces::LevelPiece(crate, "Hurdle" + std::to_string(i + 1), root);
        hurdle->SetTag("Hurdle");
    }
    BuildMovingProps(level, root);
    BuildLevelLook(level.look, level.pieces, root,
                   platform::RenderSettings::quality().sceneryDensity);
    return root;
}

// Reads the played level's file again when it changes on disk; the loader's error, when the
// new file does not load, shows under the HUD's top line. Made last, so it changes nothing of
// the order the other behaviours run in.
void MakeLevelFileWatch(Build& b) {
    if (!b.played || b.played->path.empty() || !b.made.level)
        return;
    auto* watch = Object("LevelFileWatch")->AddComponent<LevelFileWatch>();
    watch->path = b.played->path;
    watch->level = b.made.level;
    watch->content = &b.content;
    watch->controller = b.made.controller;
    watch->hud = b.made.dashboard;
    watch->autopilot = b.made.autopilot;
    std::tie(watch->routeScale, watch->routeCapKmh) = RouteSpeeds(b);
    watch->notice =
        Label("LevelFileError", b.canvas, "", {0.5f, 1.0f}, {0.0f, -160.0f}, {1000.0f, 60.0f});
    watch->notice->fontSize = 18;
    watch->notice->color = glm::vec4(1.0f, 0.45f, 0.35f, 1.0f);
    watch->notice->gameObject().SetActive(false);
}

// The steps in the order the scene has always been made in: tests and scripts find objects by
// path, and the order of creation is the order behaviours wake and run in, which replays rely on.
GamePlaySceneObjects BuildGamePlayScene(GameContent& content, GameObject* levelGeometry) {
    Build b(content, GameManager::Instance());
    MakeMusic(b);
    MakeVehicleCamera(b);
    MakeCanvas(b);
    MakeController(b);
    FillCatalogue(b, levelGeometry);
    SetControllerValues(b);
    MakeHudTexts(b);
    MakeDialogs(b);
    MakeDrivingHud(b);
    SetDirectorContent(b);
    MakeCountDown(b);
    MakeCars(b);
    MakeGhost(b);
    MakeChaseCamera(b);
    MakeLevelBehaviours(b);
    MakeCutScenes(b);
    MakeFinale(b);
    SetAutopilot(b);
    MakeDrivingFeel(b);
    MakeCarEffects(b);
    MakeLevelFileWatch(b);
    return b.made;
}

}  // namespace game
