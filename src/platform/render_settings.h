/*
 * Declares access to the scene's sky, a non-owning Material pointer that starts out null.
 */
#pragma once

#include "platform/material.h"

namespace platform {

struct RenderState {
    const Material* skybox = nullptr;
};

// The scene's sky.
class RenderSettings {
  public:
    static const Material* skybox();
    static void SetSkybox(const Material* material);
};

}  // namespace platform
