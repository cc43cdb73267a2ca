// CGSprite: a textured, coloured square at a position, optionally facing the viewer and turned about
// its own axis. Used alone (shots, the player, shapes) and as the particle of CGParticleSystem.
#pragma once

#include "gfx/G.h"
#include "gfx/Math.h"

struct Texture;

class CGSprite : public CG {
  public:
    CGSprite() { RebuildQuad(); }
    virtual ~CGSprite() = default;
    CGSprite(const CGSprite&) = default;
    CGSprite& operator=(const CGSprite&) = default;

    // A new sprite with every field copied.
    virtual CGSprite* Clone() const { return new CGSprite(*this); }
    // The square's corners from halfSize, facing +z.
    virtual void RebuildQuad();
    // Draws while drawCount is not 0, and counts the draw.
    virtual void Draw();

    CVector4 spritePos;
    CVector4 prevPos;
    CVector4 velocity;
    CVector4 spriteColour{1, 1, 1, 1};
    float halfSize = 1;
    float spin = 0; // degrees per second
    const Texture* spriteTexture = nullptr;
    int drawCount = 1;
    bool billboard = true;
    float angle = 0; // degrees about the sprite's z axis
    CVector4 quadNormal{0, 0, 1};
    CVector4 quadCorners[4];
    CVector4 quadTexCoords[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
};
