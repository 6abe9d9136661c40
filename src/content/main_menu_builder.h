#pragma once

namespace game {

class GameContent;
class KVT_MainMenu;

// The main menu: the menu controller with the chosen car's display and name picture from the
// car catalogue, the music object "MainMenu-SFX" (made once and kept across scene loads, so the
// menu scenes share it), the menu's buttons, the help and quit panels, the coin store, the daily
// and timed reward panels with their hooks, and the rewarded-video offer. Meant to run inside a
// scene build.
KVT_MainMenu* BuildMainMenuScene(GameContent& content);

}  // namespace game
