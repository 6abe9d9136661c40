#include "content/main_menu_builder.h"

#include <string>

#include "content/editor_scene.h"
#include "content/game_content.h"
#include "content/model_looks.h"
#include "content/options_screen_builder.h"
#include "content/replays_panel_builder.h"
#include "content/selection_widgets.h"
#include "content/store_items_file.h"
#include "content/widget_builder.h"
#include "content/world_pieces.h"
#include "editor/editor_session.h"
#include "gameplay/dont_destroy.h"
#include "gameplay/rotate_cam.h"
#include "menus/back_key.h"
#include "menus/kvt_main_menu.h"
#include "menus/kvt_offer_wall.h"
#include "menus/kvt_store_manager.h"
#include "menus/options_screen.h"
#include "menus/rewards_panel.h"
#include "menus/sound_switch_look.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdk/daily_rewards.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "services/game_config.h"
#include "services/integration_daily_rewards.h"
#include "services/integration_timed_rewards.h"
#include "services/kvt_cross_promotion.h"
#include "session/game_manager.h"

namespace game {

namespace {

using platform::GameObject;
using widgets::Button;
using widgets::Label;
using widgets::Object;
using widgets::Panel;

constexpr const char* kMusicName = "MainMenu-SFX";
constexpr const char* kStoreItemsFile = "store_items.json";
constexpr const char* kRewardTablesFile = "daily_rewards.json";

// The menu music is made by the first menu visit and then lives across scene loads until the
// gameplay scene removes it; a later visit reuses the one it finds.
GameObject* MenuMusic(GameContent& content) {
    if (GameObject* music = GameObject::Find(kMusicName))
        return music;
    GameObject* music = Object(kMusicName);
    auto* source = music->AddComponent<platform::AudioSource>();
    source->clip = content.Clip("music_menu", 90.0f);
    source->loop = true;
    // Its level is the music bus's: the menus' volume slider and the options screen set that.
    source->music = true;
    music->AddComponent<DontDestroy>();
    return music;
}

void AddTween(GameObject* object) {
    object->AddComponent<platform::Tween>();
}

void ShowOnTap(GameObject* button, GameObject* target, bool shown) {
    button->GetComponent<platform::Button>()->AddListener(
        [target, shown] { target->SetActive(shown); });
}

// The store panel with one button per item of content/store_items.json. A list that fails to
// load leaves the store empty; the rest of the menu is not affected.
GameObject* BuildStore(GameObject* canvas, GameContent& content) {
    GameObject* panel = Panel("Store", canvas, false);
    auto* store = panel->AddComponent<KVT_StoreManager>();
    Label("Title", panel, "Store", {0.5f, 1.0f}, {0.0f, -40.0f});
    store->Coins = Label("Coins", panel, "0", {1.0f, 1.0f}, {-100.0f, -40.0f}, {160.0f, 40.0f});
    MakeImage("CoinIcon", panel, content.Picture(kCoinPicture), {1.0f, 1.0f}, {-210.0f, -40.0f},
              {40.0f, 40.0f});
    // Between the items and the Close button.
    store->Message = Label("Message", panel, "", {0.5f, 0.0f}, {0.0f, 110.0f}, {700.0f, 40.0f});
    Button("Close", panel, "Close", {0.5f, 0.0f}, {0.0f, 50.0f}, [store] { store->CloseStore(); });

    const std::string path = platform::PathJoin(GameConfig::ContentDir(), kStoreItemsFile);
    std::string error;
    const auto items = LoadStoreItems(path, static_cast<int>(content.cars.size()), &error);
    if (!items) {
        platform::Log::Error("Store items refused: " + error + "; the store shows no items");
        return panel;
    }
    for (std::size_t i = 0; i < items->size(); ++i) {
        const StoreItemRecord& record = (*items)[i];
        const float x = -270.0f + 180.0f * static_cast<float>(i % 4);
        const float y = 60.0f - 170.0f * static_cast<float>(i / 4);
        GameObject* button = Object("Item" + std::to_string(i + 1), panel);
        auto* rect = button->AddComponent<platform::RectTransform>();
        rect->anchoredPosition = {x, y};
        rect->sizeDelta = {160.0f, 170.0f};
        button->AddComponent<platform::Image>();
        auto* tap = button->AddComponent<platform::Button>();
        // Room for a name of two lines above the icon, the price below it.
        Label("Name", button, "", {0.5f, 1.0f}, {0.0f, -28.0f}, {156.0f, 50.0f})->fontSize = 20;
        GameObject* icon = Object("Icon", button);
        auto* iconRect = icon->AddComponent<platform::RectTransform>();
        iconRect->anchoredPosition = {0.0f, -2.0f};
        iconRect->sizeDelta = {64.0f, 64.0f};
        icon->AddComponent<platform::Image>();
        Label("Price", button, "", {0.5f, 0.0f}, {0.0f, 20.0f}, {160.0f, 30.0f});
        store->VirtualItems.push_back(
            {record.Name, record.ItemKey, record.Price, record.AmountToGive,
             content.Picture(record.Icon.empty() ? "store_item" : record.Icon), tap});
    }
    return panel;
}

// A reward panel of the rewards package: its prizes, a status line and the claim button.
GameObject* BuildRewardsPanel(const char* name, const char* title, const char* entryName,
                              platform::RewardsPart& part, int entries, GameObject* canvas) {
    GameObject* panel = Panel(name, canvas, false);
    auto* view = panel->AddComponent<RewardsPanel>();
    view->part = &part;
    view->entryName = entryName;
    Label("Title", panel, title, {0.5f, 1.0f}, {0.0f, -40.0f});
    for (int i = 0; i < entries; ++i) {
        view->entries.push_back(Label("Entry" + std::to_string(i + 1), panel, "", {0.5f, 1.0f},
                                      {0.0f, -90.0f - 36.0f * static_cast<float>(i)},
                                      {500.0f, 34.0f}));
    }
    view->status = Label("Status", panel, "", {0.5f, 0.0f}, {0.0f, 130.0f}, {600.0f, 40.0f});
    view->claimButton = Button("Claim", panel, "Claim", {0.5f, 0.0f}, {-110.0f, 60.0f}, [view] {
                            view->Claim();
                        })->GetComponent<platform::Button>();
    ShowOnTap(Button("Close", panel, "Close", {0.5f, 0.0f}, {110.0f, 60.0f}, nullptr), panel,
              false);
    return panel;
}

// The promotion of the developer's other games: a banner with the icon and the name of one game
// at a time, opening its store page when tapped.
void BuildCrossPromotion(GameObject* canvas) {
    GameObject* area = Object("CrossPromotion", canvas);
    auto* promo = area->AddComponent<KVT_CrossPromotion>();
    promo->Developr = Developers::Halvorn;
    promo->PromoType = Promo::Banner;
    promo->RepeatRate = 5.0f;
    GameObject* panel = Button("PromotionPanel", area, "", {0.5f, 0.0f}, {0.0f, 180.0f},
                               [promo] { promo->OpenPromoGame(); }, {380.0f, 90.0f});
    promo->PromotionPanel = panel;
    GameObject* banner = Object("Banner", panel);
    banner->AddComponent<platform::RectTransform>()->sizeDelta = {380.0f, 90.0f};
    GameObject* bannerIcon = Object("Icon", banner);
    auto* iconRect = bannerIcon->AddComponent<platform::RectTransform>();
    iconRect->anchorMin = iconRect->anchorMax = {0.0f, 0.5f};
    iconRect->anchoredPosition = {50.0f, 0.0f};
    iconRect->sizeDelta = {64.0f, 64.0f};
    promo->Icon_banner = bannerIcon->AddComponent<platform::Image>();
    promo->Name_banner =
        Label("Name", banner, "More games", {0.5f, 0.5f}, {40.0f, 0.0f}, {260.0f, 40.0f});
    GameObject* frame = Object("Frame", panel);
    frame->AddComponent<platform::RectTransform>()->sizeDelta = {90.0f, 90.0f};
    GameObject* frameIcon = Object("Icon", frame);
    frameIcon->AddComponent<platform::RectTransform>()->sizeDelta = {64.0f, 64.0f};
    promo->Icon_frame = frameIcon->AddComponent<platform::Image>();
    promo->BannerPanel = banner;
    promo->FramePanel = frame;
}

// The menu's controller with the reward hooks beside it and the menu music.
KVT_MainMenu* MakeMenu(GameContent& content) {
    GameObject* controller = Object("MainMenu");
    auto* menu = controller->AddComponent<KVT_MainMenu>();
    // The hooks live beside the menu, so a claimed reward refreshes its coin label.
    controller->AddComponent<IntegrationDailyRewards>()->onPaid = [menu] {
        menu->UpdateCurrency();
    };
    controller->AddComponent<IntegrationTimedRewards>();
    menu->NextScene = Scenes::PlayerSelection;
    menu->sound = MenuMusic(content);
    return menu;
}

// The chosen car: one display model per catalogue car, shown by the menu at start-up, and the
// car's name picture.
void MakeCarDisplay(KVT_MainMenu* menu, GameObject* camera, GameObject* canvas,
                    GameContent& content) {
    menu->players = Object("Players");
    // The camera circles the car on show, looking at it from a little above.
    GameObject* turntable = Object("Turntable", menu->players);
    turntable->transform().SetLocalPosition({0.0f, 0.5f, 6.0f});
    camera->transform().SetPosition({0.0f, 2.0f, 0.0f});
    camera->transform().LookAt(turntable->transform().position());
    auto* orbit = camera->AddComponent<RotateCam>();
    orbit->target = &turntable->transform();
    orbit->speed = 20.0f;
    for (std::size_t i = 0; i < content.cars.size(); ++i) {
        const CarRecord& car = content.cars[i];
        GameObject* model = Object("Car" + std::to_string(i), menu->players);
        model->transform().SetLocalPosition({0.0f, 0.0f, 6.0f});
        // The car's own model, or its boxes when the model cannot be used.
        if (!models::CarModel(model, car))
            pieces::CarLooks(model, car, true);
        model->SetActive(false);
        menu->Cars.push_back(model);
        menu->CarNames.push_back(content.Picture("car_name_" + std::to_string(i)));
    }
    // The chosen car's name under the title, clear of the car and of the banner below it.
    GameObject* name = Object("CarName", canvas);
    auto* nameRect = name->AddComponent<platform::RectTransform>();
    nameRect->anchorMin = nameRect->anchorMax = {0.5f, 1.0f};
    nameRect->anchoredPosition = {0.0f, -150.0f};
    nameRect->sizeDelta = {300.0f, 60.0f};
    menu->nameImg = name->AddComponent<platform::Image>();
}

// The sound buttons and the volume slider, with their state shown.
void MakeSoundControls(KVT_MainMenu* menu, GameObject* canvas) {
    GameObject* on = Button("SoundOn", canvas, "Sound on", {0.0f, 0.0f}, {110.0f, 50.0f},
                            [menu] { menu->SetSound(false); });
    GameObject* off = Button("SoundOff", canvas, "Sound off", {0.0f, 0.0f}, {110.0f, 120.0f},
                             [menu] { menu->SetSound(true); });
    auto* look = Object("SoundLook")->AddComponent<SoundSwitchLook>();
    look->onButton = on->GetComponent<platform::Image>();
    look->offButton = off->GetComponent<platform::Image>();
    look->volumeLabel = Label("VolumeLabel", canvas, "Music volume", {0.0f, 0.0f}, {110.0f, 215.0f},
                              {220.0f, 30.0f});
    look->volumeLabel->fontSize = 20;
    GameObject* volume = Object("Volume", canvas);
    auto* volumeRect = volume->AddComponent<platform::RectTransform>();
    // Above the two sound buttons, clear of the Play button on a narrow screen.
    volumeRect->anchorMin = volumeRect->anchorMax = {0.0f, 0.0f};
    volumeRect->anchoredPosition = {110.0f, 185.0f};
    volumeRect->sizeDelta = {180.0f, 30.0f};
    menu->volumeSlider = volume->AddComponent<platform::Slider>();
    // The slider starts where the volume was left in this run.
    menu->volumeSlider->SetValueWithoutNotify(GameManager::Instance().soundVal);
    menu->volumeSlider->AddListener([menu](float) { menu->Volume(); });
}

// A notice over the middle of the menu, hidden: its text on a dark backdrop, as the game's other
// notices are, so that it reads over the car turning behind it. Narrow enough to leave the button
// columns of a 4:3 screen free to tap. Returns the backdrop; `text`, when given, gets the label.
GameObject* MakeNotice(const char* name, GameObject* canvas, std::string caption,
                       platform::Text** text = nullptr) {
    GameObject* backdrop = Object(name, canvas);
    widgets::Rect(backdrop, {0.5f, 0.5f}, {0.0f, 0.0f}, {540.0f, 56.0f});
    backdrop->AddComponent<platform::Image>()->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.8f);
    platform::Text* label =
        Label("Text", backdrop, std::move(caption), {0.5f, 0.5f}, {0.0f, 0.0f}, {520.0f, 50.0f});
    if (text)
        *text = label;
    backdrop->SetActive(false);
    return backdrop;
}

// The menu's own buttons: play (popping in after the title), sound, the video for coins and its
// notice, rate us, more games and the progress reset.
void MakeMenuButtons(KVT_MainMenu* menu, GameObject* canvas, GameObject* title) {
    GameObject* play = Button("Play", canvas, "Play", {0.5f, 0.0f}, {0.0f, 80.0f},
                              [menu] { menu->PlayBtn(); }, {240.0f, 70.0f});
    AddTween(play);
    menu->tweenObj = {title, play};
    MakeSoundControls(menu, canvas);

    Button("FreeCoins", canvas, "+1000 coins (video)", {1.0f, 1.0f}, {-140.0f, -40.0f},
           [menu] { menu->ShowVideo(); }, {240.0f, 60.0f});
    menu->NA = MakeNotice("NoVideo", canvas, "No video available right now");
    menu->videoNotice = MakeNotice("VideoResult", canvas, "", &menu->videoResult);

    Button("RateUs", canvas, "Rate us", {1.0f, 0.0f}, {-110.0f, 50.0f},
           [menu] { menu->ShowRateUs(); });
    Button("MoreGames", canvas, "More games", {1.0f, 0.0f}, {-110.0f, 120.0f},
           [menu] { menu->MoreFunBtn(); });
    // One stray tap must not delete the progress: the button only asks.
    GameObject* reset = Panel("ResetDialogue", canvas, false, {560.0f, 260.0f});
    Label("Text", reset, "Reset all progress? Levels, coins and cars start over.", {0.5f, 1.0f},
          {0.0f, -60.0f}, {520.0f, 80.0f});
    Button("Yes", reset, "Reset", {0.5f, 0.0f}, {-110.0f, 50.0f}, [menu, reset] {
        menu->ResetSaveData();
        reset->SetActive(false);
    });
    ShowOnTap(Button("No", reset, "Keep", {0.5f, 0.0f}, {110.0f, 50.0f}, nullptr), reset, false);
    ShowOnTap(Button("Reset", canvas, "Reset progress", {1.0f, 0.0f}, {-110.0f, 190.0f}, nullptr),
              reset, true);
    menu->dialogs.push_back(reset);
}

// The help panel with the button that opens it, and the quit dialog.
void MakeHelpAndExit(KVT_MainMenu* menu, GameObject* canvas) {
    menu->HelpScreen = Panel("HelpScreen", canvas, false);
    Label("Text", menu->HelpScreen,
          "Drive through the checkpoints to the finish before the clock runs out. Collect coins "
          "and nitro on the way; coins buy new cars.",
          {0.5f, 0.5f}, {0.0f, 40.0f}, {700.0f, 160.0f});
    ShowOnTap(Button("Close", menu->HelpScreen, "Close", {0.5f, 0.0f}, {0.0f, 50.0f}, nullptr),
              menu->HelpScreen, false);
    ShowOnTap(Button("Help", canvas, "Help", {0.0f, 1.0f}, {110.0f, -110.0f}, nullptr),
              menu->HelpScreen, true);

    menu->ExitDialogue = Panel("ExitDialogue", canvas, false, {500.0f, 260.0f});
    Label("Text", menu->ExitDialogue, "Quit the game?", {0.5f, 1.0f}, {0.0f, -50.0f});
    Button("Yes", menu->ExitDialogue, "Yes", {0.5f, 0.0f}, {-110.0f, 50.0f},
           [menu] { menu->Exit(); });
    ShowOnTap(Button("No", menu->ExitDialogue, "No", {0.5f, 0.0f}, {110.0f, 50.0f}, nullptr),
              menu->ExitDialogue, false);
    ShowOnTap(Button("Quit", canvas, "Quit", {1.0f, 0.0f}, {-110.0f, 260.0f}, nullptr),
              menu->ExitDialogue, true);
    menu->dialogs.push_back(menu->HelpScreen);
    menu->dialogs.push_back(menu->ExitDialogue);
}

// The level editor, on the level edited last in this run or on a new one.
void MakeEditorButton(GameObject* canvas) {
    Button("Editor", canvas, "Level editor", {1.0f, 0.0f}, {-110.0f, 330.0f}, [] {
        EditorSession::Instance().EditLastOrNew();
        platform::SceneManager::LoadScene(kEditorScene);
    });
}

// The coin store and the two reward panels, each with the button that opens it.
void MakeStoreAndRewards(KVT_MainMenu* menu, GameObject* canvas, GameContent& content,
                         platform::DailyRewards& rewards) {
    GameObject* store = BuildStore(canvas, content);
    ShowOnTap(Button("StoreButton", canvas, "Store", {0.0f, 1.0f}, {110.0f, -180.0f}, nullptr),
              store, true);
    GameObject* daily =
        BuildRewardsPanel("DailyRewards", "Daily rewards", "Day", rewards.daily, 7, canvas);
    ShowOnTap(
        Button("DailyButton", canvas, "Daily reward", {0.0f, 1.0f}, {110.0f, -250.0f}, nullptr),
        daily, true);
    GameObject* timed =
        BuildRewardsPanel("TimedRewards", "Free gifts", "Gift", rewards.timed, 5, canvas);
    // The timed hook only counts what the gifts are worth; the panel shows that count.
    auto* timedView = timed->GetComponent<RewardsPanel>();
    timedView->total = Label("Total", timed, "", {0.5f, 0.0f}, {0.0f, 180.0f}, {600.0f, 40.0f});
    timedView->totalKey = IntegrationTimedRewards::kRewardKey;
    timedView->totalCaption = "Gift points saved: ";
    ShowOnTap(Button("TimedButton", canvas, "Free gift", {0.0f, 1.0f}, {110.0f, -320.0f}, nullptr),
              timed, true);
    menu->dialogs.insert(menu->dialogs.end(), {store, daily, timed});
}

// The screen of the coin video while it plays: over everything, so the menu waits for it.
void MakeVideoScreen(KVT_MainMenu* menu, GameObject* canvas) {
    menu->videoScreen = Panel("VideoScreen", canvas, false);
    widgets::FillParent(menu->videoScreen);
    std::string caption("Playing a video: +");
    caption += std::to_string(KVT_MainMenu::kVideoReward);
    caption += " coins when it ends";
    Label("Text", menu->videoScreen, std::move(caption), {0.5f, 0.5f}, {0.0f, 40.0f},
          {800.0f, 50.0f});
    Button("Skip", menu->videoScreen, "Skip", {0.5f, 0.5f}, {0.0f, -80.0f},
           [menu] { menu->SkipVideo(); });
}

// The rewarded-video offer: its panel starts hidden, and nothing in the game shows it yet.
void MakeOffer(GameObject* canvas) {
    GameObject* offerPanel = Panel("OfferWall", canvas, true, {500.0f, 260.0f});
    auto* offer = Object("OfferController")->AddComponent<KVT_OfferWall>();
    offer->OfferWall = offerPanel;
    Button("Watch", offerPanel, "Watch a video", {0.5f, 0.0f}, {0.0f, 50.0f},
           [offer] { offer->ShowRewardedVideo(); }, {240.0f, 60.0f});
}

}  // namespace

