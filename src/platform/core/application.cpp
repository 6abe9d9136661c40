#include "platform/core/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace platform {

namespace {
ApplicationState& State() {
    return Runtime::Current().application();
}

bool AcceptedScheme(std::string_view url) {
    for (std::string_view scheme : {"https://", "http://", "market://"}) {
        if (url.substr(0, scheme.size()) == scheme)
            return true;
    }
    return false;
}
}  // namespace

RuntimePlatform Application::platform() {
    return State().platform;
}
const std::string& Application::identifier() {
    return State().identifier;
}
const std::string& Application::persistentDataPath() {
    return State().persistentDataPath;
}

void Application::OpenURL(std::string_view url) {
    if (!AcceptedScheme(url)) {
        Log::Warning("Refused to open a link that is not http(s) or market: " + std::string(url));
        return;
    }
    ApplicationState& state = State();
    state.openedUrls.emplace_back(url);
    if (!state.launchUrls)
        return;
    std::string link(url);
    char program[] = "xdg-open";
    char* argv[] = {program, link.data(), nullptr};
    // In a session of its own, so the opener (and the browser it may become) is not tied to
    // the game's terminal.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "xdg-open", nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        Log::Warning("Cannot start xdg-open for " + link);
        return;
    }
    // The opener may take its time (or wait for the browser): the frame goes on at once, and a
    // detached thread reaps it whenever it ends, so it leaves no zombie. The thread touches no
    // engine state, so it may outlive the engine.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

void Application::Quit() {
    State().quitRequested = true;
}
bool Application::quitRequested() {
    return State().quitRequested;
}
int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}

int Screen::sleepTimeout() {
    return State().sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
    State().sleepTimeout = value;
}

int QualitySettings::vSyncCount() {
    return State().vSyncCount;
}
void QualitySettings::SetVSyncCount(int count) {
    State().vSyncCount = count;
}

}  // namespace platform
