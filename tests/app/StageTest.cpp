// The stage's input, pause, mode and mouse-look rules, driven through fakes (no GL needed).
#include "StageFakes.h"

#include "gfx/Clock.h"

#include <gtest/gtest.h>

namespace {

class StageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wnd.width = 512;
        wnd.height = 256;
        wnd.x = 100;
        wnd.y = 50;
        stage.menu = std::unique_ptr<CGmStageMenu>(menu = new FakeMenu);
        stage.world = std::unique_ptr<CGmStageWorld>(world = new FakeWorld);
        stage.running = true;
    }
    void Play() { stage.mode = CGmStage::MODE_PLAY; }
    // Runs exactly one logic tick.
    void Tick() {
        FrameTime = kTickSeconds;
        stage.StepFixed();
    }

    FakeWnd wnd;
    CGmStage stage{&wnd};
    FakeMenu* menu = nullptr;
    FakeWorld* world = nullptr;
};

using Input = FakeWorld::Call;

} // namespace

TEST_F(StageTest, EscapePausesThenReturnsToTheMenu) {
    Play();
    stage.OnKeyDown(KEY_ESCAPE);
    EXPECT_FALSE(stage.running);
    EXPECT_TRUE(stage.justPaused);
    EXPECT_EQ(stage.mode, CGmStage::MODE_PLAY);

    stage.OnKeyDown(KEY_ESCAPE);
    EXPECT_TRUE(stage.running);
    EXPECT_EQ(stage.mode, CGmStage::MODE_MENU);
    EXPECT_EQ(world->stops, 1);
    EXPECT_EQ(menu->enters, 1);
    EXPECT_EQ(wnd.cursorX, 100 + 256); // the pointer goes to the client centre
    EXPECT_EQ(wnd.cursorY, 50 + 128);
}

TEST_F(StageTest, AnyOtherInputResumesAPause) {
    Play();
    struct Case {
        const char* name;
        void (*act)(CGmStage&);
    };
    const Case cases[] = {
        {"key", [](CGmStage& s) { s.OnKeyDown(KeyLetter('W')); }},
        {"character", [](CGmStage& s) { s.OnChar('x'); }},
        {"button", [](CGmStage& s) { s.OnMouseButton(0, 1); }},
    };
    for (const Case& c : cases) {
        stage.Pause();
        c.act(stage);
        EXPECT_TRUE(stage.running) << c.name;
        EXPECT_EQ(stage.mode, CGmStage::MODE_PLAY) << c.name;
    }
    EXPECT_TRUE(world->inputs.empty()); // the resuming input does nothing else

    stage.Pause();
    stage.OnChar(27); // the Escape character neither resumes nor acts
    EXPECT_FALSE(stage.running);
}

TEST_F(StageTest, PausedFramesRunNoTicks) {
    Play();
    stage.Pause();
    FrameTime = 1.0;
    stage.StepFixed();
    EXPECT_EQ(world->ticks, 0);
    stage.Resume();
    Tick();
    EXPECT_EQ(world->ticks, 1);
}

TEST_F(StageTest, KeysBecomePlayerInputs) {
    Play();
    struct Case {
        int key, input;
    };
    const Case cases[] = {
        {KEY_LEFT, 4},       {KeyLetter('A'), 4}, {KEY_RIGHT, 5},      {KeyLetter('D'), 5}, {KEY_DOWN, 6},
        {KeyLetter('S'), 6}, {KEY_UP, 7},         {KeyLetter('W'), 7}, {KEY_SPACE, 12},
    };
    for (const Case& c : cases) {
        world->inputs.clear();
        stage.OnKeyDown(c.key);
        stage.OnKeyUp(c.key);
        const std::vector<Input> expected = {{c.input, true, 1.0f}, {c.input, false, 1.0f}};
        EXPECT_EQ(world->inputs, expected) << "key " << c.key;
    }
    world->inputs.clear();
    stage.OnKeyDown(KEY_F1); // unlisted keys set input 0 and release nothing
    stage.OnKeyUp(KEY_F1);
    EXPECT_EQ(world->inputs, (std::vector<Input>{{0, true, 1.0f}}));

    world->inputs.clear();
    stage.OnChar('+');
    stage.OnChar('-');
    stage.OnChar('q');
    EXPECT_EQ(world->inputs, (std::vector<Input>{{14, true, 1.0f}, {15, true, 1.0f}, {0, true, 1.0f}}));
}

TEST_F(StageTest, AltReturnTogglesFullscreenInPlayOnly) {
    wnd.keys[KEY_ALT] = 1;
    stage.OnKeyDown(KEY_RETURN);
    EXPECT_EQ(wnd.toggles, 0);
    Play();
    stage.OnKeyDown(KEY_RETURN);
    EXPECT_EQ(wnd.toggles, 1);
    wnd.keys[KEY_ALT] = 0;
    wnd.keys[KEY_RETURN] = 1;
    stage.OnKeyDown(KEY_ALT);
    EXPECT_EQ(wnd.toggles, 2);
}

