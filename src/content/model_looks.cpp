/*
 * Puts loaded models under game objects in place of primitive shapes, scaled and centred to the
 * room the caller gives. Looks made from a whole model start at Find, which turns a name into a
 * path and asks the shared library for it; a null from there is passed on before any object is
 * created, so the caller can fall back at once. Those looks are scaled through a child's
 * transform, a single node's mesh through its renderer. CarModel leaves the scale alone and picks
 * out the moving parts by node name.
 */
#include "content/model_looks.h"

#include <algorithm>
#include <utility>

#include "content/car_catalogue.h"
#include "content/world_pieces.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/model/model_instance.h"
#include "platform/model/model_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/storage.h"
#include "services/game_config.h"

namespace game::models {

namespace {

// The first four stand in the order of CarModelParts::wheels, because CarModel copies them by
// index.
const char* const kCarNodes[] = {"WheelFL", "WheelFR",     "WheelRL", "WheelRR",
                                 "Body",    "BrakeLights", "Exhaust"};

// The scale that takes a box of `extent` onto one of `size`, on axes the model has an extent
// on (a flat model keeps its thickness).
glm::vec3 Stretch(glm::vec3 extent, glm::vec3 size) {
    glm::vec3 s(1.0f);
    // Extent (2, 1, 0) onto size (4, 4, 4) gives (2, 4, 1): the flat axis keeps 1 instead of
    // dividing by zero.
    for (int a = 0; a < 3; ++a)
        s[a] = extent[a] > 1e-4f ? size[a] / extent[a] : 1.0f;
    return s;
}

}  // namespace

std::shared_ptr<const platform::Model> Find(std::string_view name, std::vector<std::string> nodes) {
    if (!platform::IsModelName(name))
        return nullptr;
    const std::string path = platform::PathJoin(
        platform::PathJoin(GameConfig::ContentDir(), "models"), std::string(name) + ".glb");
    return platform::Service<platform::ModelLibrary>().Get(path, {std::move(nodes)});
}

platform::GameObject* FittedLook(platform::GameObject* o, std::string_view name, glm::vec3 size,
                                 Fit fit, glm::vec4 tint) {
    auto model = Find(name);
    if (!model)
        return nullptr;
    glm::vec3 lo, hi;
    model->Bounds(&lo, &hi);
    glm::vec3 scale = Stretch(hi - lo, size);
    if (fit == Fit::KeepProportions)
        scale = glm::vec3(std::min({scale.x, scale.y, scale.z}));
    platform::GameObject* look = pieces::Object("Look", o);
    look->transform().SetLocalScale(scale);
    // Scaling works about the model's origin, so the box's middle has to be scaled too: x from 0
    // to 2 for a size of 4 becomes 0 to 4, and the offset -2 centres it.
    look->transform().SetLocalPosition(-(lo + hi) * 0.5f * scale);
    platform::InstantiateModel(*model, look);
    // Tint walks the children that exist, so it has to follow the instantiation.
    Tint(look, tint);
    return look;
}

platform::GameObject* GateLook(platform::GameObject* o, std::string_view name, glm::vec2 drawnFor,
                               glm::vec3 size) {
    auto model = Find(name);
    if (!model)
        return nullptr;
    platform::GameObject* look = pieces::Object("Look", o);
    // A model drawn for 4 by 2 on a gate of 6 by 3 gets (1.5, 1.5, 1). Neither side of `drawnFor`
    // may be zero.
    look->transform().SetLocalScale({size.x / drawnFor.x, size.y / drawnFor.y, 1.0f});
    platform::InstantiateModel(*model, look);
    return look;
}

void HidePrimitives(platform::GameObject* o) {
    if (auto* renderer = o->GetComponent<platform::MeshRenderer>())
        renderer->enabled = false;
    // The walk makes no exception for a child "Look": one already under `o` is turned off as well.
    for (int i = 0; i < o->transform().childCount(); ++i)
        HidePrimitives(&o->transform().GetChild(i)->gameObject());
}

bool NodeLook(platform::GameObject* o, const platform::Model& model, std::string_view node,
              glm::vec3 size, glm::vec4 tint) {
    const int index = model.FindNode(node);
    if (index < 0 || model.nodes[static_cast<std::size_t>(index)].mesh < 0)
        return false;
    const platform::ModelMesh& mesh =
        model.meshes[static_cast<std::size_t>(model.nodes[static_cast<std::size_t>(index)].mesh)];
    const glm::vec3 lo = mesh.mesh->boundsMin(), hi = mesh.mesh->boundsMax();
    const glm::vec3 scale = Stretch(hi - lo, size);
    platform::GameObject* look = pieces::Object("Look", o);
    look->transform().SetLocalPosition(-(lo + hi) * 0.5f * scale);
    auto* renderer = look->AddComponent<platform::MeshRenderer>();
    renderer->mesh = mesh.mesh;
    // The scale goes into the renderer, not the transform. Only the mesh's own bounds count here;
    // the node's place in the model is not applied.
    renderer->size = scale;
    renderer->material.color = tint;
    return true;
}

void Tint(platform::GameObject* o, glm::vec4 colour) {
    if (auto* renderer = o->GetComponent<platform::MeshRenderer>())
        renderer->material.color = colour;
    for (int i = 0; i < o->transform().childCount(); ++i)
        Tint(&o->transform().GetChild(i)->gameObject(), colour);
}

std::optional<CarModelParts> CarModel(platform::GameObject* car, const CarRecord& spec) {
    if (spec.model.empty())
        return std::nullopt;
    // Asking for the nodes here means a model that lacks one comes back null, so the lookups by
    // name below find an index.
    auto model =
        Find(spec.model, std::vector<std::string>(std::begin(kCarNodes), std::end(kCarNodes)));
    if (!model)
        return std::nullopt;
    CarModelParts parts;
    parts.root = pieces::Object("Model", car);
    const std::vector<platform::GameObject*> made = platform::InstantiateModel(*model, parts.root);
    auto node = [&](const char* name) {
        return made[static_cast<std::size_t>(model->FindNode(name))];
    };
    for (const char* name : kCarNodes) {
        if (!node(name)) {
            platform::Log::Warning("Model " + spec.model + ": node \"" + name +
                                   "\" is not in its scene");
            // Takes the half-used model away at once, so that the caller's boxes do not share the
            // car with it.
            platform::GameObject::DestroyImmediate(parts.root);
            return std::nullopt;
        }
    }
    for (std::size_t i = 0; i < 4; ++i)
        parts.wheels[i] = node(kCarNodes[i]);
    parts.body = node("Body");
    parts.exhaust = node("Exhaust");
    parts.brakeLights = node("BrakeLights")->GetComponent<platform::MeshRenderer>();
    return parts;
}

}  // namespace game::models
