// The real window and stage under Xvfb: the composite's enlargement read back from the frame buffer,
// in the window and again after a fullscreen toggle with a fresh context.
#include "StageFakes.h"

#include "app/WndSDL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Draws a green scene with one blue pixel in its lower-left corner.
struct PatternMenu : FakeMenu {
    void UpdateDraw(bool&, bool&) override {
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
};

// A red 2 x 2 background tile.
struct TileWorld : FakeWorld {
    TileWorld() {
        tile.width = tile.height = 2;
        tile.components = 3;
        tile.format = GL_RGB;
        unsigned char* px = static_cast<unsigned char*>(tile.AllocPixels());
        for (int i = 0; i < 4; ++i) px[i * 3] = 255;
    }
    void GlCreate() override { tile.Upload(); }
    void GlRelease() override { tile.ReleaseGL(); }
    const Texture* BackgroundTile() const override { return &tile; }
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb ReadPixel(int x, int y) {
    unsigned char p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0] > 127 ? 255 : 0, p[1] > 127 ? 255 : 0, p[2] > 127 ? 255 : 0};
}

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// Forwards to the stage and records the calls; checks the picture in chosen frames.
struct Recorder : CWnd::CHandler {
    Recorder(CWnd& w, CGmStage& s) : wnd(w), stage(s) {}
    bool OnInitGL() override {
        calls.push_back("InitGL");
        return stage.OnInitGL();
    }
    void OnCreateResources() override {
        calls.push_back("Create");
        stage.OnCreateResources();
    }
    void OnReleaseResources() override {
        calls.push_back("Release");
        stage.OnReleaseResources();
    }
    void OnResize() override {
        // Only the cycle's own resize right after OnInitGL is a cycle step; size changes that the
        // platform reports later (a fullscreen window settling) may come at any time.
        if (!calls.empty() && calls.back() == "InitGL") calls.push_back("Resize");
        stage.OnResize();
    }
    bool OnFrame() override {
        if (calls.back() != "Frame") calls.push_back("Frame");
        if (!stage.OnFrame()) return false;
        ++frames;
        if (frames == 3) Check("window");
        if (frames == 4) wnd.ToggleFullscreen();
        if (frames == 8) {
            Check("fullscreen");
            wnd.ToggleFullscreen(); // and back
        }
        if (frames == 12) {
            Check("window again");
            return false;
        }
        return true;
    }
    void Check(const char* what) {
        const CompositeGeometry c = ComputeComposite(wnd.DrawWidth(), wnd.DrawHeight());
        sizes.push_back({wnd.DrawWidth(), wnd.DrawHeight()});
        SCOPED_TRACE(what);
        // The scene's lower-left pixel covers g x g window pixels, its neighbour is green.
        EXPECT_EQ(ReadPixel(c.ox, c.oy), kBlue);
        EXPECT_EQ(ReadPixel(c.ox + c.g - 1, c.oy + c.g - 1), kBlue);
        EXPECT_EQ(ReadPixel(c.ox + c.g, c.oy), kGreen);
        EXPECT_EQ(ReadPixel(c.ox, c.oy + c.g), kGreen);
        EXPECT_EQ(ReadPixel(wnd.DrawWidth() - c.ox - 1, wnd.DrawHeight() - c.oy - 1), kGreen);
        if (c.ox > 0) {
            EXPECT_EQ(ReadPixel(c.ox - 1, c.oy), kRed); // the tile in the border
        }
        if (c.oy > 0) {
            EXPECT_EQ(ReadPixel(c.ox, c.oy - 1), kRed);
        }
    }
    void OnKeyUp(int k) override { stage.OnKeyUp(k); }
    void OnKeyDown(int k) override { stage.OnKeyDown(k); }
    void OnChar(int c) override { stage.OnChar(c); }
    void OnMouseButton(int b, int s) override { stage.OnMouseButton(b, s); }
    void OnPointerInView(bool v) override { stage.OnPointerInView(v); }

    CWnd& wnd;
    CGmStage& stage;
    int frames = 0;
    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> sizes;
};

} // namespace

