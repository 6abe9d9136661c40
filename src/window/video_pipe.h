#pragma once

#include <string>
#include <vector>

namespace desktop {

// A video file made by ffmpeg from frames piped to it as raw RGBA, one after another. ffmpeg
// is started straight from its path with its arguments as a list, no shell in between, so a
// folder name cannot turn into a command.
class VideoPipe {
  public:
    VideoPipe() = default;
    ~VideoPipe();
    VideoPipe(const VideoPipe&) = delete;
    VideoPipe& operator=(const VideoPipe&) = delete;

    // ffmpeg on the PATH, empty when it is not installed.
    static std::string FindFfmpeg();
    // Starts ffmpeg writing `output` from frames of `width` × `height` at `fps`. False with why.
    bool Open(const std::string& ffmpeg, const std::string& output, int width, int height, int fps,
              std::string* why);
    // One frame, top row first. False once ffmpeg no longer takes them.
    bool Write(const std::vector<unsigned char>& rgba);
    // Ends the input and waits for ffmpeg; false with why when it failed.
    bool Close(std::string* why);

  private:
    int pid_ = -1;
    int fd_ = -1;
};

}  // namespace desktop
