#pragma once

#include "platform/core/engine_service.h"
#include "platform/render/render_quality.h"
#include "platform/render/sky.h"

namespace platform {

struct RenderState : EngineService {
    const Sky* skybox = nullptr;
    RenderQuality quality;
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
