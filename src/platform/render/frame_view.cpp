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

bool TakesInput(const FrameView& view, const WidgetView& widget) {
    if (view.dialogBegin < 0)
        return true;
    const std::ptrdiff_t i = &widget - view.widgets.data();
    return i >= view.dialogBegin && i < view.dialogEnd;
}

const WidgetView* HitTest(const FrameView& view, glm::vec2 canvasPoint) {
    auto pressable = [](const WidgetView& w) {
        return w.kind == WidgetKind::Button || w.kind == WidgetKind::Slider;
    };
    // With a dialog shown only its own widgets are looked at: a point outside it reaches
    // nothing, whatever lies there.
    const auto size = static_cast<std::ptrdiff_t>(view.widgets.size());
    const std::ptrdiff_t first =
        view.dialogBegin < 0 ? 0 : std::min<std::ptrdiff_t>(view.dialogBegin, size);
    const std::ptrdiff_t end =
        view.dialogBegin < 0 ? size : std::min<std::ptrdiff_t>(view.dialogEnd, size);
    for (std::ptrdiff_t i = end - 1; i >= first; --i) {
        const WidgetView& hit = view.widgets[static_cast<std::size_t>(i)];
        if (!hit.rect.Contains(canvasPoint))
            continue;
        if (pressable(hit))
            return &hit;
        if (hit.kind != WidgetKind::Image)
            continue;
        // A picture inside a button passes the tap to it; any other picture (a dialog's
        // backdrop) takes the tap, so nothing it covers is pressed through it.
        const WidgetView* owner = nullptr;
        for (const WidgetView& w : view.widgets) {
            if (&w == &hit)
                break;
            if (pressable(w) && hit.path.size() > w.path.size() &&
                hit.path.compare(0, w.path.size(), w.path) == 0 && hit.path[w.path.size()] == '/')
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
