#pragma once

#include <cxxopts.hpp>

#include "window/desktop_app.h"

namespace desktop {

// The window's options: --windowed, --width, --height, --bench-frames, --quality, --version.
void AddWindowOptions(cxxopts::Options& options);
// Prints the version and returns true when --version was given.
bool PrintVersionIfAsked(const cxxopts::ParseResult& args);
// An unknown --quality is not one: use QualityOptionError first.
DesktopOptions DesktopOptionsFrom(const cxxopts::ParseResult& args);
// The line to refuse a --quality that names no level with, or "".
std::string QualityOptionError(const cxxopts::ParseResult& args);

// An installed game keeps its content in <prefix>/share/stuntyard/content next to
// <prefix>/bin/stuntyard; point the content lookup there unless STUNTYARD_CONTENT_DIR is set.
// From the build tree the source tree's content/ stays in use.
void UseInstalledContent();

}  // namespace desktop
