// The title menu drawn for real in a hidden GL window: each state draws cleanly, the intro runs its
// timeline into the active menu, and the logo and the entries reach the screen.
#include "../support/GlContext.h"
#include "GameEnv.h"

#include "app/Menu.h"
#include "game/Gm.h"
#include "gfx/MeshObj.h"

#include <GL/glu.h>

#include <cstdlib>

namespace {

class MenuDrawTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(
            CGMeshObj::LoadObjects("o quad\nv -1 -0.3 0\nv 1 -0.3 0\nv 1 0.3 0\nv -1 0.3 0\nvn 0 0 1\n"
                                   "f 1//1 2//1 3//1\nf 1//1 3//1 4//1\n",
                                   &meshes, false, nullptr));
        menu.AddEntry("title", false, 0, CVector4(0.1f, 0.3f, -3.1f), nullptr);
        menu.AddEntry("play", true, 1, CVector4(0.1f, -0.85f, -3.1f), nullptr);
        menu.AddEntry("quit", true, 3, CVector4(0.1f, -1.7f, -3.1f), nullptr);
        menu.root.children.ForEach([this](CGmObjMenu::CEntry* e) { e->mesh = meshes[0].get(); });
        menu.Init();
        menu.logo = meshes[0].get();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
    }
    // One frame as the stage draws it in menu mode, at `seconds`.
    void Frame(double seconds, bool* recentreOut = nullptr) {
        SetClock(seconds, TickCount);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(95, 2.0, 0.1, 800);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(gColorBackground.x, gColorBackground.y, gColorBackground.z, 1);
        bool showPointer = false, recentre = false;
        menu.UpdateDraw(showPointer, recentre);
        if (recentreOut) *recentreOut = recentre;
        lastShowPointer = showPointer;
    }
    // Pixels of the frame that differ clearly from the background colour.
    int PixelsOffBackground() {
        std::vector<unsigned char> px(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const int bg[3] = {static_cast<int>(gColorBackground.x * 255 + 0.5f),
                           static_cast<int>(gColorBackground.y * 255 + 0.5f),
                           static_cast<int>(gColorBackground.z * 255 + 0.5f)};
        int count = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            if (std::abs(px[i] - bg[0]) + std::abs(px[i + 1] - bg[1]) + std::abs(px[i + 2] - bg[2]) > 12)
                ++count;
        return count;
    }

    std::vector<std::unique_ptr<CGMeshObj>> meshes;
    CGmObjMenu menu;
    bool lastShowPointer = false;
};

} // namespace

TEST_F(MenuDrawTest, EveryStateDrawsWithoutErrorsAndTheSceneShowsUp) {
    struct Case {
        int state;
        double at; // seconds after the state was entered
        bool shows;
        bool pointer;
    };
    const Case cases[] = {
        {CGmObjMenu::kIntro, 0.3, false, false},  // logo edge-on, under the veil
        {CGmObjMenu::kIntro, 2.0, true, false},   // logo facing the viewer, "GAMES"
        {CGmObjMenu::kIntro, 3.5, true, false},   // the perspective part
        {CGmObjMenu::kActive, 2.0, true, true},   // entries arrived
        {CGmObjMenu::kClosing, 1.0, false, false} // credits (no font here)
    };
    for (const Case& c : cases) {
        SetClock(100, 0);
        menu.SetState(c.state);
        menu.fade.Start(CGmObjTransitionFade::kFull, 1); // no veil over what is checked
        Frame(100);
        for (int f = 0; f < CGmObjMenu::kSlideFrames; ++f) Frame(100 + c.at); // the slide history settles
        EXPECT_EQ(glGetError(), GL_NO_ERROR) << c.state << " at " << c.at;
        EXPECT_EQ(lastShowPointer, c.pointer) << c.state;
        const int drawn = PixelsOffBackground();
        if (c.shows) {
            EXPECT_GT(drawn, 50) << c.state << " at " << c.at;
        } else {
            EXPECT_LT(drawn, 20) << c.state << " at " << c.at;
        }
    }
}

TEST_F(MenuDrawTest, IntroRunsItsTimelineIntoTheActiveMenu) {
    TestSound first, second;
    ASSERT_NE(first.source, nullptr) << "needs the audio device";
    menu.introSound1 = first.source.get();
    menu.introSound2 = second.source.get();
    SetClock(50, 0);
    menu.SetState(CGmObjMenu::kIntro);
    int tick = 0;
    int firstRecentre = -1;
    for (; tick < 600 && menu.State() == CGmObjMenu::kIntro; ++tick) {
        bool recentre = false;
        Frame(50 + tick / 60.0, &recentre);
        if (recentre && firstRecentre < 0) firstRecentre = tick;
        if (tick == 0) {
            EXPECT_TRUE(first.Playing());
            EXPECT_FALSE(second.Playing());
        }
        if (tick == 110) { // from 1.7 s
            EXPECT_TRUE(second.Playing());
        }
        menu.Tick();
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
    EXPECT_NEAR(firstRecentre, 228, 1); // 3.8 s
    EXPECT_NEAR(tick, 228 + 24, 2);     // then the 0.4 s fade
    EXPECT_EQ(menu.State(), CGmObjMenu::kActive);
}
