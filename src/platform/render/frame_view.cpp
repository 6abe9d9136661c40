#include "platform/render/frame_view.h"

#include <algorithm>

namespace platform {

std::size_t FrameView::meshCount() const {
    std::size_t n = 0;
    for (const auto& list : meshes)
        n += list.size();
    return n;
}

const WidgetView* FindWidget(const FrameView& view, std::string_view path) {
    for (const WidgetView& w : view.widgets) {
        if (w.path == path)
            return &w;
    }
    return nullptr;
}

const WidgetView* HitTest(const FrameView& view, glm::vec2 canvasPoint) {
    for (auto it = view.widgets.rbegin(); it != view.widgets.rend(); ++it) {
        if ((it->kind == WidgetKind::Button || it->kind == WidgetKind::Slider) &&
            it->rect.Contains(canvasPoint)) {
            return &*it;
        }
    }
    return nullptr;
}

float SliderFractionAt(const WidgetView& widget, glm::vec2 canvasPoint) {
    float width = widget.rect.max.x - widget.rect.min.x;
    if (!(width > 0.0f))
        return 0.0f;
    return std::clamp((canvasPoint.x - widget.rect.min.x) / width, 0.0f, 1.0f);
}

}  // namespace platform
