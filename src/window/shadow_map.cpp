/*
 * Owns the depth texture and framebuffer of the sun's shadows and works out the light's matrix.
 * `Resize` must come before `Begin`, and both need a current OpenGL context, as does the
 * destructor.
 */
#include "window/shadow_map.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace desktop {

ShadowMap::~ShadowMap() {
    Resize(0);
}

void ShadowMap::Resize(int size) {
    if (size == size_)
        return;
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &depth_);
        framebuffer_ = depth_ = 0;
    }
    size_ = size;
    if (size <= 0)
        return;
    // The caller's texture binding, and below its framebuffer binding, is put back afterwards.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    // Linear filtering with the comparison on: every lookup is a 2x2 percentage-closer filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Outside the map nothing is in shadow.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));

    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // With no colour attachment, colour drawing and reading are switched off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
}

glm::mat4 ShadowMap::Fit(glm::vec3 towardsLight, glm::vec3 focus, float radius, int size) {
    const glm::vec3 l = glm::normalize(towardsLight);
    // Any up that is not along the light.
    const glm::vec3 up = std::fabs(l.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0, 1, 0);
    // The view only rotates, so the texel grid stays fixed in the world while the focus moves.
    glm::mat4 view = glm::lookAt(glm::vec3(0.0f), -l, up);
    // Snap the focus to whole texels in the light's frame.
    glm::vec3 centre = glm::vec3(view * glm::vec4(focus, 1.0f));
    // With radius 64 and 1024 texels a texel is 0.125 metres, and a centre at 10.3 snaps to 10.25.
    const float texel = 2.0f * radius / static_cast<float>(std::max(size, 1));
    centre.x = std::floor(centre.x / texel) * texel;
    centre.y = std::floor(centre.y / texel) * texel;
    // The view looks along -z, so the focus lies at distance -centre.z; an orthographic near plane
    // may be negative.
    const glm::mat4 projection =
        glm::ortho(centre.x - radius, centre.x + radius, centre.y - radius, centre.y + radius,
                   -centre.z - kDepthMetres, -centre.z + kDepthMetres);
    return projection * view;
}

// Leaves its framebuffer and viewport set, so the caller must restore its own before drawing the
// scene.
void ShadowMap::Begin() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace desktop