KVT_MainMenu* BuildMainMenuScene(GameContent& content) {
    GameObject* camera = Object("Main Camera");
    camera->AddComponent<platform::Camera>();
    platform::DailyRewards& rewards = platform::DailyRewards::Instance();
    if (!rewards.tablesRead())
        rewards.LoadTables(platform::PathJoin(GameConfig::ContentDir(), kRewardTablesFile));
    KVT_MainMenu* menu = MakeMenu(content);

    GameObject* canvas = widgets::Canvas();
    GameObject* title =
        &Label("Title", canvas, "STUNTYARD", {0.5f, 1.0f}, {0.0f, -60.0f}, {400.0f, 80.0f})
             ->gameObject();
    AddTween(title);
    menu->coins = Label("Coins", canvas, "0", {0.0f, 1.0f}, {160.0f, -40.0f}, {160.0f, 40.0f});
    // The coin beside the balance, so the number reads as money.
    MakeImage("CoinIcon", canvas, content.Picture(kCoinPicture), {0.0f, 1.0f}, {50.0f, -40.0f},
              {40.0f, 40.0f});
    MakeCarDisplay(menu, camera, canvas, content);
    MakeMenuButtons(menu, canvas, title);
    MakeEditorButton(canvas);
    GameObject* optionsButton =
        Button("OptionsButton", canvas, "Options", {0.0f, 1.0f}, {110.0f, -460.0f}, nullptr);

    BuildCrossPromotion(canvas);
    MakeHelpAndExit(menu, canvas);
    MakeStoreAndRewards(menu, canvas, content, rewards);
    MakeOffer(canvas);
    Object("BackKey")->AddComponent<BackKey>()->onBack = [menu] { menu->Back(); };
    // One of the menu's dialogs, so that the back key closes it rather than asking to quit.
    if (GameObject* replays = MakeReplaysScreen(canvas))
        menu->dialogs.push_back(replays);
    // Over every other button while it is open.
    OptionsScreen* options = BuildOptionsScreen(canvas);
    optionsButton->GetComponent<platform::Button>()->AddListener([options] { options->Open(); });
    menu->dialogs.push_back(&options->gameObject());
    // Every panel over every button, though some buttons are made after some panels: a narrow
    // window puts the left column's buttons under the panels.
    for (GameObject* dialog : menu->dialogs)
        dialog->transform().SetAsLastSibling();
    // Last: a playing video covers everything, the Replays button too.
    MakeVideoScreen(menu, canvas);
    return menu;
}

}  // namespace game
