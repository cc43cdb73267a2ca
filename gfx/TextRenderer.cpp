/*
 * Draws bitmap-font text in a 2D projection. BeginText saves all GL state and both matrices, then
 * sets an orthographic view measured in font-texture widths. DrawText and DrawBanner emit glyph
 * quads in those units. EndText restores what BeginText saved, so each BeginText needs one
 * EndText. Characters outside the font's range are drawn as its first character.
 */
#include "gfx/TextRenderer.h"

#include "gfx/Overlay.h"

#include <GL/gl.h>

TextRenderer gText;

void TextRenderer::BeginText() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glColor4f(1, 1, 1, 1);
    if (fontTexture && fontTexture->width > 0) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        // With a 1024-pixel-wide viewport and a 256-pixel-wide texture, unitsX is 4: one unit
        // spans 256 screen pixels, so each glyph keeps its texel size on screen.
        unitsX = static_cast<float>(viewport[2]) / static_cast<float>(fontTexture->width);
        unitsY = static_cast<float>(viewport[3]) / static_cast<float>(fontTexture->width);
    } else {
        unitsX = unitsY = 1;
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, unitsX, 0, unitsY, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

// Pops in the reverse order of BeginText and leaves the modelview matrix current.
void TextRenderer::EndText() {
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void TextRenderer::ToTextSpace(float& x, float& y) const {
    x *= unitsX;
    y *= unitsY;
    if (textScale.x != 1 || textScale.y != 1) {
        x = (x - textPivot.x) * textScale.x + textPivot.x;
        y = (y - textPivot.y) * textScale.y + textPivot.y;
    }
}

const Glyph* TextRenderer::GlyphOf(char c) const {
    // The signed cast turns bytes above 127 into negative codes; these fall below charFirst and
    // become charFirst when charFirst is 0 or more.
    int code = static_cast<signed char>(c);
    if (code < font.charFirst || code > font.charLast) code = font.charFirst;
    // The metrics come from a file: never index outside the glyph table.
    if (code < 0 || code > 256) return nullptr;
    return &font.glyphs[code];
}

float TextRenderer::TextWidth(const char* text, int n) const {
    float w = 0;
    // Stops at the terminating zero even when n is larger than the string.
    for (int i = 0; text[i] && (n < 0 || i < n); ++i)
        if (const Glyph* g = GlyphOf(text[i])) w += g->width;
    return w;
}

void TextRenderer::DrawText(const char* text, int n) {
    if (!fontTexture) return;
    glBindTexture(GL_TEXTURE_2D, fontTexture->id);
    float x = unitsX * textPosition.x;
    const float y = unitsY * textPosition.y;
    const float z = textPosition.z;
    // Right alignment makes the text end at textPosition.x; centring moves it back by half its
    // width.
    if (alignment == 1) x -= TextWidth(text, n);
    if (alignment == 2) x -= TextWidth(text, n) * 0.5f;
    // Glyph width and line height are in texture-width units both on screen and as texture
    // coordinates, so the same w and h step across the screen and across the texture.
    const float h = font.ascent + font.descent;
    const bool scaled = textScale.x != 1 || textScale.y != 1;
    // Each corner is scaled about textPivot in the same way as ToTextSpace.
    auto corner = [&](float cx, float cy, float s, float t) {
        if (scaled) {
            cx = (cx - textPivot.x) * textScale.x + textPivot.x;
            cy = (cy - textPivot.y) * textScale.y + textPivot.y;
        }
        glTexCoord2f(s, t);
        glVertex3f(cx, cy, z);
    };
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    for (int i = 0; text[i] && (n < 0 || i < n); ++i) {
        const Glyph* g = GlyphOf(text[i]);
        if (!g) continue;
        const float w = g->width;
        corner(x, y, g->tx, g->ty);
        corner(x + w, y, g->tx + w, g->ty);
        corner(x + w, y + h, g->tx + w, g->ty + h);
        corner(x, y + h, g->tx, g->ty + h);
        x += w;
    }
    glEnd();
}

void TextRenderer::DrawBanner(const char* text, float textAlpha, float veilAlpha, float yCentre) {
    float W = 1, H = 1;
    // The point (1, 1) as screen fractions becomes the full screen in text units, scaled like the
    // text.
    ToTextSpace(W, H);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, veilAlpha);
    DrawQuad2D(0, 0, W, H);
    // With no text only the veil is drawn, and the attributes pushed above are still popped.
    if (!text || !*text) {
        glPopAttrib();
        return;
    }
    // Half the line height as a screen fraction, since unitsY units span the whole viewport
    // height.
    const float half = ((font.ascent + font.descent) / unitsY) * 0.5f;
    if (veilAlpha != 0) {
        glColor4f(1, 1, 1, 0.75f * veilAlpha);
        DrawQuad2D(0, (yCentre - half - 0.01f) * H, W, (yCentre + half + 0.01f) * H);
    }
    // Popping restores texturing before the glyphs are drawn.
    glPopAttrib();
    if (textAlpha != 0) {
        glColor4f(1, 1, 1, textAlpha);
        // Leaves alignment and textPosition set to these values for any later DrawText call.
        alignment = 0;
        textPosition.x = 0.5f - (TextWidth(text) / unitsX) * 0.5f;
        textPosition.y = yCentre - half;
        DrawText(text);
    }
}
