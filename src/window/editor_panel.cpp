/*
 * Drives the level editor's tool panel and its mouse and keyboard control. HandleEvent mostly
 * records input: pointer, buttons, scroll and the drag state. Draw then takes the frame's camera,
 * moves the session's camera, follows a running drag, refreshes the handles and lays out the
 * panel. Mouse picking between frames uses the camera and window size stored by then, so clicks
 * match the picture last drawn. Edits go through the LevelEditor owned by the EditorSession
 * singleton: a success is followed by session.Changed(), and a refusal's reason usually goes to
 * the message line through Say.
 */
#include "window/editor_panel.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include <imgui/imgui.h>
#include <glm/gtc/quaternion.hpp>

#include "content/editor_scene.h"
#include "content/game_content.h"
#include "editor/editor_session.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/storage/storage.h"
#include "runs/level_start.h"
#include "services/game_config.h"
#include "session/scene_names.h"
#include "window/editor_lens.h"

namespace desktop {

namespace {

using game::EditorSession;
using platform::Json;

// Save and the test drive write here, and DrawLevels lists it as the user's own levels.
std::string UserLevels() {
    return platform::PathJoin(platform::Application::persistentDataPath(), "levels");
}

// What a hit object stands for in the level file: the builder names pieces "Piece3",
// checkpoints "CheckPoint4" (their gate one below), fail volumes "Void2" or "Water2".
std::string PointerOf(platform::GameObject* hit) {
    struct Prefix {
        const char* name;
        const char* list;
        int first;  // the number of the file's first entry in the object's name
    };
    // `first` turns the number in a name into an index from 0: "Piece3" gives "/pieces/3",
    // "CheckPoint4" gives "/checkpoints/3" and "Void2" gives "/failVolumes/1".
    const Prefix prefixes[] = {{"Piece", "pieces", 0},
                               {"CheckPoint", "checkpoints", 1},
                               {"Void", "failVolumes", 1},
                               {"Water", "failVolumes", 1}};
    // Climbs from the hit object through its parents, because the collider may sit on an unnamed
    // part of a piece. The nearest object whose name fits decides.
    for (platform::GameObject* o = hit; o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        for (const Prefix& p : prefixes) {
            const std::string& name = o->name();
            const std::size_t n = std::strlen(p.name);
            int number = 0;
            if (name.size() <= n || name.compare(0, n, p.name) != 0)
                continue;
            // The rest of the name must be a number to its very end, so "Piece3b" is no match, and
            // neither is "CheckPoint0", whose number lies below the first.
            auto [end, ec] = std::from_chars(name.data() + n, name.data() + name.size(), number);
            if (ec == std::errc() && end == name.data() + name.size() && number >= p.first) {
                std::string pointer = "/";
                pointer += p.list;
                pointer += '/';
                pointer += std::to_string(number - p.first);
                return pointer;
            }
        }
    }
    return {};
}

// The road a selection stands for: the selection itself, or the road of its selected point.
std::string RoadOf(const std::string& selection) {
    // "/pieces/3/points/2" gives "/pieces/3", while "/pieces/3" comes back unchanged. Callers
    // compare the result with what they passed in to learn whether a control point is selected.
    const std::size_t at = selection.find("/points/");
    return at == std::string::npos ? selection : selection.substr(0, at);
}

// The control points of the entry at `pointer` (a road's, a moving platform's), in the world.
std::vector<glm::vec3> ControlPoints(Json& root, const std::string& pointer) {
    std::vector<glm::vec3> out;
    const Json* entry = platform::FindPointer(root, pointer);
    if (!entry || !entry->is_object() || !entry->contains("points") ||
        !(*entry)["points"].is_array())
        return out;
    // A point is either a bare [x, y, z] or an object with a "position". The order is kept, since
    // StartDrag uses a dot's index as the number behind "/points/".
    for (const Json& p : (*entry)["points"]) {
        const Json& at = p.is_object() && p.contains("position") ? p["position"] : p;
        if (at.is_array() && at.size() == 3 && at[0].is_number() && at[1].is_number() &&
            at[2].is_number())
            out.emplace_back(at[0].get<float>(), at[1].get<float>(), at[2].get<float>());
    }
    return out;
}

// Pitch is applied first and yaw then turns about the world's vertical, so the camera does not
// roll. A positive pitch looks down: 89 is almost straight down, and yaw 0 with pitch 0 looks
// along +Z.
glm::quat Turn(const EditorSession& s) {
    return glm::angleAxis(glm::radians(s.cameraYaw), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(s.cameraPitch), glm::vec3(1, 0, 0));
}

}  // namespace

bool EditorPanel::Active() {
    return platform::SceneManager::GetActiveScene().name == game::kEditorScene;
}

// Returns whether the editor used the event. In the editor scene that covers all mouse and text
// events handled below and the keys other than F11 and F12.
bool EditorPanel::HandleEvent(const SDL_Event& e, int windowWidth, int windowHeight) {
    EditorSession& session = EditorSession::Instance();
    // During a test drive only the first press of Escape is taken, not its repeats; everything
    // else is left for the game. The flag drops before the scene loads, so a second Escape is not
    // taken here.
    if (session.testDriving && !Active()) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && e.key.repeat == 0) {
            session.testDriving = false;
            platform::SceneManager::LoadScene(game::kEditorScene);
            return true;
        }
        return false;
    }
    if (!Active())
        return false;
    ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            windowSize_ = {static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
            mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            // Only marks that the pointer moved. FollowDrag does the work once a frame, however
            // many motion events arrive in between.
            dragMoved_ = dragMoved_ || dragging_;
            // Orbiting goes before looking when both are on. Either way 40 units of mouse travel
            // turn the camera by 10 degrees.
            if (orbiting_) {
                session.Orbit(orbitPivot_, 0.25f * static_cast<float>(e.motion.xrel),
                              0.25f * static_cast<float>(e.motion.yrel));
            } else if (looking_) {
                session.cameraYaw += 0.25f * static_cast<float>(e.motion.xrel);
                // Stopping at 89 degrees keeps the view from tipping over the vertical, where left
                // and right would swap.
                session.cameraPitch = std::clamp(
                    session.cameraPitch + 0.25f * static_cast<float>(e.motion.yrel), -89.0f, 89.0f);
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            windowSize_ = {static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
            OnMouseButton(e.button);
            return true;
        case SDL_MOUSEWHEEL:
            io.MouseWheel += static_cast<float>(e.wheel.y);
            if (!io.WantCaptureMouse)
                scroll_ += static_cast<float>(e.wheel.y);
            return true;
        case SDL_TEXTINPUT:
            io.AddInputCharactersUTF8(e.text.text);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Scancode code = e.key.keysym.scancode;
            // KeysDown has 512 entries and is indexed by scancode here; the KeyMap filled in Draw
            // names the same scancodes, so the two must change together.
            if (code < 512)
                io.KeysDown[code] = e.type == SDL_KEYDOWN;
            io.KeyCtrl = (SDL_GetModState() & KMOD_CTRL) != 0;
            io.KeyShift = (SDL_GetModState() & KMOD_SHIFT) != 0;
            // Shortcuts rest while a text field has the keyboard, so Delete or Ctrl+Z there edits
            // the text and not the level.
            if (e.type == SDL_KEYDOWN && !io.WantTextInput) {
                if (e.key.keysym.sym == SDLK_F5)
                    TestDrive();
                if (io.KeyCtrl && e.key.keysym.sym == SDLK_z && session.editor())
                    session.editor()->Undo() ? session.Changed() : void();
                if (io.KeyCtrl && e.key.keysym.sym == SDLK_y && session.editor())
                    session.editor()->Redo() ? session.Changed() : void();
                if (e.key.keysym.sym == SDLK_DELETE && session.editor()) {
                    std::string why;
                    session.editor()->Delete(&why) ? session.Changed() : Say(why);
                }
            }
            // F11 and F12 stay the window's own keys.
            return e.key.keysym.sym != SDLK_F11 && e.key.keysym.sym != SDLK_F12;
        }
        default:
            return false;
    }
}

