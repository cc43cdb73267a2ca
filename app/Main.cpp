// Entry: brings the window and the stage up, runs the window, and takes everything down again.
#include "app/CommandLine.h"
#include "app/GmStage.h"
#include "app/Menu.h"
#include "app/Platform.h"
#include "app/WndSDL.h"
#include "app/World.h"
#include "gfx/Math.h"
#include "gfx/TextRenderer.h"
#include "res/DataDir.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <memory>
#include <utility>

#ifndef QV_VERSION
#define QV_VERSION "unknown"
#endif
#ifndef QV_INSTALLED_DATA_DIR
#define QV_INSTALLED_DATA_DIR "/usr/share/quarnivelte/data"
#define QV_DATA_FROM_BIN "../share/quarnivelte/data"
#endif

namespace {

// The installed content: found from the program's own directory when it is there (an install under
// another prefix, or one staged under DESTDIR), else at the install prefix the build was made for.
std::string InstalledDataDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = (exe.parent_path() / QV_DATA_FROM_BIN).lexically_normal();
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return QV_INSTALLED_DATA_DIR;
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine options = ParseCommandLine(argc, argv);
    switch (options.action) {
    case CommandLine::EAction::Help:
        std::fputs(kGameUsage, stdout);
        return 0;
    case CommandLine::EAction::Version:
        std::puts("quarnivelte " QV_VERSION);
        return 0;
    case CommandLine::EAction::Bad:
        std::fprintf(stderr, "quarnivelte: %s\n%s", options.error.c_str(), kGameUsage);
        return 2;
    case CommandLine::EAction::Run:
        break;
    }
    gDataRoot = ChooseDataRoot(options.dataDir, InstalledDataDir());
    // Sleeps of a few milliseconds are honoured as they are on Linux; no timer resolution to ask for.
    {
        CWndSDL window;
        window.title = "quarnivelte";
        window.width = 512;
        window.height = 256;
        window.x = window.screenWidth / 2 - 256;
        window.y = window.screenHeight / 2 - 128;
        window.fullscreen = !options.windowed;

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
