/*
 * Keeps laid-out text by widget address, so that drawing unchanged text only copies vertices. Get
 * compares the request with the stored layout and calls LayOut when they differ; Draw then moves
 * and colours the stored quads. EndFrame advances the frame count that Get stamps on each layout,
 * and its sweep erases the stale ones.
 */
#include "window/text_layout_cache.h"

#include <cfloat>

namespace desktop {

namespace {

// Layouts of widgets not drawn for this many frames are let go.
constexpr long long kKeepFrames = 600;

}  // namespace

const TextLayoutCache::Layout& TextLayoutCache::Get(const void* owner, const std::string& text,
                                                    const ImFont* font, float size, float wrap) {
    // The returned reference survives other owners being added, but this owner's next change
    // rewrites the layout and EndFrame may erase it.
    Layout& layout = layouts_[owner];
    layout.lastUsed = frame_;
    if (layout.font != font || layout.size != size || layout.wrap != wrap || layout.text != text ||
        layout.vertices.empty()) {
        layout.text = text;
        layout.font = font;
        layout.size = size;
        layout.wrap = wrap;
        LayOut(layout);
    }
    return layout;
}

void TextLayoutCache::LayOut(Layout& layout) {
    // ImGui lays the text out into a draw list of our own; its quads are what we keep.
    ImDrawList scratch(ImGui::GetDrawListSharedData());
    scratch._ResetForNewFrame();
    // AddText skips lines outside the clip rectangle, so an unbounded one keeps the whole text.
    scratch.PushClipRect(ImVec2(-FLT_MAX, -FLT_MAX), ImVec2(FLT_MAX, FLT_MAX));
    scratch.PushTextureID(layout.font->ContainerAtlas->TexID);
    scratch.AddText(layout.font, layout.size, ImVec2(0.0f, 0.0f), IM_COL32_WHITE,
                    layout.text.c_str(), nullptr, layout.wrap);
    layout.vertices.assign(scratch.VtxBuffer.begin(), scratch.VtxBuffer.end());
    layout.indices.assign(scratch.IdxBuffer.begin(), scratch.IdxBuffer.end());
    layout.extent =
        layout.font->CalcTextSizeA(layout.size, FLT_MAX, layout.wrap, layout.text.c_str());
}

void TextLayoutCache::Draw(ImDrawList* draw, const Layout& layout, ImVec2 at, ImU32 colour) {
    if (layout.indices.empty())
        return;
    draw->PushTextureID(layout.font->ContainerAtlas->TexID);
    draw->PrimReserve(static_cast<int>(layout.indices.size()),
                      static_cast<int>(layout.vertices.size()));
    // Read after PrimReserve, which may start a new vertex range and reset this count, and before
    // PrimWriteVtx advances it.
    const auto first = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
    for (const ImDrawVert& v : layout.vertices)
        draw->PrimWriteVtx(ImVec2(v.pos.x + at.x, v.pos.y + at.y), v.uv, colour);
    for (ImDrawIdx i : layout.indices)
        draw->PrimWriteIdx(static_cast<ImDrawIdx>(first + i));
    draw->PopTextureID();
}

void TextLayoutCache::EndFrame() {
    ++frame_;
    if (frame_ % kKeepFrames != 0)
        return;
    // A layout last used in frame 599 is kept at frame 600 and erased at 1200, when it is 601
    // frames old.
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames)
            it = layouts_.erase(it);
        else
            ++it;
    }
}

}  // namespace desktop