// Called from HandleEvent after windowSize_ is brought up to date, which both the handle pick and
// the click depend on.
void EditorPanel::OnMouseButton(const SDL_MouseButtonEvent& b) {
    ImGuiIO& io = ImGui::GetIO();
    const bool down = b.type == SDL_MOUSEBUTTONDOWN;
    const glm::vec2 at(static_cast<float>(b.x), static_cast<float>(b.y));
    mouse_ = at;
    const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
    const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
    if (b.button == SDL_BUTTON_LEFT) {
        io.MouseDown[0] = down;
        // Handles come before the level: a press on an arrow drawn over a piece starts a drag, and
        // only a press that meets no handle becomes a click. Presses over the panel do neither.
        if (down && !io.WantCaptureMouse && !StartDrag(at, shift))
            Click(at, static_cast<int>(windowSize_.x), static_cast<int>(windowSize_.y));
        // Not tied to WantCaptureMouse: a drag let go over the panel has to end too.
        if (!down && dragging_)
            EndDrag();
    }
    // The right button still counts as the orbit button while orbiting, so letting go of Alt
    // before the button does not leave the orbit running.
    const bool orbitButton =
        b.button == SDL_BUTTON_MIDDLE || (b.button == SDL_BUTTON_RIGHT && (alt || orbiting_));
    if (orbitButton) {
        orbiting_ = down && !io.WantCaptureMouse;
        // The pivot is taken once, at the press, so the camera circles a fixed place for the whole
        // orbit.
        if (orbiting_)
            orbitPivot_ = OrbitPivot();
    } else if (b.button == SDL_BUTTON_RIGHT) {
        looking_ = down && !io.WantCaptureMouse;
    }
}

