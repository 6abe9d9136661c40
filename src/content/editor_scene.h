#pragma once

namespace game {

class GameContent;
class EditorView;

// The scene name of the level editor.
inline constexpr const char* kEditorScene = "Editor";

// The level editor's scene: the edited level as the game builds it, seen from the editor's
// free camera, under the first sky. The tools themselves are the window's panel (or a script).
EditorView* BuildEditorScene(GameContent& content);

}  // namespace game
