#pragma once

#include <optional>
#include "platform/core/engine_service.h"

#include "platform/render/frame_view.h"
#include "platform/render/material.h"

namespace platform {

struct RenderState : EngineService {
    const Material* skybox = nullptr;
    // A viewpoint that replaces the scene's camera in the frame view (a replay watched from
    // another camera); the scene's own cameras go on as before.
    std::optional<CameraView> cameraOverride;
};

// The scene's sky.
class RenderSettings {
  public:
    static const Material* skybox();
    static void SetSkybox(const Material* material);
};

}  // namespace platform
