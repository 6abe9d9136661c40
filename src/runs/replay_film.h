#pragma once

#include <string>

namespace game {

class Theatre;

// Films a watched replay at a fixed frame rate: each film frame moves the theatre on to the
// recorded moment it shows (a film at 30 fps of a run recorded at 60 fps shows every other
// recorded frame), paused, so the window can draw and read it.
class ReplayFilm {
  public:
    ReplayFilm(Theatre& theatre, int fps) : theatre_(theatre), fps_(fps) {}

    // Moves on to the next film frame; false once the replay is over.
    bool Next();
    int frames() const { return frames_; }

    // Checks that `folder` can take the film's files (making it when missing); false with why.
    static bool FolderWritable(const std::string& folder, std::string* why);
    // "frame_00001.png" for film frame 1.
    static std::string FrameName(int frame);

  private:
    Theatre& theatre_;
    int fps_;
    int frames_ = 0;
};

}  // namespace game
