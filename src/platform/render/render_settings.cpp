/*
 * Reads and writes the RenderState service. The sky is held as a bare pointer, so its owner must
 * keep it alive while it is set.
 */
#include "platform/render/render_settings.h"

#include "platform/core/service_registry.h"

namespace platform {

const Sky* RenderSettings::skybox() {
    return Service<RenderState>().skybox;
}
void RenderSettings::SetSkybox(const Sky* sky) {
    Service<RenderState>().skybox = sky;
}
const RenderQuality& RenderSettings::quality() {
    return Service<RenderState>().quality;
}
void RenderSettings::SetQuality(Quality level) {
    Service<RenderState>().quality = RenderQuality::For(level);
}

}  // namespace platform
