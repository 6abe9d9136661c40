/*
 * Keeps the skybox pointer in the current engine's render state, looked up afresh on each call.
 */
#include "platform/render_settings.h"

#include "platform/engine.h"

namespace platform {

const Material* RenderSettings::skybox() {
    return Engine::Current().render().skybox;
}
void RenderSettings::SetSkybox(const Material* material) {
    Engine::Current().render().skybox = material;
}

}  // namespace platform
