#include "window/gl_driver_pin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string_view>
#endif

namespace desktop {

#if defined(__SANITIZE_ADDRESS__)

namespace {

int PinIfDriver(dl_phdr_info* info, std::size_t /*size*/, void* /*data*/) {
    const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
    if (path.find("/dri/") != std::string_view::npos && path.ends_with("_dri.so")) {
        // Already loaded: this takes a reference only, which is never given back.
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

}  // namespace

void PinGlDrivers() {
    dl_iterate_phdr(PinIfDriver, nullptr);
}

#else

void PinGlDrivers() {}

#endif

}  // namespace desktop
