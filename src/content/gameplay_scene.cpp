#include "content/gameplay_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "content/game_content.h"
#include "content/level_behaviours.h"
#include "content/rate_us_builder.h"
#include "content/world_pieces.h"
#include "gameplay/angle_adjust.h"
#include "gameplay/autopilot.h"
#include "gameplay/camera_follow.h"
#include "gameplay/car_collision.h"
#include "gameplay/count_down.h"
#include "gameplay/count_down_pop.h"
#include "gameplay/end_scene.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/ghost_run.h"
#include "gameplay/scroll_texture.h"
#include "level/kvt_game_controller.h"
#include "level/level_tracks.h"
#include "platform/audio/audio_source.h"
#include "platform/core/animator.h"
#include "platform/core/checked.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/vehicle_camera.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "session/game_manager.h"

namespace game {

namespace {

using platform::GameObject;

// Surfaces the contact rules count landings on.
constexpr int kGroundLayer = 11;
// Length of the contact rules' downward ground probe from the car's origin, metres.
constexpr float kProbeMetres = 1.5f;

GameObject* Make(std::string name, GameObject* parent = nullptr, std::string tag = "") {
    return pieces::Object(std::move(name), parent, std::move(tag));
}

void Place(GameObject* o, const Placement& at) {
    o->transform().SetPosition(at.position);
    o->transform().SetRotation(platform::Transform::FromEuler(at.rotation));
}

using pieces::Look;

// A wedge centred on its bounding box, rising along +z from the bottom to the top face.
std::vector<glm::vec3> WedgePoints(glm::vec3 size, float fromZ, float toZ, float lowY,
                                   float highY) {
    const float w = size.x * 0.5f;
    return {{-w, lowY, fromZ}, {w, lowY, fromZ}, {-w, lowY, toZ},
            {w, lowY, toZ},    {-w, highY, toZ}, {w, highY, toZ}};
}

std::vector<glm::vec3> CylinderPoints(glm::vec3 size) {
    std::vector<glm::vec3> points;
    constexpr int kSides = 16;
    for (int i = 0; i < kSides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSides;
        const float x = std::cos(a) * size.x * 0.5f;
        const float z = std::sin(a) * size.z * 0.5f;
        points.push_back({x, -size.y * 0.5f, z});
        points.push_back({x, size.y * 0.5f, z});
    }
    return points;
}

GameObject* TriggerBox(std::string name, const Volume& volume, std::string tag,
                       GameObject* parent) {
    GameObject* o = Make(std::move(name), parent, std::move(tag));
    Place(o, volume.placement);
    auto* box = o->AddComponent<platform::BoxCollider>();
    box->size = volume.size;
    box->isTrigger = true;
    return o;
}

platform::RectTransform* Rect(GameObject* o, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto* rect = o->AddComponent<platform::RectTransform>();
    rect->anchorMin = anchor;
    rect->anchorMax = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

platform::Text* Label(std::string name, GameObject* parent, std::string text, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size = {300.0f, 40.0f}) {
    GameObject* o = Make(std::move(name), parent);
    Rect(o, anchor, position, size);
    auto* label = o->AddComponent<platform::Text>();
    label->text = std::move(text);
    return label;
}

GameObject* ButtonObject(std::string name, GameObject* parent, std::string caption,
                         glm::vec2 anchor, glm::vec2 position, std::function<void()> onTap) {
    GameObject* o = Make(std::move(name), parent);
    Rect(o, anchor, position, {180.0f, 60.0f});
    o->AddComponent<platform::Image>();
    auto* button = o->AddComponent<platform::Button>();
    if (onTap)
        button->AddListener(std::move(onTap));
    Label("Label", o, std::move(caption), {0.5f, 0.5f}, {0.0f, 0.0f}, {180.0f, 60.0f});
    return o;
}

GameObject* Panel(std::string name, GameObject* parent, bool shown) {
    GameObject* o = Make(std::move(name), parent);
    Rect(o, {0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 500.0f});
    // The level stays in view behind a dialog, but the HUD's texts must not read through it.
    o->AddComponent<platform::Image>()->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.85f);
    o->SetActive(shown);
    return o;
}

bool IsSpecial(int number) {
    const TrackInfo& special = TrackTable(Track::Special);
    return number > special.offset && number < TrackTable(Track::Free).offset;
}

GameObject* MakeCar(const CarRecord& spec, int index, const LevelFile* level,
                    GameContent& content) {
    GameObject* car = Make("Car" + std::to_string(index), nullptr, "Player");
    if (level)
        Place(car, level->start);
    auto* shell = car->AddComponent<platform::BoxCollider>();
    shell->size = spec.bodySize;
    pieces::CarLooks(car, spec, false);
    auto* body = car->AddComponent<platform::RigidBody>();
    body->mass = spec.mass;
    car->AddComponent<platform::AudioSource>();
    auto* vehicle = car->AddComponent<platform::VehicleController>();
    // Cars wait for the countdown before they answer to the player.
    vehicle->canControl = false;
    vehicle->tuning = spec.tuning;
    GameObject* engine = Make("Engine", car);
    vehicle->engineSound = engine->AddComponent<platform::AudioSource>();
    vehicle->engineSound->clip = content.Clip("engine_loop", 2.0f);
    vehicle->engineSound->loop = true;
    static const char* kWheelNames[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (std::size_t i = 0; i < 4; ++i) {
        GameObject* wheel = Make(kWheelNames[i], car);
        wheel->transform().SetLocalPosition(spec.wheelPositions[i]);
        auto* collider = wheel->AddComponent<platform::WheelCollider>();
        collider->radius = spec.wheelRadius;
        collider->suspensionDistance = spec.suspensionDistance;
        vehicle->wheels[i] = collider;
        GameObject* tyre = Make("Tyre", wheel);
        tyre->transform().SetLocalPosition({0.0f, -spec.suspensionDistance, 0.0f});
        pieces::Tyre(tyre, spec.wheelRadius);
    }
    GameObject* flame = Make("BlueJetFlame2", car);
    flame->transform().SetLocalPosition({0.0f, 0.0f, -spec.bodySize.z * 0.5f});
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
    car->SetActive(false);
    return car;
}

}  // namespace

GameObject* MakePiece(const Piece& piece, std::string name, GameObject* parent) {
    GameObject* o = Make(std::move(name), parent);
    Place(o, piece.placement);
    const glm::vec3 s = piece.size;
    switch (piece.type) {
        case PieceType::Box:
            o->AddComponent<platform::BoxCollider>()->size = s;
            Look(o, platform::MeshShape::Box, s, piece.colour);
            break;
        case PieceType::Ramp:
            o->AddComponent<platform::MeshCollider>()->points =
                WedgePoints(s, -s.z * 0.5f, s.z * 0.5f, -s.y * 0.5f, s.y * 0.5f);
            Look(o, platform::MeshShape::Ramp, s, piece.colour);
            break;
        case PieceType::Cylinder:
            o->AddComponent<platform::MeshCollider>()->points = CylinderPoints(s);
            Look(o, platform::MeshShape::Cylinder, s, piece.colour);
            break;
        case PieceType::Sphere:
            o->AddComponent<platform::SphereCollider>()->radius = std::max({s.x, s.y, s.z}) * 0.5f;
            Look(o, platform::MeshShape::Sphere, s, piece.colour);
            break;
        case PieceType::MegaRamp: {
            // A descent from the full height at the back (-z) to the ground over four fifths of
            // the length, then a kicker lip a tenth of the height tall at the front (+z).
            GameObject* slope = Make("Descent", o);
            const glm::vec3 slopeSize{s.x, s.y, s.z * 0.8f};
            slope->transform().SetLocalPosition({0.0f, 0.0f, -s.z * 0.1f});
            slope->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
            slope->AddComponent<platform::MeshCollider>()->points = WedgePoints(
                slopeSize, -slopeSize.z * 0.5f, slopeSize.z * 0.5f, -s.y * 0.5f, s.y * 0.5f);
            Look(slope, platform::MeshShape::Ramp, slopeSize, piece.colour);
            GameObject* lip = Make("Kicker", o);
            const glm::vec3 lipSize{s.x, s.y * 0.1f, s.z * 0.2f};
            lip->transform().SetLocalPosition({0.0f, -s.y * 0.5f + lipSize.y * 0.5f, s.z * 0.4f});
            lip->AddComponent<platform::MeshCollider>()->points = WedgePoints(
                lipSize, -lipSize.z * 0.5f, lipSize.z * 0.5f, -lipSize.y * 0.5f, lipSize.y * 0.5f);
            Look(lip, platform::MeshShape::Ramp, lipSize, piece.colour);
            if (piece.ground) {
                slope->SetLayer(kGroundLayer);
                lip->SetLayer(kGroundLayer);
            }
            break;
        }
    }
    if (piece.mass > 0.0f)
        o->AddComponent<platform::RigidBody>()->mass = piece.mass;
    if (piece.ground)
        o->SetLayer(kGroundLayer);
    return o;
}

GameObject* BuildLevelGeometry(const LevelFile& level, GameContent& content) {
    GameObject* root = Make("Level" + std::to_string(level.number));
    for (std::size_t i = 0; i < level.pieces.size(); ++i)
        MakePiece(level.pieces[i], "Piece" + std::to_string(i), root);
    for (std::size_t i = 0; i < level.landingZones.size(); ++i) {
        Piece zone;
        zone.placement = level.landingZones[i].placement;
        zone.size = level.landingZones[i].size;
        zone.colour = glm::vec4(0.95f, 0.55f, 0.15f, 1.0f);
        MakePiece(zone, "LandingZone" + std::to_string(i), root);
    }
    for (std::size_t i = 0; i < level.checkpoints.size(); ++i) {
        // The first child marks the respawn placement; the gate is the tagged volume.
        const Checkpoint& c = level.checkpoints[i];
        GameObject* checkpoint = Make("CheckPoint" + std::to_string(i + 1), root);
        Place(Make("Respawn", checkpoint), c.respawn);
        GameObject* gate = TriggerBox("Gate", c.volume, "CheckPoint", checkpoint);
        Look(gate, platform::MeshShape::Box, c.volume.size, glm::vec4(0.2f, 0.9f, 0.3f, 0.35f));
    }
    for (std::size_t i = 0; i < level.failVolumes.size(); ++i) {
        const FailVolume& f = level.failVolumes[i];
        GameObject* o = TriggerBox((f.water ? "Water" : "Void") + std::to_string(i + 1), f.volume,
                                   "GameFail", root);
        if (f.water) {
            Look(o, platform::MeshShape::Box, f.volume.size, glm::vec4(0.1f, 0.35f, 0.8f, 0.8f));
            o->AddComponent<ScrollTexture>();  // the water flows
        }
    }
    for (std::size_t i = 0; i < level.coins.size(); ++i) {
        pieces::Coin("Coin" + std::to_string(i + 1), root, level.coins[i],
                     glm::vec4(1.0f, 0.85f, 0.1f, 1.0f));
    }
    for (std::size_t i = 0; i < level.nitros.size(); ++i) {
        Volume v{{level.nitros[i], glm::vec3(0.0f)}, glm::vec3(2.0f, 2.0f, 2.0f)};
        GameObject* pickup = TriggerBox("Nitro" + std::to_string(i + 1), v, "Nitro", root);
        Look(pickup, platform::MeshShape::Cylinder, {0.8f, 1.4f, 0.8f},
             glm::vec4(0.2f, 0.6f, 1.0f, 1.0f));
        pickup->AddComponent<platform::AudioSource>()->clip = content.Clip("nitro_pickup");
    }
    for (std::size_t i = 0; i < level.hurdles.size(); ++i) {
        GameObject* hurdle = MakePiece(level.hurdles[i], "Hurdle" + std::to_string(i + 1), root);
        hurdle->SetTag("Hurdle");
    }
    BuildMovingProps(level, root);
    return root;
}

GamePlaySceneObjects BuildGamePlayScene(GameContent& content, GameObject* levelGeometry) {
    GameManager& session = GameManager::Instance();
    const int number = session.CurrentLevel;
    const LevelFile* played = content.Level(number);
    GamePlaySceneObjects made;

    GameObject* sfx = Make("SFXController");
    GameObject* music = Make("Music", sfx);
    auto* musicSource = music->AddComponent<platform::AudioSource>();
    musicSource->loop = true;
    musicSource->playOnAwake = true;
    const bool special = IsSpecial(number);
    musicSource->clip =
        content.Clip(played && !special ? played->ambient : std::string("music_special"), 60.0f);

    // The vehicle camera; its actual camera is the first child of its first child.
    GameObject* cameraRig = Make("RCCCamera");
    auto* chase = cameraRig->AddComponent<platform::VehicleCamera>();
    chase->distance = 7.0f;
    chase->height = 2.5f;
    GameObject* pivot = Make("Pivot", cameraRig);
    // Its lens starts off (the director's cutSceneEnd binding is what turns it on): the player
    // looks through the intro's cameras, then the chase camera, then the finale's, and the
    // renderer takes the first camera that is on.
    Make("Camera", pivot)->AddComponent<platform::Camera>()->enabled = false;

    // The HUD and the dialogs.
    GameObject* canvas = Make("Canvas");
    // The whole canvas, so that the corner controls stay in the corners on any screen shape.
    Rect(canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f})->anchorMax = {1.0f, 1.0f};
    GameObject* hud = Make("HUD", canvas);

