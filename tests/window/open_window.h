#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/storage/storage.h"
#include "support/test_scene.h"
#include "window/desktop_app.h"

namespace window_test {

// Window tests run on a display only; scripts/test.sh gives them one with xvfb-run.
inline bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

inline constexpr const char* kNoDisplay = "no display; scripts/test.sh runs these under xvfb-run";

// A 1280×720 window on `scene`, its controls file in the scene's data folder; null with the
// reason in `error` when it does not open.
inline std::unique_ptr<desktop::DesktopApp> OpenWindow(testing_support::TestScene& scene,
                                                       std::string* error,
                                                       desktop::DesktopOptions options = {}) {
    options.windowed = true;
    options.controlsPath = platform::PathJoin(scene.dataPath(), "controls.json");
    auto app = std::make_unique<desktop::DesktopApp>(scene.engine(), options);
    if (!app->Open(error))
        return nullptr;
    return app;
}

}  // namespace window_test
