/*
 * Edits a level through small functions that alter its JSON, run by Change, which checks the
 * result as the game would load it and puts the old tree back when it is refused. Place appends
 * what a row of kKinds builds; Move, Rotate, Scale, Duplicate and Delete work on the entry
 * selection_ points to. Outside a drag an accepted change goes straight to history_; between
 * BeginGesture and EndGesture changes start again from gesture_, and the end records one step.
 * Undo and Redo close an open drag first.
 */
#include "editor/level_editor.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using platform::Json;

// Where a new entry of a kind goes and what it starts as; `position` is filled in by Place.
struct KindInfo {
    std::string_view kind;
    std::string_view list;  // the level file's array it joins; empty for the start
    // A plain function pointer, so a maker can use nothing but `at`, which Place has already
    // snapped and rounded.
    Json (*make)(const Json& at);
};

Json Vec(float x, float y, float z) {
    return Json::array({x, y, z});
}

Json Piece(std::string_view type, const Json& at, Json size, std::string_view colour) {
    return {{"type", type},
            {"position", at},
            {"rotation", Vec(0, 0, 0)},
            {"size", size},
            {"colour", colour}};
}

// A road written as one of its presets, level and heading along +z from `at`.
Json Preset(std::string_view preset, const Json& at, Json fields) {
    Json road = {{"type", "road"}, {"preset", preset}, {"position", at},
                 {"heading", 0},   {"width", 10},      {"colour", "#50535c"}};
    // Members in `fields` are added to the defaults above or replace them, so a preset can bring
    // its own width or colour.
    road.update(fields);
    return road;
}

Json Volume(const Json& at, Json size) {
    return {{"position", at}, {"rotation", Vec(0, 0, 0)}, {"size", size}};
}

// Kinds() lists the rows in this order and FindKind takes the first match, so a kind's name must
// be unique. A new kind needs just a row here, as long as the level reader accepts what its maker
// builds.
const KindInfo kKinds[] = {
    {"box", "pieces", [](const Json& at) { return Piece("box", at, Vec(8, 1, 8), "#4a4a4f"); }},
    {"ramp", "pieces", [](const Json& at) { return Piece("ramp", at, Vec(6, 2, 8), "#8a8f99"); }},
    {"cylinder", "pieces",
     [](const Json& at) { return Piece("cylinder", at, Vec(2, 4, 2), "#b0602a"); }},
    {"sphere", "pieces",
     [](const Json& at) { return Piece("sphere", at, Vec(3, 3, 3), "#6a8f4a"); }},
    {"megaRamp", "pieces",
     [](const Json& at) { return Piece("megaRamp", at, Vec(12, 30, 60), "#8a8f99"); }},
    {"hurdle", "hurdles",
     [](const Json& at) {
         Json h = Piece("box", at, Vec(1, 1, 1), "#a0703a");
         h["mass"] = 20;
         return h;
     }},
    {"checkpoint", "checkpoints",
     [](const Json& at) {
         Json c = Volume(at, Vec(10, 4, 2));
         // The respawn pose is a member of its own that starts at the same point as the volume.
         c["respawn"] = {{"position", at}, {"rotation", Vec(0, 0, 0)}};
         return c;
     }},
    {"fail", "failVolumes", [](const Json& at) { return Volume(at, Vec(60, 2, 60)); }},
    {"finish", "objectives",
     [](const Json& at) {
         // The position, rotation and size sit one level down, under "finish"; PositionOf, Rotate
         // and Scale look there for them.
         return Json{{"finish", Volume(at, Vec(10, 3, 2))}, {"instruction", "Reach the finish"}};
     }},
    {"coin", "coins", [](const Json& at) { return at; }},
    {"magnetCoin", "magnetCoins", [](const Json& at) { return at; }},
    {"nitro", "nitros", [](const Json& at) { return at; }},
    {"hammer", "props",
     [](const Json& at) {
         return Json{{"kind", "hammer"}, {"position", at}, {"size", Vec(1, 1, 1)}};
     }},
    {"windmill", "props",
     [](const Json& at) {
         return Json{{"kind", "windmill"}, {"position", at}, {"size", Vec(1, 6, 1)}};
     }},
    {"road", "pieces",
     [](const Json& at) {
         Json end = at;
         // A road is given by its points and has no single position: placed at z 10, it runs to z
         // 50.
         end[2] = end[2].get<float>() + 40.0f;
         return Json{{"type", "road"},
                     {"width", 10},
                     {"colour", "#50535c"},
                     {"points", Json::array({{{"position", at}}, {{"position", end}}})}};
     }},
    {"loop", "pieces",
     [](const Json& at) {
         return Preset("loop", at, {{"radius", 10}});
     }},
    {"bankedTurn", "pieces",
     [](const Json& at) {
         return Preset("bankedTurn", at, {{"angle", 90}, {"radius", 25}, {"bank", 30}});
     }},
    {"halfPipe", "pieces",
     [](const Json& at) {
         return Preset("halfPipe", at, {{"length", 40}});
     }},
    {"tube", "pieces",
     [](const Json& at) {
         return Preset("tube", at, {{"length", 40}, {"radius", 35}});
     }},
    {"jump", "pieces",
     [](const Json& at) {
         return Preset("jump", at, {{"speed", 80}});
     }},
    {"boostPad", "pieces",
     [](const Json& at) {
         return Json{{"type", "boostPad"}, {"position", at}, {"size", Vec(6, 1, 3)}};
     }},
    {"movingPlatform", "pieces",
     [](const Json& at) {
         Json end = at;
         end[0] = end[0].get<float>() + 6.0f;
         // The points here are bare [x, y, z] arrays, while those of a road are objects with a
         // "position".
         return Json{{"type", "movingPlatform"},
                     {"size", Vec(10, 0.5f, 8)},
                     {"points", Json::array({at, end})},
                     {"speed", 1.5},
                     {"wait", 0.5}};
     }},
    {"seesaw", "pieces",
     [](const Json& at) {
         return Json{{"type", "seesaw"}, {"position", at}};
     }},
    {"route", "route",
     [](const Json& at) {
         return Json{{"position", at}, {"speed", 50}};
     }},
    {"start", "",
     [](const Json& at) {
         return Json{{"position", at}, {"rotation", Vec(0, 0, 0)}};
     }},
};

