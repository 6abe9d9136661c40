/*
 * Turns the scene graph into one flat view per frame. Build resets the reused view, walks the root
 * objects depth first through Visit and VisitWidget, then prunes the effect timers and lets
 * EndAudio compare the sources with the frame before. Layout and tween scale travel down the walk
 * as separate values, while audio sources and engine pitches are only collected and resolved at
 * the end. Timers and voices are keyed by component address, and a build number or a seen flag
 * tells which of them the current walk met.
 */
#include "platform/engine/frame_view_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_manager.h"
#include "platform/core/tween.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace platform {

namespace {

// A pop: grows from nothing past its size and settles back (ease-out with overshoot).
float PopCurve(float t) {
    // Clamping t to 0..1 makes a finished pop exactly 1. At t = 0, u is -1 and the sum is 1 -
    // 2.70158 + 1.70158 = 0; at t = 0.5 it is about 1.09, the overshoot.
    if (t >= 1.0f)
        return 1.0f;
    t = std::max(t, 0.0f);
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}

}  // namespace

const FrameView& FrameViewBuilder::Build(Runtime& engine, glm::vec2 canvasSize) {
    now_ = engine.time().realtimeSinceStartup;
    // Raised before the walk, because entries stamped with this number are the ones that count as
    // seen below.
    ++builds_;
    FrameView& v = view_;
    v.frame = engine.time().frameCount;
    v.camera = {};
    v.sky = {};
    for (auto& list : v.meshes)
        list.clear();
    // The textures are not emptied with the other lists: textureIndexes_ holds positions in that
    // list across frames.
    v.generalMeshes.clear();
    v.particles.clear();
    // Only the count goes back to zero. The old widget entries stay so that NextWidget can reuse
    // them, and the resize after the walk cuts off those this frame did not need.
    widgetCount_ = 0;
    dialogBegin_ = -1;
    dialogEnd_ = -1;
    v.audio.commands.clear();
    v.driving = false;
    v.canvasSize = canvasSize;
    sources_.clear();
    pitches_.clear();
    // Visits do not set this flag; EndAudio does, for each source collected, and drops the voices
    // still unmarked.
    for (auto& [source, voice] : voices_)
        voice.seen = false;

    FillSky(RenderSettings::skybox());
    v.quality = RenderSettings::quality();

    // The root placement is the whole canvas, so widgets without a widget parent anchor to the
    // window's edges.
    Placement canvas{{0.0f, 0.0f}, canvasSize};
    // The active scene first, then what persists across loads (drawn over it).
    for (SceneState* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        scene->RootObjects(roots_);
        for (GameObject* root : roots_)
            Visit(*root, root->activeSelf(), canvas, Pop{});
    }
    v.widgets.resize(widgetCount_);
    v.dialogBegin = dialogBegin_;
    v.dialogEnd = dialogEnd_;

    // Applied after the walk, so it replaces whichever scene camera was found.
    if (const auto& view = engine.Service<RenderState>().cameraOverride) {
        v.camera = *view;
        v.camera.present = true;
    }

    for (auto it = particles_.begin(); it != particles_.end();) {
        // A system not seen playing in this view starts over when it plays again.
        it = it->second.build != builds_ ? particles_.erase(it) : std::next(it);
    }
    // Outside a scene change, entries of tweens that were not visited are kept, so a widget hidden
    // for a moment does not pop again when it returns. After a change, an absent tween may be gone
    // and its address reused, so those entries go.
    if (engine.scenesActivated() != tweenScenes_) {
        tweenScenes_ = engine.scenesActivated();
        std::erase_if(tweens_, [this](const auto& entry) { return entry.second.build != builds_; });
    }
    // Has to follow the whole walk: a car may be visited after the source whose pitch it sets.
    EndAudio();
    v.audio.paused = AudioListener::pause();
    v.audio.masterVolume = AudioListener::volume();
    v.audio.musicVolume = AudioListener::musicVolume();
    v.audio.effectsVolume = AudioListener::effectsVolume();
    return v;
}

// Without a sky, the light and fog keep their default values, and nothing remains from the sky of
// an earlier frame.
void FrameViewBuilder::FillSky(const Sky* sky) {
    FrameView& v = view_;
    v.sky = {};
    v.light = {};
    v.fog = {};
    if (!sky)
        return;
    v.sky = {true, sky->zenith, sky->horizon, std::clamp(sky->stars, 0.0f, 1.0f),
             std::clamp(sky->clouds, 0.0f, 1.0f)};
    v.light.direction = sky->SunDirection();
    v.light.color = sky->sunColor;
    // A sun below the horizon lights nothing and casts no shadow.
    v.light.strength = sky->sunElevation > 0.0f ? std::max(sky->sunStrength, 0.0f) : 0.0f;
    v.light.ambientSky = sky->ambientSky;
    v.light.ambientGround = sky->ambientGround;
    v.fog.color = sky->fogColor;
    // A start of 50 with an end of 20 gives a fog from 50 to 51.
    v.fog.start = std::max(sky->fogStart, 0.0f);
    // The fog needs some depth to grow over, or it would divide by nothing.
    v.fog.end = std::max(sky->fogEnd, v.fog.start + 1.0f);
}

