#pragma once

#include <string>

#include "platform/render/frame_view.h"

struct ImFont;
struct ImDrawList;

namespace frontend {

// Draws a frame view's widgets with ImGui's draw lists, scaled from canvas pixels to the
// window. Needs an ImGui frame in progress.
class WidgetPainter {
  public:
    // The font the widgets' text is drawn in; nullptr uses ImGui's own.
    void SetFont(ImFont* font) { font_ = font; }
    // `focusPath` is drawn with the keyboard focus ring, `pressedPath` pushed in.
    void Paint(const platform::FrameView& view, float scale, const std::string& focusPath,
               const std::string& pressedPath);

  private:
    ImFont* font_ = nullptr;
};

}  // namespace frontend
