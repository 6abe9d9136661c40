/*
 * An absent or empty name skips the check; any other must satisfy IsModelName or is reported to
 * the reader under `path`.model.
 */
#include "platform/model/model_name_field.h"

#include "platform/model/model_library.h"

namespace platform {

std::string ReadModelName(ContentReader& r, const Json& object, const std::string& path) {
    std::string name = r.String(object, path, "model", std::string());
    if (!name.empty() && !IsModelName(name))
        r.Fail(path + ".model", "is not a model name (small letters, digits and underscores)");
    return name;
}

}  // namespace platform
