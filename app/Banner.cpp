/*
 * Prints a fixed console banner (build tag, build date, a short description and the key list) at
 * most once per process, because a function-local static flag turns every later call into a no-op.
 */
#include "app/Banner.h"

#include <cstdio>

void PrintConsoleBanner() {
    // Set before printing, so a second call returns at once even while this one is still writing.
    static bool printed = false;
    if (printed) return;
    printed = true;
    // __DATE__ reads "Mmm dd yyyy" with the day padded to two characters.
    std::printf("PROTOTYPE: %s_%s (%s, %s)\n\n", "quarnivelte", "6", "vurn", __DATE__);
    std::printf("DESCRIPTION:\n");
    std::printf("Using only 100%% FREE SOFTWARE for my games!\n");
    std::printf("\n");
    std::printf("CONCLUSION:\n");
    std::printf("* Game != Engine //!!!\n");
    std::printf("* Don't compete with AAAs. INNOVATE //!!!\n");
    std::printf("\n");
    std::printf("KEYS:\n");
    std::printf("Alt+Enter: Toggle Fullscreen\n");
    std::printf("F1: Debug View\n");
    std::printf("F2: Screenshot\n");
    std::printf("F5: Reload\n");
    std::printf("W-A-S-D/Arrows: Move\n");
    std::printf("Space: Jump\n");
    std::printf("Mouse.Move: Rotate\n");
    std::printf("Mouse.L: Shoot\n");
    std::printf("Tab: Show FPS\n");
    std::printf("Esc: Quit\n");
    // Flushed so the whole banner shows at once even when standard output is buffered, for example
    // when piped.
    std::fflush(stdout);
}
