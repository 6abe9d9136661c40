#pragma once

namespace platform {

class GameObject;

// The shown dialog (a widget whose RectTransform is `modal`) that holds the input: the one drawn
// last, as the frame view draws the hierarchy (parents before children, the active scene before
// what persists). Looked for under `root` only, or in both scenes without one; nullptr when no
// dialog is shown there.
GameObject* TopDialog(GameObject& root);
GameObject* TopDialog();

// A dialog is shown and `object` is not inside it, so a pointer could not reach it.
bool BehindTopDialog(const GameObject& object);

}  // namespace platform