// The selection's position when it has one, otherwise a place 20 m straight ahead of the camera.
glm::vec3 EditorPanel::OrbitPivot() const {
    EditorSession& session = EditorSession::Instance();
    if (game::LevelEditor* editor = session.editor()) {
        if (std::optional<glm::vec3> at = editor->SelectedPosition())
            return *at;
    }
    return session.cameraPosition + Turn(session) * glm::vec3(0.0f, 0.0f, 20.0f);
}

// Returns whether a handle was taken, in which case OnMouseButton does not click. `vertical` is
// Shift at the moment of the press and holds for the whole drag.
bool EditorPanel::StartDrag(glm::vec2 point, bool vertical) {
    game::LevelEditor* editor = EditorSession::Instance().editor();
    const EditorLens lens(camera_, windowSize_);
    const EditorGizmo::Hit hit =
        editor && lens.valid() ? gizmo_.Pick(lens, point) : EditorGizmo::Hit{};
    if (!hit)
        return false;
    // RoadOf drops a point that is already selected: with "/pieces/3/points/1" selected, grabbing
    // dot 4 selects "/pieces/3/points/4".
    if (hit.handle == EditorGizmo::Handle::Point) {
        // The point itself is what moves: selected, its fields show in the panel.
        editor->Select(RoadOf(editor->selection()) + "/points/" + std::to_string(hit.point));
    }
    gizmo_.Begin(hit, lens, point, vertical);
    editor->BeginGesture();
    dragging_ = true;
    dragMoved_ = false;
    return true;
}

// Draw calls this once a frame and EndDrag once more at the release. The first check ends the drag
// on this side when the editor's gesture has gone, so no later motion is applied to a level that
// has changed underneath.
void EditorPanel::FollowDrag() {
    EditorSession& session = EditorSession::Instance();
    game::LevelEditor* editor = session.editor();
    if (!dragging_ || !editor || !editor->gesturing()) {
        // An undo, or a level read again, ended the drag under the pointer.
        dragging_ = false;
        gizmo_.End();
        return;
    }
    if (!dragMoved_)
        return;
    dragMoved_ = false;
    // Read on every follow, so Shift can be pressed or released during a turn. It frees the ring
    // only while the angle step is 0: with a step of 45, the ring keeps to 45 with or without
    // Shift.
    const bool free = (SDL_GetModState() & KMOD_SHIFT) != 0;
    // The ring turns in steps of the angle snap, or of 15 degrees without one (Shift: freely).
    const float snap = editor->angleStep > 0.0f ? editor->angleStep : (free ? 0.0f : 15.0f);
    std::optional<EditorGizmo::Drag> drag =
        gizmo_.Follow(EditorLens(camera_, windowSize_), mouse_, snap);
    // The pointer gives no place on the handle's line or plane just now; the entry stays where the
    // last follow put it and the drag goes on.
    if (!drag)
        return;
    std::string why;
    // Both calls get the total since the press, as Follow reports it, not the change since the
    // last frame. They rely on the gesture StartDrag opened.
    const bool done = gizmo_.active().handle == EditorGizmo::Handle::Ring
                          ? editor->Rotate({0.0f, drag->turnDegrees, 0.0f}, &why)
                          : editor->Move(drag->move, &why);
    if (done)
        session.Changed();
    else
        Say(why);
}

void EditorPanel::EndDrag() {
    // Applies motion that arrived after the last frame, before the handle is let go; without it
    // the entry would stop short of where the button was released.
    FollowDrag();
    EditorSession& session = EditorSession::Instance();
    dragging_ = false;
    // Read before End, which clears the active handle.
    const bool turned = gizmo_.active().handle == EditorGizmo::Handle::Ring;
    gizmo_.End();
    game::LevelEditor* editor = session.editor();
    if (editor && editor->EndGesture()) {
        session.Changed();
        Say((turned ? "Turned " : "Moved ") + editor->selection());
    }
}

