// The particle effect drawn for real in a hidden GL window: the spray shows around its owner, moves
// with it, and shows nothing before its first start or after it has faded out.
#include "../support/GlContext.h"
#include "GameTestUtil.h"

#include "game/EffectKinds.h"
#include "game/Shape.h"
#include "gfx/ParticleSystem.h"

#include <GL/glu.h>

#include <memory>

namespace {

const bool kStage = (gametest::RegisterStage(), true);

class EffectDrawTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        owner.effect = CreateEffect("particles");
        ASSERT_NE(owner.effect, nullptr);
        owner.effect->owner = &owner;
        owner.CreatePhysics(); // no body (not collidable); initialises the effect
        effect = static_cast<CGmObjEffectParticles*>(owner.effect);
        ASSERT_NE(effect->particles, nullptr);
    }
    // Draws the owner's blended pass with the eye at the origin looking along -z, and returns the
    // number of lit pixels and the mean column of them.
    int DrawAt(float x, float* meanColumn = nullptr) {
        owner.transform[12] = x;
        owner.transform[14] = -12;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 2, 0.5, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        owner.DrawBlended();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        static unsigned char pixels[kWidth * kHeight * 4];
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        int lit = 0;
        double columns = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (pixels[(y * kWidth + x) * 4] > 128) ++lit, columns += x;
        if (meanColumn) *meanColumn = lit ? static_cast<float>(columns / lit) : -1;
        return lit;
    }

    CGmObjShapeKinematic owner;
    CGmObjEffectParticles* effect = nullptr;
};

TEST_F(EffectDrawTest, SprayShowsAroundItsOwnerOnlyWhileItHasNotFinished) {
    EXPECT_EQ(DrawAt(0), 0) << "nothing before the first start";
    ASSERT_TRUE(effect->Start());

    struct Case {
        float ownerX;
        int fromColumn, toColumn; // where the mean of the lit pixels must lie
    };
    for (const Case c : {Case{0, kWidth / 2 - 20, kWidth / 2 + 20}, Case{-8, 0, kWidth / 2 - 30},
                         Case{8, kWidth / 2 + 30, kWidth}}) {
        float mean = 0;
        EXPECT_GT(DrawAt(c.ownerX, &mean), 100) << c.ownerX;
        EXPECT_GE(mean, c.fromColumn) << c.ownerX;
        EXPECT_LE(mean, c.toColumn) << c.ownerX;
    }

    // Unused by a trigger, the spray fades out within its 2 s and then draws nothing.
    for (int tick = 0; tick < 125; ++tick) owner.Update();
    EXPECT_TRUE(effect->particles->finished);
    EXPECT_EQ(DrawAt(0), 0);
}

} // namespace