    made.controllerObject = Make("GameController", nullptr, "GameController");
    GameObject* holder = made.controllerObject;
    auto* controller = holder->AddComponent<KVT_GameController>();
    auto* director = holder->AddComponent<GamePlayManager>();
    auto* countDown = holder->AddComponent<CountDown>();
    holder->AddComponent<platform::AudioSource>();
    auto* autopilot = holder->AddComponent<Autopilot>();
    made.controller = controller;
    made.director = director;
    made.autopilot = autopilot;

    // The catalogue: every level keeps its entry (clock, rewards, objectives); only the played
    // one is built, the others get an empty root for the controller to drop.
    int highest = 1;
    for (const auto& [n, level] : content.levels)
        highest = std::max(highest, n);
    controller->Levels.resize(static_cast<std::size_t>(std::max(highest, number)));
    controller->PlayableLevels = highest;
    for (const auto& [n, level] : content.levels) {
        Level_Data& data = controller->Levels[static_cast<std::size_t>(n - 1)];
        data.isTimeBased = level.isTimeBased;
        data.Minutes = level.Minutes;
        data.Seconds = level.Seconds;
        data.GiveReward = level.GiveReward;
        data.RewardLevels = level.RewardLevels;
        data.RewardAmount = level.RewardAmount;
        if (n != number) {
            data.LevelObject = Make("Level" + std::to_string(n));
            if (level.tutorial)
                data.Objectives.push_back({nullptr, level.tutorial->instruction});
            for (const Objective& objective : level.objectives)
                data.Objectives.push_back({nullptr, objective.instruction});
            continue;
        }
        // Time mode runs the clock on every level it plays.
        data.isTimeBased = level.isTimeBased || session.TimeTrialMode;
        data.LevelObject = levelGeometry ? levelGeometry : BuildLevelGeometry(level, content);
        made.level = data.LevelObject;
        for (std::size_t i = 0; i < level.items.size(); ++i) {
            GameObject* item =
                MakePiece(level.items[i].piece, "Item" + std::to_string(i + 1), data.LevelObject);
            GameObject* spawn = Make("ItemSpawn" + std::to_string(i + 1), data.LevelObject);
            Place(spawn, level.items[i].spawnPoint);
            data.Items.push_back({item, &spawn->transform()});
        }
        // A tutorial is the first objective; it has no finish of its own.
        if (level.tutorial)
            data.Objectives.push_back({nullptr, level.tutorial->instruction});
        for (std::size_t i = 0; i < level.objectives.size(); ++i) {
            GameObject* finish =
                TriggerBox("Finish" + std::to_string(i + 1), level.objectives[i].finish,
                           "FinishPoint", data.LevelObject);
            Look(finish, platform::MeshShape::Box, level.objectives[i].finish.size,
                 glm::vec4(1.0f, 1.0f, 1.0f, 0.4f));
            data.Objectives.push_back({finish, level.objectives[i].instruction});
        }
    }
    controller->ReasonBased = true;
    controller->States = {{content.Picture("reason_lost"), "Out of time or out of revives"}};
    controller->GameWinDelay = 1.0f;
    controller->GameLooseDelay = 1.0f;
    controller->SequenceID = 0;
    controller->PreviousScene = Scenes::LevelSelection;
    controller->NextScene = Scenes::GamePlay;
    controller->GamePlayBG = musicSource;
    controller->SFX_Elements.BGMusicLoops = {music};
    controller->SFX_Elements.LevelCompleteSFX = content.Clip("level_complete", 2.5f);
    controller->SFX_Elements.LevelFailedSFX = content.Clip("level_failed", 2.5f);

