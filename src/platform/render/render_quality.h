#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class Quality { Low, Medium, High };

// What a quality level costs the renderer and the scene: the shadow map's size and how many
// filtered taps soften its edges, the window's multisampling, and the share of a level's
// scattered scenery that is placed.
struct RenderQuality {
    Quality level = Quality::Medium;
    int shadowMapSize = 1024;  // texels along a side; 0: no shadows
    int shadowTaps = 1;        // filtered lookups of the shadow map a pixel (each of 2x2 texels)
    int msaaSamples = 0;
    float sceneryDensity = 0.6f;

    static RenderQuality For(Quality level);
};

// "low", "medium", "high".
std::optional<Quality> ParseQuality(std::string_view name);
std::string_view QualityName(Quality level);

}  // namespace platform
