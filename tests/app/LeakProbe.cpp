// A test-only program that does what the game does with the system's libraries (a GL context in an
// SDL window, an OpenAL device and context, all closed again) and, when asked, leaks a block of its
// own. Run by CTest in the sanitizer build: without "leak" the leak checker must stay silent (the
// libraries' own blocks are suppressed by their names, which stay known because they stay mapped);
// with "leak" it must report our block, so suppressions can never hide a leak of ours.
#include <AL/al.h>
#include <AL/alc.h>
#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

namespace {

int* volatile gLost = nullptr;

__attribute__((noinline)) void LeakOnPurpose() {
    gLost = new int[100];
    gLost[0] = 1;
    gLost = nullptr; // the only pointer to the block is gone
}

bool DrawOnce() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("leak-probe", 0, 0, 64, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    const bool drawn = context != nullptr;
    if (context) {
        glClearColor(0.2f, 0.4f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return drawn;
}

bool SoundOnce() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    const bool made = context && alcMakeContextCurrent(context);
    ALuint source = 0;
    if (made) {
        alGenSources(1, &source);
        alDeleteSources(1, &source);
        alcMakeContextCurrent(nullptr);
    }
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return made;
}

} // namespace

int main(int argc, char** argv) {
    if (!DrawOnce()) {
        std::fprintf(stderr, "leak_probe: no GL context (run under xvfb-run)\n");
        return 2;
    }
    if (!SoundOnce()) {
        std::fprintf(stderr, "leak_probe: no OpenAL device\n");
        return 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "leak") == 0) LeakOnPurpose();
    return 0;
}