// Runs after FollowDrag in a frame, so the handles stand where the edit has just put the entry.
// Without a selection the gizmo is emptied, which leaves nothing to draw or pick.
void EditorPanel::ShowHandles() {
    game::LevelEditor* editor = EditorSession::Instance().editor();
    if (!editor || editor->selection().empty()) {
        gizmo_.Show(std::nullopt, false, {});
        return;
    }
    Json root = editor->document().root();
    const std::string road = RoadOf(editor->selection());
    const Json* entry = platform::FindPointer(root, editor->selection());
    const bool point = road != editor->selection();
    // The ring is offered only for an entry with a "rotation" or a "finish" field; a control point
    // gets arrows and squares but no ring.
    const bool turns = !point && entry && entry->is_object() &&
                       (entry->contains("rotation") || entry->contains("finish"));
    gizmo_.Show(editor->SelectedPosition(), turns, ControlPoints(root, road));
    // During a drag the hover is left alone, since the gizmo lights the active handle anyway. Over
    // the panel an empty hit clears it.
    if (!dragging_) {
        const EditorLens lens(camera_, windowSize_);
        const bool free = lens.valid() && !ImGui::GetIO().WantCaptureMouse;
        gizmo_.Hover(free ? gizmo_.Pick(lens, mouse_) : EditorGizmo::Hit{});
    }
}

// Places an entry when a kind is chosen in the palette and otherwise selects what was hit. It
// needs the camera stored by Draw, so it does nothing before a frame with a camera.
void EditorPanel::Click(glm::vec2 point, int windowWidth, int windowHeight) {
    EditorSession& session = EditorSession::Instance();
    game::LevelEditor* editor = session.editor();
    if (!editor || !camera_.present || windowWidth <= 0 || windowHeight <= 0)
        return;
    const float aspect = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    const float t = std::tan(glm::radians(camera_.fieldOfView) * 0.5f);
    const glm::vec2 ndc(2.0f * point.x / static_cast<float>(windowWidth) - 1.0f,
                        1.0f - 2.0f * point.y / static_cast<float>(windowHeight));
    // The same ray as EditorLens::Ray builds: the window's centre gives the camera's forward
    // direction, and the aspect ratio widens x.
    const glm::vec3 dir =
        camera_.rotation * glm::normalize(glm::vec3(ndc.x * t * aspect, ndc.y * t, 1.0f));
    std::optional<platform::RaycastHit> hit =
        platform::Physics::Raycast(camera_.position, dir, 2000.0f);
    std::optional<glm::vec3> at;
    // The second case meets the plane y = 0: from 10 m up with dir.y at -0.5 the ray travels 10 /
    // 0.5 = 20 m. A level or rising ray does not reach the ground, so `at` stays empty.
    if (hit)
        at = hit->point;
    else if (dir.y < -1e-3f)  // the ground plane where nothing is built yet
        at = camera_.position + dir * (-camera_.position.y / dir.y);
    std::string why;
    // The kind stays chosen after a click, so the next one places another; "select" in the palette
    // ends that. The return keeps a placing click from also selecting what it hit.
    if (!session.placing.empty()) {
        if (at && editor->Place(session.placing, *at + glm::vec3(0.0f, 0.5f, 0.0f), &why))
            session.Changed();
        else
            Say(at ? why : "nothing under the pointer to place on");
        return;
    }
    // A hit on something without an entry in the level file gives an empty pointer, and the
    // selection stays as it is.
    const std::string pointer = hit ? PointerOf(&hit->collider->gameObject()) : std::string();
    if (!pointer.empty() && editor->Select(pointer, &why))
        Say("Selected " + pointer);
}

void EditorPanel::MoveCamera(float seconds) {
    EditorSession& session = EditorSession::Instance();
    if (ImGui::GetIO().WantTextInput)
        return;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    glm::vec3 move(0.0f);
    // The key states are 0 or 1, so opposite keys held together cancel out.
    move.z += keys[SDL_SCANCODE_W] - keys[SDL_SCANCODE_S];
    move.x += keys[SDL_SCANCODE_D] - keys[SDL_SCANCODE_A];
    move.y += keys[SDL_SCANCODE_E] - keys[SDL_SCANCODE_Q];
    const float speed = (keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT]) ? 60.0f : 15.0f;
    const glm::quat turn = Turn(session);
    // W, S, A and D follow the camera's turn, including its pitch, while E and Q go straight up
    // and down in the world.
    glm::vec3 step = turn * glm::vec3(move.x, 0.0f, move.z) + glm::vec3(0.0f, move.y, 0.0f);
    // One notch of the wheel is 4 m along the view whatever the speed. The last line multiplies by
    // speed * seconds, so that is divided out here: at 15 m/s and 1/60 s it is 4 / 0.25 = 16, and
    // 16 * 0.25 is 4 again. The lower bound avoids dividing by zero.
    step += turn * glm::vec3(0.0f, 0.0f, scroll_ * 4.0f / std::max(seconds * speed, 1e-3f));
    scroll_ = 0.0f;
    session.cameraPosition += step * speed * seconds;
}

// There is one message line, shown by DrawTools; each call replaces the one before.
void EditorPanel::Say(const std::string& line) {
    EditorSession::Instance().message = line;
}

