/* Keeps the GL driver and D-Bus mapped until the process ends.
 *
 * Closing the X display unloads Mesa's driver (and SDL unloads D-Bus) before the leak checker runs at
 * exit; the checker then cannot name those libraries, and their process-lifetime allocations would be
 * reported as leaks of an unknown module instead of matching the suppressions. Linked into the GL
 * tests and into the sanitizer build of the game (with LeakSuppressions.c), and preloaded into the game
 * by the program test. */
#include <dlfcn.h>

__attribute__((constructor)) static void KeepModules(void) {
    static const char* const modules[] = {"libGLX_mesa.so.0", QV_DRI_DIR "/swrast_dri.so", "libdbus-1.so.3"};
    for (unsigned i = 0; i < sizeof modules / sizeof modules[0]; ++i)
        (void)dlopen(modules[i], RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
