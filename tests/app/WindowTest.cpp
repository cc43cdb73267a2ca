// The real window and stage under Xvfb: the composite's enlargement read back from the frame buffer,
// in the window and again after a fullscreen toggle with a fresh context.
#include "StageFakes.h"

#include "app/WndSDL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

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
        // Size changes reported while frames run (a fullscreen window settling) are not cycle steps.
        if (calls.empty() || calls.back() != "Frame") calls.push_back("Resize");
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
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"InitGL", "Resize", "Create", "Frame", "Release", "InitGL",
                                                        "Resize", "Create", "Frame", "Release"}));
    ASSERT_EQ(recorder.sizes.size(), 2u);
    EXPECT_EQ(recorder.sizes[0], std::make_pair(512, 256));
    EXPECT_EQ(recorder.sizes[1], std::make_pair(wnd.screenWidth, wnd.screenHeight));
    EXPECT_TRUE(wnd.fullscreen);
    EXPECT_FALSE(wnd.glReady);
}

TEST(Window, RunWithoutAHandlerFails) {
    CWndSDL wnd;
    EXPECT_FALSE(wnd.Run());
}
