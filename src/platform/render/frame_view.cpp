#include "platform/render/frame_view.h"

#include <algorithm>

namespace platform {

std::size_t FrameView::meshCount() const {
    std::size_t n = 0;
    for (const auto& list : meshes)
        n += list.size();
    return n + generalMeshes.size();
}

const WidgetView* FindWidget(const FrameView& view, std::string_view path) {
    for (const WidgetView& w : view.widgets) {
        if (w.path == path)
            return &w;
    }
    return nullptr;
}

const WidgetView* HitTest(const FrameView& view, glm::vec2 canvasPoint) {
    auto pressable = [](const WidgetView& w) {
        return w.kind == WidgetKind::Button || w.kind == WidgetKind::Slider;
    };
    for (auto it = view.widgets.rbegin(); it != view.widgets.rend(); ++it) {
        if (!it->rect.Contains(canvasPoint))
            continue;
        if (pressable(*it))
            return &*it;
        if (it->kind != WidgetKind::Image)
            continue;
        // A picture inside a button passes the tap to it; any other picture (a dialog's
        // backdrop) takes the tap, so nothing it covers is pressed through it.
        const WidgetView* owner = nullptr;
        for (const WidgetView& w : view.widgets) {
            if (&w == &*it)
                break;
            if (pressable(w) && it->path.size() > w.path.size() &&
                it->path.compare(0, w.path.size(), w.path) == 0 && it->path[w.path.size()] == '/')
                owner = &w;
        }
        return owner;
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
