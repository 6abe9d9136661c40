#pragma once

#include <optional>

#include "platform/core/engine_service.h"
#include "platform/render/frame_view.h"
#include "platform/render/render_quality.h"
#include "platform/render/sky.h"

namespace platform {

struct RenderState : EngineService {
    const Sky* skybox = nullptr;
    RenderQuality quality;
    // A viewpoint that replaces the scene's camera in the frame view (a replay watched from
    // another camera); the scene's own cameras go on as before.
    std::optional<CameraView> cameraOverride;
};

// The scene's sky (with its sun, ambient light and fog) and the quality the world is drawn
// at.
class RenderSettings {
  public:
    static const Sky* skybox();
    static void SetSkybox(const Sky* sky);
    static const RenderQuality& quality();
    static void SetQuality(Quality level);
};

}  // namespace platform
