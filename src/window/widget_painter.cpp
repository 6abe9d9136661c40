/*
 * Fills ImGui's background draw list from a frame view's widgets, in the order the view lists
 * them, so that a later widget covers an earlier one. For each widget that is not hidden, Paint
 * scales the rectangle to window pixels, draws the body its kind asks for, then the text, and last
 * the focus ring. PaintText takes its glyphs from a layout cache that lives across frames and is
 * told of each frame's end once the loop is over.
 */
#include "window/widget_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <imgui.h>

namespace desktop {

namespace {

ImU32 Colour(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// A button left in the untinted default white gets the game's own button look, so that its
// (white by default) label stays readable.
glm::vec4 ButtonFace(glm::vec4 c) {
    // The match is exact in all four channels, so white with an alpha of 0.99 counts as a chosen
    // tint and is kept.
    return c == glm::vec4(1.0f) ? glm::vec4(0.16f, 0.22f, 0.34f, 0.92f) : c;
}

// Moves each channel 70% of the way to the plain mean, then darkens the result to 70% and the
// alpha to 60%: opaque red (1, 0, 0, 1) becomes about (0.37, 0.16, 0.16, 0.6).
glm::vec4 Disabled(glm::vec4 c) {
    float grey = (c.r + c.g + c.b) / 3.0f;
    return {glm::mix(glm::vec3(c), glm::vec3(grey), 0.7f) * 0.7f, c.a * 0.6f};
}

}  // namespace

void WidgetPainter::Paint(const platform::FrameView& view, float scale,
                          const std::string& focusPath, const std::string& pressedPath) {
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    ImFont* font = font_ ? font_ : ImGui::GetFont();
    for (const platform::WidgetView& w : view.widgets) {
        if (!hidden_.empty() && Hidden(w.path))
            continue;
        ImVec2 a(w.rect.min.x * scale, w.rect.min.y * scale);
        ImVec2 b(w.rect.max.x * scale, w.rect.max.y * scale);
        glm::vec4 colour = w.color;
        switch (w.kind) {
            case platform::WidgetKind::Container:
                break;
            case platform::WidgetKind::Image: {
                // A filled picture is cut off at the right, not squeezed.
                float fill = std::clamp(w.fillAmount, 0.0f, 1.0f);
                ImVec2 end(a.x + (b.x - a.x) * fill, b.y);
                // Null without a picture folder, without a sprite name, or when the lookup finds
                // nothing; each case falls back to the plain rectangle below.
                const PictureCache::Texture* picture =
                    pictures_ && !w.sprite.empty() ? pictures_->Find(w.sprite) : nullptr;
                if (picture) {
                    auto texture =
                        reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture->id));
                    // The right texture coordinate is the same fraction as the right edge: at a
                    // fill of 0.25 a 200-pixel-wide image shows its left quarter over 50 pixels.
                    draw->AddImage(texture, a, end, ImVec2(0.0f, 0.0f), ImVec2(fill, 1.0f),
                                   Colour(colour));
                } else {
                    draw->AddRectFilled(a, end, Colour(colour));
                }
                break;
            }
            case platform::WidgetKind::Button: {
                glm::vec4 face = ButtonFace(colour);
                // Behind a shown dialog a button cannot be pressed, and looks it.
                const bool live = w.interactable && platform::TakesInput(view, w);
                glm::vec4 c = live ? face : Disabled(face);
                if (w.interactable && w.path == pressedPath)
                    c = glm::vec4(glm::vec3(c) * 0.75f, c.a);
                // The corner radius follows the shorter side: a 200 by 50 button gets 9 pixels.
                float round = std::min(b.y - a.y, b.x - a.x) * 0.18f;
                draw->AddRectFilled(a, b, Colour(c), round);
                draw->AddRect(a, b, Colour({1.0f, 1.0f, 1.0f, 0.25f * c.a}), round, 0, 1.5f);
                break;
            }
            case platform::WidgetKind::Slider: {
                float mid = (a.y + b.y) * 0.5f;
                // A slider 40 pixels high gets a track 12 pixels thick and a knob 18 in radius;
                // the minimum keeps the track of a very flat one 4 pixels thick.
                float half = std::max(2.0f, (b.y - a.y) * 0.15f);
                glm::vec4 fill =
                    w.interactable && platform::TakesInput(view, w) ? colour : Disabled(colour);
                float x = a.x + (b.x - a.x) * w.sliderValue;
                draw->AddRectFilled(ImVec2(a.x, mid - half), ImVec2(b.x, mid + half),
                                    Colour({0.15f, 0.15f, 0.18f, 0.9f}), half);
                draw->AddRectFilled(ImVec2(a.x, mid - half), ImVec2(x, mid + half), Colour(fill),
                                    half);
                draw->AddCircleFilled(ImVec2(x, mid), (b.y - a.y) * 0.45f,
                                      Colour({0.95f, 0.95f, 0.95f, 1.0f}));
                break;
            }
            case platform::WidgetKind::Text:
                break;
        }
        // Runs for every kind, which is why a Text widget needs no drawing of its own in the
        // switch.
        if (!w.text.empty())
            PaintText(draw, font, w, a, b, scale);
        if (!focusPath.empty() && w.path == focusPath) {
            draw->AddRect(ImVec2(a.x - 3, a.y - 3), ImVec2(b.x + 3, b.y + 3),
                          IM_COL32(255, 220, 40, 255), 6.0f, 0, 3.0f);
        }
    }
    texts_.EndFrame();
}

// Matches whole path segments: hiding "Menu/Shop" also hides "Menu/Shop/Buy" but not
// "Menu/Shopping". The character after the prefix is looked at only once the prefix has matched,
// so the index stays within the path.
bool WidgetPainter::Hidden(const std::string& path) const {
    for (const std::string& h : hidden_) {
        if (path.compare(0, h.size(), h) == 0 && (path.size() == h.size() || path[h.size()] == '/'))
            return true;
    }
    return false;
}

void WidgetPainter::PaintText(ImDrawList* draw, ImFont* font, const platform::WidgetView& w,
                              ImVec2 a, ImVec2 b, float scale) {
    // Text widgets carry their own colour; a button's label is drawn in white.
    glm::vec4 tc = w.kind == platform::WidgetKind::Button ? glm::vec4(1.0f) : w.color;
    // Written as a negation, this also turns away an alpha that is NaN.
    if (!(tc.a > 0.0f))
        return;
    float size = std::max(6.0f, static_cast<float>(w.fontSize) * scale * w.tweenScale);
    // Stays positive even for a rectangle with no width; in ImGui's own text calls a wrap width of
    // 0 means no wrapping.
    float wrap = std::max(1.0f, b.x - a.x);
    const TextLayoutCache::Layout& layout = texts_.Get(w.object, w.text, font, size, wrap);
    // Where ImGui would put it: on whole pixels.
    ImVec2 at(std::floor((a.x + b.x - layout.extent.x) * 0.5f),
              std::floor((a.y + b.y - layout.extent.y) * 0.5f));
    // A soft shadow keeps light text readable on light pictures.
    float drop = std::max(1.0f, size * 0.06f);
    // Drawn before the text so that the text covers it, and its alpha follows the text's so that
    // both fade together.
    TextLayoutCache::Draw(draw, layout, ImVec2(std::floor(at.x + drop), std::floor(at.y + drop)),
                          Colour({0.0f, 0.0f, 0.0f, 0.55f * tc.a}));
    TextLayoutCache::Draw(draw, layout, at, Colour(tc));
}

}  // namespace desktop
