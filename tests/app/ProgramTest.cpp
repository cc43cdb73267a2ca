// The built game as a player starts it: from a copy of the repository root under Xvfb. The test waits
// for the window, gives it the keyboard focus as a window manager would, waits for the title menu,
// clicks "play", and closes the window with the close request a window manager sends.
#include "../support/RunProgram.h"
#include "res/FileWav.h"

#include <gtest/gtest.h>
// Xlib after gtest: its macros (None, Bool) would clash with gtest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

Window FindWindow(Display* d, Window w, const char* name) {
    char* title = nullptr;
    if (XFetchName(d, w, &title) && title) {
        const bool match = std::string(title) == name;
        XFree(title);
        if (match) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) found = FindWindow(d, children[i], name);
        if (children) XFree(children);
    }
    return found;
}

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(Display* d, int x, int y) {
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return {-1, -1, -1};
    const unsigned long p = XGetPixel(img, 0, 0);
    const Rgb c{static_cast<int>((p & img->red_mask) >> 16), static_cast<int>((p & img->green_mask) >> 8),
                static_cast<int>(p & img->blue_mask)};
    XDestroyImage(img);
    return c;
}

int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Ends the game if the test stops early, so no window outlives it.
struct ChildGuard {
    pid_t pid;
    bool reaped = false;
    ~ChildGuard() {
        if (!reaped && pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool Near(const Rgb& c, const Rgb& want) {
    return std::abs(c.r - want.r) <= 2 && std::abs(c.g - want.g) <= 2 && std::abs(c.b - want.b) <= 2;
}

// The waits below return as soon as what they wait for happens; their limits are generous because a
// sanitizer build on a loaded machine takes minutes to render the start-up's sounds.

bool WaitExit(pid_t pid, int& status, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The game's window once it is mapped, with the keyboard focus as a window manager would give it; 0
// when none appears.
Window WaitForWindow(Display* d) {
    Window w = 0;
    for (int i = 0; i < 2400 && !w; ++i) { // up to 120 s
        w = FindWindow(d, DefaultRootWindow(d), "quarnivelte");
        if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!w) return 0;
    XWindowAttributes attrs{};
    for (int i = 0; i < 1200 && (!XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (attrs.map_state != IsViewable) return 0;
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    return w;
}

// Fullscreen on the whole display: the scene is enlarged by the largest whole factor.
struct FullScreen {
    static constexpr Rgb kBackground{125, 117, 115}; // 0.49, 0.46, 0.45 of 255
    int W, H, cornerX, cornerY;

    explicit FullScreen(Display* d) : W(DisplayWidth(d, DefaultScreen(d))), H(DisplayHeight(d, DefaultScreen(d))) {
        const int g = std::max(1, std::min(W / 256, H / 128));
        cornerX = (W - 256 * g) / 2 + 2 * g;
        cornerY = (H - 128 * g) / 2 + 2 * g;
    }
    // The loading screen and the intro show the background colour in the scene's corner; the active
    // menu frames its entries with a darker picture.
    bool WaitForMenu(Display* d) const {
        bool sawBackground = false;
        for (int i = 0; i < 12000; ++i) { // up to 600 s: the first start renders every patch
            const Rgb c = PixelAt(d, cornerX, cornerY);
            sawBackground = sawBackground || Near(c, kBackground);
            if (sawBackground && !Near(c, kBackground) && c.r < kBackground.r) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

// The close button of a window manager.
void SendClose(Display* d, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

} // namespace

TEST(Program, ReachesTheMenuStartsPlayAndEndsWithZeroWhenClosed) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "needs a display (run under xvfb-run)";

    const fs::path root = fs::temp_directory_path() / ("qv-program-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(QV_SOURCE_DIR) / "data", root / "data", fs::copy_options::recursive);
    // Three recorded samples: one to convert at start-up, one whose WAV copy exists whole and is kept,
    // and one whose copy was left empty (a start that ended early), which is made again.
    const fs::path samples = root / "data/audio/sample";
    fs::create_directories(samples);
    const std::string tone = (samples / "tone.wav").string();
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 -b 16 " + tone + " synth 0.5 sine 440").c_str()), 0);
    ASSERT_EQ(std::system(("oggenc -Q -o " + (samples / "tone.ogg").string() + " " + tone).c_str()), 0);
    fs::copy_file(samples / "tone.ogg", samples / "kept.ogg");
    fs::copy_file(samples / "tone.ogg", samples / "empty.ogg");
    fs::remove(tone);
    ASSERT_EQ(std::system(("sox -n -r 8000 -c 1 -b 16 " + (samples / "kept.wav").string() + " synth 0.01 sine 440")
                              .c_str()),
              0);
    const auto keptSize = fs::file_size(samples / "kept.wav");
    std::ofstream(samples / "empty.wav").close();

    const fs::path output = root / "stdout.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(root.c_str()) != 0) _exit(97);
        if (!freopen(output.c_str(), "w", stdout)) _exit(96);
        // As a player runs it: a sanitizer build must end with 0 on its own suppressions.
        unsetenv("LSAN_OPTIONS");
        execl(QV_BINARY, QV_BINARY, static_cast<char*>(nullptr));
        _exit(98);
    }
    ChildGuard guard{pid};
    XSetErrorHandler(IgnoreXError);

    const Window w = WaitForWindow(d);
    ASSERT_NE(w, 0u) << "no window appeared";
    const FullScreen screen(d);
    ASSERT_TRUE(screen.WaitForMenu(d)) << "the title menu did not come up";
    const int W = screen.W, H = screen.H, cornerX = screen.cornerX, cornerY = screen.cornerY;
    const Rgb background = FullScreen::kBackground;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the entries slide in

    // A click in the middle, where the pointer rests and "play" is picked: the instructions show,
    // on the background colour again.
    XWarpPointer(d, 0, w, 0, 0, 0, 0, W / 2, H / 2);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent b{};
        b.xbutton.type = type;
        b.xbutton.window = w;
        b.xbutton.root = DefaultRootWindow(d);
        b.xbutton.x = b.xbutton.x_root = W / 2;
        b.xbutton.y = b.xbutton.y_root = H / 2;
        b.xbutton.button = Button1;
        b.xbutton.same_screen = True;
        b.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        XSendEvent(d, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &b);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool instructions = false;
    for (int i = 0; i < 1200 && !instructions; ++i) {
        instructions = Near(PixelAt(d, cornerX, cornerY), background);
        if (!instructions) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(instructions) << "a click on play did not start the game";

    SendClose(d, w);
    int status = 0;
    guard.reaped = WaitExit(pid, status, 120);
    ASSERT_TRUE(guard.reaped) << "the game did not end after the close request";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The start-up wrote a WAV copy of the new sample (0.5 s of 16-bit stereo) and of the one left
    // empty, and kept the whole one.
    EXPECT_NEAR(static_cast<double>(fs::file_size(samples / "tone.wav")), 44 + 44100 * 0.5 * 4, 4096);
    EXPECT_EQ(fs::file_size(samples / "empty.wav"), fs::file_size(samples / "tone.wav"));
    EXPECT_EQ(fs::file_size(samples / "kept.wav"), keptSize);

    // The console banner, once.
    std::ifstream in(output);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(printed.find("KEYS:"), std::string::npos);
    EXPECT_EQ(printed.find("KEYS:"), printed.rfind("KEYS:"));
    XCloseDisplay(d);
    fs::remove_all(root);
}

// The game as a package installs it: staged under DESTDIR, started from another working directory by
// a user who cannot write the installed data, with an empty cache. It reaches the menu, and its
// start-up renderings land in the cache, whole, none in the data.
TEST(Program, InstalledGameReadsItsDataAndRendersIntoTheCache) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "needs a display (run under xvfb-run)";
    const fs::path stage = fs::temp_directory_path() / ("qv-stage-" + std::to_string(getpid()));
    fs::remove_all(stage);
    fs::create_directories(stage);
    ASSERT_EQ(std::system(("DESTDIR=" + stage.string() + " cmake --install " QV_BUILD_DIR " >/dev/null").c_str()), 0);
    const fs::path prefix = stage / fs::path(QV_INSTALL_PREFIX).relative_path();
    const fs::path data = prefix / "share/quarnivelte/data";
    ASSERT_TRUE(fs::exists(data / "game.xml"));
    const fs::path home = stage / "home", cache = home / "cache";
    fs::create_directories(home);
    fs::permissions(stage, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);

    // Root may write anywhere: then the game runs as the user nobody, who may not write the data.
    const bool root = geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    std::string xauthority;
    if (root) {
        ASSERT_EQ(chown(home.c_str(), kNobody, kNobody), 0);
        if (const char* x = std::getenv("XAUTHORITY")) { // the display's key, readable by nobody too
            xauthority = (home / ".Xauthority").string();
            fs::copy_file(x, xauthority);
            ASSERT_EQ(chown(xauthority.c_str(), kNobody, kNobody), 0);
        }
    } else {
        ASSERT_EQ(std::system(("chmod -R a-w " + data.string()).c_str()), 0);
    }

    const std::string binary = (prefix / "bin/quarnivelte").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(95);
        if (chdir(home.c_str()) != 0) _exit(97);
        if (!freopen("/dev/null", "w", stdout)) _exit(96);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        if (!xauthority.empty()) setenv("XAUTHORITY", xauthority.c_str(), 1);
        unsetenv("LSAN_OPTIONS");
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(98);
    }
    ChildGuard guard{pid};
    XSetErrorHandler(IgnoreXError);
    const Window w = WaitForWindow(d);
    ASSERT_NE(w, 0u) << "no window appeared";
    EXPECT_TRUE(FullScreen(d).WaitForMenu(d)) << "the title menu did not come up";
    SendClose(d, w);
    int status = 0;
    guard.reaped = WaitExit(pid, status, 120);
    ASSERT_TRUE(guard.reaped) << "the game did not end after the close request";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // A whole rendering in the cache for every patch, and for every Ogg sample its WAV copy.
    int made = 0;
    for (const char* dir : {"audio/es_mono", "audio/es_stereo", "audio/sample"})
        for (const auto& entry : fs::directory_iterator(data / dir)) {
            const fs::path source = entry.path();
            EXPECT_NE(source.extension(), ".wav") << source << ": written into the data";
            if (source.extension() != ".txt" && source.extension() != ".ogg") continue;
            const fs::path wav = cache / "quarnivelte" / dir / source.filename().replace_extension(".wav");
            EXPECT_TRUE(WavIsWhole(wav.string())) << wav;
            ++made;
        }
    EXPECT_GE(made, 19);

    XCloseDisplay(d);
    std::system(("chmod -R u+w " + stage.string()).c_str());
    fs::remove_all(stage);
}

// The options answer without opening a window; anything unknown prints the usage and ends with 2.
TEST(Program, AnswersItsOptions) {
    const struct {
        const char* args;
        int status;
        const char* printed;
    } cases[] = {
        {"--help", 0, "usage: quarnivelte [--windowed] [--data DIR]"},
        {"--version", 0, "quarnivelte " QV_VERSION "\n"},
        {"--bogus", 2, "unknown option --bogus\nusage: quarnivelte"},
        {"--data", 2, "--data needs a directory"},
    };
    for (const auto& c : cases) {
        const testsupport::ProgramResult r = testsupport::RunProgram(std::string(QV_BINARY) + " " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.out;
        EXPECT_NE(r.out.find(c.printed), std::string::npos) << c.args << ": " << r.out;
    }
}
