// The built game as a player starts it: from a copy of the repository root under Xvfb. The test waits
// for the window, gives it the keyboard focus as a window manager would, checks the picture and
// closes the window with the close request a window manager sends.
#include <gtest/gtest.h>
// Xlib after gtest: its macros (None, Bool) would clash with gtest's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

bool WaitExit(pid_t pid, int& status, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace

TEST(Program, ShowsTheSceneAndEndsWithZeroWhenClosed) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "needs a display (run under xvfb-run)";

    const fs::path root = fs::temp_directory_path() / ("qv-program-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(QV_SOURCE_DIR) / "data", root / "data", fs::copy_options::recursive);
    // Two recorded samples: one to convert at start-up, one whose (empty) WAV copy already exists.
    const fs::path samples = root / "data/audio/sample";
    fs::create_directories(samples);
    const std::string tone = (samples / "tone.wav").string();
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 -b 16 " + tone + " synth 0.5 sine 440").c_str()), 0);
    ASSERT_EQ(std::system(("oggenc -Q -o " + (samples / "tone.ogg").string() + " " + tone).c_str()), 0);
    fs::copy_file(samples / "tone.ogg", samples / "kept.ogg");
    fs::remove(tone);
    std::ofstream(samples / "kept.wav").close();

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(root.c_str()) != 0) _exit(97);
        // Keep the GL driver loaded to the end so that sanitizer builds can name its allocations.
        setenv("LD_PRELOAD", QV_KEEP_MODULES, 1);
        const char* asan = getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        execl(QV_BINARY, QV_BINARY, static_cast<char*>(nullptr));
        _exit(98);
    }
    ChildGuard guard{pid};
    XSetErrorHandler(IgnoreXError);

    Window w = 0;
    for (int i = 0; i < 400 && !w; ++i) { // up to 20 s: sanitizer builds start slowly
        w = FindWindow(d, DefaultRootWindow(d), "quarnivelte");
        if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(w, 0u) << "no window appeared";
    XWindowAttributes attrs{};
    for (int i = 0; i < 200 && (!XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(attrs.map_state, IsViewable);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::seconds(3)); // start-up and a few frames

    // Fullscreen on the whole display: the scene is enlarged by the largest whole factor.
    const int W = DisplayWidth(d, DefaultScreen(d)), H = DisplayHeight(d, DefaultScreen(d));
    const int g = std::max(1, std::min(W / 256, H / 128));
    const int ox = (W - 256 * g) / 2, oy = (H - 128 * g) / 2;
    const int points[][2] = {{W / 2, H / 2}, {ox, oy}, {W - ox - 1, H - oy - 1}, {ox + 3 * g, H - oy - 1}};
    for (const auto& p : points) {
        const Rgb c = PixelAt(d, p[0], p[1]);
        EXPECT_NEAR(c.r, 125, 2) << p[0] << "," << p[1]; // 0.49, 0.46, 0.45 of 255
        EXPECT_NEAR(c.g, 117, 2) << p[0] << "," << p[1];
        EXPECT_NEAR(c.b, 115, 2) << p[0] << "," << p[1];
    }

    // The close button of a window manager.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);

    int status = 0;
    guard.reaped = WaitExit(pid, status, 20);
    ASSERT_TRUE(guard.reaped) << "the game did not end after the close request";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The start-up wrote a WAV copy of the new sample (0.5 s of 16-bit stereo) and left the other.
    EXPECT_NEAR(static_cast<double>(fs::file_size(samples / "tone.wav")), 44 + 44100 * 0.5 * 4, 4096);
    EXPECT_EQ(fs::file_size(samples / "kept.wav"), 0u);
    XCloseDisplay(d);
    fs::remove_all(root);
}
