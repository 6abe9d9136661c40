#include "editor/editor_session.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

std::string MemoryFile() {
    return platform::PathJoin(platform::Application::persistentDataPath(), "editor.json");
}

}  // namespace

EditorSession& EditorSession::Instance() {
    return platform::Service<EditorSession>();
}

void EditorSession::Edit(LevelDocument document) {
    if (!document.source().empty() && document.source() != LastLevel())
        RememberLevel(document.source());
    editor_ = std::make_unique<LevelEditor>(std::move(document));
    Changed();
}

void EditorSession::EditLastOrNew() {
    if (editor_)
        return;
    const std::string last = LastLevel();
    std::string why;
    std::optional<LevelDocument> document =
        last.empty() ? std::nullopt : LevelDocument::Open(last, &why);
    if (!document) {
        if (!last.empty())
            message = "The level edited last does not open: " + why;
        Edit(LevelDocument::New(kNewLevelNumber));
        return;
    }
    const std::string stem = std::filesystem::path(last).stem().string();
    if (LevelDocument::IsLevelName(stem))
        levelName = stem;
    message = "Opened " + last;
    Edit(std::move(*document));
}

void EditorSession::RememberLevel(const std::string& path) {
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    platform::Json memory = {{"lastLevel", absolute}};
    platform::IoStatus written =
        platform::WriteFileAtomic(MemoryFile(), platform::DumpJson(memory) + "\n");
    if (!written)
        platform::Log::Warning("The editor cannot remember its level: " + written.error);
}

std::string EditorSession::LastLevel() {
    if (!platform::FileExists(MemoryFile()))
        return {};
    std::optional<platform::Json> memory =
        platform::ParseJson(platform::ReadFile(MemoryFile()).value_or(""));
    if (!memory || !memory->is_object() || !memory->contains("lastLevel") ||
        !(*memory)["lastLevel"].is_string())
        return {};
    return (*memory)["lastLevel"].get<std::string>();
}

void EditorSession::Orbit(glm::vec3 pivot, float yawDegrees, float pitchDegrees) {
    const glm::vec3 offset = cameraPosition - pivot;
    const float distance = std::max(glm::length(offset), 1.0f);
    // The camera's forward is (sin yaw cos pitch, -sin pitch, cos yaw cos pitch): first face the
    // pivot from where the camera stands, then turn about it.
    const glm::vec3 look =
        glm::length(offset) > 1e-4f ? -offset / glm::length(offset) : glm::vec3(0.0f, -1.0f, 0.0f);
    cameraYaw = glm::degrees(std::atan2(look.x, look.z)) + yawDegrees;
    cameraPitch = std::clamp(
        glm::degrees(std::asin(std::clamp(-look.y, -1.0f, 1.0f))) + pitchDegrees, -89.0f, 89.0f);
    const float yaw = glm::radians(cameraYaw);
    const float pitch = glm::radians(cameraPitch);
    const glm::vec3 forward(std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                            std::cos(yaw) * std::cos(pitch));
    cameraPosition = pivot - forward * distance;
}

}  // namespace game
