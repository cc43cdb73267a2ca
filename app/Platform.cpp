#include "app/Platform.h"

#include <SDL2/SDL.h>

#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

void SleepMs(int ms) {
    if (ms <= 0) {
        sched_yield();
        return;
    }
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
}

void RaiseThreadPriority() {
    // Two steps above normal, like the highest normal thread priority elsewhere. Needs privileges;
    // without them the call fails and the thread keeps its priority.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -2);
}

bool EscapeDownNow() {
    SDL_PumpEvents();
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    return state && SDL_SCANCODE_ESCAPE < count && state[SDL_SCANCODE_ESCAPE];
}
