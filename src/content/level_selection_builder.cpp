#include "content/level_selection_builder.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/game_content.h"
#include "content/race_best_builder.h"
#include "content/selection_widgets.h"
#include "content/widget_builder.h"
#include "level/level_file.h"
#include "menus/back_key.h"
#include "menus/kvt_level_selection.h"
#include "platform/audio/audio_source.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/game_config.h"

namespace game {

namespace {

using platform::GameObject;

constexpr Track kGridTracks[] = {Track::Career, Track::Special, Track::MegaRamp, Track::Time};
// The level grids sit in a panel of this size in the middle of the screen, below the Back
// button. Five buttons a row at full size; the screen does not scroll, so a longer track gets
// more buttons a row and then smaller ones until all of it fits.
constexpr glm::vec2 kGridPanel{1000.0f, 500.0f};
constexpr int kButtonsPerRow = 5;
constexpr int kMostButtonsPerRow = 10;
constexpr float kButtonPitch = 110.0f;
constexpr float kButtonSize = 90.0f;

struct GridShape {
    int columns = kButtonsPerRow;
    int rows = 1;
    float pitch = kButtonPitch;
};

GridShape ShapeOf(int buttons) {
    const int fullRows = static_cast<int>(kGridPanel.y / kButtonPitch);
    GridShape shape;
    shape.columns =
        std::clamp((buttons + fullRows - 1) / fullRows, kButtonsPerRow, kMostButtonsPerRow);
    shape.rows = std::max(1, (buttons + shape.columns - 1) / shape.columns);
    shape.pitch = std::min({kButtonPitch, kGridPanel.y / static_cast<float>(shape.rows),
                            kGridPanel.x / static_cast<float>(shape.columns)});
    return shape;
}

// The last global number of a track: one before the next track's numbers begin (a grid
// track's numbers start at its offset + 1, free driving's number is its offset itself).
int RangeEnd(const TrackInfo& track) {
    const TrackInfo* next = nullptr;
    for (const TrackInfo& other : kTracks) {
        if (other.offset > track.offset && (!next || other.offset < next->offset))
            next = &other;
    }
    if (!next)
        return track.offset + 1;
    return next->track == Track::Free ? next->offset - 1 : next->offset;
}

// The screen's controller with its authored values and its click sound.
KVT_LevelSelection* MakeScreen(const LevelSelectionContent& data, GameObject* canvas,
                               GameContent& content) {
    GameObject* controller = widgets::Object("LevelSelectionController", canvas);
    auto* screen = controller->AddComponent<KVT_LevelSelection>();
    screen->PreviousScene = data.flow.PreviousScene;
    screen->NextScene = data.flow.NextScene;
    screen->Locked = data.flow.Locked;
    screen->LoadingSequence = data.flow.LoadingSequence;
    screen->LoadingSequenceID = data.flow.LoadingSequenceID;
    screen->PlayableLevels = data.trackLengths[0];
    screen->PlayableLevelsSpecial = data.trackLengths[1];
    screen->PlayableLevelsMegaRamp = data.trackLengths[2];
    screen->PlayableLevelsTime = data.trackLengths[3];
    screen->missingLevels = data.missingLevels;
    screen->ButtonClick =
        widgets::Object("ButtonClick", controller)->AddComponent<platform::AudioSource>();
    screen->ButtonClick->clip = content.Clip("button_click", 0.2f);
    return screen;
}

// The mode panel: one button per track, in the order of the Track values.
void MakeModes(LevelSelectionSceneObjects& made) {
    KVT_LevelSelection* screen = made.screen;
    screen->modeSelection =
        MakePanel("Modes", screen->levelSelection, {0.5f, 0.5f}, {0.0f, 0.0f}, {940.0f, 200.0f});
    struct Mode {
        const char* name;
        const char* caption;
        void (KVT_LevelSelection::*command)();
    };
    const Mode modes[] = {{"Career", "Career", &KVT_LevelSelection::CareerMode},
                          {"Special", "Special", &KVT_LevelSelection::SpecialMode},
                          {"MegaRamp", "Mega Ramp", &KVT_LevelSelection::MegaRampMode},
                          {"Time", "Time Trial", &KVT_LevelSelection::TimeMode},
                          {"Free", "Free Drive", &KVT_LevelSelection::FreeMode}};
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        const Mode& m = modes[i];
        // One row that still fits a 4:3 screen (960 wide at this height).
        made.modes[i] =
            ButtonOf(m.name, screen->modeSelection, m.caption, {0.5f, 0.5f},
                     {(static_cast<float>(i) - 2.0f) * 190.0f, 0.0f},
                     [screen, command = m.command] { (screen->*command)(); }, {170.0f, 60.0f});
        platform::Transform* label = made.modes[i]->transform().Find("Label");
        screen->modeCaptions.emplace_back(
            label ? label->gameObject().GetComponent<platform::Text>() : nullptr, m.caption);
    }
}

// One track's grid: where the screen keeps its panel, list and buttons, and how many it has.
struct Grid {
    const char* name;
    GameObject** panel;
    platform::RectTransform** content;
    std::vector<platform::Button*>* buttons;
    int length;
    const std::vector<std::string>* names;
};

// The medal and best time along a level button's bottom edge, below the level's name, empty
// until the level is won; the screen writes it each time the track is entered.
void MakeRecordLabel(platform::Button* button, float size) {
    platform::Text* record =
        widgets::Label(KVT_LevelSelection::kRecordLabel, &button->gameObject(), "", {0.5f, 0.0f},
                       {0.0f, size * 0.13f}, {size, size * 0.22f});
    record->fontSize = 13;
}

// A hidden panel under `levels` with a list of the grid's buttons.
void MakeGrid(const Grid& g, GameObject* levels) {
    *g.panel = MakePanel(g.name, levels, {0.5f, 0.5f}, {0.0f, 0.0f}, kGridPanel);
    (*g.panel)->SetActive(false);
    // The list is centred in the panel and just big enough for its rows; the buttons are
    // placed from its top left corner, row by row.
    const GridShape shape = ShapeOf(g.length);
    GameObject* list = MakePanel("Content", *g.panel, {0.5f, 0.5f}, {0.0f, 0.0f},
                                 {static_cast<float>(shape.columns) * shape.pitch,
                                  static_cast<float>(shape.rows) * shape.pitch});
    *g.content = list->GetComponent<platform::RectTransform>();
    const float size = kButtonSize * shape.pitch / kButtonPitch;
    // Named 1..N in the track's own order; the screen orders them by these names and
    // attaches their click actions when the track is entered.
    for (int k = 1; k <= g.length; ++k) {
        const int i = k - 1;
        platform::Button* button =
            ButtonOf(std::to_string(k), list, std::to_string(k), {0.0f, 1.0f},
                     {(static_cast<float>(i % shape.columns) + 0.5f) * shape.pitch,
                      -(static_cast<float>(i / shape.columns) + 0.5f) * shape.pitch},
                     nullptr, {size, size});
        g.buttons->push_back(button);
        MakeRecordLabel(button, size);
        // The level's name under its number, so a player can tell the levels apart.
        const std::string* name =
            g.names ? platform::CheckedAt(*g.names, i, "levelNames") : nullptr;
        if (!name || name->empty())
            continue;
        if (platform::Transform* caption = button->transform().Find("Label")) {
            auto* rect = caption->gameObject().GetComponent<platform::RectTransform>();
            // The number takes the top, the name the middle, the record the bottom edge.
            rect->anchoredPosition = {0.0f, size * 0.26f};
            rect->sizeDelta = {size, size * 0.4f};
        }
        platform::Text* label = widgets::Label("Name", &button->gameObject(), *name, {0.5f, 0.0f},
                                               {0.0f, size * 0.4f}, {size - 6.0f, size * 0.3f});
        label->fontSize = 13;
    }
}

// The level lists, hidden until a mode is chosen: one grid per track of kGridTracks.
void MakeLevelGrids(KVT_LevelSelection* screen, const std::array<int, 4>& lengths,
                    const std::array<std::vector<std::string>, 4>& names) {
    screen->LevelSelection =
        MakePanel("Levels", screen->levelSelection, {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 500.0f});
    screen->LevelSelection->SetActive(false);
    const Grid grids[] = {
        {"CareerLevels", &screen->LevelsPanel, &screen->content, &screen->levelButtonsCareer,
         lengths[0], &names[0]},
        {"SpecialLevels", &screen->LevelsPanelSpecial, &screen->contentrace,
         &screen->levelButtonsSpecial, lengths[1], &names[1]},
        {"MegaRampLevels", &screen->LevelsPanelMegaRamp, &screen->contentmega,
         &screen->levelButtonsMegaRamp, lengths[2], &names[2]},
        {"TimeLevels", &screen->LevelsPaneltime, &screen->contenttime, &screen->levelButtonsTime,
         lengths[3], &names[3]},
    };
    for (const Grid& g : grids)
        MakeGrid(g, screen->LevelSelection);
}

// The sky panel, hidden until a level is chosen: one button per sky with its picture.
void MakeSkies(LevelSelectionSceneObjects& made, const std::vector<SkyChoice>& skies,
               GameObject* canvas, GameContent& content) {
    KVT_LevelSelection* screen = made.screen;
    screen->skySelection =
        MakePanel("Skies", canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 300.0f});
    screen->skySelection->SetActive(false);
    for (std::size_t i = 0; i < skies.size(); ++i) {
        const SkyChoice& sky = skies[i];
        const int index = static_cast<int>(i);
        platform::Button* button = ButtonOf(
            sky.name, screen->skySelection, sky.name, {0.5f, 0.5f},
            {(static_cast<float>(i) - static_cast<float>(skies.size() - 1) / 2.0f) * 160.0f, 0.0f},
            [screen, index] { screen->SelectySky(index); }, {140.0f, 140.0f});
        // The sky's picture at the top of its button, its name underneath.
        if (platform::Transform* caption = button->transform().Find("Label")) {
            auto* rect = caption->gameObject().GetComponent<platform::RectTransform>();
            rect->anchorMin = rect->anchorMax = {0.5f, 0.0f};
            rect->anchoredPosition = {0.0f, 20.0f};
            rect->sizeDelta = {140.0f, 30.0f};
        }
        MakeImage("Picture", &button->gameObject(), content.Picture(sky.picture), {0.5f, 0.5f},
                  {0.0f, 18.0f}, {120.0f, 90.0f});
        made.skies.push_back(button);
    }
    MakeRaceBestToggle(screen->skySelection);
}

