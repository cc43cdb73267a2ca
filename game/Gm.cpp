#include "game/Gm.h"

#include <memory>
#include <string>

#include "audio/Audio.h"
#include "game/Anim3.h"
#include "gfx/TextRenderer.h"
#include "res/ResourceSet.h"
#include "res/XmlFont.h"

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
    // The bitmap font: its texture (uploaded with the first GL context) and its glyph metrics.
    auto font = std::make_unique<Texture>();
    if (LoadImage("font/Zedezid.png", *font, false, false)) gText.fontTexture = font.release();
    LoadFont((gDataRoot + "font/Zedezid.xml").c_str(), gText.font);
    OpenAudio(audioDevice, audioContext);
    RegisterAnimObjectLoader(); // the resource sets make animated objects through it
}

CGm::~CGm() {
    CloseAudio(audioDevice, audioContext);
}
