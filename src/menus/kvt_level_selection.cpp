/*
 * Runs the level selection screen, where the player picks a mode, then a level, then a sky, and
 * the gameplay scene loads. Entering a mode fills LevelButtons from its grid, opens them by the
 * save counter and sets the session's mode flags. PlayLevel relies on those flags to turn a button
 * number into a global level number, and SelectySky then starts the sequence that waits for an ad
 * and loads the scene. Free driving has no grid and goes from the mode list straight to the sky
 * choice. Update only draws the progress of that sequence.
 */
#include "menus/kvt_level_selection.h"

#include <algorithm>
#include <string>

#include "menus/level_grid.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/analytics_events.h"
#include "services/kvt_ads_manager.h"
#include "session/best_times.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/medal.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"

namespace game {

namespace {

using platform::Show;

// The session's mode flags as a track plays them.
void SetModeFlags(const TrackInfo& track) {
    // All three flags are written each time, so none is left over from a mode entered earlier.
    GameManager& session = GameManager::Instance();
    session.SpecialMode = track.SpecialMode;
    session.MegamRampMode = track.MegamRampMode;
    session.TimeTrialMode = track.TimeTrialMode;
}

int Counter(Track track) {
    const SaveData* save = SaveData::Instance();
    const TrackInfo& info = TrackTable(track);
    // The table row names the save field and `->*` reads it. With no save record, or for a track
    // without a counter, the answer is 1: the first level alone is open.
    return save && info.counter ? save->*info.counter : 1;
}

}  // namespace

void KVT_LevelSelection::Awake() {
    LoadAds();
}

void KVT_LevelSelection::LoadAds() {
    KVT_AdsManager::RequestInterstitial();
    KVT_AdsManager::LoadAd(this);
}

void KVT_LevelSelection::Start() {
    if (FillBar)
        FillBar->SetFillAmount(0.0f);
    // A level that has ended leaves time frozen behind its dialogs; the ad wait in LevelStart
    // counts game time and needs it running.
    platform::Time::SetTimeScale(1.0f);
    CheckSound();
    Show(LoadingScreen, false);
    // This comes before the steps that read the save. With no save record CreateRewardRecords
    // would do nothing, and the captions would be worked out from counters of 1.
    if (!GameManager::Instance().Initialized)
        InitializeGame();
    CreateRewardRecords();
    // A closed mode shows its lock before it is tapped.
    for (std::size_t i = 0; i < modeCaptions.size(); ++i) {
        // The entry's index is taken as the Track value, so modeCaptions has to be listed in the
        // order of that enum.
        auto& [label, caption] = modeCaptions[i];
        const std::string lock = LockText(static_cast<Track>(i));
        if (label && !lock.empty()) {
            // Built from the stored caption and not from the label's present text, so a lock line
            // is never appended to another one.
            label->text = caption + "\n" + lock;
            label->fontSize = kLockedCaptionFont;
        }
    }
    AnalyticsEvents::Event("level_selection_started", "level_selection_started", "started");
}

void KVT_LevelSelection::CheckSound() {
    platform::AudioListener::SetPause(GameManager::Instance().soundOff);
}

void KVT_LevelSelection::InitializeGame() {
    RunSessionBootstrap();
}

void KVT_LevelSelection::CreateRewardRecords() {
    SaveData* save = SaveData::Instance();
    // `initData` makes this a one-time step for a save record; running it again would wipe the
    // first-win flags already earned.
    if (!save || save->initData)
        return;
    save->initData = true;
    // LevelRewardRace stays as it is: no track of this screen plays it.
    for (Track track : {Track::Career, Track::Special, Track::MegaRamp, Track::Time}) {
        // The length is a scene value. A negative one is raised to 0 first, because the cast to an
        // unsigned type would turn it into a huge size.
        const std::size_t length = static_cast<std::size_t>(std::max(0, GridOf(track).length));
        save->*TrackTable(track).rewards = std::vector<bool>(length, false);
    }
    KVT_SaveLoad::SaveProgress();
}

void KVT_LevelSelection::Update() {
    if (!FillBar)
        return;
    // After an interstitial's wait the load fills what the wait left of the bar.
    const float waited = LoadingSequence ? kAdWaitShare : 0.0f;
    // During the wait the bar climbs to kAdWaitShare, and the load covers the rest. With a share
    // of 0.4, for example, half the wait shows 0.2, and a load at 0.5 shows 0.4 + 0.6 * 0.5 = 0.7.
    // Without an ad wait the share is 0 and the load has the whole bar.
    if (adWaitFrom) {
        const float part = (platform::Time::time() - *adWaitFrom) / kAdWaitSeconds;
        // The clamp holds the bar at the share if a frame falls after the wait's end but before
        // the sequence has resumed.
        FillBar->SetFillAmount(waited * std::clamp(part, 0.0f, 1.0f));
    } else if (async) {
        FillBar->SetFillAmount(waited + (1.0f - waited) * async->progress);
        // The last tenth is the switch itself; the bar reads full from there.
        if (async->progress >= 0.9f)
            FillBar->SetFillAmount(1.0f);
    }
}

std::string KVT_LevelSelection::LockText(Track track) {
    if (ModeOpen(track))
        return std::string();
    // A counter holds the highest open level, so it reaches the gate when the level before it is
    // won. With a gate of 6 the text names level 5.
    const int finish = kGateLevel - 1;
    switch (track) {
        case Track::MegaRamp:
            return "Locked: win Special " + std::to_string(finish);
        case Track::Time:
            return "Locked: win Mega " + std::to_string(finish);
        case Track::Free:
            return "Locked: win Career " + std::to_string(finish);
        case Track::Career:
        case Track::Special:
            break;
    }
    return std::string();
}

// The gates form a chain: Special opens Mega Ramp, and Mega Ramp opens Time. LockText and the mode
// buttons both ask here, so the caption and the tap agree.
bool KVT_LevelSelection::ModeOpen(Track track) {
    switch (track) {
        case Track::Career:
        case Track::Special:
            return true;
        case Track::MegaRamp:
            return Counter(Track::Special) >= kGateLevel;
        case Track::Time:
            return Counter(Track::MegaRamp) >= kGateLevel;
        case Track::Free:
            // Progress in either track is enough.
            return Counter(Track::Career) >= kGateLevel || Counter(Track::Special) >= kGateLevel;
    }
    // Reached only by a value outside the enum, which counts as closed.
    return false;
}

void KVT_LevelSelection::CareerMode() {
    EnterTrack(Track::Career);
}

void KVT_LevelSelection::SpecialMode() {
    EnterTrack(Track::Special);
}

void KVT_LevelSelection::MegaRampMode() {
    if (!ModeOpen(Track::MegaRamp)) {
        ShowNotice(1);
        return;
    }
    EnterTrack(Track::MegaRamp);
}

void KVT_LevelSelection::TimeMode() {
    if (!ModeOpen(Track::Time)) {
        ShowNotice(2);
        return;
    }
    EnterTrack(Track::Time);
}

void KVT_LevelSelection::FreeMode() {
    if (!ModeOpen(Track::Free)) {
        ShowNotice(3);
        return;
    }
    const TrackInfo& free = TrackTable(Track::Free);
    // The flags must be cleared before PlayLevel, which picks the offset from them. With none set
    // the result is 0 + 96 = 96; a Special flag left over would make it 35 + 96 = 131.
    SetModeFlags(free);
    // With every flag clear the number passes through unchanged.
    PlayLevel(free.offset);
    LevelButtons.clear();
}

// `index` selects the picture in popUp: 1 for Mega Ramp, 2 for Time, 3 for free driving.
void KVT_LevelSelection::ShowNotice(int index) {
    const platform::Sprite* const* picture = platform::CheckedAt(popUp, index, "popUp");
    // With no picture for the index the panel stays closed, so it cannot open with an earlier
    // notice's picture.
    if (!picture || !popupPanel)
        return;
    // The picture belongs to the panel's first child. If that child or its image is absent, the
    // panel still opens as it was authored.
    if (popupPanel->transform().childCount() > 0) {
        platform::GameObject& child = popupPanel->transform().GetChild(0)->gameObject();
        if (auto* image = child.GetComponent<platform::Image>()) {
            image->sprite = *picture;
            image->SetNativeSize();
        }
    }
    popupPanel->SetActive(true);
}

// Gathers the scene objects of one track so that the shared methods need no branch per mode. The
// button list is a pointer to this object's own member, and the length is the scene's number of
// playable levels, not the one in the track table. Free driving gets the career grid, having none
// of its own.
KVT_LevelSelection::TrackGrid KVT_LevelSelection::GridOf(Track track) {
    switch (track) {
        case Track::Special:
            return {&levelButtonsSpecial, LevelsPanelSpecial, contentrace, 0.0f,
                    PlayableLevelsSpecial};
        case Track::MegaRamp:
            return {&levelButtonsMegaRamp, LevelsPanelMegaRamp, contentmega, 0.0f,
                    PlayableLevelsMegaRamp};
        case Track::Time:
            return {&levelButtonsTime, LevelsPaneltime, contenttime, kTimeListStartX,
                    PlayableLevelsTime};
        case Track::Career:
        case Track::Free:
            break;
    }
    return {&levelButtonsCareer, LevelsPanel, content, 0.0f, PlayableLevels};
}

void KVT_LevelSelection::EnterTrack(Track track) {
    Show(modeSelection, false);
    Show(LevelSelection, true);
    LevelButtons.clear();
    TrackGrid grid = GridOf(track);
    Show(grid.panel, true);
    if (grid.content) {
        platform::Transform& t = grid.content->transform();
        glm::vec3 p = t.position();
        // Only x changes, which puts the list at its starting place whatever it was scrolled to
        // before; the height and depth stay as authored.
        t.SetPosition({grid.startX, p.y, p.z});
    }
    // The order matters: LevelsInitOf works on the LevelButtons list that CacheButtonsOf fills.
    // The flags follow in the same call, before a tap can reach PlayLevel, which reads them.
    CacheButtonsOf(track);
    LevelsInitOf(track);
    SetModeFlags(TrackTable(track));
}

void KVT_LevelSelection::CacheButtonsOf(Track track) {
    TrackGrid grid = GridOf(track);
    if (!OrderLevelButtons(*grid.buttons, TrackTable(track).name, LevelButtons)) {
        // Nothing to offer from a grid that could not be ordered.
        for (platform::Button* button : *grid.buttons) {
            // This walks the authored list and not the ordered one, and that list may have unset
            // entries.
            if (button)
                button->interactable = false;
        }
        return;
    }
    for (std::size_t i = 0; i < LevelButtons.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        // `k` counts from 1 and is copied into the listener, so each button keeps its own number
        // after the loop has moved on.
        LevelButtons[i]->AddListener([this, k] { PlayLevel(k); });
        LevelButtons[i]->AddListener([this] {
            if (ButtonClick)
                ButtonClick->Play();
        });
    }
}

void KVT_LevelSelection::LevelsInitOf(Track track) {
    const int length = GridOf(track).length;
    const int open = Counter(track);
    // The index into missingLevels: 0 career, 1 special, 2 mega ramp, 3 time.
    const std::size_t grid = track == Track::Special    ? 1
                             : track == Track::MegaRamp ? 2
                             : track == Track::Time     ? 3
                                                        : 0;
    const std::vector<int>& missing = missingLevels[grid];
    for (std::size_t i = 0; i < LevelButtons.size(); ++i) {
        const int position = static_cast<int>(i);
        // missingLevels lists level numbers counted from 1, while `position` counts from 0.
        const bool loaded =
            std::find(missing.begin(), missing.end(), position + 1) == missing.end();
        // A button needs its level to be present, to lie within the playable length and to be
        // open. A counter of 3 opens positions 0, 1 and 2, which are levels 1 to 3. Clearing
        // `Locked` lifts only the counter's limit; the other two still hold.
        LevelButtons[i]->interactable = loaded && position < length && (!Locked || position < open);
    }
    ShowRecordsOf(track);
}

void KVT_LevelSelection::ShowRecordsOf(Track track) {
    const TrackInfo& info = TrackTable(track);
    const BestTimes& records = BestTimes::Live();
    for (std::size_t i = 0; i < LevelButtons.size(); ++i) {
        platform::Transform* child = LevelButtons[i]->transform().Find(kRecordLabel);
        auto* label = child ? child->gameObject().GetComponent<platform::Text>() : nullptr;
        // The record label is optional, and a button without one is passed over.
        if (!label)
            continue;
        // The track's name is part of the key because career and time share the same global
        // numbers: level 5 of each is number 5, yet each has its own record.
        const BestTimes::Record* record =
            records.Find(info.name, info.GlobalLevel(static_cast<int>(i) + 1));
        // A level without a record gets an empty text, which also clears whatever the label showed
        // before.
        label->text =
            record ? std::string(MedalName(record->medal)) + " " + RaceTimeText(record->seconds)
                   : std::string();
    }
}

void KVT_LevelSelection::CacheButtons() {
    CacheButtonsOf(Track::Career);
}
void KVT_LevelSelection::CacheButtonsSpecial() {
    CacheButtonsOf(Track::Special);
}
void KVT_LevelSelection::CacheButtonsMegaRamp() {
    CacheButtonsOf(Track::MegaRamp);
}
void KVT_LevelSelection::CacheButtonsTime() {
    CacheButtonsOf(Track::Time);
}
void KVT_LevelSelection::LevelsInit() {
    LevelsInitOf(Track::Career);
}
void KVT_LevelSelection::LevelsInitSpecial() {
    LevelsInitOf(Track::Special);
}
void KVT_LevelSelection::LevelsInitMegaRamp() {
    LevelsInitOf(Track::MegaRamp);
}
void KVT_LevelSelection::LevelsInitTime() {
    LevelsInitOf(Track::Time);
}

void KVT_LevelSelection::PlayLevel(int level) {
    GameManager& session = GameManager::Instance();
    // Special is tested first: its offset wins should more than one flag be set.
    const Track track = session.SpecialMode     ? Track::Special
                        : session.MegamRampMode ? Track::MegaRamp
                                                : Track::Career;
    // Button 3 becomes 38 in Special, 23 in Mega Ramp and 3 in career. Time needs no case of its
    // own, since its offset is 0 like career's.
    session.CurrentLevel = TrackTable(track).GlobalLevel(level);
    session.UserLevel = false;
    // `levelSelection` and `LevelSelection` are two different objects whose names differ only in
    // case. This one stays hidden during the sky choice until BackBtn shows it again.
    Show(levelSelection, false);
    Show(skySelection, true);
    AnalyticsEvents::Event("level_selection_closed", "level_selection_closed", "closed");
}

void KVT_LevelSelection::SelectySky(int index) {
    GameManager& session = GameManager::Instance();
    session.skyIndex = index;
    if (loadingCaption) {
        const TrackInfo& track = TrackOfSession(session);
        std::string caption = "Loading ";
        caption += track.name;
        if (track.track != Track::Free) {
            caption += ' ';
            // The global number goes back to the one on the button: 38 in Special reads "Loading
            // special 3", followed by the level's name if levelNames has one.
            caption += std::to_string(session.CurrentLevel - track.offset);
        }
        if (auto name = levelNames.find(session.CurrentLevel);
            name != levelNames.end() && !name->second.empty()) {
            caption += ": ";
            caption += name->second;
        }
        loadingCaption->text = std::move(caption);
    }
    Show(LoadingScreen, true);
    StartSequence(LevelStart());
}

platform::Sequence KVT_LevelSelection::LevelStart() {
    if (LoadingSequence) {
        // The ad tells this screen nothing; the load follows the wait either way.
        ShowAds(LoadingSequenceID);
        // Setting this start time is what makes Update draw the wait.
        adWaitFrom = platform::Time::time();
        co_await platform::WaitGame(kAdWaitSeconds);
        // Update looks at the wait before it looks at the load, so the bar would stay at the
        // wait's share if this were not cleared.
        adWaitFrom.reset();
    }
    // Kept in a member so that Update can read the progress while this sequence is suspended.
    async = platform::SceneManager::LoadSceneAsync(SceneName(NextScene));
    // A named awaiter: GCC 12 destroys some temporaries of a co_await operand twice, which
    // would release the captured handle once too often.
    std::shared_ptr<platform::AsyncOperation> load = async;
    // The lambda holds its own share of the operation, so the operation outlives a change to
    // `async` for as long as the wait lasts.
    platform::SequenceAwaiter loaded = platform::WaitUntil([load] { return load->isDone; });
    co_await loaded;
}

void KVT_LevelSelection::ShowAds(int id) {
    KVT_AdsManager::ShowInterstitial(id, this);
}

void KVT_LevelSelection::BackBtn() {
    // One step back: from a level grid or the sky choice to the mode list, from the mode list
    // to the previous screen.
    if ((LevelSelection && LevelSelection->activeSelf()) ||
        (skySelection && skySelection->activeSelf())) {
        // The open grid is not remembered anywhere, so all four panels are hidden; otherwise the
        // old one would still show beside the next mode's grid.
        for (Track track : {Track::Career, Track::Special, Track::MegaRamp, Track::Time})
            Show(GridOf(track).panel, false);
        Show(LevelSelection, false);
        Show(skySelection, false);
        // Needed when coming back from the sky choice, because PlayLevel hid this object.
        Show(levelSelection, true);
        Show(modeSelection, true);
        LevelButtons.clear();
        return;
    }
    platform::SceneManager::LoadScene(SceneName(PreviousScene));
}

}  // namespace game
