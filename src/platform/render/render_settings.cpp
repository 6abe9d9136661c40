#include "platform/render/render_settings.h"

#include "platform/core/service_registry.h"

namespace platform {

const Material* RenderSettings::skybox() {
    return Service<RenderState>().skybox;
}
void RenderSettings::SetSkybox(const Material* material) {
    Service<RenderState>().skybox = material;
}

}  // namespace platform
