/*
 * Starts an engine on a throwaway folder, hands out objects in its scene and answers questions
 * about its log. The constructor fills the gaps in the config before the engine sees it, and the
 * destructor undoes both in reverse order. The log readers scan the engine's current lines on each
 * call, so a clear resets what they find.
 */
#include "support/test_scene.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {

TestScene::TestScene(platform::EngineConfig config) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "stuntyard-test-XXXXXX").string();
    // mkdtemp writes the final name into the buffer itself, hence the mutable string.
    char* made = ::mkdtemp(pattern.data());
    dataPath_ = made ? made : pattern;
    // A caller's own folder wins, but dataPath_ still names the temporary one, which alone is
    // removed at the end.
    if (config.persistentDataPath.empty())
        config.persistentDataPath = dataPath_;
    // Zero means unset here, so a test cannot ask for seed 0.
    if (config.randomSeed == 0)
        config.randomSeed = 12345;
    config.echoLog = std::getenv("STUNTYARD_TEST_ECHO") != nullptr;
    engine_ = std::make_unique<platform::Engine>(config);
}

TestScene::~TestScene() {
    // The engine must end before its folder is deleted under it.
    engine_.reset();
    std::error_code ec;
    // A test may have taken permissions off the folder, and remove_all needs them; the error code
    // keeps a failure from throwing out of the destructor.
    std::filesystem::permissions(dataPath_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dataPath_, ec);
}

platform::GameObject* TestScene::Make(std::string name, platform::GameObject* parent,
                                      std::string tag) {
    platform::GameObject* o = platform::GameObject::Create(std::move(name));
    if (parent)
        o->transform().SetParent(&parent->transform(), false);
    if (!tag.empty())
        o->SetTag(std::move(tag));
    return o;
}

std::vector<std::string> TestScene::LogTexts(platform::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& line : engine_->LogLines()) {
        if (line.level == level)
            out.push_back(line.text);
    }
    return out;
}

int TestScene::CountLog(platform::LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& line : engine_->LogLines()) {
        if (line.level == level && line.text == text)
            ++n;
    }
    return n;
}

int TestScene::CountLogPrefix(platform::LogLevel level, std::string_view prefix) const {
    int n = 0;
    for (const auto& line : engine_->LogLines()) {
        // substr stops at the end of a shorter line, and an empty prefix matches every line of the
        // level.
        if (line.level == level && std::string_view(line.text).substr(0, prefix.size()) == prefix)
            ++n;
    }
    return n;
}

}  // namespace testing_support