const KindInfo* FindKind(std::string_view kind) {
    for (const KindInfo& k : kKinds) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

// Three decimals: what an author types, and files that read well.
float Tidy(float v, float step) {
    // Snapping comes first and the rounding to three decimals then clears the float noise it
    // leaves. With a step of 0.5, 1.3 becomes round(2.6) * 0.5 = 1.5; with a step of 0, 1.23456
    // becomes 1.235.
    if (step > 0.0f)
        v = std::round(v / step) * step;
    return std::round(v * 1000.0f) / 1000.0f;
}

Json TidyVec(glm::vec3 v, float step) {
    return Vec(Tidy(v.x, step), Tidy(v.y, step), Tidy(v.z, step));
}

std::optional<glm::vec3> ReadVec(const Json* v) {
    // Null is accepted so that callers can pass on a failed lookup; anything but an array of
    // exactly three numbers gives nullopt.
    if (!v || !v->is_array() || v->size() != 3)
        return std::nullopt;
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        const Json& n = (*v)[static_cast<std::size_t>(i)];
        if (!n.is_number())
            return std::nullopt;
        out[i] = n.get<float>();
    }
    return out;
}

// The member holding an entry's position: the entry itself for coins and nitros, its finish
// volume's for an objective.
Json* PositionOf(Json& entry) {
    if (entry.is_array())
        return &entry;
    if (!entry.is_object())
        return nullptr;
    // operator[] on a mutable object would insert a missing member, so contains() is asked first
    // and looking never changes the level.
    Json* holder = entry.contains("finish") ? &entry["finish"] : &entry;
    return holder->is_object() && holder->contains("position") ? &(*holder)["position"] : nullptr;
}

// "/pieces/3" as its list and index; false for anything else (the start, a field).
bool SplitEntry(const std::string& pointer, std::string& list, std::size_t& index) {
    // The search starts after the leading slash: "/pieces/3" splits at 7 into "pieces" and "3".
    // "/start" has no second slash, and "/pieces/3/size" leaves "3/size", which fails the digit
    // test.
    const std::size_t slash = pointer.find('/', 1);
    if (pointer.empty() || pointer[0] != '/' || slash == std::string::npos)
        return false;
    list = pointer.substr(1, slash - 1);
    const std::string number = pointer.substr(slash + 1);
    // At most six digits, so std::stoul below can neither overflow nor throw.
    if (number.empty() || number.size() > 6 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    index = static_cast<std::size_t>(std::stoul(number));
    return true;
}

}  // namespace

std::vector<std::string_view> LevelEditor::Kinds() {
    std::vector<std::string_view> kinds;
    for (const KindInfo& k : kKinds)
        kinds.push_back(k.kind);
    return kinds;
}

bool LevelEditor::Change(const std::function<bool(Json&, std::string&)>& edit, std::string* error) {
    // A whole copy of the tree, so an edit may fail halfway through and still leave nothing
    // behind.
    Json before = document_.root();
    // During a drag the edit gets the level as it was at the start, since the caller hands over
    // the whole movement so far.
    if (gesture_)
        document_.root() = *gesture_;
    std::string why;
    // Check runs only when the edit succeeded, so the edit's own reason is not overwritten.
    if (!edit(document_.root(), why) || !document_.Check(&why)) {
        // `before` is the last accepted state, not the start of the drag, so a refused motion
        // leaves the previous one on screen.
        document_.root() = std::move(before);
        if (error)
            *error = why;
        return false;
    }
    // The history gets the level from before the change; in a drag this waits for EndGesture.
    if (!gesture_)
        history_.Record(before);
    modified_ = true;
    return true;
}

