#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "level/level_tracks.h"
#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"
#include "services/ignored_placement_callbacks.h"
#include "session/scene_names.h"

namespace platform {
class AsyncOperation;
class AudioSource;
class Button;
class GameObject;
class Image;
class RectTransform;
struct Sprite;
class Text;
}  // namespace platform

namespace game {

// The level selection screen's controller: five modes behind their gates, a level grid per
// track, the sky choice and the loading screen in front of the gameplay scene. The choice
// reaches that scene only through the session state: CurrentLevel, the three mode flags and
// skyIndex. Main thread only, the placement ad callbacks included.
class KVT_LevelSelection : public platform::Behaviour, public IgnoredPlacementCallbacks {
  public:
    // Progress a track needs (its counter, counted from 1) to open a gated mode: the first four
    // levels finished.
    static constexpr int kGateLevel = 5;
    // A closed mode's two-line caption, small enough for its button.
    static constexpr int kLockedCaptionFont = 14;
    // Game seconds the loading sequence gives the interstitial before the load starts.
    static constexpr float kAdWaitSeconds = 3.0f;
    // Where the time list's scroll content starts (UI world units); the others start at 0.
    static constexpr float kTimeListStartX = 593.0f;
    // The child of each level button that shows its medal and best time.
    static constexpr const char* kRecordLabel = "Record";

    Scenes PreviousScene = Scenes::PlayerSelection;
    // The mode buttons' captions with their plain names, in Track order; a closed mode's
    // caption also says that it is locked and what opens it.
    std::vector<std::pair<platform::Text*, std::string>> modeCaptions;
    Scenes NextScene = Scenes::GamePlay;
    // True: the grids open with the player's progress; false: every level up to the track length.
    bool Locked = true;
    // Per track: levels that can be opened at all, and the length of the reward list made on
    // the first visit.
    int PlayableLevels = 6;
    int PlayableLevelsSpecial = 6;
    int PlayableLevelsMegaRamp = 6;
    int PlayableLevelsTime = 6;
    // Career, special, mega ramp, time: levels of the grid (counted within the track) that the
    // game could not load; their buttons stay disabled whatever the progress.
    std::array<std::vector<int>, 4> missingLevels;
    // Notices of closed modes: entry 1 mega ramp, 2 time, 3 free; entry 0 is not used here.
    std::vector<const platform::Sprite*> popUp;
    // Its first child carries the image that shows the notice.
    platform::GameObject* popupPanel = nullptr;
    platform::GameObject* modeSelection = nullptr;
    platform::GameObject* LevelSelection = nullptr;
    platform::GameObject* LoadingScreen = nullptr;
    platform::GameObject* LevelsPanel = nullptr;
    platform::GameObject* LevelsPanelSpecial = nullptr;
    platform::GameObject* LevelsPanelMegaRamp = nullptr;
    platform::GameObject* LevelsPaneltime = nullptr;
    platform::Image* FillBar = nullptr;
    // The loading screen's caption: which level is being loaded ("Loading career 3: Rooftop
    // Run"), from the level names by global level number.
    platform::Text* loadingCaption = nullptr;
    std::map<int, std::string> levelNames;
    // Share of the bar that the interstitial's wait fills before the load itself begins, so the
    // bar moves from the first frame.
    static constexpr float kAdWaitShare = 0.3f;
    // Hidden when a level is chosen (with the mode panel and the lists in it).
    platform::GameObject* levelSelection = nullptr;
    // Its authored buttons call SelectySky with their sky index.
    platform::GameObject* skySelection = nullptr;
    // Each track's level buttons, in any order; their object names number them.
    std::vector<platform::Button*> levelButtonsCareer;
    std::vector<platform::Button*> levelButtonsSpecial;
    std::vector<platform::Button*> levelButtonsMegaRamp;
    std::vector<platform::Button*> levelButtonsTime;
    platform::AudioSource* ButtonClick = nullptr;
    // Ask for an interstitial (with this sequence number) before the gameplay scene loads.
    bool LoadingSequence = false;
    int LoadingSequenceID = 0;
    // Scroll content of the career, special, mega ramp and time lists.
    platform::RectTransform* content = nullptr;
    platform::RectTransform* contentrace = nullptr;
    platform::RectTransform* contentmega = nullptr;
    platform::RectTransform* contenttime = nullptr;

    // The grid of the open track, in level order.
    std::vector<platform::Button*> LevelButtons;
    // The gameplay scene's load once it has started; drives the bar.
    std::shared_ptr<platform::AsyncOperation> async;
    // Game time the interstitial's wait began, while it lasts.
    std::optional<float> adWaitFrom;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Commands of the screen's controls.
    void CareerMode();
    void SpecialMode();
    // Gated modes: closed, they show their notice and change nothing.
    void MegaRampMode();
    void TimeMode();
    void FreeMode();
    // Button `level` (counted from 1) of the open track; the global number goes to the session.
    void PlayLevel(int level);
    void SelectySky(int index);
    void BackBtn();
    void ShowAds(int id);
    void ShowBanner(int /*id*/) {}

    void LoadAds();
    void CheckSound();
    void InitializeGame();
    // Waits for the optional interstitial, then loads NextScene asynchronously until it is done.
    platform::Sequence LevelStart();

    // The grid of each track: collect and order its buttons, then decide which can be pressed.
    void CacheButtons();
    void CacheButtonsSpecial();
    void CacheButtonsMegaRamp();
    void CacheButtonsTime();
    void LevelsInit();
    void LevelsInitSpecial();
    void LevelsInitMegaRamp();
    void LevelsInitTime();

    // Whether a mode is open for the live save record (career and special always are).
    static bool ModeOpen(Track track);
    // What a closed mode's button says opens it, e.g. "Finish Special 4"; empty when open.
    static std::string LockText(Track track);

  private:
    // What tells one track's grid from another's.
    struct TrackGrid {
        std::vector<platform::Button*>* buttons;
        platform::GameObject* panel;
        platform::RectTransform* content;
        float startX;
        int length;
    };
    TrackGrid GridOf(Track track);
    void EnterTrack(Track track);
    void CacheButtonsOf(Track track);
    void LevelsInitOf(Track track);
    // Writes each button's medal and best time of the track from the records.
    void ShowRecordsOf(Track track);
    // Shows notice `index` of popUp on the notice panel.
    void ShowNotice(int index);
    // Makes the four reward lists on the first visit with a save record, and saves.
    void CreateRewardRecords();
};

}  // namespace game