int FrameViewBuilder::TextureIndex(const std::string& name) {
    if (name.empty())
        return -1;
    // The size before the push is the index the new name will get: with three textures listed, a
    // fourth name gets 3. This holds only while names are appended here and never removed.
    auto [it, fresh] = textureIndexes_.try_emplace(name, static_cast<int>(view_.textures.size()));
    if (fresh)
        view_.textures.push_back(name);
    return it->second;
}

// Adds one object and then its children. An inactive object adds nothing to draw, but its subtree
// is still walked, because EndAudio must know of silent sources to stop them and to use up their
// one-shots.
void FrameViewBuilder::Visit(GameObject& object, bool active, const Placement& parent,
                             const Pop& pop) {
    // An object that is no widget, or is inactive, passes its parent's placement and pop on
    // unchanged.
    Placement placed = parent;
    Pop childPop = pop;
    if (active) {
        // The first enabled camera met wins, so one in the active scene goes before one in the
        // persistent scene.
        if (auto* camera = object.GetComponent<Camera>();
            camera && camera->enabled && !view_.camera.present) {
            CameraView& c = view_.camera;
            c.present = true;
            c.position = object.transform().position();
            c.rotation = object.transform().rotation();
            c.fieldOfView = camera->fieldOfView;
            c.nearClip = camera->nearClip;
            c.farClip = camera->farClip;
        }
        if (auto* mesh = object.GetComponent<MeshRenderer>(); mesh && mesh->enabled) {
            MeshInstance instance;
            // The size multiplies on the right, so it stretches the mesh along its own axes before
            // the object's rotation and position apply.
            instance.model = glm::scale(object.transform().localToWorldMatrix(), mesh->size);
            instance.color = mesh->material.color;
            // Most materials have no offsets: no key to make and look up for them.
            const auto& offsets = mesh->material.textureOffsets;
            if (!offsets.empty()) {
                auto offset = offsets.find("_MainTex");
                instance.textured = offset != offsets.end();
                if (instance.textured)
                    instance.textureOffset = offset->second;
            }
            instance.texture = TextureIndex(mesh->material.texture);
            instance.sideTexture = TextureIndex(mesh->material.sideTexture);
            instance.textureScale = mesh->material.textureScale;
            instance.castsShadow = mesh->castShadows;
            auto shape = static_cast<std::size_t>(mesh->shape);
            // A mesh of its own takes precedence over the shape. The instance holds a bare
            // pointer, so the view does not keep that mesh alive.
            if (mesh->mesh) {
                instance.mesh = mesh->mesh.get();
                view_.generalMeshes.push_back(instance);
            } else if (shape < view_.meshes.size())
                view_.meshes[shape].push_back(instance);
        }
        if (auto* particles = object.GetComponent<ParticleSystem>();
            particles && particles->isPlaying()) {
            // A system already known keeps its start time; a new one starts at now_ and so has an
            // age of 0 in this view. The build stamp saves it from the pruning in Build.
            auto [it, fresh] = particles_.try_emplace(particles, ParticleRun{now_, builds_});
            it->second.build = builds_;
            view_.particles.push_back({object.transform().position(),
                                       static_cast<float>(now_ - it->second.since),
                                       particles->startColor, particles->endColor,
                                       particles->startSize, particles->endSize});
        }
        if (auto* car = object.GetComponent<VehicleController>(); car && car->enabled()) {
            // The player's car (not a ghost or a prop), even while the countdown holds it.
            if (car->useControlScheme)
                view_.driving = true;
            // Kept by source rather than written to it; EndAudio looks the pitch up when it
            // handles that source.
            if (car->engineSound)
                pitches_.emplace_back(car->engineSound, VehicleController::EnginePitch(
                                                            car->speed(), car->tuning.maxSpeedKmh));
        }
        if (object.GetComponent<RectTransform>())
            VisitWidget(object, parent, pop, placed, childPop);
    }
    // Null for an inactive object: VisitWidget did not run for it, so the last widget in the list
    // belongs to another object.
    const auto* rect = active ? object.GetComponent<RectTransform>() : nullptr;
    // Children come right after their parent in the list, so a dialog's own widgets are the
    // ones added while its subtree is visited; the last dialog begun is drawn over the others.
    const int dialogBegin = rect && rect->modal ? static_cast<int>(widgetCount_) - 1 : -1;
    if (auto* source = object.GetComponent<AudioSource>())
        sources_.emplace_back(source, active);

    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        Visit(child, active && child.activeSelf(), placed, childPop);
    }
    // Children finish before their parent, so the test compares where dialogs begin. If a dialog
    // at 4 holds another at 7, the inner one is recorded first and the outer one, with 4 < 7, does
    // not replace it. The end is one past the last widget of the subtree.
    if (dialogBegin >= 0 && dialogBegin > dialogBegin_) {
        dialogBegin_ = dialogBegin;
        dialogEnd_ = static_cast<int>(widgetCount_);
    }
}

