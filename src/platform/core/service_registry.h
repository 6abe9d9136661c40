#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/assert.h"
#include "platform/core/engine_service.h"

namespace platform {

// Process-wide state by type, owned by the running engine. Entries are made on first use (or
// placed by the engine when they need arguments) and destroyed newest first, after every scene
// object, so an older service can still serve a newer one while it goes.
class ServiceRegistry {
  public:
    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;
    ~ServiceRegistry() { Clear(); }

    template <class T>
    T& Get() {
        static_assert(std::is_base_of_v<EngineService, T>);
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it != byType_.end())
            return *static_cast<T*>(it->second);
        if constexpr (std::is_default_constructible_v<T>) {
            return Emplace<T>();
        } else {
            // Services that need arguments are placed by the engine before anyone asks.
            AssertFailed("placed", "service used before the engine placed it", __FILE__, __LINE__);
        }
    }

    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        static_assert(std::is_base_of_v<EngineService, T>);
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = made.get();
        byType_[std::type_index(typeid(T))] = raw;
        order_.push_back(std::move(made));
        return *raw;
    }

    void Clear() {
        while (!order_.empty())
            order_.pop_back();
        byType_.clear();
    }

  private:
    std::unordered_map<std::type_index, void*> byType_;
    std::vector<std::unique_ptr<EngineService>> order_;
};

// The running engine's services.
ServiceRegistry& CurrentServices();

// Process-wide state of a type the engine does not know, made on first use and destroyed with
// the engine.
template <class T>
T& Service() {
    return CurrentServices().Get<T>();
}

}  // namespace platform
