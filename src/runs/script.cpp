/*
 * Turns the text of a run script into a list of checked commands, or into one error message for
 * the first bad line. Parse cuts the text into lines, drops comments and blanks, splits the rest
 * into words and hands each command to Check, which picks the test for its verb. The tests return
 * an empty string for a sound command and the reason otherwise. Some also store converted values
 * in the command, so ScriptRunner later reads numbers and text without parsing or range checks of
 * its own.
 */
#include "runs/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/input/input.h"
#include "runs/edit_commands.h"

namespace game {

namespace {

// The whole word must be a finite number: "1.5s" stops short of the end and fails, and "inf" and
// "nan", which from_chars accepts, are refused by isfinite. `out` may have been written even when
// this returns false.
bool ParseNumber(const std::string& word, double& out) {
    const char* first = word.data();
    const char* last = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && std::isfinite(out);
}

// Splits at any whitespace, so runs of spaces are lost and the '\r' of a CRLF line goes too; a
// blank line gives no words.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Empty when `c` has `n` arguments, else why not.
std::string Count(const ScriptCommand& c, std::size_t n) {
    if (c.args.size() == n)
        return {};
    return "'" + c.verb + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") +
           ", got " + std::to_string(c.args.size());
}

// Empty when `word` is one of `options`, else why not.
std::string OneOf(const ScriptCommand& c, const std::string& word,
                  std::initializer_list<const char*> options) {
    for (const char* o : options) {
        if (word == o)
            return std::string();
    }
    std::string list;
    for (const char* o : options) {
        if (!list.empty())
            list += '|';
        list += o;
    }
    return "'" + c.verb + "' expects " + list + ", got '" + word + "'";
}

// A command of one argument, one of `options`.
std::string OneArgumentOf(const ScriptCommand& c, std::initializer_list<const char*> options) {
    if (auto e = Count(c, 1); !e.empty())
        return e;
    return OneOf(c, c.args[0], options);
}

std::string CheckWait(ScriptCommand& c) {
    if (auto e = Count(c, 1); !e.empty())
        return e;
    // ParseNumber writes straight into the command, where BeforeFrame reads the seconds.
    if (!ParseNumber(c.args[0], c.seconds) || c.seconds < 0.0 || c.seconds > 86400.0)
        return "'wait' needs seconds from 0 to 86400, got '" + c.args[0] + "'";
    return {};
}

std::string CheckKey(const ScriptCommand& c) {
    if (auto e = Count(c, 2); !e.empty())
        return e;
    // ScriptRunner::Run dereferences KeyFromName's result without a test, relying on this one.
    if (!platform::Input::KeyFromName(c.args[0]))
        return "unknown key '" + c.args[0] + "'";
    return OneOf(c, c.args[1], {"down", "up"});
}

std::string CheckDrive(ScriptCommand& c) {
    if (auto e = Count(c, 3); !e.empty())
        return e;
    const double lo[3] = {0.0, -1.0, 0.0};
    const char* names[3] = {"throttle", "steer", "brake"};
    for (int i = 0; i < 3; ++i) {
        double v = 0.0;
        if (!ParseNumber(c.args[i], v) || v < lo[i] || v > 1.0) {
            return std::string("'drive' ") + names[i] + " must be a number from " +
                   (i == 1 ? "-1" : "0") + " to 1, got '" + c.args[i] + "'";
        }
        // Values keep the order of the script line: `drive 1 -0.5 0` stores 1, -0.5, 0. Only steer
        // may be negative.
        c.values[i] = static_cast<float>(v);
    }
    return {};
}

std::string CheckSlider(ScriptCommand& c) {
    if (auto e = Count(c, 2); !e.empty())
        return e;
    double v = 0.0;
    if (!ParseNumber(c.args[1], v))
        return "'slider' needs a number, got '" + c.args[1] + "'";
    c.values[0] = static_cast<float>(v);
    return {};
}

std::string CheckExpect(ScriptCommand& c, std::string_view raw) {
    if (c.args.size() < 2)
        return "'expect' needs PATH visible|hidden|text TEXT";
    // Tested before the exact count below, because TEXT may be several words or none.
    if (c.args[1] == "text") {
        // The text is the rest of the line after the word "text", spaces kept.
        std::size_t at = raw.find(" text ");
        c.text = at == std::string_view::npos ? std::string() : std::string(raw.substr(at + 6));
        // Drops the blanks left before a cut-off comment and the '\r' of a CRLF line: `text Go #
        // start` expects "Go".
        while (!c.text.empty() && (c.text.back() == ' ' || c.text.back() == '\r'))
            c.text.pop_back();
        return {};
    }
    if (auto e = Count(c, 2); !e.empty())
        return e;
    return OneOf(c, c.args[1], {"visible", "hidden"});
}

// Checks one command; returns an empty string when it is sound, else why not.
std::string Check(ScriptCommand& c, std::string_view raw) {
    const std::string& verb = c.verb;
    if (verb == "wait")
        return CheckWait(c);
    // Whether the path leads to a button is known only once the scene runs, so only the count is
    // checked.
    if (verb == "tap" || verb == "screenshot")
        return Count(c, 1);
    if (verb == "key")
        return CheckKey(c);
    if (verb == "drive")
        return CheckDrive(c);
    if (verb == "slider")
        return CheckSlider(c);
    if (verb == "ad")
        return OneArgumentOf(c, {"completed", "skipped", "failed"});
    if (verb == "autopilot")
        return OneArgumentOf(c, {"on", "off"});
    if (verb == "expect")
        return CheckExpect(c, raw);
    if (verb == "dump")
        return OneArgumentOf(c, {"save", "session", "scene"});
    if (verb == "quit")
        return Count(c, 0);
    if (verb == "edit")
        return EditCommands::Check(c, raw);
    return "unknown command '" + verb + "'";
}

}  // namespace

std::optional<Script> Script::Parse(std::string_view text, std::string& error) {
    Script script;
    int number = 0;
    while (!text.empty()) {
        // On a last line without '\n', `end` is npos: substr takes all that is left, and `text`
        // becomes empty, which ends the loop.
        std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before comments and blank lines are skipped, so "line N" matches the script as
        // written.
        ++number;
        if (std::size_t hash = raw.find('#'); hash != std::string_view::npos)
            raw = raw.substr(0, hash);
        std::vector<std::string> words = Words(raw);
        if (words.empty())
            continue;
        ScriptCommand c;
        c.line = number;
        c.verb = words.front();
        c.args.assign(words.begin() + 1, words.end());
        // Must come before the move into the list, since Check also fills in the command's values.
        if (std::string why = Check(c, raw); !why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        script.commands_.push_back(std::move(c));
    }
    return script;
}

}  // namespace game