    Game_Dialogues& ui = controller->Game_Elements;
    ui.Timer = Make("Timer", hud);
    Rect(ui.Timer, {0.5f, 1.0f}, {0.0f, -40.0f}, {160.0f, 50.0f});
    ui.Timer_txt = Label("Time", ui.Timer, "00:00", {0.5f, 0.5f}, {0.0f, 0.0f});
    // Wide enough for a long instruction on one line, narrow enough to pass between the
    // corner buttons of a 4:3 screen.
    ui.InstructionText =
        Label("InstructionText", hud, "", {0.5f, 1.0f}, {0.0f, -100.0f}, {560.0f, 40.0f});
    GameObject* warning = Make("ClockWarning", hud);
    // Below the tutorial's message panel, which may be up when the clock runs low.
    Label("Text", warning, "Hurry up!", {0.5f, 1.0f}, {0.0f, -250.0f});
    warning->SetActive(false);
    controller->SFX_Elements.CountDown = warning;

    GameObject* dialogs = Make("Dialogs", canvas);
    // The revive dialog: a body with the message, then the two controls that need a video.
    ui.ReviveLevel = Panel("ReviveLevel", dialogs, false);
    GameObject* reviveBody = Make("Body", ui.ReviveLevel);
    Label("Message", reviveBody, "Watch a video to drive on?", {0.5f, 0.5f}, {0.0f, 80.0f});
    ButtonObject("Watch", reviveBody, "Watch", {0.5f, 0.5f}, {-110.0f, -60.0f},
                 [director] { director->Yes(); });
    ButtonObject("Cancel", reviveBody, "No thanks", {0.5f, 0.5f}, {110.0f, -60.0f}, [controller] {
        controller->Game_Elements.ReviveLevel->SetActive(false);
        controller->Game_Elements.LevelFailed->SetActive(true);
        controller->FailEvent();
    });

