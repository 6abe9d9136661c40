#pragma once

namespace platform {

class GameObject;
class Transform;

// Anything attached to a GameObject. The engine tells every component when its object's
// life changes; Behaviour turns these into the game-facing hooks, engine components (colliders,
// bodies) use them to enter and leave their worlds.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    template <class T>
    T* GetComponent() const;

  protected:
    friend class GameObject;
    friend class Runtime;

    // Called once, when the object is first active in the hierarchy after the component was
    // added (deferred while a scene is being built, so that authored fields are set first).
    virtual void EngineAwake() {}
    // The component became (or stopped being) live: its object active in the hierarchy and,
    // for behaviours, enabled.
    virtual void EngineEnable() {}
    virtual void EngineDisable() {}
    // The object is being destroyed; EngineDisable has already run if it was live.
    virtual void EngineDestroy() {}
    virtual bool IsEnabledFlag() const { return true; }
    bool awoken() const { return awoken_; }
    // Awake has run and the component is enabled on an object active in the hierarchy.
    bool live() const { return live_; }

  private:
    GameObject* gameObject_ = nullptr;
    bool awoken_ = false;
    bool live_ = false;
};

}  // namespace platform
