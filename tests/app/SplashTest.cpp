// The splash's blinking with its sound, its finish rules, the wait for input and the fine shake.
#include "GameEnv.h"

#include "app/Splash.h"
#include "gfx/MeshObj.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kStamp = 1001; // an odd tick count, so that phases count from Show, not from 0

class SplashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(sound.source, nullptr) << "needs the audio device";
        splash.sound = sound.source.get();
    }
    // Shows the splash at time 0 and tick kStamp.
    void Show() {
        SetClock(0, kStamp);
        splash.Show();
    }
    // Runs the tick that comes k ticks after Show.
    bool TickAt(int k) {
        SetClock(k / 60.0, kStamp + static_cast<uint32_t>(k));
        return splash.Tick();
    }
    // The first tick after Show that reports the end, or -1 within `limit` ticks.
    int FirstFinish(int limit) {
        Show();
        for (int k = 0; k < limit; ++k)
            if (TickAt(k)) return k;
        return -1;
    }

    TestSound sound;
    CGmObjSplash3D splash;
};

} // namespace

TEST_F(SplashTest, BlinksSixTicksOnSixOffWithItsSound) {
    splash.duration = 10;
    splash.Init();
    Show();
    for (int k = 0; k < 48; ++k) {
        TickAt(k);
        const bool on = k % 12 < 6;
        EXPECT_EQ(splash.visible, on) << k;
        if (!on || k >= 12) { // sounding as the splash reappears, silent while it is away
            EXPECT_EQ(sound.Playing(), on) << k;
        }
    }
}

TEST_F(SplashTest, FinishesAfterItsDurationAndBlinkingOnesOnlyAsTheyDisappear) {
    struct Case {
        float duration;
        bool blinking;
        int tick; // expected first finishing tick after Show
    };
    const Case cases[] = {
        {0.7f, true, 42},  // switches to invisible at 6, 18, 30, 42: the first past 0.7 s
        {1.0f, true, 66},  // 60 is visible, so the next switch
        {0.0f, true, 6},   // at once, but still only when it disappears
        {0.5f, false, 30}, // not blinking: as soon as the time is up
        {0.0f, false, 0},
    };
    for (const Case& c : cases) {
        splash.duration = c.duration;
        splash.blinking = c.blinking;
        splash.visible = true;
        splash.Init();
        EXPECT_EQ(FirstFinish(200), c.tick) << c.duration << (c.blinking ? " blinking" : "");
    }
}

TEST_F(SplashTest, WaitsForInputThenEndsHalfASecondAfterShow) {
    splash.duration = -1;
    splash.blinking = false;
    splash.Init();
    EXPECT_TRUE(splash.waiting);
    EXPECT_EQ(FirstFinish(600), -1); // ten seconds without input

    EXPECT_TRUE(splash.Release());
    EXPECT_FLOAT_EQ(splash.duration, 0.5f);
    EXPECT_TRUE(sound.Playing());
    EXPECT_FALSE(splash.Release()); // released once only
    EXPECT_TRUE(TickAt(600));       // long past 0.5 s: the next tick ends it

    Show(); // shown again, it waits again
    EXPECT_LT(splash.duration, 0);
    EXPECT_FALSE(TickAt(100));
    EXPECT_TRUE(splash.Release());
    EXPECT_FALSE(TickAt(20)); // released early: still 0.5 s from Show
    EXPECT_TRUE(TickAt(30));
}

TEST_F(SplashTest, MeshIsCentredVerticallyAndShakesFinelyOnEvenTicks) {
    std::vector<std::unique_ptr<CGMeshObj>> meshes;
    ASSERT_TRUE(CGMeshObj::LoadObjects("o bar\nv -1 1 0\nv 1 1 0\nv 1 3 0\nv -1 3 0\nvn 0 0 1\n"
                                       "f 1//1 2//1 3//1\nf 1//1 3//1 4//1\n",
                                       &meshes, false, nullptr));
    splash.mesh = meshes[0].get();
    splash.duration = 1;
    splash.Init();
    EXPECT_FLOAT_EQ(splash.verticalOffset, -1.0f); // half of the height 2, downwards
    EXPECT_FLOAT_EQ(splash.transform[13], -1.0f);

    Show();
    for (int k = 0; k < 8; ++k) {
        const Matrix4 before = splash.transform;
        TickAt(k);
        const Matrix4& t = splash.transform;
        if ((kStamp + k) % 2 == 1) {
            for (int i = 0; i < 16; ++i) EXPECT_EQ(t[i], before[i]) << "odd tick " << k;
            continue;
        }
        EXPECT_NEAR(t[12], 0.0f, 0.005f);
        EXPECT_NEAR(t[13], -1.0f, 0.005f);
        EXPECT_NEAR(t[10], 1.0f, 0.005f);
        EXPECT_EQ(t[0], 1.0f);
        EXPECT_EQ(t[5], 1.0f);
    }

    CGmObjSplash3D waiting;
    waiting.mesh = meshes[0].get();
    waiting.duration = -1;
    waiting.Init();
    EXPECT_EQ(waiting.transform[13], 0.0f); // a waiting splash stays where it is drawn
}