// Places one widget within its parent and adds its entry. `placed` receives the layout without any
// tween scale, and `childPop` the scaling that this widget and its children are drawn with.
void FrameViewBuilder::VisitWidget(GameObject& object, const Placement& parent, const Pop& pop,
                                   Placement& placed, Pop& childPop) {
    const auto& rt = *object.GetComponent<RectTransform>();
    glm::vec2 parentSize = parent.max - parent.min;
    glm::vec2 anchorMin = parent.min + rt.anchorMin * parentSize;
    glm::vec2 anchorMax = parent.min + rt.anchorMax * parentSize;
    // In a parent 1280 wide, anchors 0 and 1 with a sizeDelta of -20 give a width of 1260, from 10
    // to 1270. With both anchors at 0.5 the span is 0 and sizeDelta is the width itself.
    glm::vec2 size = (anchorMax - anchorMin) + rt.sizeDelta;
    glm::vec2 center = (anchorMin + anchorMax) * 0.5f + rt.anchoredPosition;
    placed = {center - size * 0.5f, center + size * 0.5f};

    WidgetView& w = NextWidget();
    w.object = &object;
    w.path = object.Path();
    if (auto* tween = object.GetComponent<Tween>()) {
        float s = TweenScale(*tween);
        w.tweenScale = s;
        // Scale about the widget's own centre, inside the ancestors' pops.
        childPop.scale = pop.scale * s;
        // The offset keeps the centre still: for a centre at 100 and s = 0.5 it is 50, so 100
        // stays at 100 and 120 moves to 110. The ancestors' scale and offset then apply to that
        // result.
        childPop.offset = pop.scale * (center * (1.0f - s)) + pop.offset;
    }
    glm::vec2 a = childPop.scale * placed.min + childPop.offset;
    glm::vec2 b = childPop.scale * placed.max + childPop.offset;
    // The view's y runs down from the top, so the two edges trade places: on a canvas 720 high,
    // 100..150 from the bottom becomes 570..620.
    float h = view_.canvasSize.y;
    w.rect.min = {a.x, h - b.y};
    w.rect.max = {b.x, h - a.y};

    auto* image = object.GetComponent<Image>();
    auto* text = object.GetComponent<Text>();
    // Filled in before the kind is chosen, so a button or slider with a text on the same object
    // carries its label too. The color may be replaced below.
    if (text && text->enabled) {
        w.text = text->text;
        w.fontSize = text->fontSize;
        w.color = text->color;
    }
    // One object can have several of these components; button goes before slider, then image, then
    // text. A widget with none of them still keeps its entry in the list.
    if (auto* button = object.GetComponent<Button>()) {
        w.kind = WidgetKind::Button;
        w.button = button;
        w.interactable = button->interactable;
        w.color = image && image->enabled ? image->color : glm::vec4(1.0f);
    } else if (auto* slider = object.GetComponent<Slider>()) {
        w.kind = WidgetKind::Slider;
        w.slider = slider;
        w.interactable = slider->interactable;
        // With limits 0 and 10, a value of 2.5 gives 0.25. An empty or reversed range gives 0
        // instead of a division by zero.
        float range = slider->maxValue - slider->minValue;
        w.sliderValue = range > 0.0f
                            ? std::clamp((slider->value() - slider->minValue) / range, 0.0f, 1.0f)
                            : 0.0f;
        if (image && image->enabled)
            w.color = image->color;
    } else if (image && image->enabled) {
        w.kind = WidgetKind::Image;
        w.color = image->color;
        w.fillAmount = image->fillAmount();
        if (image->sprite)
            w.sprite = image->sprite->name;
    } else if (text && text->enabled) {
        w.kind = WidgetKind::Text;
    }
}

