// Bitmap-font text: glyph quads from one font texture, laid out in screen fractions.
//
// One process-wide instance, gText. BeginText sets up a projection in which one unit is one texture
// width of screen pixels, so glyphs appear at the texture's own pixel size whatever the viewport.
#pragma once

#include "gfx/Math.h"
#include "gfx/Texture.h"

#include <cstdint>

struct Glyph {
    float width = 0, tx = 0, ty = 0; // in units of the texture width
};

struct Font {
    float ascent = 0, descent = 0; // in units of the texture width
    int charFirst = 0, charLast = 0;
    Glyph glyphs[257];
    char fontName[256] = {};
    bool valid = false; // the header was accepted
    bool error = false; // the file held something unexpected
};

class TextRenderer {
  public:
    Texture* fontTexture = nullptr;
    CVector4 textPosition{0, 0, 0, 1};
    CVector4 textScale{1, 1, 1, 1};
    CVector4 textPivot{0, 0, 0, 1};
    uint32_t alignment = 0; // 0 left, 1 right, 2 centred on textPosition.x
    Font font;
    float unitsX = 1, unitsY = 1;

    void BeginText();
    void EndText();
    // Screen fractions to text units, scaled about textPivot when textScale is not (1, 1).
    void ToTextSpace(float& x, float& y) const;
    // Sum of glyph widths over the first n characters (n < 0: up to the terminating zero).
    float TextWidth(const char* text, int n = -1) const;
    void DrawText(const char* text, int n = -1);
    // A veil over the screen, a band behind the text and the text centred on yCentre.
    void DrawBanner(const char* text, float textAlpha, float veilAlpha, float yCentre);

  private:
    const Glyph* GlyphOf(char c) const;
};

extern TextRenderer gText;