TEST_F(StageTest, EscapeInTheMenu) {
    menu->state = 0; // intro: skip it
    stage.OnKeyDown(KEY_ESCAPE);
    EXPECT_EQ(menu->states, std::vector<int>{1});
    menu->state = 1; // active: closing animation
    stage.OnKeyDown(KEY_ESCAPE);
    EXPECT_EQ(menu->states, (std::vector<int>{1, 2}));
    stage.OnKeyDown(KEY_SPACE); // other keys do nothing in the menu
    EXPECT_EQ(menu->states.size(), 2u);
    EXPECT_TRUE(world->inputs.empty());

    menu->closed = true; // the closing animation ended
    Tick();
    EXPECT_EQ(wnd.quits, 1);
}

TEST_F(StageTest, MenuClickRunsTheSelectedAction) {
    stage.OnMouseButton(0, 1); // nothing selected
    EXPECT_EQ(menu->clicks, 0);
    menu->selected = 3;
    stage.OnMouseButton(0, 1);
    EXPECT_EQ(menu->clicks, 1);
    EXPECT_EQ(menu->states, std::vector<int>{2});
    menu->state = 1;
    menu->selected = 1;
    stage.OnMouseButton(0, 1);
    EXPECT_EQ(stage.mode, CGmStage::MODE_PLAY);
    EXPECT_EQ(world->starts, 1);
}

TEST_F(StageTest, SplashIsReleasedByAnyInput) {
    Play();
    world->splash = true;
    stage.OnKeyDown(KeyLetter('Q'));
    stage.OnChar('q');
    stage.OnMouseButton(2, 1);
    stage.OnMouseButton(2, 0); // a release does not count
    EXPECT_EQ(world->releases, 3);
    stage.OnMouseButton(3, -2); // the wheel goes through the world's input routine
    stage.OnMouseButton(3, 1);
    EXPECT_EQ(world->worldInputs, (std::vector<Input>{{15, true, 1.0f}, {14, true, 1.0f}}));
    EXPECT_EQ(world->releases, 5);

    // The flight key held through a crash: its repeats, and the characters they type, do not count.
    const int w = KeyLetter('W');
    wnd.keys[w] = 1;
    stage.OnKeyDown(w);
    stage.OnChar('w');
    EXPECT_EQ(world->releases, 5);
    stage.OnKeyDown(KEY_SPACE); // another key, freshly pressed, does
    EXPECT_EQ(world->releases, 6);
    wnd.keys[w] = 0;
    stage.OnChar('w');
    EXPECT_EQ(world->releases, 7);
}

TEST_F(StageTest, ButtonsCaptureAndFire) {
    Play();
    stage.OnMouseButton(0, 1);
    EXPECT_TRUE(wnd.captured);
    stage.OnMouseButton(0, 0);
    EXPECT_FALSE(wnd.captured);
    stage.OnMouseButton(2, 2); // a double click presses without capturing
    EXPECT_EQ(world->inputs, (std::vector<Input>{{16, true, 1.0f}, {16, false, 1.0f}, {0, true, 1.0f}}));
}

TEST_F(StageTest, EndOfTheGameReturnsToTheMenu) {
    Play();
    world->gameOver = true;
    world->lives = 1; // left with lives (a finished game): the menu stays where it was
    Tick();
    EXPECT_EQ(stage.mode, CGmStage::MODE_MENU);
    EXPECT_TRUE(menu->states.empty());

    Play();
    world->lives = 0; // game over: the menu goes back to its intro
    Tick();
    EXPECT_EQ(menu->states, std::vector<int>{0});
}

TEST_F(StageTest, MouseLookTurnsByTheClampedAverage) {
    Play();
    wnd.pointerX = wnd.pointerY = 100; // in the view
    wnd.cursorX = wnd.cursorY = 500;
    Tick(); // takes the anchor, no movement yet
    ASSERT_TRUE(world->inputs.empty());
    // Every tick the pointer has moved 200 pixels right of the anchor since the last re-centring.
    std::vector<float> turns;
    for (int i = 0; i < 14; ++i) {
        wnd.cursorX = 700;
        Tick();
        ASSERT_EQ(wnd.cursorX, 500) << "re-centred on the anchor";
        turns.push_back(world->inputs.back().value);
        EXPECT_EQ(world->inputs.back().code, 8);
    }
    EXPECT_FLOAT_EQ(turns[0], 200.0f / 12.0f * 0.2f);            // one movement in a 12-entry average
    EXPECT_FLOAT_EQ(turns[13], 10.0f);                           // clamped at 50, times 0.2
    for (const Input& in : world->inputs) EXPECT_NE(in.code, 9); // no vertical movement, no pitch
}

TEST_F(StageTest, ControlTurnsMouseLookOff) {
    Play();
    wnd.pointerX = wnd.pointerY = 100;
    wnd.keys[KEY_CONTROL] = 1;
    wnd.cursorX = wnd.cursorY = 500;
    Tick(); // takes the anchor
    wnd.cursorX = 700;
    Tick();
    EXPECT_TRUE(world->inputs.empty());
    EXPECT_EQ(wnd.warps, 0);
    EXPECT_EQ(wnd.cursorX, 700);
}

TEST_F(StageTest, PointerOutsideTheViewDropsTheAnchor) {
    Play();
    wnd.pointerX = wnd.pointerY = 100;
    Tick();
    EXPECT_TRUE(stage.lookAnchored);
    wnd.pointerX = wnd.pointerY = -1;
    Tick();
    EXPECT_FALSE(stage.lookAnchored);
    wnd.pointerX = wnd.pointerY = 100;
    wnd.moveStrip = true;
    Tick();
    EXPECT_FALSE(stage.lookAnchored);
}
