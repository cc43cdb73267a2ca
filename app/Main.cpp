// Entry: brings the window and the stage up, runs the window, and takes everything down again.
#include "app/GmStage.h"
#include "app/Menu.h"
#include "app/Platform.h"
#include "app/WndSDL.h"
#include "app/World.h"
#include "gfx/Math.h"
#include "gfx/TextRenderer.h"

#include <ctime>
#include <memory>
#include <utility>

int main() {
    // Sleeps of a few milliseconds are honoured as they are on Linux; no timer resolution to ask for.
    {
        CWndSDL window;
        window.title = "quarnivelte";
        window.width = 512;
        window.height = 256;
        window.x = window.screenWidth / 2 - 256;
        window.y = window.screenHeight / 2 - 128;
        window.fullscreen = true;

        RandSeed(static_cast<uint32_t>(std::time(nullptr)));

        CGmStage::CParts parts;
        parts.makeMenu = [] { return std::make_unique<CGmObjMenu>(); };
        parts.makeWorld = [] { return std::make_unique<CGmObjWorld>(); };
        CGmStage stage(&window, std::move(parts));
        window.handler = &stage;
        RaiseThreadPriority();
        window.Run(); // false when no window could be made; the process ends normally either way
        window.handler = nullptr;
    }
    if (gText.fontTexture) {
        gText.fontTexture->Delete();
        delete gText.fontTexture;
        gText.fontTexture = nullptr;
    }
    return 0;
}
