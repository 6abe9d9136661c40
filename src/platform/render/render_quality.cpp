#include "platform/render/render_quality.h"

namespace platform {

RenderQuality RenderQuality::For(Quality level) {
    switch (level) {
        case Quality::Low:
            // No shadow map: its pass and its lookup at every pixel are most of a frame's
            // cost on a software renderer.
            return {Quality::Low, 0, 0, 0, 0.3f};
        case Quality::Medium:
            break;
        case Quality::High:
            return {Quality::High, 2048, 9, 4, 1.0f};
    }
    return {};
}

std::optional<Quality> ParseQuality(std::string_view name) {
    for (Quality q : {Quality::Low, Quality::Medium, Quality::High}) {
        if (QualityName(q) == name)
            return q;
    }
    return std::nullopt;
}

std::string_view QualityName(Quality level) {
    switch (level) {
        case Quality::Low:
            return "low";
        case Quality::Medium:
            return "medium";
        case Quality::High:
            return "high";
    }
    return "medium";
}

}  // namespace platform
