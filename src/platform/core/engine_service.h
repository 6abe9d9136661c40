#pragma once

namespace platform {

// Base for process-wide state kept in the engine (see Service<T>()).
class EngineService {
  public:
    virtual ~EngineService() = default;
};

}  // namespace platform
