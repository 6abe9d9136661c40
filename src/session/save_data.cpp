#include "session/save_data.h"

#include <limits>
#include <utility>

#include "platform/core/checked.h"
#include "platform/core/service_registry.h"

namespace game {

namespace {

// Holds the live record in the engine, so that it lives exactly as long as the process does.
struct LiveSaveRecord : platform::EngineService {
    std::unique_ptr<SaveData> record;
};

platform::Json FlagsJson(const std::vector<bool>& flags) {
    platform::Json out = platform::Json::array();
    for (bool flag : flags)
        out.push_back(flag);
    return out;
}

platform::Json FlagsJson(const std::optional<std::vector<bool>>& flags) {
    return flags ? FlagsJson(*flags) : platform::Json::array();
}

// Each reader checks the member's type first and only then converts it, so a hand-edited file
// can never make the JSON library throw.
bool ReadInt(const platform::Json& value, int* out) {
    if (!value.is_number_integer())
        return false;
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return false;
        *out = static_cast<int>(v);
        return true;
    }
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *out = static_cast<int>(v);
    return true;
}

bool ReadBool(const platform::Json& value, bool* out) {
    if (!value.is_boolean())
        return false;
    *out = value.get<bool>();
    return true;
}

bool ReadFlags(const platform::Json& value, std::vector<bool>* out) {
    if (!value.is_array())
        return false;
    std::vector<bool> flags;
    flags.reserve(value.size());
    for (const auto& item : value) {
        if (!item.is_boolean())
            return false;
        flags.push_back(item.get<bool>());
    }
    *out = std::move(flags);
    return true;
}

bool ReadOptionalFlags(const platform::Json& value, std::optional<std::vector<bool>>* out) {
    std::vector<bool> flags;
    if (!ReadFlags(value, &flags))
        return false;
    if (flags.empty())
        out->reset();
    else
        *out = std::move(flags);
    return true;
}

bool ReadOptionalText(const platform::Json& value, std::optional<std::string>* out) {
    if (!value.is_string())
        return false;
    *out = value.get<std::string>();
    return true;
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
    out["Level"] = Level;
    out["LevelRace"] = LevelRace;
    out["LevelMegaRamp"] = LevelMegaRamp;
    out["LevelSpecial"] = LevelSpecial;
    out["LevelTime"] = LevelTime;
    out["Coins"] = Coins;
    out["Gems"] = Gems;
    out["Cars"] = FlagsJson(Cars);
    out["LevelReward"] = FlagsJson(LevelReward);
    out["LevelRewardRace"] = FlagsJson(LevelRewardRace);
    out["LevelRewardMegaRamp"] = FlagsJson(LevelRewardMegaRamp);
    out["LevelRewardSpecial"] = FlagsJson(LevelRewardSpecial);
    out["LevelRewardTime"] = FlagsJson(LevelRewardTime);
    out["initData"] = initData;
    out["currentCar"] = currentCar;
    out["hashOfSaveData"] = hashOfSaveData.value_or("");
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
    // never leaves a half-overwritten record.
    SaveData next = *this;
    struct Member {
        const char* name;
        bool (*read)(const platform::Json&, SaveData&);
    };
    static constexpr Member kMembers[] = {
        {"Level", [](const platform::Json& v, SaveData& s) { return ReadInt(v, &s.Level); }},
        {"LevelRace",
         [](const platform::Json& v, SaveData& s) { return ReadInt(v, &s.LevelRace); }},
        {"LevelMegaRamp",
         [](const platform::Json& v, SaveData& s) { return ReadInt(v, &s.LevelMegaRamp); }},
        {"LevelSpecial",
         [](const platform::Json& v, SaveData& s) { return ReadInt(v, &s.LevelSpecial); }},
        {"LevelTime",
         [](const platform::Json& v, SaveData& s) { return ReadInt(v, &s.LevelTime); }},
        {"Coins", [](const platform::Json& v, SaveData& s) { return ReadInt(v, &s.Coins); }},
        {"Gems", [](const platform::Json& v, SaveData& s) { return ReadInt(v, &s.Gems); }},
        {"Cars", [](const platform::Json& v, SaveData& s) { return ReadFlags(v, &s.Cars); }},
        {"LevelReward",
         [](const platform::Json& v, SaveData& s) { return ReadOptionalFlags(v, &s.LevelReward); }},
        {"LevelRewardRace", [](const platform::Json& v,
                               SaveData& s) { return ReadOptionalFlags(v, &s.LevelRewardRace); }},
        {"LevelRewardMegaRamp",
         [](const platform::Json& v, SaveData& s) {
             return ReadOptionalFlags(v, &s.LevelRewardMegaRamp);
         }},
        {"LevelRewardSpecial",
         [](const platform::Json& v, SaveData& s) {
             return ReadOptionalFlags(v, &s.LevelRewardSpecial);
         }},
        {"LevelRewardTime", [](const platform::Json& v,
                               SaveData& s) { return ReadOptionalFlags(v, &s.LevelRewardTime); }},
        {"initData", [](const platform::Json& v, SaveData& s) { return ReadBool(v, &s.initData); }},
        {"currentCar",
         [](const platform::Json& v, SaveData& s) { return ReadInt(v, &s.currentCar); }},
        {"hashOfSaveData", [](const platform::Json& v,
                              SaveData& s) { return ReadOptionalText(v, &s.hashOfSaveData); }},
    };
    for (const Member& member : kMembers) {
        auto it = file.find(member.name);
        if (it == file.end())
            continue;
        if (!member.read(*it, next)) {
            if (error)
                *error = std::string("member ") + member.name + " has the wrong type";
            return false;
        }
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