    ui.LevelComplete = Panel("LevelComplete", dialogs, false);
    Label("Title", ui.LevelComplete, "Level complete!", {0.5f, 1.0f}, {0.0f, -50.0f});
    // Each amount to the right of what it is for; the time bonus row goes with its caption.
    const glm::vec2 caption{220.0f, 40.0f}, amount{200.0f, 40.0f};
    Label("RewardCaption", ui.LevelComplete, "Reward", {0.5f, 0.5f}, {-110.0f, 120.0f}, caption);
    controller->rewardtxt =
        Label("Reward", ui.LevelComplete, "0", {0.5f, 0.5f}, {110.0f, 120.0f}, amount);
    GameObject* bonusRow = Make("TimeBonus", ui.LevelComplete);
    Label("Caption", bonusRow, "Time bonus", {0.5f, 0.5f}, {-110.0f, 70.0f}, caption);
    controller->timeReward = Label("Bonus", bonusRow, "0", {0.5f, 0.5f}, {110.0f, 70.0f}, amount);
    Label("TotalCaption", ui.LevelComplete, "Total", {0.5f, 0.5f}, {-110.0f, 20.0f}, caption);
    controller->totalReward =
        Label("Total", ui.LevelComplete, "0", {0.5f, 0.5f}, {110.0f, 20.0f}, amount);
    controller->bestTime = Make("BestTime", ui.LevelComplete);
    Label("Text", controller->bestTime, "Best time!", {0.5f, 0.5f}, {0.0f, 70.0f});
    controller->bestTime->SetActive(false);
    GameObject* next = ButtonObject("Next", ui.LevelComplete, "Next", {0.5f, 0.5f},
                                    {200.0f, -150.0f}, [controller] { controller->NextLevel(); });
    // The last shipped level of a track has no next level to load (the end of a number range
    // leads back to the level selection instead).
    next->SetActive(EndsNumberRange(number) || content.Level(number + 1) != nullptr);
    ButtonObject("Retry", ui.LevelComplete, "Retry", {0.5f, 0.5f}, {0.0f, -150.0f},
                 [controller] { controller->RetryLevel(); });
    ButtonObject("Menu", ui.LevelComplete, "Menu", {0.5f, 0.5f}, {-200.0f, -150.0f},
                 [controller] { controller->MainMenu(); });

