// The window tests' surroundings, set before any test runs: Mesa's software renderer (the
// same pictures on every machine), no sound card, and the leaks that the X, GL and sound
// libraries keep for the life of the process left out of the leak report (they are not ours).
#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\nleak:libGL.so\nleak:libGLX.so\nleak:libGLdispatch\n"
           "leak:libgallium\nleak:swrast_dri\nleak:libLLVM\nleak:libX\nleak:libxcb\n"
           "leak:libdbus\nleak:libSDL2\nleak:libEGL\nleak:libasound\n";
}

namespace {

struct WindowEnvironment {
    WindowEnvironment() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // SDL unloads the X and GL libraries it opened when it quits; kept loaded, what they
        // leave behind is still named in the leak report, so the lines above can match it.
        for (const char* lib :
             {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXfixes.so.3",
              "libXrandr.so.2", "libXss.so.1", "libXrender.so.1", "libGL.so.1", "libGLX_mesa.so.0",
              "libGLdispatch.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
        }
    }
} windowEnvironment;

}  // namespace
