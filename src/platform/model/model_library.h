#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/engine_service.h"
#include "platform/model/model_loader.h"

namespace platform {

// Whether `name` may name a model file in a content folder: 1 to 64 small letters, digits and
// underscores, so a name from a content file can never reach outside that folder.
bool IsModelName(std::string_view name);

// Models by file, read once per engine and shared by everything that draws them. A file that
// is refused (or lacks a node the caller drives) is warned about once, naming the file and
// why, and yields nullptr from then on, so the caller draws its primitive look instead.
class ModelLibrary : public EngineService {
  public:
    std::shared_ptr<const Model> Get(const std::string& path,
                                     const ModelRequirements& required = {});

  private:
    std::map<std::string, std::shared_ptr<const Model>, std::less<>> files_;  // nullptr: refused
    std::set<std::string, std::less<>> warned_;
};

}  // namespace platform