    ui.FinalComplete = Panel("FinalComplete", dialogs, false);
    Label("Text", ui.FinalComplete, "Every level done!", {0.5f, 0.5f}, {0.0f, 100.0f});
    ButtonObject("Retry", ui.FinalComplete, "Retry", {0.5f, 0.5f}, {100.0f, -150.0f},
                 [controller] { controller->RetryLevel(); });
    ButtonObject("Menu", ui.FinalComplete, "Menu", {0.5f, 0.5f}, {-100.0f, -150.0f},
                 [controller] { controller->MainMenu(); });

    ui.LevelFailed = Panel("LevelFailed", dialogs, false);
    Label("Text", ui.LevelFailed, "Level failed", {0.5f, 0.5f}, {0.0f, 100.0f});
    ButtonObject("Retry", ui.LevelFailed, "Retry", {0.5f, 0.5f}, {100.0f, -150.0f},
                 [controller] { controller->RetryLevel(); });
    ButtonObject("Menu", ui.LevelFailed, "Menu", {0.5f, 0.5f}, {-100.0f, -150.0f},
                 [controller] { controller->MainMenu(); });

    ui.ReasonObject = Make("Reason", dialogs);
    Rect(ui.ReasonObject, {0.5f, 0.5f}, {0.0f, 200.0f}, {600.0f, 80.0f});
    GameObject* icon = Make("Icon", ui.ReasonObject);
    Rect(icon, {0.0f, 0.5f}, {40.0f, 0.0f}, {64.0f, 64.0f});
    ui.GameOverLogo = icon->AddComponent<platform::Image>();
    ui.GameOverText = Label("Text", ui.ReasonObject, "", {0.5f, 0.5f}, {40.0f, 0.0f});
    ui.ReasonObject->SetActive(false);

