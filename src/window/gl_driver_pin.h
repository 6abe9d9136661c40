#pragma once

namespace desktop {

// In the sanitizer build: keeps the OpenGL drivers that are loaded now (Mesa's `*_dri.so`)
// mapped until the process ends. Mesa unloads its driver when the display closes, before the
// leak check at exit; the few blocks the driver's own globals still pointed to (240 bytes with
// the software driver) then read as leaks, from a library that is gone, with no name the
// suppression list (tests/lsan.supp) could match. Pinned, the driver's globals still reach
// them. Does nothing in other builds. Call once a context exists.
void PinGlDrivers();

}  // namespace desktop