// The reference is good only until the next call, which may grow the list and move its entries.
WidgetView& FrameViewBuilder::NextWidget() {
    if (widgetCount_ == view_.widgets.size())
        view_.widgets.emplace_back();
    WidgetView& w = view_.widgets[widgetCount_++];
    // Back to a fresh entry's values, keeping what the strings hold in memory.
    std::string path = std::move(w.path);
    std::string text = std::move(w.text);
    std::string sprite = std::move(w.sprite);
    w = WidgetView{};
    // The path keeps its old characters because VisitWidget assigns it at once; text and sprite
    // are set only for some widgets, so they must be emptied.
    w.path = std::move(path);
    w.text = std::move(text);
    w.text.clear();
    w.sprite = std::move(sprite);
    w.sprite.clear();
    return w;
}

// A new entry has 0 restarts and a negative start, so a tween that was never restarted is drawn at
// full size. Any change of the restart count starts the pop at the current time.
float FrameViewBuilder::TweenScale(const Tween& tween) {
    auto [it, fresh] = tweens_.try_emplace(&tween);
    TweenRun& run = it->second;
    run.build = builds_;
    if (tween.restarts() != run.restarts) {
        run.restarts = tween.restarts();
        run.startedAt = now_;
    }
    // Written as a negated comparison so that a NaN duration ends here too, along with zero and
    // negative ones.
    if (run.startedAt < 0.0 || !(tween.durationSeconds > 0.0f))
        return 1.0f;
    return PopCurve(static_cast<float>((now_ - run.startedAt) / tween.durationSeconds));
}

// Compares each collected source with its remembered voice and emits only the difference. The
// source's address serves as the command id, so Start, Update and Stop of one source match up.
void FrameViewBuilder::EndAudio() {
    auto& out = view_.audio.commands;
    for (auto [source, active] : sources_) {
        auto [it, fresh] = voices_.try_emplace(source);
        Voice& voice = it->second;
        voice.seen = true;
        bool playing = active && source->enabled && source->clip && source->isPlaying();
        float volume = source->mute ? 0.0f : std::clamp(source->volume, 0.0f, 1.0f);
        // The clamp would turn positive infinity into full volume and let NaN through, so both are
        // silenced here.
        if (!std::isfinite(source->volume))
            volume = 0.0f;
        // The last car that named this source as its engine sound sets its pitch.
        float p = 1.0f;
        for (const auto& [engineSound, pitch] : pitches_) {
            if (engineSound == source)
                p = pitch;
        }
        auto id = reinterpret_cast<std::uintptr_t>(source);
        // A changed start time means the source was played again between two views; it gets a new
        // Start with no Stop before it.
        if (playing && (!voice.playing || source->startedAtSeconds() != voice.startedAt)) {
            out.push_back({AudioCommandKind::Start, id, source->clip->name,
                           source->clip->lengthSeconds, volume, p, source->loop, source->music});
        } else if (!playing && voice.playing) {
            out.push_back({AudioCommandKind::Stop, id, {}, 0.0f, 0.0f, 1.0f, false});
        } else if (playing && (std::fabs(volume - voice.volume) > 1e-3f ||
                               std::fabs(p - voice.pitch) > 1e-3f)) {
            out.push_back({AudioCommandKind::Update, id, source->clip->name,
                           source->clip->lengthSeconds, volume, p, source->loop, source->music});
        }
        voice.playing = playing;
        voice.startedAt = source->startedAtSeconds();
        voice.volume = volume;
        voice.pitch = p;
        const auto& shots = source->oneShots();
        // A list shorter than what was seen must have been emptied since, so its entries are all
        // new. Otherwise, with 2 seen and 3 listed, only the entry at index 2 is sent.
        if (shots.size() < voice.oneShotsSeen)
            voice.oneShotsSeen = 0;
        for (std::size_t i = voice.oneShotsSeen; i < shots.size(); ++i) {
            // A one-shot on a hidden or disabled source is not heard, but still counts as
            // played, so that it does not sound later when the source comes back.
            if (active && source->enabled && shots[i]) {
                out.push_back({AudioCommandKind::OneShot, id, shots[i]->name,
                               shots[i]->lengthSeconds, volume, 1.0f, false, source->music});
            }
        }
        voice.oneShotsSeen = shots.size();
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // The source was not met in this walk and may no longer exist, so its address is only used
        // as a number here.
        if (it->second.playing)
            out.push_back({AudioCommandKind::Stop,
                           reinterpret_cast<std::uintptr_t>(it->first),
                           {},
                           0.0f,
                           0.0f,
                           1.0f,
                           false});
        it = voices_.erase(it);
    }
}

}  // namespace platform