void LevelEditor::BeginGesture() {
    gesture_ = document_.root();
}

bool LevelEditor::EndGesture() {
    if (!gesture_)
        return false;
    // Whole trees are compared, so a drag that ends where it began adds no undo step.
    const bool changed = *gesture_ != document_.root();
    if (changed)
        history_.Record(*gesture_);
    gesture_.reset();
    return changed;
}

Json* LevelEditor::Selected(Json& root, std::string& why) const {
    // The tree is a parameter so that SelectedPosition can search a copy. The pointer returned
    // leads into that tree and may dangle once the list holding the entry grows or shrinks.
    Json* entry = selection_.empty() ? nullptr : platform::FindPointer(root, selection_);
    if (!entry)
        why = selection_.empty() ? "nothing is selected" : selection_ + " is not in the level";
    return entry;
}

bool LevelEditor::Place(std::string_view kind, glm::vec3 at, std::string* error) {
    const KindInfo* info = FindKind(kind);
    if (!info) {
        if (error)
            *error = "\"" + std::string(kind) + "\" is not a kind of entry the editor places";
        return false;
    }
    std::string placed;
    const bool ok = Change(
        [&](Json& root, std::string&) {
            Json entry = info->make(TidyVec(at, gridStep));
            if (info->list.empty()) {
                // The start is a single object, so it is replaced where the other kinds are
                // appended.
                root["start"] = std::move(entry);
                placed = "/start";
                return true;
            }
            // A list the file does not have is created here as null and turned into an array just
            // below.
            Json& list = root[std::string(info->list)];
            if (!list.is_array())
                list = Json::array();
            list.push_back(std::move(entry));
            // The new entry is the last one: the third coin becomes "/coins/2".
            placed = "/" + std::string(info->list) + "/" + std::to_string(list.size() - 1);
            return true;
        },
        error);
    if (ok)
        selection_ = placed;
    return ok;
}

bool LevelEditor::Select(const std::string& pointer, std::string* error) {
    // An empty JSON pointer means the whole document, which is not an entry to select.
    if (!platform::FindPointer(document_.root(), pointer) || pointer.empty()) {
        if (error)
            *error = pointer + " is not in the level";
        return false;
    }
    selection_ = pointer;
    return true;
}

bool LevelEditor::Move(glm::vec3 delta, std::string* error) {
    return Change(
        [&](Json& root, std::string& why) {
            Json* entry = Selected(root, why);
            Json* position = entry ? PositionOf(*entry) : nullptr;
            std::optional<glm::vec3> now = ReadVec(position);
            // When nothing was found, Selected has already given its reason; this one is for an
            // entry that exists but has no readable position.
            if (entry && !now)
                why = selection_ + " has no position";
            if (!now)
                return false;
            // Only the axes it moves along land on the grid: a drag along x leaves a piece's
            // height as it was.
            glm::vec3 to = *now + delta;
            // With a grid of 1, moving (0.3, 0.5, 2) by (1.4, 0, 0) gives x 1.7, which snaps to 2,
            // while y stays 0.5.
            for (int i = 0; i < 3; ++i)
                to[i] = Tidy(to[i], delta[i] != 0.0f ? gridStep : 0.0f);
            *position = TidyVec(to, 0.0f);
            return true;
        },
        error);
}

bool LevelEditor::Rotate(glm::vec3 degrees, std::string* error) {
    return Change(
        [&](Json& root, std::string& why) {
            Json* entry = Selected(root, why);
            if (!entry)
                return false;
            // Coins and nitros are bare position arrays with no place for a rotation.
            if (!entry->is_object()) {
                why = selection_ + " cannot turn";
                return false;
            }
            Json& holder = entry->contains("finish") ? (*entry)["finish"] : *entry;
            // A missing or unreadable rotation counts as zero, and the write at the end then adds
            // the member.
            glm::vec3 now = ReadVec(holder.contains("rotation") ? &holder["rotation"] : nullptr)
                                .value_or(glm::vec3(0.0f));
            glm::vec3 turned = now + degrees;
            // One turn is added before the fmod so that a small negative angle wraps: -20 becomes
            // 340, and 370 becomes 10. Snapping comes before the wrap, so with a step of 15 an
            // angle of 358 becomes 360 and then 0.
            for (int i = 0; i < 3; ++i)
                turned[i] = std::fmod(Tidy(turned[i], angleStep) + 360.0f, 360.0f);
            holder["rotation"] = TidyVec(turned, 0.0f);
            return true;
        },
        error);
}

