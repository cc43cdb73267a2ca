// Particle systems: start, movement, fading and the end of a lifetime.
#include "gfx/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ParticleSystem, LifetimeFadesFromTheAgeBeforeTheUpdate) {
    CGParticleSystem ps;
    EXPECT_TRUE(ps.finished); // a new system waits for Reset
    ps.lifetime = 2;
    ps.Reset(4);
    EXPECT_FALSE(ps.finished);
    ps.Update(1.0); // age 0 -> alpha 1
    for (auto& p : ps.particles) EXPECT_FLOAT_EQ(p->spriteColour.w, 1.0f);
    ps.Update(1.0); // age 1 -> alpha 0.5
    for (auto& p : ps.particles) EXPECT_FLOAT_EQ(p->spriteColour.w, 0.5f);
    ps.Update(0.5); // age 2 -> alpha 0, not finished yet
    EXPECT_FALSE(ps.finished);
    ps.Update(0.5); // age 2.5 has passed the lifetime
    EXPECT_TRUE(ps.finished);
    for (auto& p : ps.particles) EXPECT_FLOAT_EQ(p->spriteColour.w, 0.0f);
    const double age = ps.age;
    ps.Update(1.0); // nothing moves once finished
    EXPECT_EQ(ps.age, age);
}

TEST(ParticleSystem, WithoutLifetimeItNeverFadesOrEnds) {
    CGParticleSystem ps;
    ps.templateSprite.spriteColour = CVector4(1, 1, 1, 0.75f);
    ps.Reset(2);
    for (int i = 0; i < 1000; ++i) ps.Update(0.1);
    EXPECT_FALSE(ps.finished);
    for (auto& p : ps.particles) EXPECT_FLOAT_EQ(p->spriteColour.w, 0.75f);
}

TEST(ParticleSystem, ResetKeepsTheSpritesWhenTheCountStays) {
    CGParticleSystem ps;
    ps.Reset(3);
    const CGSprite* first = ps.particles[0].get();
    ps.particles[0]->spritePos = CVector4(100, 100, 100);
    ps.Reset(3);
    EXPECT_EQ(ps.particles[0].get(), first);
    EXPECT_LE(std::fabs(ps.particles[0]->spritePos.x), 1.0f); // placed again inside the spread
    ps.Reset(5);
    EXPECT_EQ(ps.particles.size(), 5u);
}

TEST(ParticleSystem, ParticlesStartInsideTheRanges) {
    CGParticleSystemSphere ps;
    ps.spread = 2;
    ps.sizeMin = ps.sizeMax = 0.3f;
    ps.spinMin = -4;
    ps.spinMax = 4;
    ps.angleMin = 10;
    ps.angleMax = 20;
    ps.templateSprite.spritePos = CVector4(5, 6, 7);
    ps.speedMin = CVector4(-1.4f, 0.6f, 0);
    ps.speedMax = CVector4(-3.4f, 1.4f, 2);
    ps.Reset(64);
    for (auto& p : ps.particles) {
        EXPECT_FLOAT_EQ(p->halfSize, 0.3f);
        EXPECT_FLOAT_EQ(p->quadCorners[2].x, 0.3f); // the quad follows the size
        EXPECT_LE(std::fabs(p->spritePos.x - 5), 2.0f);
        EXPECT_LE(std::fabs(p->spritePos.z - 7), 2.0f);
        EXPECT_GE(p->spin, -4.0f);
        EXPECT_LE(p->spin, 4.0f);
        EXPECT_GE(p->angle, 10.0f);
        EXPECT_LE(p->angle, 20.0f);
        // Each axis draws from its own component of the speed range, with a random sign.
        EXPECT_GE(std::fabs(p->velocity.x), 1.4f - 1e-5f);
        EXPECT_LE(std::fabs(p->velocity.x), 3.4f + 1e-5f);
        EXPECT_GE(std::fabs(p->velocity.y), 0.6f - 1e-5f);
        EXPECT_LE(std::fabs(p->velocity.y), 1.4f + 1e-5f);
        EXPECT_LE(std::fabs(p->velocity.z), 2.0f + 1e-5f);
    }
    const CVector4 before = ps.particles[0]->spritePos;
    const CVector4 v = ps.particles[0]->velocity;
    const float angle = ps.particles[0]->angle, spin = ps.particles[0]->spin;
    ps.Update(0.5);
    EXPECT_FLOAT_EQ(ps.particles[0]->spritePos.x, before.x + v.x * 0.5f);
    EXPECT_FLOAT_EQ(ps.particles[0]->angle, angle + 0.5f * spin);
}
