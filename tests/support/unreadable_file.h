#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testing_support {

// Takes the read permission off a file for the life of the object. Root reads any file, so a
// test run as root also gives up its effective user for that time (and opens the folder to
// everyone, so that the folder itself stays usable).
class UnreadableFile {
  public:
    explicit UnreadableFile(const std::string& path)
        : path_(path), folder_(std::filesystem::path(path).parent_path().string()) {
        ::chmod(path_.c_str(), 0);
        if (::geteuid() == 0) {
            ::chmod(folder_.c_str(), 0777);
            dropped_ = ::seteuid(65534) == 0;
        }
    }
    ~UnreadableFile() {
        if (dropped_ && ::seteuid(0) == 0)
            ::chmod(folder_.c_str(), 0700);
        ::chmod(path_.c_str(), 0644);
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

  private:
    std::string path_;
    std::string folder_;
    bool dropped_ = false;
};

}  // namespace testing_support
