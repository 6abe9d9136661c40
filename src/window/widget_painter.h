#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/frame_view.h"
#include "window/picture_cache.h"
#include "window/text_layout_cache.h"

namespace desktop {

// Draws a frame view's widgets with ImGui's draw lists, scaled from canvas pixels to the
// window. Needs an ImGui frame in progress.
class WidgetPainter {
  public:
    // The font the widgets' text is drawn in; nullptr uses ImGui's own.
    void SetFont(ImFont* font) { font_ = font; }
    // Where the images' pictures are found. Without a folder every image is drawn as a
    // rectangle in its colour. The painter keeps the pictures' textures, so it must go before
    // the GL context does.
    void UsePictures(std::string resourceFolder) {
        pictures_ = std::make_unique<PictureCache>(std::move(resourceFolder));
    }
    // The widgets at these paths, and everything under them, are left out of the next Paints.
    void Hide(std::vector<std::string> paths) { hidden_ = std::move(paths); }
    // `focusPath` is drawn with the keyboard focus ring, `pressedPath` pushed in.
    void Paint(const platform::FrameView& view, float scale, const std::string& focusPath,
               const std::string& pressedPath);

  private:
    // A widget's text centred in its rectangle from `a` to `b` (window pixels), with a shadow.
    void PaintText(ImDrawList* draw, ImFont* font, const platform::WidgetView& w, ImVec2 a,
                   ImVec2 b, float scale);

    bool Hidden(const std::string& path) const;

    ImFont* font_ = nullptr;
    std::vector<std::string> hidden_;
    TextLayoutCache texts_;
    std::unique_ptr<PictureCache> pictures_;
};

}  // namespace desktop
