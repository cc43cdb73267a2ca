#include "game/EffectKinds.h"

#include "game/Shape.h"
#include "gfx/ParticleSystem.h"
#include "res/ResourceSet.h"

#include <GL/gl.h>

namespace {
constexpr int kParticleCount = 32;
}

CGmObjEffectParticles::~CGmObjEffectParticles() {
    delete particles;
}

void CGmObjEffectParticles::Init() {
    Release();
    particles = new CGParticleSystemSphere;
    particles->spread = 1;
    particles->sizeMin = 0.2f;
    particles->sizeMax = 1;
    particles->spinMin = -4;
    particles->spinMax = 4;
    particles->angleMin = 0;
    particles->angleMax = 360;
    particles->lifetime = 2;
    particles->speedMin = CVector4(-1.4f, 0.6f, 0);
    particles->speedMax = CVector4(-3.4f, 1.4f, 2);
    CGSprite& sprite = particles->templateSprite;
    sprite.spritePos = CVector4(0, 0, 0);
    sprite.spriteColour = CVector4(1, 1, 1, 1);
    sprite.halfSize = 1;
    sprite.RebuildQuad();
    // Without level resources (or the file) the sprites are drawn untextured.
    sprite.spriteTexture = gCurrentLevelResources
                               ? gCurrentLevelResources->GetTexture("flash_yellow_00a.png", true, true)
                               : nullptr;
    sprite.billboard = true;
    // The sprites exist from the start but stay hidden until the first Start.
    particles->Reset(kParticleCount);
    particles->finished = true;
    ReadCommonParams();
}

void CGmObjEffectParticles::Release() {
    delete particles;
    particles = nullptr;
}

void CGmObjEffectParticles::DrawBlended() {
    if (!particles || particles->finished) return;
    // Drawn in the owner's space, so the spray stays around the owner's origin and moves with it.
    glPushMatrix();
    if (owner) glMultMatrixf(owner->transform.data());
    particles->Draw();
    glPopMatrix();
}

void CGmObjEffectParticles::Update() {
    if (running && !ActivatorPresent()) Stop();
    // Running or not: a stopped spray finishes its flight and fades out within its lifetime.
    if (particles) particles->Update(kEffectTick);
}

bool CGmObjEffectParticles::Start() {
    if (!CGmObjEffect::Start()) return false;
    if (particles) particles->Reset(static_cast<int>(particles->particles.size()));
    return true;
}
