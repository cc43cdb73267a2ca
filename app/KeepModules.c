/* Keeps every library the process loads mapped until it ends.
 *
 * Libraries loaded at run time are unloaded again by whoever loaded them: closing the X display unloads
 * Mesa's GL driver (and LLVM with it), SDL unloads D-Bus and the X extension libraries it opened,
 * OpenAL Soft its backends. The leak checker runs at exit, after all that: it can no longer name those
 * libraries, and the blocks they keep for the life of the process are reported as leaks of an
 * "<unknown module>" that no suppression can match. Defined here, dlclose leaves the library loaded,
 * so every such library stays to the end, whichever it is and whoever closes it; the leak checker then
 * names it, its leaks are suppressed by library name, and our own leaks are still reported.
 *
 * Linked into every test program and into the sanitizer build of the game, with the symbol exported
 * (-Wl,--export-dynamic-symbol=dlclose) so that libraries loaded at run time call this one too. */
#include <dlfcn.h>

int dlclose(void* handle) {
    (void)handle;
    return 0;
}
