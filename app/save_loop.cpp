// The crash loop's saver (scripts/crash-loop.sh): the game's own save service on a data folder,
// driven without a scene so that a kill can land at any point of a save.
//
//   stuntyard_save_loop DIR save FIRST   saves records FIRST, FIRST + 1, ... until killed; writes
//                                        "begin N" before and "done N" after each save to stdout
//   stuntyard_save_loop DIR check        loads the file as a game start does; prints "record N"
//                                        and exits 0 when it verified quietly and is exactly
//                                        record N, else prints what is wrong and exits 1
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/storage/data_folder_lock.h"
#include "session/progress.h"
#include "session/save_data.h"

namespace {

using game::SaveData;

// Record number n: every kind of field depends on it and the file's length varies, so a torn
// or mixed file cannot pass for any one record.
SaveData Record(long n) {
    SaveData s;
    s.Coins = static_cast<int>(n);
    s.Level = static_cast<int>(1 + n % 20);
    s.LevelSpecial = static_cast<int>(1 + n % 15);
    s.Cars[static_cast<std::size_t>(n % SaveData::kDefaultCarCount)] = true;
    s.LevelReward = std::vector<bool>(static_cast<std::size_t>(1 + n % 40), n % 2 == 0);
    s.LevelRewardTime = std::vector<bool>(static_cast<std::size_t>(1 + n % 7), n % 3 == 0);
    s.initData = n % 2 == 1;
    s.currentCar = static_cast<int>(n % SaveData::kDefaultCarCount);
    return s;
}

void Say(const std::string& line) {
    const std::string text = line + "\n";
    // One write, so the line is in the output file before the next step, whatever kills us.
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::_Exit(3);
}

int Save(long first) {
    SaveData::SetInstance(std::make_unique<SaveData>());
    for (long n = first;; ++n) {
        *SaveData::Instance() = Record(n);
        Say("begin " + std::to_string(n));
        game::progress::Save();
        Say("done " + std::to_string(n));
    }
}

int Check(platform::Engine& engine) {
    SaveData::SetInstance(std::make_unique<SaveData>());
    game::progress::Load();
    std::string complaints;
    for (const platform::LogLine& line : engine.LogLines()) {
        if (line.level != platform::LogLevel::Info)
            complaints += " [" + line.text + "]";
    }
    SaveData loaded = *SaveData::Instance();
    const long n = loaded.Coins;
    loaded.hashOfSaveData.reset();
    if (loaded.ToJsonText() != Record(n).ToJsonText())
        complaints += " [the file is not record " + std::to_string(n) + "]";
    if (!complaints.empty()) {
        Say("damaged" + complaints);
        return 1;
    }
    Say("record " + std::to_string(n));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc >= 3 ? argv[2] : "";
    if (!((mode == "save" && argc == 4) || (mode == "check" && argc == 3))) {
        std::fprintf(stderr, "usage: %s DIR save FIRST | %s DIR check\n", argv[0], argv[0]);
        return 2;
    }
    platform::EngineConfig config;
    config.persistentDataPath = argv[1];
    config.echoLog = false;
    platform::Engine engine(config);
    platform::DataFolderLock lock(engine.config().persistentDataPath);
    if (!lock) {
        std::fprintf(stderr, "%s\n", lock.error().c_str());
        return 1;
    }
    return mode == "save" ? Save(std::strtol(argv[3], nullptr, 10)) : Check(engine);
}