void EditorPanel::TestDrive() {
    EditorSession& session = EditorSession::Instance();
    if (!session.editor())
        return;
    std::string path;
    platform::IoStatus saved =
        session.editor()->document().SaveAs(UserLevels(), game::LevelList::kTestDriveName, &path);
    if (!saved) {
        Say("Cannot test-drive: " + saved.error);
        return;
    }
    Drive(path, "Cannot test-drive: ");
}

// Shared by the test drive and the list's Play button; `failure` begins the message when the level
// cannot be started, and the editor scene then stays.
void EditorPanel::Drive(const std::string& path, const std::string& failure) {
    std::string why;
    // Played as a user level: outside the tracks, so it pays nothing and opens nothing.
    if (!game::PrepareLevelStart(game::UserLevelStart(path), &why)) {
        Say(failure + why);
        return;
    }
    // Tells HandleEvent that Escape in the game scene leads back to the editor.
    EditorSession::Instance().testDriving = true;
    platform::SceneManager::LoadScene(game::SceneName(game::Scenes::GamePlay));
}

EditorPanel::~EditorPanel() {
    // The run is stopped before its folder goes, since it has its level and output there.
    check_.Stop();
    if (!checkFolder_.empty()) {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do. The result is ignored.
        std::error_code ec;
        std::filesystem::remove_all(checkFolder_, ec);
    }
}

// Saves the level into a new temporary folder and starts a separate headless run on it. PollCheck
// picks up the result later, so the editor stays usable meanwhile. One check runs at a time.
void EditorPanel::StartCheck() {
    EditorSession& session = EditorSession::Instance();
    if (!session.editor() || check_.running())
        return;
    std::string folder =
        (std::filesystem::temp_directory_path() / "stuntyard-check-XXXXXX").string();
    // mkdtemp creates the folder and writes the final name over the X's, so the string has to be
    // writable and is only a usable path after this call.
    if (!mkdtemp(folder.data())) {
        Say(std::string("Cannot check: no temporary folder (") + std::strerror(errno) + ")");
        return;
    }
    // Remembered until PollCheck or a failed start removes the folder, so the destructor can clear
    // up after a check that was cut short.
    checkFolder_ = folder;
    std::string level;
    platform::IoStatus saved = session.editor()->document().SaveAs(folder, "check", &level);
    std::string why = saved.error;
    // The run gets the same folder as its data directory, apart from the user's own, and it is
    // removed together with the level.
    const std::vector<std::string> arguments = {
        session.checkProgram, "--headless", "--level-file", level,
        "--autopilot",        "--data-dir", folder};
    // When saving failed, Start is not called and `why` still holds the save error; otherwise
    // Start can put its own reason there.
    if (!saved || !check_.Start(arguments, platform::PathJoin(folder, "output.txt"), &why)) {
        Say("Cannot check: " + why);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        checkFolder_.clear();
        return;
    }
    Say("Checking: the autopilot is driving the level...");
}

// Returns at once until the run has an exit code. Only Draw calls it, and only in the editor
// scene, so a check that ends during a test drive is reported after the return.
void EditorPanel::PollCheck() {
    std::optional<int> code = check_.Poll();
    if (!code)
        return;
    // The output lies inside the folder, so it is read before the folder is removed. A file that
    // cannot be read counts as empty.
    const std::string output =
        platform::ReadFile(platform::PathJoin(checkFolder_, "output.txt")).value_or("");
    std::error_code ec;
    std::filesystem::remove_all(checkFolder_, ec);
    checkFolder_.clear();
    // The run's last "Level N: ..." line says how it went and with how much time left.
    std::string result;
    std::string last;
    // Walks the output line by line. A last line without a newline ends at the text's end, and
    // `at` then steps past the size to stop the loop. Later lines overwrite earlier ones, so the
    // final "Level " line and the final non-empty line remain.
    for (std::size_t at = 0; at < output.size();) {
        std::size_t end = output.find('\n', at);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(at, end - at);
        if (!line.empty())
            last = line;
        if (line.rfind("Level ", 0) == 0)
            result = line;
        at = end + 1;
    }
    // Exit codes 0, 1 and 3 are verdicts on the level. Other codes mean the run itself failed,
    // where the last line it printed says more than a result line.
    switch (*code) {
        case 0:
            Say("Check: the autopilot wins. " + result);
            break;
        case 1:
            Say("Check: the autopilot loses. " + result);
            break;
        case 3:
            Say("Check: the autopilot does not finish. " + result);
            break;
        default:
            Say("Check failed (exit " + std::to_string(*code) + "): " + last);
    }
}

void EditorPanel::BackToMenu() {
    // A test drive or a play put a user level into the catalogue under its number; the main
    // menu puts the shipped level of that number back.
    platform::SceneManager::LoadScene(game::SceneName(game::Scenes::MainMenu));
}

