// The fade's timing, its end report and the listener gain it carries along.
#include "app/Transition.h"
#include "audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Ticks until the fade leaves `from`, at most `limit`.
int TicksToLeave(CGmObjTransitionFade& fade, int from, int limit = 1000) {
    // Counts Tick calls until state changes. The limit stops a fade that never changes state, such
    // as kFull, and the function then returns the limit.
    int ticks = 0;
    while (fade.state == from && ticks < limit) {
        fade.Tick(false);
        ++ticks;
    }
    return ticks;
}

} // namespace

TEST(FadeTest, RiseAndFallLastTheDuration) {
    struct Case {
        float duration;
        float expectSeconds; // 0 and less stand for one second
    };
    for (const Case c : {Case{0.4f, 0.4f}, Case{1.0f, 1.0f}, Case{0.0f, 1.0f}, Case{-2.0f, 1.0f}}) {
        CGmObjTransitionFade fade;
        fade.duration = c.duration;
        fade.Init();
        // Sixty ticks per second, so 0.4 s gives lround(24.0) = 24 ticks. The tolerance of one
        // tick allows the last step to land on either side.
        const int expected = static_cast<int>(std::lround(c.expectSeconds * 60));
        fade.Start(CGmObjTransitionFade::kRising, 0);
        const int up = TicksToLeave(fade, CGmObjTransitionFade::kRising);
        EXPECT_NEAR(up, expected, 1) << c.duration;
        EXPECT_EQ(fade.state, CGmObjTransitionFade::kFull);
        EXPECT_EQ(fade.value, 1.0f);

        // A falling fade starts from value 1. Each tick before the one that reports the end must
        // still be in kFalling.
        fade.Start(CGmObjTransitionFade::kFalling, 1);
        int down = 0;
        bool done = false;
        while (!done && down < 1000) {
            done = fade.Tick(false);
            ++down;
            if (!done) {
                EXPECT_EQ(fade.state, CGmObjTransitionFade::kFalling);
            }
        }
        EXPECT_NEAR(down, expected, 1) << c.duration;
        EXPECT_EQ(fade.value, 0.0f);
        EXPECT_TRUE(fade.Tick(false)); // a finished fade keeps reporting it
    }
}

TEST(FadeTest, InitForcesTheColourAlphasAndTheirDifference) {
    CGmObjTransitionFade fade;
    fade.base = CVector4(0.2f, 0.4f, 0.6f, 0.3f);
    fade.tint = CVector4(1, 1, 1, 0.9f);
    fade.Init();
    EXPECT_EQ(fade.base.w, 1.0f);
    EXPECT_EQ(fade.tint.w, 0.0f);
    // After Init forces the alphas, difference is tint minus base: x = 1 - 0.2 = 0.8, z = 1 - 0.6
    // = 0.4, w = 0 - 1 = -1.
    EXPECT_FLOAT_EQ(fade.difference.x, 0.8f);
    EXPECT_FLOAT_EQ(fade.difference.z, 0.4f);
    EXPECT_FLOAT_EQ(fade.difference.w, -1.0f);
}

TEST(FadeTest, FullFadeStandsStill) {
    CGmObjTransitionFade fade;
    fade.Init();
    fade.Start(CGmObjTransitionFade::kFull, 1);
    // A kFull fade reports no end and keeps its value at 1 however many ticks pass.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(fade.Tick(false));
    EXPECT_EQ(fade.value, 1.0f);
}

TEST(FadeTest, ListenerGainFollowsOnlyForAnOwningPlayerWhenAsked) {
    struct Case {
        bool owned, follow;
        bool changes;
    };
    ASSERT_NE(alcGetCurrentContext(), nullptr) << "needs the audio device";
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        gListenerOwned = c.owned;
        SetListenerGain(1.0f);
        CGmObjTransitionFade fade;
        fade.duration = 0.5f;
        fade.Init();
        // The fade starts at value 0.25. After one tick its value has moved, so the listener gain
        // matches it only if the fade pushed its value to the listener.
        fade.Start(CGmObjTransitionFade::kRising, 0.25f);
        fade.Tick(c.follow);
        if (c.changes)
            EXPECT_FLOAT_EQ(GetListenerGain(), fade.value);
        else
            EXPECT_FLOAT_EQ(GetListenerGain(), 1.0f);
    }
    // Resets the global so later tests do not inherit an owned listener.
    gListenerOwned = false;
}
