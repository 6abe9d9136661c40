#pragma once

#include "platform/core/engine_service.h"
#include "platform/render/material.h"

namespace platform {

struct RenderState : EngineService {
    const Material* skybox = nullptr;
};

// The scene's sky.
class RenderSettings {
  public:
    static const Material* skybox();
    static void SetSkybox(const Material* material);
};

}  // namespace platform
