#include "game/Gm.h"

#include "audio/Audio.h"

CVector4 gColorBackground;
CVector4 gColorDamage;
CVector4 gColorGain;
CVector4 gColorPickup;

namespace {
bool gInitialised = false;
}

CGm::CGm() {
    if (gInitialised) return;
    gInitialised = true;
    InitSineTables();
    gColorBackground = CVector4(0.49f, 0.46f, 0.45f, 1.0f);
    gColorDamage = CVector4(1.0f, 0.5f, 0.2f, 1.0f);
    gColorGain = CVector4(0.0f, 0.5f, 0.8f, 1.0f);
    gColorPickup = CVector4(243.0f / 255.0f, 1.0f, 0.0f, 1.0f);
    OpenAudio(audioDevice, audioContext);
}

CGm::~CGm() {
    CloseAudio(audioDevice, audioContext);
}
