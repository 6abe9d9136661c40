/*
 * Turns a level file into an editable JSON tree and back, and keeps levels the game's own reader
 * refuses from being opened or saved. Open parses the text and runs Check, New builds a tree in
 * code, and SaveAs runs Check again before it writes, because root() hands the tree out for free
 * editing in between.
 */
#include "editor/level_document.h"

#include <filesystem>
#include <system_error>

namespace game {

namespace {

platform::Json Vec(float x, float y, float z) {
    return platform::Json::array({x, y, z});
}

platform::Json At(platform::Json position) {
    return {{"position", std::move(position)}, {"rotation", Vec(0, 0, 0)}};
}

}  // namespace

std::optional<LevelDocument> LevelDocument::Open(const std::string& path, std::string* error) {
    std::string why;
    std::optional<std::string> text = platform::ReadFile(path, &why);
    // Parsing is tried only when the read succeeded, so `why` holds the reason of whichever step
    // failed.
    std::optional<platform::Json> root = text ? platform::ParseJson(*text, &why) : std::nullopt;
    if (!root) {
        if (error)
            *error = path + ": " + why;
        return std::nullopt;
    }
    LevelDocument doc;
    doc.root_ = std::move(*root);
    doc.source_ = path;
    if (!doc.Check(error))
        return std::nullopt;
    return doc;
}

LevelDocument LevelDocument::New(int number) {
    using platform::Json;
    LevelDocument doc;
    // The numbers fit together: the floor is 1 thick around y -0.5, so its top is at 0, and 100
    // long around z 40, so it runs from -10 to 90. The finish spans z 79 to 81, and the last route
    // point at 82 lies just past it.
    doc.root_ = {
        {"level", number},
        {"name", "New level"},
        {"isTimeBased", false},
        {"Minutes", 1},
        {"Seconds", 0},
        {"GiveReward", false},
        {"RewardAmount", 0},
        {"ambient", "ambient_yard"},
        {"start", At(Vec(0, 1, 0))},
        {"cutScenes", Json::array({{{"camera", Vec(10, 6, -10)},
                                    {"lookAt", Vec(0, 1, 0)},
                                    {"car", At(Vec(0, 1, 0))},
                                    {"seconds", 2.0}}})},
        {"pieces", Json::array({{{"type", "box"},
                                 {"position", Vec(0, -0.5f, 40)},
                                 {"rotation", Vec(0, 0, 0)},
                                 {"size", Vec(12, 1, 100)},
                                 {"colour", "#4a4a4f"}}})},
        {"objectives", Json::array({{{"finish",
                                      {{"position", Vec(0, 1.5f, 80)},
                                       {"rotation", Vec(0, 0, 0)},
                                       {"size", Vec(10, 3, 2)}}},
                                     {"instruction", "Reach the finish"}}})},
        {"route", Json::array({{{"position", Vec(0, 0.5f, 40)}, {"speed", 50}},
                               {{"position", Vec(0, 0.5f, 82)}, {"speed", 50}}})},
    };
    return doc;
}

std::optional<LevelFile> LevelDocument::Check(std::string* error) const {
    // A level made by New has no source path, so its messages say "new level" instead.
    return ReadLevelJson(root_, source_.empty() ? "new level" : source_, error);
}

bool LevelDocument::IsLevelName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength)
        return false;
    for (char c : name) {
        // Plain ASCII ranges, so the answer does not depend on the locale; a dot, slash or space
        // refuses the name.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

platform::IoStatus LevelDocument::SaveAs(const std::string& folder, std::string_view name,
                                         std::string* savedPath) const {
    if (!IsLevelName(name)) {
        std::string why(name);
        why += " is not a level name (letters, digits, - and _, at most 64)";
        return {false, why};
    }
    std::string why;
    if (!Check(&why))
        return {false, "the level was not saved: " + why};
    std::error_code ec;
    // Passing `ec` keeps this from throwing; the status handed back is that of the write below.
    std::filesystem::create_directories(folder, ec);
    const std::string path = platform::PathJoin(folder, std::string(name) + ".json");
    platform::IoStatus status = platform::WriteFileAtomic(path, Text());
    if (status && savedPath)
        *savedPath = path;
    return status;
}

}  // namespace game
