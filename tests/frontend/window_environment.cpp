// The window tests' surroundings, set before any test runs: Mesa's software renderer (the
// same pictures on every machine), no sound card, and the leaks that the X, GL and sound
// libraries keep for the life of the process left out of the leak report (they are not ours).
#include <cstdlib>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\nleak:libGL.so\nleak:libGLX.so\nleak:libgallium\n"
           "leak:swrast_dri\nleak:libLLVM\nleak:libX11\nleak:libxcb\nleak:libdbus\n"
           "leak:libSDL2\nleak:libEGL\nleak:libasound\n";
}

namespace {

struct WindowEnvironment {
    WindowEnvironment() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} windowEnvironment;

}  // namespace