// The notice of a mode that asks for more progress, hidden; returns its close button.
platform::Button* MakeNotice(KVT_LevelSelection* screen, GameObject* canvas, GameContent& content) {
    // Across the whole row of mode buttons, dark enough that the notice reads on its own.
    screen->popupPanel =
        MakeCover("Notice", canvas, {1000.0f, 400.0f}, glm::vec4(0.0f, 0.0f, 0.0f, 0.95f));
    // The first child shows the notice picture.
    MakeImage("Picture", screen->popupPanel, nullptr, {0.5f, 0.5f}, {0.0f, 30.0f},
              {128.0f, 128.0f});
    GameObject* notice = screen->popupPanel;
    platform::Button* close = ButtonOf("Close", notice, "OK", {0.5f, 0.0f}, {0.0f, 50.0f},
                                       [notice] { notice->SetActive(false); });
    notice->SetActive(false);
    // Entry 0 is not used by this screen.
    screen->popUp = {nullptr, content.Picture("notice_megaramp"), content.Picture("notice_time"),
                     content.Picture("notice_free")};
    return close;
}

// The loading screen: the bar fills over a dark track, so that an empty bar still shows where
// it is.
void MakeLoadingScreen(KVT_LevelSelection* screen, GameObject* canvas) {
    screen->LoadingScreen = MakeCover("LoadingScreen", canvas, {0.0f, 0.0f}, kLoadingBackdrop);
    widgets::FillParent(screen->LoadingScreen);
    // Wide enough for a track, a number and a long level name.
    screen->loadingCaption = widgets::Label("Loading", screen->LoadingScreen, "Loading...",
                                            {0.5f, 0.5f}, {0.0f, 40.0f}, {900.0f, 40.0f});
    MakeImage("Track", screen->LoadingScreen, nullptr, {0.5f, 0.5f}, {0.0f, -20.0f},
              {600.0f, 24.0f})
        ->color = glm::vec4(0.2f, 0.22f, 0.26f, 1.0f);
    screen->FillBar = MakeImage("FillBar", screen->LoadingScreen, nullptr, {0.5f, 0.5f},
                                {0.0f, -20.0f}, {600.0f, 24.0f});
    screen->LoadingScreen->SetActive(false);
}

}  // namespace

