/*
 * Checks and runs the `edit` script commands on the level that is open in the EditorSession. Check
 * tests the words and, for `set`, stores the JSON text in the command; Run then relies on both.
 * `new` and `open` hand a document to the session, while the other commands need an editor to be
 * there already. RunTool maps the remaining words to LevelEditor calls, and a success among them
 * is reported to the session through Changed.
 */
#include "runs/edit_commands.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "editor/editor_session.h"
#include "editor/level_editor.h"
#include "platform/core/application.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

// Sub-commands with the number of words they take after their name.
struct Form {
    std::string_view name;
    std::size_t words;
};
constexpr Form kForms[] = {{"new", 1},    {"open", 1},   {"place", 4}, {"select", 1},
                           {"move", 3},   {"rotate", 3}, {"scale", 3}, {"duplicate", 0},
                           {"delete", 0}, {"undo", 0},   {"redo", 0},  {"save", 1}};

// The whole word must be a number: "1.5x" stops before the x and is refused. from_chars also
// accepts "inf" and "nan", which the last test turns away.
bool Number(const std::string& word, float& out) {
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && ptr == word.data() + word.size() && std::isfinite(out);
}

// Reads three words from index `first` without a size check, so the caller must know that they
// exist.
bool Vector(const ScriptCommand& c, std::size_t first, glm::vec3& out) {
    for (int i = 0; i < 3; ++i) {
        if (!Number(c.args[first + static_cast<std::size_t>(i)], out[i]))
            return false;
    }
    return true;
}

}  // namespace

std::string EditCommands::Check(ScriptCommand& c, std::string_view raw) {
    if (c.args.empty())
        return "'edit' needs what to do: new, open, place, select, move, rotate, scale, "
               "duplicate, delete, set, undo, redo or save";
    const std::string& what = c.args[0];
    if (what == "set") {
        if (c.args.size() < 3)
            return "'edit set' needs POINTER JSON";
        // The value is the rest of the line after the pointer, spaces kept.
        const std::size_t at = raw.find(c.args[1], raw.find("set") + 3);
        // For the line "edit set /size [1, 2]" the text becomes " [1, 2]". The search for the
        // pointer starts after "set", so the same letters earlier in the line cannot match.
        c.text = std::string(raw.substr(at + c.args[1].size()));
        if (!platform::ParseJson(c.text))
            return "'edit set' needs a JSON value, got '" + c.text + "'";
        return {};
    }
    for (const Form& form : kForms) {
        if (what != form.name)
            continue;
        // args also holds the sub-command's name, hence the + 1: `place` takes 4 words and needs 5
        // entries.
        if (c.args.size() != form.words + 1)
            return "'edit " + what + "' takes " + std::to_string(form.words) + " argument" +
                   (form.words == 1 ? "" : "s");
        glm::vec3 v;
        // `place` has a name before its numbers, so they start at 2; for move, rotate and scale
        // they start at 1.
        const std::size_t first = what == "place" ? 2 : 1;
        if (form.words >= 3 && !Vector(c, first, v))
            return "'edit " + what + "' needs three numbers";
        if (what == "new" && !Number(c.args[1], v.x))
            return "'edit new' needs a level number";
        if (what == "save" && !LevelDocument::IsLevelName(c.args[1]))
            return "'edit save' needs a level name of letters, digits, - and _";
        return {};
    }
    return "unknown edit command '" + what + "'";
}

// Expects a command that Check has accepted, since the words are indexed here without testing how
// many there are.
bool EditCommands::Run(const ScriptCommand& c, std::string& why, std::string& printed) {
    const std::string& what = c.args[0];
    if (what == "new" || what == "open") {
        std::optional<LevelDocument> doc;
        float number = 0.0f;
        // The cast drops a fraction, so "3.7" makes level 3.
        if (what == "new" && Number(c.args[1], number))
            doc = LevelDocument::New(static_cast<int>(number));
        else
            doc = LevelDocument::Open(c.args[1], &why);
        if (!doc)
            return false;
        EditorSession::Instance().Edit(std::move(*doc));
        return true;
    }
    LevelEditor* editor = EditorSession::Instance().editor();
    if (!editor) {
        why = "no level is open for editing (edit new or edit open first)";
        return false;
    }
    // Saving returns before the Changed call below, which is reached only after a tool has
    // succeeded.
    if (what == "save") {
        std::string path;
        const std::string folder =
            platform::PathJoin(platform::Application::persistentDataPath(), "levels");
        platform::IoStatus status = editor->SaveAs(folder, c.args[1], &path);
        if (!status) {
            why = status.error;
            return false;
        }
        printed = "Saved level " + path + "\n";
        return true;
    }
    if (!RunTool(*editor, c, why))
        return false;
    EditorSession::Instance().Changed();
    return true;
}

bool EditCommands::RunTool(LevelEditor& editor, const ScriptCommand& c, std::string& why) {
    const std::string& what = c.args[0];
    glm::vec3 v(0.0f);
    // A `set` can have this many words too when its JSON contains spaces. The result of Vector is
    // ignored, as `set` does not use v.
    if (c.args.size() >= 4)
        Vector(c, what == "place" ? 2 : 1, v);
    if (what == "place")
        return editor.Place(c.args[1], v, &why);
    if (what == "select")
        return editor.Select(c.args[1], &why);
    if (what == "move")
        return editor.Move(v, &why);
    if (what == "rotate")
        return editor.Rotate(v, &why);
    if (what == "scale")
        return editor.Scale(v, &why);
    if (what == "duplicate")
        return editor.Duplicate(&why);
    if (what == "delete")
        return editor.Delete(&why);
    if (what == "set")
        return editor.Set(c.args[1], platform::ParseJson(c.text).value_or(platform::Json()), &why);
    if (what == "undo" || what == "redo") {
        // Undo and Redo give no reason of their own, so the message is made here, such as "nothing
        // to undo".
        if (what == "undo" ? editor.Undo() : editor.Redo())
            return true;
        why = "nothing to " + what;
        return false;
    }
    why = "unknown edit command '" + what + "'";
    return false;
}

}  // namespace game