    ui.PauseMenu = Panel("PauseMenu", dialogs, false);
    Label("Title", ui.PauseMenu, "Paused", {0.5f, 1.0f}, {0.0f, -35.0f});
    ButtonObject("Resume", ui.PauseMenu, "Resume", {0.5f, 0.5f}, {0.0f, 80.0f}, [controller] {
        controller->Game_Elements.PauseMenu->SetActive(false);
        controller->ResumeGame();
    });
    ButtonObject("Retry", ui.PauseMenu, "Retry", {0.5f, 0.5f}, {0.0f, 0.0f},
                 [controller] { controller->RetryLevel(); });
    ButtonObject("Menu", ui.PauseMenu, "Menu", {0.5f, 0.5f}, {0.0f, -80.0f},
                 [controller] { controller->MainMenu(); });
    ui.GameExit = Panel("GameExit", dialogs, false);
    ui.HelpScreen = Panel("HelpScreen", dialogs, false);
    // A loading screen hides the level and its controls while the next scene loads.
    ui.LoadingScreen = Panel("LoadingScreen", canvas, false);
    {
        auto* cover = ui.LoadingScreen->GetComponent<platform::RectTransform>();
        cover->anchorMin = {0.0f, 0.0f};
        cover->anchorMax = {1.0f, 1.0f};
        cover->sizeDelta = {0.0f, 0.0f};
    }
    ui.LoadingScreen->GetComponent<platform::Image>()->color = {0.06f, 0.07f, 0.09f, 1.0f};
    Label("Text", ui.LoadingScreen, "Loading...", {0.5f, 0.5f}, {0.0f, 0.0f});
    controller->rateUSPanel = BuildRateUsDialog(dialogs, content);