int ShippedLevels(const std::map<int, LevelFile>& levels, Track track) {
    // Time plays the career's level entries.
    const TrackInfo& info = TrackTable(track == Track::Time ? Track::Career : track);
    if (info.track == Track::Free)
        return levels.count(info.offset) ? 1 : 0;
    int count = 0;
    for (int n = info.offset + 1; n <= RangeEnd(info); ++n) {
        if (levels.count(n))
            count = n - info.offset;
    }
    return count;
}

std::vector<int> MissingLevels(const std::map<int, LevelFile>& levels, Track track) {
    const TrackInfo& info = TrackTable(track == Track::Time ? Track::Career : track);
    std::vector<int> missing;
    if (info.track == Track::Free)
        return missing;
    const int length = ShippedLevels(levels, track);
    for (int k = 1; k <= length; ++k) {
        if (!levels.count(info.offset + k)) {
            missing.push_back(k);
            platform::Log::Warning("Level " + std::to_string(k) + " of the " +
                                   std::string(TrackTable(track).name) +
                                   " track is missing; its button stays disabled");
        }
    }
    return missing;
}

LevelSelectionContent ReadLevelSelectionContent(GameContent& content) {
    LevelSelectionContent data;
    const std::string dir = GameConfig::ContentDir();
    ScreenFlow defaults;
    defaults.PreviousScene = Scenes::PlayerSelection;
    defaults.NextScene = Scenes::GamePlay;
    std::string error;
    if (auto flow = LoadScreenFlow(platform::PathJoin(dir, ScreenFlow::kFileName),
                                   SceneName(Scenes::LevelSelection), defaults, &error)) {
        data.flow = *flow;
    } else {
        platform::Log::Error(error);
        data.flow = defaults;
    }
    if (auto skies = LoadSkyList(platform::PathJoin(dir, kSkyListFile), &error)) {
        data.skies = std::move(*skies);
    } else {
        platform::Log::Error(error);
        data.skies = {{"Clear", "sky_clear"}};
    }
    for (std::size_t i = 0; i < std::size(kGridTracks); ++i) {
        data.trackLengths[i] = ShippedLevels(content.levels, kGridTracks[i]);
        data.missingLevels[i] = MissingLevels(content.levels, kGridTracks[i]);
        const TrackInfo& info =
            TrackTable(kGridTracks[i] == Track::Time ? Track::Career : kGridTracks[i]);
        for (int k = 1; k <= data.trackLengths[i]; ++k) {
            auto level = content.levels.find(info.offset + k);
            data.levelNames[i].push_back(level != content.levels.end() ? level->second.name
                                                                       : std::string());
        }
    }
    return data;
}

