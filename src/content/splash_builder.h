#pragma once

namespace game {

class KVT_SplashScreen;

// The splash screen: the studio's picture, the analytics start-up and the controller that
// starts the session and the ad SDKs, then opens the main menu. Meant to run inside a scene
// build.
KVT_SplashScreen* BuildSplashScene();

}  // namespace game
