/*
 * Finds the modal widget that holds the input by walking the object trees in draw order and
 * keeping the last match. BehindTopDialog builds on that search, which runs anew on each call, so
 * no state can go stale.
 */
#include "platform/ui/top_dialog.h"

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

// Depth first in draw order: a later find is drawn over every earlier one.
void Look(GameObject& object, GameObject*& top) {
    // An inactive object hides its whole subtree, dialogs inside it included.
    if (!object.activeInHierarchy())
        return;
    if (auto* rect = object.GetComponent<RectTransform>(); rect && rect->modal)
        top = &object;
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
        Look(t.GetChild(i)->gameObject(), top);
}

}  // namespace

GameObject* TopDialog(GameObject& root) {
    GameObject* top = nullptr;
    Look(root, top);
    return top;
}

GameObject* TopDialog() {
    Runtime& runtime = Runtime::Current();
    GameObject* top = nullptr;
    // The persistent scene comes second, so a dialog shown there wins over one in the active
    // scene.
    for (SceneState* scene : {&runtime.activeScene(), &runtime.persistentScene()}) {
        for (GameObject* root : scene->RootObjects())
            Look(*root, top);
    }
    return top;
}

bool BehindTopDialog(const GameObject& object) {
    const GameObject* dialog = TopDialog();
    if (!dialog)
        return false;
    // Climbs from the object itself, so the dialog and everything inside it count as reachable.
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == dialog)
            return false;
    }
    return true;
}

}  // namespace platform
