/*
 * Creates, moves and fades the particles of a system. Reset makes or re-initialises the sprites
 * through the virtual InitParticle, Update moves and spins them and fades their alpha by age, and
 * Draw draws each sprite; since finished starts true, Update and Draw do nothing until Reset.
 */
#include "gfx/ParticleSystem.h"

void CGParticleSystem::Reset(int count) {
    if (count < 0) count = 0;
    // Sprites are remade only when the count changes; otherwise the same ones are re-initialised.
    if (static_cast<size_t>(count) != particles.size()) {
        particles.clear();
        for (int i = 0; i < count; ++i) particles.push_back(std::make_unique<CGSprite>());
    }
    for (auto& p : particles) InitParticle(*p);
    finished = false;
    age = 0;
}

void CGParticleSystem::InitParticle(CGSprite& s) {
    const CVector4& centre = templateSprite.spritePos;
    s.spritePos.x = centre.x + spread * (2 * Rand15Unit() - 1);
    s.spritePos.y = centre.y + spread * (2 * Rand15Unit() - 1);
    s.spritePos.z = centre.z + spread * (2 * Rand15Unit() - 1);
    s.spriteColour = templateSprite.spriteColour;
    s.halfSize = sizeMin + Rand15Unit() * (sizeMax - sizeMin);
    s.spin = spinMin + Rand15Unit() * (spinMax - spinMin);
    s.angle = angleMin + Rand15Unit() * (angleMax - angleMin);
    s.spriteTexture = templateSprite.spriteTexture;
    s.billboard = templateSprite.billboard;
    s.drawCount = templateSprite.drawCount;
    s.RebuildQuad();
}

void CGParticleSystemSphere::InitParticle(CGSprite& s) {
    // Each axis draws from its own component of the two speed vectors.
    s.velocity.x = RandSigned(speedMin.x, speedMax.x);
    s.velocity.y = RandSigned(speedMin.y, speedMax.y);
    s.velocity.z = RandSigned(speedMin.z, speedMax.z);
    // The base call comes after the velocity is set, and it leaves the velocity alone.
    CGParticleSystem::InitParticle(s);
}

void CGParticleSystem::Update(double dt) {
    if (finished) return;
    const float step = static_cast<float>(dt);
    for (auto& p : particles) {
        p->spritePos = p->spritePos + p->velocity * step;
        p->angle += step * p->spin;
    }
    if (lifetime > 0) {
        // Lifetime 2 s and age 1 s give alpha 0.5. f goes negative only after age passes lifetime,
        // so at age exactly 2 the alpha is 0 and the next update finishes.
        double f = 1 - age / lifetime; // the age before this update
        if (f < 0) {
            finished = true;
            f = 0;
        }
        // The fade overwrites the template alpha of every particle.
        for (auto& p : particles) p->spriteColour.w = static_cast<float>(f);
    }
    age += dt;
}

void CGParticleSystem::Draw() {
    if (finished) return;
    for (auto& p : particles) p->Draw();
}
