#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/component_slot.h"
#include "platform/core/transform.h"

namespace platform {

class Runtime;
class SceneState;

// A scene object: name, tag, layer, active flag, a transform and components. Objects are owned
// by their scene; a destroyed object leaves every lookup at once but its memory stays valid
// until the scene unloads, so authored pointers never dangle.
class GameObject {
  public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Creates an object in the active scene (active, untagged, layer 0).
    static GameObject* Create(std::string name = "GameObject");
    // First active object with that name or tag; nullptr when there is none.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Destroyed at the end of the frame.
    static void Destroy(GameObject* object);
    // Destroyed now: hooks run, the object and its children leave lookups and the hierarchy.
    static void DestroyImmediate(GameObject* object);
    // Moves a root object (with its children) into the persistent scene.
    static void DontDestroyOnLoad(GameObject* object);

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        if constexpr (std::is_base_of_v<Behaviour, T>)
            raw->Behaviour::hooks_ = BehaviourHooks<T>();
        if constexpr (requires { T::kSlot; }) {
            Component*& slot = slots_[static_cast<std::size_t>(T::kSlot)];
            if (!slot)
                slot = raw;
        }
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        if constexpr (requires { T::kSlot; }) {
            return static_cast<T*>(slots_[static_cast<std::size_t>(T::kSlot)]);
        }
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }

    // This object first, then its children depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (int i = 0; i < transform_.childCount(); ++i) {
            if (T* t = transform_.GetChild(i)->gameObject().GetComponentInChildren<T>(
                    includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The '/'-joined names from the root down to this object, worked out again only after a
    // name or a parent changed somewhere.
    const std::string& Path() const;

  private:
    friend class Runtime;
    friend class SceneState;
    friend class Transform;
    friend class Behaviour;
    GameObject(Runtime& engine, SceneState* scene, std::string name);

    void Attach(std::unique_ptr<Component> component);
    void RefreshActiveInHierarchy();
    void ApplyLiveness(bool wasActive);
    void DestroyNow();
    // Hands this object and everything below it to `to` (which then frees them).
    void MoveToScene(SceneState* to);

    Runtime* engine_;
    SceneState* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool destroying_ = false;  // DestroyNow is running its hooks
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::array<Component*, kComponentSlotCount> slots_{};
    mutable std::string path_;
    mutable std::uint64_t pathStamp_ = 0;  // the runtime's hierarchy version path_ was made at
};

inline Transform& Component::transform() const {
    return gameObject_->transform();
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// Shows or hides `object`, which may be missing (an authored reference left empty).
inline void Show(GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

}  // namespace platform
