#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/runtime.h"

namespace platform {

struct ApplicationState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string identifier;
    std::string persistentDataPath;
    bool launchUrls = false;
    bool quitRequested = false;
    int targetFrameRate = -1;
    int vSyncCount = 1;
    int sleepTimeout = -2;  // seconds; negative values are the named modes below
    std::vector<std::string> openedUrls;
};

class Application {
  public:
    static RuntimePlatform platform();
    static const std::string& identifier();
    static const std::string& persistentDataPath();
    // Hands the link to the desktop's opener (xdg-open) as one argument, never through a shell,
    // and records it. Only http(s) and market links are accepted.
    static void OpenURL(std::string_view url);
    static void Quit();
    static bool quitRequested();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

class Screen {
  public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
};

class QualitySettings {
  public:
    static int vSyncCount();
    static void SetVSyncCount(int count);
};

}  // namespace platform
