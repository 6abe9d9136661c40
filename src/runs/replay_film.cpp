/*
 * Steps a paused theatre through a recording until its clock reaches each film frame's moment, and
 * prepares the folder and file names the pictures go to.
 */
#include "runs/replay_film.h"

#include <cstdio>
#include <filesystem>

#include "platform/storage/storage.h"
#include "runs/theatre.h"

namespace game {

bool ReplayFilm::Next() {
    if (fps_ <= 0 || theatre_.frame() >= theatre_.frameCount() || !theatre_.failure().empty())
        return false;
    theatre_.SetPaused(true);
    // Worked out from the count instead of summed, so rounding does not build up: at 30 fps, film
    // frame 90 stands at exactly 3 s. The small margin below stops a rounding error from costing
    // an extra recorded frame.
    const double at = static_cast<double>(frames_) / static_cast<double>(fps_);
    // The first film frame is the level's first frame; each next one the first recorded frame
    // that reaches its moment.
    do {
        theatre_.StepFrame();
    } while (theatre_.clock() + 1e-9 < at && theatre_.frame() < theatre_.frameCount() &&
             theatre_.failure().empty());
    ++frames_;
    return true;
}

bool ReplayFilm::FolderWritable(const std::string& folder, std::string* why) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        *why = "cannot make the folder " + folder + ": " + ec.message();
        return false;
    }
    // A real write is tried because making a folder that already exists succeeds even when it is
    // read-only.
    const std::string probe = platform::PathJoin(folder, ".stuntyard-export-check");
    if (platform::IoStatus s = platform::WriteFileAtomic(probe, "film"); !s) {
        *why = "cannot write into " + folder + ": " + s.error;
        return false;
    }
    platform::DeleteFile(probe);
    return true;
}

std::string ReplayFilm::FrameName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", frame);
    return name;
}

}  // namespace game
