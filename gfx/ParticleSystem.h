// CGParticleSystem: a fixed number of sprites started from a template with random size, spin, angle
// and position, moved and spun every update and faded out over an optional lifetime.
// CGParticleSystemSphere adds a random velocity per particle: a burst in all directions.
#pragma once

#include "gfx/Sprite.h"

#include <memory>
#include <vector>

class CGParticleSystem : public CG {
  public:
    virtual ~CGParticleSystem() = default;
    // Starts the system with count particles (kept when the count is unchanged, only re-initialised).
    void Reset(int count);
    void Update(double dt);
    void Draw();
    // Places one particle from the template and the ranges; its velocity is left alone.
    virtual void InitParticle(CGSprite& sprite);

    float spread = 1;
    float sizeMin = 0.1f, sizeMax = 1;
    float spinMin = 0, spinMax = 0;
    float angleMin = 0, angleMax = 360;
    CGSprite templateSprite;
    double lifetime = 0; // seconds; 0: no fading and no end
    std::vector<std::unique_ptr<CGSprite>> particles;
    double age = 0;
    bool finished = true;
};

class CGParticleSystemSphere : public CGParticleSystem {
  public:
    void InitParticle(CGSprite& sprite) override;

    // Per axis, the range of the random speed (the sign is random too).
    CVector4 speedMin, speedMax;
};