TEST(Window, CompositeInTheWindowAndAfterAFullscreenToggle) {
    CWndSDL wnd;
    ASSERT_GT(wnd.screenWidth, 0) << "needs a display (run under xvfb-run)";
    wnd.title = "quarnivelte-test";
    wnd.width = 512;
    wnd.height = 256;
    wnd.x = wnd.screenWidth / 2 - 256;
    wnd.y = wnd.screenHeight / 2 - 128;
    wnd.fullscreen = false;

    CGmStage::CParts parts;
    parts.makeMenu = [] { return std::make_unique<PatternMenu>(); };
    parts.makeWorld = [] { return std::make_unique<TileWorld>(); };
    CGmStage stage(&wnd, parts);
    Recorder recorder(wnd, stage);
    wnd.handler = &recorder;

    EXPECT_TRUE(wnd.Run());
    // Each cycle has a fresh context: release, then initialise, resize and create again.
    std::vector<std::string> cycle = {"InitGL", "Resize", "Create", "Frame", "Release"}, expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(recorder.calls, expected);
    ASSERT_EQ(recorder.sizes.size(), 3u);
    EXPECT_EQ(recorder.sizes[0], std::make_pair(512, 256));
    EXPECT_EQ(recorder.sizes[1], std::make_pair(wnd.screenWidth, wnd.screenHeight));
    EXPECT_EQ(recorder.sizes[2], std::make_pair(512, 256));
    EXPECT_FALSE(wnd.fullscreen);
    EXPECT_FALSE(wnd.glReady);
}

TEST(Window, RunWithoutAHandlerFails) {
    CWndSDL wnd;
    EXPECT_FALSE(wnd.Run());
}

namespace {

// Records every handler call with the key state the window shows at that moment.
struct InputRecorder : CWnd::CHandler {
    explicit InputRecorder(CWndSDL& w) : wnd(w) {}
    bool OnInitGL() override { return true; }
    void OnCreateResources() override {}
    void OnReleaseResources() override {}
    void OnResize() override {}
    void OnKeyDown(int k) override {
        calls.push_back("down " + std::to_string(k) + " was " + std::to_string(wnd.keys[k]));
    }
    void OnKeyUp(int k) override {
        calls.push_back("up " + std::to_string(k) + " now " + std::to_string(wnd.keys[k]));
    }
    void OnChar(int c) override { calls.push_back("char " + std::to_string(c)); }
    void OnMouseButton(int b, int s) override {
        calls.push_back("button " + std::to_string(b) + " " + std::to_string(s));
    }
    void OnPointerInView(bool) override {}
    bool OnFrame() override;

    CWndSDL& wnd;
    int frame = 0;
    std::vector<std::string> calls;
    bool movedOnStrip = false, pointerLeft = false;
};

void Push(SDL_Event e) {
    SDL_PushEvent(&e);
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

SDL_Event Wheel(float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.clicks = clicks;
    return e;
}

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    return e;
}

bool InputRecorder::OnFrame() {
    switch (++frame) {
    case 1:
        Push(Key(SDL_KEYDOWN, SDLK_a));
        Push(Key(SDL_KEYDOWN, SDLK_a, 1)); // held: a repeat
        Push(Key(SDL_KEYUP, SDLK_a));
        Push(Key(SDL_KEYDOWN, SDLK_COMMA)); // no row in the key table
        Push(Text(","));
        Push(Text("\xc3\xa9")); // one character in two bytes
        Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
        Push(Wheel(-2));
        Push(Wheel(0.5f)); // half a notch
        Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1));
        Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1));
        Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2)); // the second press of a double click
        Push(Motion(100, 5));                                  // over the move strip
        break;
    case 2:
        calls.push_back("--"); // the frame's UpdateChrome has seen the pointer on the strip
        Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1));
        break;
    case 3:
        movedOnStrip = wnd.moving && wnd.moveStrip;
        Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1));
        break;
    case 6: // releasing the capture lets the X server report real pointer crossings first
        Push(WindowEvent(SDL_WINDOWEVENT_LEAVE));
        break;
    case 7:
        pointerLeft = !wnd.moving && wnd.pointerX == -1 && wnd.pointerY == -1;
        Push(WindowEvent(SDL_WINDOWEVENT_CLOSE)); // the close button
        break;
    default:
        break;
    }
    return true;
}

} // namespace

TEST(Window, PlatformInputReachesTheHandler) {
    CWndSDL wnd;
    ASSERT_GT(wnd.screenWidth, 0) << "needs a display (run under xvfb-run)";
    wnd.title = "quarnivelte-input";
    wnd.width = 512;
    wnd.height = 256;
    InputRecorder rec(wnd);
    wnd.handler = &rec;
    EXPECT_TRUE(wnd.Run()); // ends with the close request
    const std::vector<std::string> expected = {
        "down 73 was 0",
        "down 73 was 1",
        "up 73 now 0", // key state follows the call on press
        "char 44",
        "char 233", // a key without a row still types
        "down 6 was 0",
        "char 27", // Escape also types its character
        "button 3 -2",
        "button 3 0", // whole notches, truncated
        "button 2 1",
        "button 2 0",
        "button 0 2", // a double click reports state 2
        "--",         // the press on the move strip drags
    };
    EXPECT_EQ(rec.calls, expected);
    EXPECT_TRUE(rec.movedOnStrip);
    EXPECT_TRUE(rec.pointerLeft);
    EXPECT_EQ(rec.frame, 7);
}
