/*
 * Fetches the shared InputBindings from the service registry.
 */
#include "platform/input/input_bindings.h"

#include "platform/core/service_registry.h"

namespace platform {

InputBindings& InputBindings::Current() {
    return Service<InputBindings>();
}

}  // namespace platform
