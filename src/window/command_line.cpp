/*
 * Declares the window's command-line options, turns the parsed result into DesktopOptions and
 * points the content lookup at an installed game. AddWindowOptions has to run before parsing,
 * since the other functions ask for its options by name. UseInstalledContent works through an
 * environment variable, so it must run before the content folder is looked up.
 */
#include "window/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/render_quality.h"

#ifndef STUNTYARD_VERSION
// Used when the build does not define a version.
#define STUNTYARD_VERSION "0.0.0"
#endif

namespace desktop {

void AddWindowOptions(cxxopts::Options& options) {
    options.add_options("Window")("windowed", "play in a window instead of full screen")(
        "width", "window width in pixels", cxxopts::value<int>()->default_value("1280"))(
        "height", "window height in pixels", cxxopts::value<int>()->default_value("720"))(
        "bench-frames", "draw this many frames at 60 per second, print the frame times, quit",
        cxxopts::value<int>()->default_value("0"))(
        "quality", "draw the world at low, medium or high quality (the saved choice otherwise)",
        cxxopts::value<std::string>())("version", "print the version and quit");
}

bool PrintVersionIfAsked(const cxxopts::ParseResult& args) {
    if (!args.count("version"))
        return false;
    std::printf("stuntyard %s\n", STUNTYARD_VERSION);
    return true;
}

DesktopOptions DesktopOptionsFrom(const cxxopts::ParseResult& args) {
    DesktopOptions o;
    o.windowed = args.count("windowed") > 0;
    o.width = args["width"].as<int>();
    o.height = args["height"].as<int>();
    // Defaults do not count as given, so this tells an explicit --width 1280 from no width at all.
    o.sizeGiven = args.count("width") > 0 || args.count("height") > 0;
    // A negative count becomes 0, the same as leaving the option out.
    o.benchFrames = std::max(0, args["bench-frames"].as<int>());
    // This option has no default value, so reading it without the count check would throw.
    if (args.count("quality"))
        o.quality = platform::ParseQuality(args["quality"].as<std::string>());
    return o;
}

std::string QualityOptionError(const cxxopts::ParseResult& args) {
    if (!args.count("quality"))
        return {};
    const std::string name = args["quality"].as<std::string>();
    if (platform::ParseQuality(name))
        return {};
    return "unknown quality \"" + name + "\" (low, medium or high)";
}

void UseInstalledContent() {
    // A variable set to an empty text counts as unset.
    if (const char* set = std::getenv("STUNTYARD_CONTENT_DIR"); set && *set)
        return;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return;
    // For /opt/game/bin/stuntyard the two parent steps give /opt/game, and the content is sought
    // in /opt/game/share/stuntyard/content.
    std::filesystem::path content =
        exe.parent_path().parent_path() / "share" / "stuntyard" / "content";
    // Without that folder the variable stays as it was, which is how a build tree keeps its own
    // content.
    if (std::filesystem::is_directory(content, ec))
        setenv("STUNTYARD_CONTENT_DIR", content.c_str(), 1);
}

}  // namespace desktop