LevelSelectionSceneObjects BuildLevelSelectionScene(const LevelSelectionContent& data,
                                                    GameContent& content) {
    LevelSelectionSceneObjects made;
    GameObject* canvas = widgets::Object("LevelSelection");
    widgets::FillParent(canvas);
    KVT_LevelSelection* screen = MakeScreen(data, canvas, content);
    made.screen = screen;

    // The page holds the mode panel and the level lists, so choosing a level hides both.
    screen->levelSelection = widgets::Object("Page", canvas);
    widgets::FillParent(screen->levelSelection);
    MakeModes(made);
    MakeLevelGrids(screen, data.trackLengths, data.levelNames);
    for (const auto& [number, level] : content.levels)
        screen->levelNames[number] = level.name;

    // Before the notice and the loading screen, which cover it.
    made.back = ButtonOf("Back", canvas, "Back", {0.0f, 1.0f}, {100.0f, -40.0f},
                         [screen] { screen->BackBtn(); });
    widgets::Object("BackKey")->AddComponent<BackKey>()->onBack = [screen] { screen->BackBtn(); };

    MakeSkies(made, data.skies, canvas, content);
    made.closeNotice = MakeNotice(screen, canvas, content);
    MakeLoadingScreen(screen, canvas);
    return made;
}

void RegisterLevelSelectionScene(platform::SceneRegistry& registry) {
    registry.RegisterInSteps(
        std::string(SceneName(Scenes::LevelSelection)), [](platform::SceneBuildPlan& plan) {
            auto data = std::make_shared<LevelSelectionContent>();
            plan.Step(3.0f, [data] {
                // Back from a user level: the grids show the shipped levels again.
                GameContent::Instance().RestoreShippedLevels();
                *data = ReadLevelSelectionContent(GameContent::Instance());
            });
            plan.Step(1.0f, [data] { BuildLevelSelectionScene(*data, GameContent::Instance()); });
        });
}

}  // namespace game