    // The driving HUD.
    GameObject* pause =
        ButtonObject("PauseButton", hud, "||", {1.0f, 1.0f}, {-60.0f, -40.0f}, [controller] {
            controller->Game_Elements.PauseMenu->SetActive(true);
            controller->PauseGame();
        });
    // Small: it only holds the pause sign, and the corner is the chase camera's view.
    pause->GetComponent<platform::RectTransform>()->sizeDelta = {80.0f, 60.0f};
    pause->transform()
        .GetChild(0)
        ->gameObject()
        .GetComponent<platform::RectTransform>()
        ->sizeDelta = {80.0f, 60.0f};
    director->reviveBtn = ButtonObject("ReviveButton", hud, "", {0.0f, 1.0f}, {110.0f, -40.0f},
                                       [director] { director->ReviveChance(); });
    director->reviveText =
        director->reviveBtn->transform().GetChild(0)->gameObject().GetComponent<platform::Text>();
    director->reviveText->text = "Revive 0/6";
    director->radioBtn = ButtonObject("RadioButton", hud, "Radio", {0.0f, 1.0f}, {110.0f, -110.0f},
                                      [director] { director->RadioSound(); });
    ButtonObject("ControlSwitch", hud, "Controls", {0.0f, 1.0f}, {110.0f, -180.0f},
                 [director] { director->ControlSwitch(); });
    GameObject* nitroGroup = Make("NitroBarGroup", hud);
    Rect(nitroGroup, {1.0f, 0.0f}, {-200.0f, 200.0f}, {200.0f, 30.0f});
    // A dark track behind the bar shows how much is still to fill.
    nitroGroup->AddComponent<platform::Image>()->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.5f);
    GameObject* bar = Make("NitroBar", nitroGroup);
    Rect(bar, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 30.0f});
    director->nitroBar = bar->AddComponent<platform::Image>();
    director->nitroBar->color = glm::vec4(0.25f, 0.75f, 1.0f, 1.0f);
    director->nitroBar->SetFillAmount(0.0f);
    nitroGroup->SetActive(false);
    GameObject* nitroButton = ButtonObject("NitroButton", hud, "NOS", {1.0f, 0.0f},
                                           {-200.0f, 140.0f}, [director] { director->NOS(); });
    nitroButton->GetComponent<platform::Button>()->interactable = false;
    nitroButton->SetActive(false);
    director->nitroBtn = {nitroButton};
    director->fillNitro = true;
    director->useNitro = false;
    director->fillVal = 0.08f;
    director->fillValMegaRamp = 0.2f;
    director->downVal = 0.5f;
    director->force = 6.0f;
    director->rccCanvas = Make("DrivingControls", hud);
    // Steering under the left thumb, pedals under the right, as on a phone held sideways.
    struct Pedal {
        const char* name;
        glm::vec2 anchor;
        glm::vec2 position;
    };
    for (const Pedal& p : {Pedal{"Left", {0.0f, 0.0f}, {110.0f, 60.0f}},
                           Pedal{"Right", {0.0f, 0.0f}, {310.0f, 60.0f}},
                           Pedal{"Brake", {1.0f, 0.0f}, {-310.0f, 60.0f}},
                           Pedal{"Gas", {1.0f, 0.0f}, {-110.0f, 60.0f}}})
        ButtonObject(p.name, director->rccCanvas, p.name, p.anchor, p.position, nullptr);
    director->rccCanvas->SetActive(false);
    director->light = Make("Light");
    director->light->SetActive(false);
    director->startScene = Make("StartScene");
    director->startScene->SetActive(false);

    director->NA = "No video available right now";
    director->rccCam = cameraRig;
    director->CPSound = content.Clip("checkpoint");
    director->coinSound = content.Clip("coin", 0.3f);
    for (int i = 0; i < 6; ++i)
        director->skyBoxes.push_back(content.Sky(i));
    // Whichever ambient slot the director picks for a special level, it plays this level's
    // own track.
    const platform::AudioClip* ambient =
        content.Clip(played ? played->ambient : std::string("ambient_wind"), 60.0f);
    director->envSounds = {ambient, ambient, ambient, ambient};
    for (int i = 0; i < 5; ++i)
        director->radioSounds.push_back(content.Clip("radio_" + std::to_string(i + 1), 120.0f));
    director->radioSource = Make("Radio", sfx)->AddComponent<platform::AudioSource>();
    director->NosSound = Make("NosSound", sfx);
    director->NosSound->AddComponent<platform::AudioSource>()->clip = content.Clip("nitro_burn");
    director->screenParticle = Make("ScreenParticle", hud);
    director->screenParticle->AddComponent<platform::ParticleSystem>();

    for (int i = 0; i < 4; ++i) {
        static const char* kCount[] = {"3", "2", "1", "GO!"};
        GameObject* display = Make("Count" + std::string(kCount[i]), hud);
        Rect(display, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f});
        display->AddComponent<platform::Animator>()->enabled = false;
        auto* label = display->AddComponent<platform::Text>();
        label->text = kCount[i];
        // Big enough to read at a glance while the eyes are on the road.
        label->fontSize = 150;
        label->color = glm::vec4(1.0f, 0.85f, 0.2f, 1.0f);
        label->enabled = false;
        display->AddComponent<CountDownPop>();
        countDown->countDown.push_back(display);
        countDown->sound.push_back(content.Clip(i < 3 ? "count_beep" : "count_go", 0.5f));
    }

    // One car per catalogue car.
    for (std::size_t i = 0; i < content.cars.size(); ++i)
        made.cars.push_back(MakeCar(content.cars[i], static_cast<int>(i), played, content));
    director->cars = made.cars;

    // Time mode's ghost: a see-through body of the chosen car that drives the level's best run
    // beside the player. Visual only: it has no collider, so nothing can hit it.
    GameObject* ghostCar = Make("GhostCar");
    if (const CarRecord* spec = platform::CheckedAt(content.cars, session.CurrentPlayer, "cars")) {
        glm::vec4 colour = spec->colour;
        colour.a = 0.35f;
        Look(ghostCar, platform::MeshShape::Box, spec->bodySize, colour);
    }
    holder->AddComponent<GhostRun>()->ghostCar = ghostCar;

    // The chase camera the player looks through while driving. It lives under the object the
    // director shows when play starts, so the intro cut scenes keep their own cameras, and the
    // finale puts it away with the HUD for its own camera. The vehicle camera keeps following
    // the car for the parts of the game that ask it.
    GameObject* chaseCamera = Make("ChaseCamera", director->startScene);
    chaseCamera->AddComponent<platform::Camera>();
    auto* follow = chaseCamera->AddComponent<CameraFollow>();
    follow->distance = 7.0f;
    follow->height = 2.5f;
    if (GameObject* const* car = platform::CheckedAt(made.cars, session.CurrentPlayer, "cars")) {
        follow->target = &(*car)->transform();
        if (played) {
            // Starts where it would settle behind the car at its start, not swooping in.
            const glm::quat facing = platform::Transform::FromEuler(played->start.rotation);
            chaseCamera->transform().SetPosition(
                played->start.position +
                facing * glm::vec3(0.0f, follow->height, -follow->distance));
            chaseCamera->transform().LookAt(played->start.position);
        }
    }
    made.chaseCamera = chaseCamera;

    if (played) {
        BuildMagnetCoins(*played, director->startScene);
        BuildTutorial(*played, made.level, hud, director);
    }
    if (number == TrackTable(Track::Free).offset)
        BuildCountUpClock(hud);

    // Intro cut scenes; the fourth has no car in it.
    if (played) {
        for (std::size_t i = 0; i < played->cutScenes.size(); ++i) {
            const CutSceneShot& shot = played->cutScenes[i];
            GameObject* cut = Make("CutScene" + std::to_string(i + 1));
            GameObject* lens = Make("Camera", cut);
            lens->transform().SetPosition(shot.camera);
            lens->transform().LookAt(shot.lookAt);
            lens->AddComponent<platform::Camera>();
            if (i != 3) {
                GameObject* carParent = Make("Car_Parent", cut);
                Place(Make("Seat", carParent), shot.car);
            }
            cut->SetActive(false);
            director->CutScenes.push_back(cut);
            director->sceneTime.push_back(shot.seconds);
        }
    }

    // The finale, shown by the contact rules after the finish.
    GameObject* finale = Make("EndScene");
    auto* dance = finale->AddComponent<EndScene>();
    dance->GP = director;
    dance->rccCam = cameraRig;
    GameObject* spot = Make("DanceSpot", finale);
    glm::vec3 finishAt = played && !played->objectives.empty()
                             ? played->objectives.back().finish.placement.position
                             : glm::vec3(0.0f);
    spot->transform().SetPosition(finishAt + glm::vec3(0.0f, 0.5f, 6.0f));
    dance->spawnPoint = &spot->transform();
    GameObject* driver = Make("Driver", finale);
    driver->transform().SetPosition(finishAt + glm::vec3(2.5f, 0.0f, 6.0f));
    driver->AddComponent<platform::Animator>();
    dance->driver = driver;
    GameObject* finaleLens = Make("FinaleCamera", finale);
    finaleLens->transform().SetPosition(finishAt + glm::vec3(6.0f, 3.0f, 14.0f));
    finaleLens->transform().LookAt(finishAt + glm::vec3(0.0f, 0.5f, 6.0f));
    finaleLens->AddComponent<platform::Camera>();
    dance->GameUI = {hud, chaseCamera};
    finale->SetActive(false);
    made.finale = finale;
    for (GameObject* car : made.cars) {
        auto* rules = car->GetComponent<CarCollision>();
        rules->GP = director;
        rules->endPoint = finale;
    }
    GameObject* particles = Make("Particles");
    particles->transform().SetPosition(finishAt);
    particles->AddComponent<platform::ParticleSystem>();

    autopilot->GP = director;
    if (played) {
        for (const RoutePoint& point : played->route)
            autopilot->route.push_back({point.position, point.speedKmh, point.nitro});
    }
    autopilot->SetEnabled(content.autopilot);
    return made;
}

}  // namespace game
