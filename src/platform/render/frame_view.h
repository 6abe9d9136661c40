#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/render/render_quality.h"

namespace platform {

class GameObject;
class Button;
class Slider;

// What a front end draws and plays after a frame, as plain data: the engine fills it, a
// window draws it, tests and the headless driver read it. Pointers back into the scene are
// only for sending input (a tap, a slider drag) and are valid until the next frame.
//
// World coordinates are the engine's: metres, +Y up, +Z forward, +X right (left-handed).
// Widget rectangles are in canvas pixels with the origin at the top left and y down; the
// canvas is the window scaled so that its height is the reference height.

struct CameraView {
    bool present = false;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

// The sky dome: a gradient from the horizon up to the zenith, the sun's disc where the light
// comes from, and stars or clouds. Not present on screens without a sky (the menus).
struct SkyView {
    bool present = false;
    glm::vec3 zenith{0.08f, 0.09f, 0.12f};
    glm::vec3 horizon{0.08f, 0.09f, 0.12f};
    float stars = 0.0f;   // 0..1
    float clouds = 0.0f;  // 0..1
};

// The one directional light (the sun, casting shadows when `strength` is above 0) and the
// hemisphere ambient light, blended by how far a surface faces up. Without a sky (the car
// selection's display models) a plain light from above and behind the viewer's left.
struct LightView {
    glm::vec3 direction{0.3041f, 0.8687f, -0.3909f};  // unit, towards the light
    glm::vec3 color{1.0f};
    float strength = 0.75f;
    glm::vec3 ambientSky{0.5f};
    glm::vec3 ambientGround{0.3f};
};

// Distance fog: nothing before `start` metres from the eye, everything in its colour from
// `end` on, linear between.
struct FogView {
    glm::vec3 color{0.08f, 0.09f, 0.12f};
    float start = 1.0e6f;
    float end = 2.0e6f;
};

struct MeshInstance {
    // The general mesh drawn (nullptr for a primitive shape); it lives as long as a renderer
    // holds it, at least until the next frame. It carries its own picture (a model's base
    // colour texture, Mesh::picture), which its corners that ask for it show in place of
    // `texture`, tinted by `color`.
    const Mesh* mesh = nullptr;
    glm::mat4 model{1.0f};  // object to world, with the renderer's size folded in
    glm::vec4 color{1.0f};
    glm::vec2 textureOffset{0.0f};
    bool textured = false;  // the material has a main texture offset (a scrolling surface)
    // The material's textures as indexes into FrameView::textures; -1 for none.
    int texture = -1;
    int sideTexture = -1;
    glm::vec2 textureScale{1.0f};
    bool castsShadow = true;
};

constexpr int kMeshShapeCount = 4;

struct ParticleView {
    glm::vec3 position{0.0f};
    // Real seconds since the system started playing, so that a front end can animate it.
    float ageSeconds = 0.0f;
    // A puff's colour and size (metres across) when it is born and when it fades out.
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    float startSize = 0.3f;
    float endSize = 1.0f;
};

enum class WidgetKind { Container, Text, Image, Button, Slider };

struct WidgetRect {
    glm::vec2 min{0.0f};  // top left, canvas pixels
    glm::vec2 max{0.0f};  // bottom right
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    glm::vec2 size() const { return max - min; }
};

struct WidgetView {
    GameObject* object = nullptr;
    std::string path;  // names from the root joined by '/'
    WidgetKind kind = WidgetKind::Container;
    WidgetRect rect;  // after the tween scale
    std::string text;
    int fontSize = 24;
    glm::vec4 color{1.0f};    // the image's (buttons, images) or the text's
    float fillAmount = 1.0f;  // images: the part of a filled bar shown, left to right
    // Images: the picture's name, a path inside the content's resources without ".png";
    // empty for a plain rectangle in the colour.
    std::string sprite;
    bool interactable = false;  // buttons and sliders
    float tweenScale = 1.0f;    // 1 at rest; a popping tween grows and settles
    float sliderValue = 0.0f;   // sliders: 0..1 along the track
    Button* button = nullptr;
    Slider* slider = nullptr;
};

enum class AudioCommandKind {
    Start,    // a source began playing (again)
    Update,   // a playing source changed volume or pitch
    Stop,     // a source stopped or went away
    OneShot,  // a clip played once over whatever the source plays
};

struct AudioCommand {
    AudioCommandKind kind = AudioCommandKind::Start;
    std::uintptr_t source = 0;  // identifies the voice between frames
    std::string clip;
    float clipSeconds = 1.0f;
    float volume = 1.0f;  // the source's volume times the one-shot's scale; 0 when muted
    float pitch = 1.0f;   // the engine sound rises with the car's speed
    bool loop = false;
    bool music = false;  // on the music bus, else on the effects bus
};

struct AudioView {
    bool paused = false;        // the game's global pause
    float masterVolume = 1.0f;  // the listener's volume
    float musicVolume = 1.0f;   // the buses' levels, 0..1
    float effectsVolume = 1.0f;
    std::vector<AudioCommand> commands;
};

struct FrameView {
    long long frame = 0;
    CameraView camera;
    SkyView sky;
    LightView light;
    FogView fog;
    RenderQuality quality;
    // Every texture name the instances point at, by index; an index stays the same for the
    // life of the engine, so a front end can keep what it loaded by it.
    std::vector<std::string> textures;
    std::array<std::vector<MeshInstance>, kMeshShapeCount> meshes;  // by MeshShape
    std::vector<MeshInstance> generalMeshes;  // instances of general meshes, any order
    std::vector<ParticleView> particles;
    glm::vec2 canvasSize{1280.0f, 720.0f};
    std::vector<WidgetView> widgets;  // in draw order: parents before children
    // The topmost shown dialog (a modal widget) as the range of `widgets` that it and its
    // children take, [dialogBegin, dialogEnd); -1 for both with no dialog shown. Only widgets
    // inside it can be tapped or take the keyboard's and the pad's focus.
    int dialogBegin = -1;
    int dialogEnd = -1;
    AudioView audio;
    // A car that the player steers is in the scene, held by a countdown or not (the arrow keys
    // drive instead of moving the menu focus).
    bool driving = false;

    const std::vector<MeshInstance>& instances(MeshShape shape) const {
        return meshes[static_cast<std::size_t>(shape)];
    }
    std::size_t meshCount() const;
};

// The widget at an object path, or nullptr.
const WidgetView* FindWidget(const FrameView& view, std::string_view path);
// The button or slider a tap at a canvas point reaches: the topmost one under it (even when it
// is not interactable: it still covers what lies under it), or the one owning the topmost
// picture there. nullptr when nothing is pressable there, when a picture of no button (a
// dialog's backdrop) covers the point, or when the point is outside the shown dialog.
const WidgetView* HitTest(const FrameView& view, glm::vec2 canvasPoint);
// Whether a widget of the view may take input: it lies inside the topmost shown dialog, or no
// dialog is shown.
bool TakesInput(const FrameView& view, const WidgetView& widget);
// Where along a slider's track (0 at the left end, 1 at the right) a pointer at `canvasPoint`
// puts the handle.
float SliderFractionAt(const WidgetView& widget, glm::vec2 canvasPoint);

}  // namespace platform