bool LevelEditor::Scale(glm::vec3 factor, std::string* error) {
    return Change(
        [&](Json& root, std::string& why) {
            Json* entry = Selected(root, why);
            if (!entry)
                return false;
            Json* holder =
                entry->is_object() && entry->contains("finish") ? &(*entry)["finish"] : entry;
            // The factor multiplies axis by axis and no grid applies: (8, 1, 8) by (2, 1, 1) gives
            // (16, 1, 8).
            std::optional<glm::vec3> size =
                holder->is_object()
                    ? ReadVec(holder->contains("size") ? &(*holder)["size"] : nullptr)
                    : std::nullopt;
            if (!size) {
                why = selection_ + " has no size";
                return false;
            }
            (*holder)["size"] = TidyVec(*size * factor, 0.0f);
            return true;
        },
        error);
}

bool LevelEditor::Duplicate(std::string* error) {
    std::string list;
    std::size_t index = 0;
    // Only members of a list can be copied; "/start" fails the split.
    if (!SplitEntry(selection_, list, index)) {
        if (error)
            *error = selection_.empty() ? "nothing is selected" : selection_ + " cannot be copied";
        return false;
    }
    std::string copied;
    const bool ok = Change(
        [&](Json& root, std::string& why) {
            Json* entry = Selected(root, why);
            if (!entry)
                return false;
            // Copied by value before the push_back, which may move the array's storage and leave
            // `entry` dangling. An entry without a position is copied unchanged.
            Json copy = *entry;
            // Side by side, so the copy can be seen and picked.
            if (std::optional<glm::vec3> at = ReadVec(PositionOf(copy)))
                *PositionOf(copy) = TidyVec(*at + glm::vec3(2.0f, 0.0f, 0.0f), gridStep);
            Json& entries = root[list];
            entries.push_back(std::move(copy));
            copied = "/" + list + "/" + std::to_string(entries.size() - 1);
            return true;
        },
        error);
    if (ok)
        selection_ = copied;
    return ok;
}

bool LevelEditor::Delete(std::string* error) {
    std::string list;
    std::size_t index = 0;
    if (!SplitEntry(selection_, list, index)) {
        if (error)
            *error = selection_.empty() ? "nothing is selected" : selection_ + " cannot be deleted";
        return false;
    }
    const bool ok = Change(
        [&](Json& root, std::string& why) {
            // Finding the entry first proves that the index exists before erase uses it.
            if (!Selected(root, why))
                return false;
            Json& entries = root[list];
            entries.erase(index);
            return true;
        },
        error);
    // Later entries move down by one, so the old pointer would now name the deleted entry's
    // neighbour or nothing.
    if (ok)
        selection_.clear();
    return ok;
}

bool LevelEditor::Set(const std::string& pointer, const Json& value, std::string* error) {
    return Change(
        [&](Json& root, std::string& why) {
            // A value can replace an existing field but not add one, and the empty pointer is
            // refused because it would replace the whole level.
            Json* field = pointer.empty() ? nullptr : platform::FindPointer(root, pointer);
            if (!field) {
                why = pointer + " is not a field of the level";
                return false;
            }
            *field = value;
            return true;
        },
        error);
}

bool LevelEditor::Undo() {
    // Closing the drag turns it into a step of its own, which this undo then takes back. If
    // gesture_ stayed set, the next Change would start from the old drag's level.
    EndGesture();
    if (!history_.Undo(document_.root()))
        return false;
    modified_ = true;
    // The step taken back may have been the one that added the selected entry.
    if (!selection_.empty() && !platform::FindPointer(document_.root(), selection_))
        selection_.clear();
    return true;
}

bool LevelEditor::Redo() {
    EndGesture();
    if (!history_.Redo(document_.root()))
        return false;
    modified_ = true;
    if (!selection_.empty() && !platform::FindPointer(document_.root(), selection_))
        selection_.clear();
    return true;
}

std::optional<glm::vec3> LevelEditor::SelectedPosition() const {
    // Selected and PositionOf need a mutable tree, so this const method searches a copy of the
    // whole level.
    Json copy = document_.root();
    std::string why;
    Json* entry = Selected(copy, why);
    return entry ? ReadVec(PositionOf(*entry)) : std::nullopt;
}

platform::IoStatus LevelEditor::SaveAs(const std::string& folder, std::string_view name,
                                       std::string* savedPath) {
    platform::IoStatus status = document_.SaveAs(folder, name, savedPath);
    // A failed save leaves the level marked as modified.
    if (status)
        modified_ = false;
    return status;
}

}  // namespace game
