/*
 * Carries out the changes in a scene object's life: creation, renaming, activity, moves between
 * scenes and destruction. Lookups and hook calls go through the Runtime, which keeps the indexes,
 * while the object keeps its own flags and passes changes of activity down to its children. Hooks
 * can call back into these methods, so flags are set before hooks run and lists that may change
 * are copied or walked by index.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_manager.h"

namespace platform {

GameObject::GameObject(Runtime& engine, SceneState* scene, std::string name)
    : engine_(&engine), scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    return Runtime::Current().CreateObject(std::move(name));
}

GameObject* GameObject::Find(std::string_view name) {
    return Runtime::Current().FindByName(name);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return Runtime::Current().FindByTag(tag);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return Runtime::Current().FindAllByTag(tag);
}

void GameObject::Destroy(GameObject* object) {
    if (!object)
        return;
    object->engine_->QueueDestroy(object);
}

void GameObject::DestroyImmediate(GameObject* object) {
    if (!object)
        return;
    object->DestroyNow();
}

// Climbs to the root first, so passing a child moves the whole tree it belongs to.
void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->destroyed_)
        return;
    GameObject* root = &object->transform_.root()->gameObject();
    root->MoveToScene(&root->engine_->persistentScene());
}

void GameObject::MoveToScene(SceneState* to) {
    // The whole subtree's ownership moves, so that no scene frees an object another scene's
    // hierarchy still holds.
    std::vector<GameObject*> subtree{this};
    // The list grows while it is walked, level by level; the index stays valid when push_back
    // reallocates.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        Transform& t = subtree[i]->transform_;
        for (int c = 0; c < t.childCount(); ++c)
            subtree.push_back(&t.GetChild(c)->gameObject());
    }
    for (GameObject* o : subtree) {
        SceneState* from = o->scene_;
        if (from == to)
            continue;
        auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                               [o](const auto& p) { return p.get() == o; });
        if (it == from->objects_.end())
            continue;
        // Only the owning pointer changes hands, so raw pointers to the object stay valid.
        to->objects_.push_back(std::move(*it));
        from->objects_.erase(it);
        o->scene_ = to;
    }
}

void GameObject::SetName(std::string name) {
    if (destroyed_) {
        name_ = std::move(name);
        return;
    }
    // The index entry is found by name, so it must be removed while name_ still holds the old one.
    engine_->IndexName(this, name_, false);
    name_ = std::move(name);
    engine_->IndexName(this, name_, true);
    engine_->HierarchyChanged();
}

void GameObject::SetTag(std::string tag) {
    if (destroyed_) {
        tag_ = std::move(tag);
        return;
    }
    engine_->IndexTag(this, tag_, false);
    tag_ = std::move(tag);
    engine_->IndexTag(this, tag_, true);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " of " + name_ + " is outside 0..31");
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active)
        return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

// An object is active when its own flag is set and its parent is active in the hierarchy. If the
// result is unchanged, the children cannot be affected and the walk stops here.
void GameObject::RefreshActiveInHierarchy() {
    if (destroyed_)
        return;
    Transform* parent = transform_.parent();
    bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_)
        return;
    activeInHierarchy_ = now;
    // Hooks may add components; go by index.
    for (std::size_t i = 0; i < components_.size() && !destroyed_; ++i) {
        Component* c = components_[i].get();
        engine_->SyncComponent(c);
        // Sequences end with the object's activity even on a disabled behaviour, which gets
        // no OnDisable.
        if (!activeInHierarchy_) {
            if (auto* b = dynamic_cast<Behaviour*>(c))
                engine_->StopSequences(b);
        }
    }
    // Copied because hooks may reparent or destroy children. This comes after the object's own
    // flag is updated, since each child reads it from its parent.
    std::vector<Transform*> children = transform_.children_;
    for (Transform* child : children)
        child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set before ComponentAdded, which may run the awake hook at once, and that hook may ask for
    // its object.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    engine_->ComponentAdded(raw);
}

const std::string& GameObject::Path() const {
    const std::uint64_t now = engine_->hierarchyVersion();
    if (pathStamp_ == now)
        return path_;
    // For Hand under Arm under Root, the path grows as Hand, Arm/Hand, Root/Arm/Hand, and is
    // reused until the hierarchy version changes.
    pathStamp_ = now;
    path_ = name_;
    for (Transform* p = transform_.parent(); p; p = p->parent())
        path_.insert(0, p->gameObject().name() + "/");
    return path_;
}

void GameObject::DestroyNow() {
    // A hook below (OnDisable) may destroy this object or an ancestor again: once is enough.
    if (destroyed_ || destroying_)
        return;
    destroying_ = true;
    // A copy, since each child detaches itself from this object as it is destroyed.
    std::vector<Transform*> children = transform_.children_;
    for (Transform* child : children)
        child->gameObject().DestroyNow();

    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->live_) {
            c->live_ = false;
            c->EngineDisable();
        }
    }
    // Set between the two sets of hooks: disable hooks still see an object that is not destroyed,
    // while a component added by a destroy hook is ignored by SyncComponent.
    destroyed_ = true;
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->EngineDestroy();

    engine_->IndexName(this, name_, false);
    engine_->IndexTag(this, tag_, false);
    transform_.DetachFromParent();
    activeInHierarchy_ = false;

    if (scene_->unloading_)
        return;  // the whole scene's memory goes together
    auto& objects = scene_->objects_;
    auto it = std::find_if(objects.rbegin(), objects.rend(),
                           [this](const auto& p) { return p.get() == this; });
    if (it != objects.rend()) {
        scene_->graveyard_.push_back(std::move(*it));
        // A reverse iterator's base lies one past its element: for the object at index 3,
        // it.base() is index 4 and next(it).base() is index 3, the slot to erase.
        objects.erase(std::next(it).base());
    }
}

}  // namespace platform
