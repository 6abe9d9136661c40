#pragma once

#include <string>

#include "platform/storage/content_reader.h"

namespace platform {

// The optional "model" member of a content record at `path`: empty when absent, and refused
// (through the reader) unless it is a plain model name, so that no content file can point
// outside the models folder.
std::string ReadModelName(ContentReader& r, const Json& object, const std::string& path);

}  // namespace platform
