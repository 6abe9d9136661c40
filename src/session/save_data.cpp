#include "session/save_data.h"

#include <limits>
#include <utility>
#include <variant>

#include "platform/core/checked.h"
#include "platform/core/service_registry.h"
#include "platform/storage/content_reader.h"

namespace game {

namespace {

// Holds the live record in the engine, so that it lives exactly as long as the process does.
struct LiveSaveRecord : platform::EngineService {
    std::unique_ptr<SaveData> record;
};

// The members of the save file, one per field in declaration order. The writer and the reader
// walk the same list, so the file reads back as it was written.
using Field = std::variant<int SaveData::*, bool SaveData::*, std::vector<bool> SaveData::*,
                           std::optional<std::vector<bool>> SaveData::*,
                           std::optional<std::string> SaveData::*>;

struct Member {
    const char* name;
    Field field;
};

constexpr Member kMembers[] = {
    {"Level", &SaveData::Level},
    {"LevelRace", &SaveData::LevelRace},
    {"LevelMegaRamp", &SaveData::LevelMegaRamp},
    {"LevelSpecial", &SaveData::LevelSpecial},
    {"LevelTime", &SaveData::LevelTime},
    {"Coins", &SaveData::Coins},
    {"Gems", &SaveData::Gems},
    {"Cars", &SaveData::Cars},
    {"LevelReward", &SaveData::LevelReward},
    {"LevelRewardRace", &SaveData::LevelRewardRace},
    {"LevelRewardMegaRamp", &SaveData::LevelRewardMegaRamp},
    {"LevelRewardSpecial", &SaveData::LevelRewardSpecial},
    {"LevelRewardTime", &SaveData::LevelRewardTime},
    {"initData", &SaveData::initData},
    {"currentCar", &SaveData::currentCar},
    {"hashOfSaveData", &SaveData::hashOfSaveData},
};

platform::Json ValueJson(int value) {
    return value;
}

platform::Json ValueJson(bool value) {
    return value;
}

platform::Json ValueJson(const std::vector<bool>& flags) {
    platform::Json out = platform::Json::array();
    for (bool flag : flags)
        out.push_back(flag);
    return out;
}

platform::Json ValueJson(const std::optional<std::vector<bool>>& flags) {
    return flags ? ValueJson(*flags) : platform::Json::array();
}

platform::Json ValueJson(const std::optional<std::string>& text) {
    return text.value_or("");
}

// A member the file leaves out keeps the field's value; any int fits a counter here (values a
// screen cannot use are repaired after the digest check, not refused).
void ReadValue(platform::ContentReader& r, const platform::Json& file, const char* name, int& out) {
    out = r.Int(file, "", name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                out);
}

void ReadValue(platform::ContentReader& r, const platform::Json& file, const char* name,
               bool& out) {
    out = r.Bool(file, "", name, out);
}

void ReadValue(platform::ContentReader& r, const platform::Json& file, const char* name,
               std::vector<bool>& out) {
    out = r.Bools(file, "", name, out);
}

// Written as [] when absent, so an empty list reads back as absent.
void ReadValue(platform::ContentReader& r, const platform::Json& file, const char* name,
               std::optional<std::vector<bool>>& out) {
    if (!r.Member(file, "", name, false))
        return;
    std::vector<bool> flags = r.Bools(file, "", name);
    if (flags.empty())
        out.reset();
    else
        out = std::move(flags);
}

void ReadValue(platform::ContentReader& r, const platform::Json& file, const char* name,
               std::optional<std::string>& out) {
    if (r.Member(file, "", name, false))
        out = r.String(file, "", name);
}

}  // namespace

SaveData::SaveData(int levels, int coins, int gems, std::optional<std::vector<bool>> levelreward,
                   std::vector<bool> cars, bool initdata) {
    Coins = coins;
    Gems = gems;
    Cars = std::move(cars);
    LevelReward = std::move(levelreward);
    Level = levels;
    initData = initdata;
}

std::vector<bool> SaveData::DefaultCars() {
    std::vector<bool> cars(kDefaultCarCount, false);
    cars[0] = true;
    cars[1] = true;
    return cars;
}

SaveData* SaveData::Instance() {
    return platform::Service<LiveSaveRecord>().record.get();
}

void SaveData::SetInstance(std::unique_ptr<SaveData> record) {
    platform::Service<LiveSaveRecord>().record = std::move(record);
}

platform::Json SaveData::ToJson() const {
    platform::Json out = platform::Json::object();
    for (const Member& member : kMembers)
        out[member.name] =
            std::visit([&](auto field) { return ValueJson(this->*field); }, member.field);
    return out;
}

std::string SaveData::ToJsonText() const {
    return platform::DumpJson(ToJson());
}

bool SaveData::OverwriteFromJson(const platform::Json& file, std::string* error) {
    if (!file.is_object()) {
        if (error)
            *error = "the file is not a JSON object";
        return false;
    }
    // Read into a copy and keep it only if every member had the right type, so a bad file
    // never leaves a half-overwritten record. A refused file names only the member ("Cars"
    // for a bad entry of the car list).
    SaveData next = *this;
    platform::ContentReader r([](const std::string& path, std::string_view) {
        return "member " + path.substr(0, path.find('[')) + " has the wrong type";
    });
    for (const Member& member : kMembers)
        std::visit([&](auto field) { ReadValue(r, file, member.name, next.*field); }, member.field);
    if (!r.ok()) {
        if (error)
            *error = r.error();
        return false;
    }
    *this = std::move(next);
    return true;
}

bool CheckedGetFlag(const std::optional<std::vector<bool>>& list, long long index,
                    std::string_view field, bool* out) {
    if (!list) {
        platform::ReportSceneDataFault(field, index, 0);
        return false;
    }
    return platform::CheckedGet(*list, index, field, out);
}

bool CheckedSetFlag(std::optional<std::vector<bool>>& list, long long index, std::string_view field,
                    bool value) {
    if (!list) {
        platform::ReportSceneDataFault(field, index, 0);
        return false;
    }
    return platform::CheckedSet(*list, index, field, value);
}

}  // namespace game