void EditorPanel::Open(const game::LevelList::Entry& level) {
    EditorSession& session = EditorSession::Instance();
    std::string why;
    std::optional<game::LevelDocument> doc = game::LevelDocument::Open(level.path, &why);
    // Returning here leaves the level being edited in place; it is replaced only once the new one
    // has been read. A name that does not pass IsLevelName leaves the previous Name standing.
    if (!doc) {
        Say(why);
        return;
    }
    session.Edit(std::move(*doc));
    // Saving keeps the name: a shipped level's edit becomes a user level of the same name.
    if (game::LevelDocument::IsLevelName(level.name))
        session.levelName = level.name;
    Say("Opened " + level.path);
}

void EditorPanel::Draw(const platform::FrameView& view, int pixelWidth, int pixelHeight) {
    if (!Active())
        return;
    // Stored before anything else: the drag, the handles and later clicks must use the camera this
    // picture was made with. MoveCamera changes the session's camera, not this copy.
    camera_ = view.camera;
    // Until a mouse event brings the window's size, the pixel size stands in for it and the scale
    // below is 1.
    if (windowSize_.x <= 0.0f)
        windowSize_ = {static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
    PollCheck();
    // The step is a fixed sixtieth of a second: at 15 m/s a held key moves the camera 0.25 m a
    // frame.
    MoveCamera(1.0f / 60.0f);
    FollowDrag();
    ShowHandles();
    // The background list puts the handles over the level but under the panel. The scale is pixels
    // for each window unit, so 3200 pixels across a 1600 wide window give 2.
    gizmo_.Draw(*ImGui::GetBackgroundDrawList(), EditorLens(camera_, windowSize_),
                static_cast<float>(pixelWidth) / windowSize_.x);
    ImGuiIO& io = ImGui::GetIO();
    // Text fields edit with the usual keys; ImGui reads them by scancode.
    const std::pair<ImGuiKey_, SDL_Scancode> keys[] = {{ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
                                                       {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
                                                       {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
                                                       {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
                                                       {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
                                                       {ImGuiKey_Home, SDL_SCANCODE_HOME},
                                                       {ImGuiKey_End, SDL_SCANCODE_END},
                                                       {ImGuiKey_Tab, SDL_SCANCODE_TAB},
                                                       {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE}};
    for (auto [key, code] : keys)
        io.KeyMap[key] = code;
    io.DisplaySize = ImVec2(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    // Position and size are set once only, so the panel can be moved and resized afterwards.
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(420, static_cast<float>(pixelHeight) - 20.0f), ImGuiCond_Once);
    ImGui::SetNextWindowBgAlpha(0.85f);
    // The result of Begin is not used: End has to be called even when the window is clipped, and
    // the item width pushed below has to be popped before it.
    ImGui::Begin("Level editor", nullptr, ImGuiWindowFlags_NoCollapse);
    // The widgets' font is sized for the game's big buttons; a tool panel reads smaller.
    ImGui::SetWindowFontScale(0.62f);
    ImGui::PushItemWidth(200.0f);
    DrawTools();
    DrawPalette();
    DrawSelection();
    DrawEntries();
    DrawLevels();
    ImGui::PopItemWidth();
    ImGui::End();
}

void EditorPanel::DrawTools() {
    EditorSession& session = EditorSession::Instance();
    game::LevelEditor* editor = session.editor();
    if (ImGui::Button("Main menu"))
        BackToMenu();
    if (!editor) {
        ImGui::TextWrapped("No level is open: open one below, or start with --edit FILE.");
        return;
    }
    // The buffer starts as zeros and the copy leaves the last byte alone, so a name cut at the
    // limit still ends properly.
    char name[game::LevelDocument::kMaxNameLength + 1] = {};
    std::strncpy(name, session.levelName.c_str(), sizeof name - 1);
    if (ImGui::InputText("Name", name, sizeof name))
        session.levelName = name;
    if (ImGui::Button("Save")) {
        std::string path;
        platform::IoStatus status = editor->SaveAs(UserLevels(), session.levelName, &path);
        Say(status ? "Saved " + path : "Not saved (the edit is kept): " + status.error);
        // Only a path that was really written is remembered.
        if (status)
            EditorSession::RememberLevel(path);
    }
    ImGui::SameLine();
    if (ImGui::Button("Test drive (F5)"))
        TestDrive();
    ImGui::SameLine();
    // The button gives way to a label while a check runs; StartCheck refuses a second one as well.
    if (check_.running())
        ImGui::TextUnformatted("Checking...");
    else if (ImGui::Button("Check"))
        StartCheck();
    if (ImGui::Button("Undo (Ctrl+Z)") && editor->Undo())
        session.Changed();
    ImGui::SameLine();
    if (ImGui::Button("Redo (Ctrl+Y)") && editor->Redo())
        session.Changed();
    if (ImGui::Button("Top view")) {
        // Straight down over the selection (or where the camera stands), high enough to see
        // a stretch of the course.
        const glm::vec3 over = editor->SelectedPosition().value_or(session.cameraPosition);
        // A selection at height 12 puts the camera at 92; one at -5 counts as height 0 and gives
        // 80. The yaw is kept, so the view's heading does not jump.
        session.cameraPosition = {over.x, std::max(over.y, 0.0f) + 80.0f, over.z};
        session.cameraPitch = 89.0f;
    }
    ImGui::SameLine();
    if (ImGui::Button("Look at selection")) {
        if (std::optional<glm::vec3> at = editor->SelectedPosition()) {
            // From 12 m above and 20 m behind along Z, yaw 0 faces the selection and a pitch of
            // atan(12 / 20), about 31 degrees down, puts it in the middle of the window.
            const glm::vec3 from = *at + glm::vec3(0.0f, 12.0f, -20.0f);
            session.cameraPosition = from;
            session.cameraYaw = 0.0f;
            session.cameraPitch = glm::degrees(std::atan2(12.0f, 20.0f));
        }
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextWrapped(
        "Drag the arrows or squares to move, the ring to turn, a road's dots to shape it (Shift: "
        "up and down). Middle drag or Alt+right drag: orbit.");
    ImGui::PopStyleColor();
    // Both sliders write straight into the editor's steps. An angle step of 0 leaves the ring with
    // FollowDrag's own 15 degrees.
    ImGui::DragFloat("Grid (m)", &editor->gridStep, 0.25f, 0.0f, 10.0f, "%.2f");
    ImGui::DragFloat("Angle snap", &editor->angleStep, 5.0f, 0.0f, 90.0f, "%.0f");
    // The message is passed as an argument and not as the format, so a percent sign in a path or
    // an error is printed as it is.
    ImGui::TextWrapped("%s%s", editor->modified() ? "* " : "", session.message.c_str());
    ImGui::Separator();
}

void EditorPanel::DrawPalette() {
    EditorSession& session = EditorSession::Instance();
    if (!session.editor() || !ImGui::CollapsingHeader("Place", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    // The entries flow in rows as wide as the panel: each goes on the row so far when it fits
    // there whole, so none is cut off at the panel's edge whatever the panel's width and the
    // names' lengths (the panel scrolls to the rows below).
    const ImGuiStyle& style = ImGui::GetStyle();
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    bool first = true;
    auto radio = [&](const char* label, bool active) {
        // The button's full width before it is drawn: the round mark is as wide as a frame is
        // high, then the inner gap, then the text.
        const float width =
            ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(label).x;
        // With the last item ending at x = 200, a gap of 8 and a width of 90, the button would end
        // at 298: it joins the row when `right` is 300 and starts a new one when it is 290. The
        // first button has no item before it to measure.
        if (!first && ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right)
            ImGui::SameLine();
        first = false;
        return ImGui::RadioButton(label, active);
    };
    if (radio("select", session.placing.empty()))
        session.placing.clear();
    for (std::string_view kind : game::LevelEditor::Kinds()) {
        // The string_view need not end in a zero, which the label handed to ImGui must.
        const std::string label(kind);
        if (radio(label.c_str(), session.placing == label))
            session.placing = label;
    }
}

void EditorPanel::DrawSelection() {
    EditorSession& session = EditorSession::Instance();
    game::LevelEditor* editor = session.editor();
    if (!editor || editor->selection().empty() ||
        !ImGui::CollapsingHeader("Selected", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    // A copy, because Duplicate and Delete below may change the editor's selection while this
    // pointer is still in use.
    const std::string pointer = editor->selection();
    ImGui::Text("%s", pointer.c_str());
    std::string why;
    if (ImGui::Button("Duplicate"))
        editor->Duplicate(&why) ? session.Changed() : Say(why);
    ImGui::SameLine();
    if (ImGui::Button("Delete (Del)"))
        editor->Delete(&why) ? session.Changed() : Say(why);
    // Read after the buttons, so a deletion in this frame is already seen; a pointer that leads
    // nowhere ends the section. The widgets write into this copy, and only Set reaches the
    // document.
    Json entry = editor->document().root();
    Json* at = platform::FindPointer(entry, pointer);
    if (!at || !at->is_object())
        return;
    for (auto& [key, value] : at->items()) {
        const std::string field = pointer + "/" + key;
        bool edited = false;
        if (value.is_array() && value.size() == 3 && value[0].is_number()) {
            float v[3] = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
            ImGui::DragFloat3(key.c_str(), v, 0.1f);
            edited = ImGui::IsItemDeactivatedAfterEdit();
            value = Json::array({v[0], v[1], v[2]});
        } else if (value.is_number()) {
            float v = value.get<float>();
            ImGui::DragFloat(key.c_str(), &v, 0.1f);
            edited = ImGui::IsItemDeactivatedAfterEdit();
            value = v;
        } else if (value.is_boolean()) {
            bool v = value.get<bool>();
            edited = ImGui::Checkbox(key.c_str(), &v);
            value = v;
        } else if (value.is_string()) {
            char text[256] = {};
            std::strncpy(text, value.get<std::string>().c_str(), sizeof text - 1);
            ImGui::InputText(key.c_str(), text, sizeof text);
            edited = ImGui::IsItemDeactivatedAfterEdit();
            value = std::string(text);
        }
        if (edited)
            editor->Set(field, value, &why) ? session.Changed() : Say(why);
    }
    if (RoadOf(pointer) != pointer)
        DrawPointFields(pointer, *at);
}

// Offers the width and bank a control point takes from elsewhere because it names none itself.
// DrawSelection has already returned for a point that is a bare array, so `point` is an object
// here.
void EditorPanel::DrawPointFields(const std::string& pointer, const Json& point) {
    EditorSession& session = EditorSession::Instance();
    game::LevelEditor* editor = session.editor();
    Json root = editor->document().root();
    const Json* road = platform::FindPointer(root, RoadOf(pointer));
    struct Field {
        const char* name;
        float fallback;  // what the point has when it names no value of its own
    };
    // The width falls back to the road's own number, or to 10 when the road has none; the bank
    // falls back to 0.
    const Field fields[] = {
        {"width", road && road->contains("width") && (*road)["width"].is_number()
                      ? (*road)["width"].get<float>()
                      : 10.0f},
        {"bank", 0.0f}};
    for (const Field& f : fields) {
        if (point.contains(f.name))
            continue;  // drawn with the point's own fields
        float v = f.fallback;
        ImGui::DragFloat(f.name, &v, 0.1f);
        if (!ImGui::IsItemDeactivatedAfterEdit())
            continue;
        // The point is set as a whole with the one field added. The other field stays unnamed and
        // keeps its fallback.
        Json changed = point;
        changed[f.name] = v;
        std::string why;
        editor->Set(pointer, changed, &why) ? session.Changed() : Say(why);
    }
}

void EditorPanel::DrawEntries() {
    EditorSession& session = EditorSession::Instance();
    game::LevelEditor* editor = session.editor();
    if (!editor || !ImGui::CollapsingHeader("Entries"))
        return;
    for (const auto& [list, entries] : editor->document().root().items()) {
        // Only lists of objects hold entries; single values and plain arrays such as [x, y, z] are
        // passed over. The first element stands for the whole list.
        if (!entries.is_array() || entries.empty() || !entries[0].is_object())
            continue;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The same form as PointerOf gives for a click, such as "/checkpoints/3", so an entry
            // picked in the level is also highlighted here.
            const std::string pointer = "/" + list + "/" + std::to_string(i);
            if (ImGui::Selectable(pointer.c_str(), editor->selection() == pointer))
                editor->Select(pointer);
        }
    }
}

// The user levels (open or play one) and the shipped levels (open one: its edit is saved as a
// user level).
void EditorPanel::DrawLevels() {
    if (!ImGui::CollapsingHeader("Levels", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    const Uint32 now = SDL_GetTicks();
    // Reads the folders about once a second instead of every frame, so a newly saved level appears
    // after a short wait. levelsRead_ forces the first read even in the program's first second,
    // and the unsigned difference stays right when the tick count wraps.
    if (!levelsRead_ || now - levelsReadAt_ > 1000) {
        levels_ = game::LevelList::Read(
            UserLevels(), platform::PathJoin(game::GameConfig::ContentDir(), "levels"));
        levelsReadAt_ = now;
        levelsRead_ = true;
    }
    std::optional<game::LevelList::Entry> open;
    std::optional<std::string> play;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const game::LevelList::Entry& level = levels_[i];
        // The rows repeat the labels "Open" and "Play"; the pushed index keeps ImGui from taking
        // them for one button.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::SmallButton("Open"))
            open = level;
        ImGui::SameLine();
        if (level.user) {
            if (ImGui::SmallButton("Play"))
                play = level.path;
            ImGui::SameLine();
        }
        ImGui::Text("%s%s", level.name.c_str(), level.user ? "" : " (shipped)");
        ImGui::PopID();
    }
    // After the list is drawn: opening or playing changes what the list stands on.
    if (open)
        Open(*open);
    if (play)
        Drive(*play, "Cannot play: ");
}

}  // namespace desktop
