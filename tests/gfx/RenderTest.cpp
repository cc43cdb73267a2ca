// Textures, overlays, billboards and text drawn for real in a hidden GL window and read back.
#include "../support/GlContext.h"

#include "gfx/Md5.h"
#include "gfx/MeshObj.h"
#include "gfx/Overlay.h"
#include "gfx/Sprite.h"
#include "gfx/TextRenderer.h"
#include "gfx/Texture.h"

#include <vector>

namespace {

class RenderTest : public GlTest {};

// A white 16 x 16 font texture with made-up metrics: 'A' is 8 x 8 pixels when drawn, the fallback
// glyph (the first character, a space) 4 x 8.
class TextTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        fontTexture.width = fontTexture.height = 16;
        fontTexture.components = 4;
        fontTexture.format = GL_RGBA;
        auto* px = static_cast<unsigned char*>(fontTexture.AllocPixels());
        std::fill(px, px + 16 * 16 * 4, 255);
        fontTexture.Upload();
        saved = gText;
        gText.fontTexture = &fontTexture;
        gText.font.ascent = 0.5f;
        gText.font.descent = 0.0f;
        gText.font.charFirst = 32;
        gText.font.charLast = 90;
        gText.font.glyphs[32] = {0.25f, 0, 0};
        gText.font.glyphs['A'] = {0.5f, 0, 0};
    }
    void TearDown() override {
        fontTexture.Delete();
        gText = saved;
        GlTest::TearDown();
    }
    Texture fontTexture;
    TextRenderer saved;
};

} // namespace

TEST_F(RenderTest, UploadWithoutPixelsDefinesAnEmptyLevelAndItsParameters) {
    Texture t;
    t.width = 64;
    t.height = 32;
    t.components = 3;
    t.format = GL_RGB;
    t.minFilter = GL_LINEAR;
    t.wrapS = GL_CLAMP_TO_EDGE;
    t.Upload();
    ASSERT_NE(t.id, 0u);
    GLint w = 0, h = 0, minFilter = 0, wrapS = 0, wrapT = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(wrapT, GL_REPEAT);
    t.Delete();
    EXPECT_EQ(t.id, 0u);

    Texture f;
    f.width = f.height = f.components = 4;
    f.type = GL_FLOAT;
    f.AllocPixels();
    EXPECT_TRUE(f.ownsPixels);
    EXPECT_NE(f.pixels, nullptr);
}

TEST_F(RenderTest, RgbRowsThatAreNotFourByteMultiplesUploadIntact) {
    // 2 x 2 RGB: 6 bytes a row. Bottom row red, green; top row blue, white.
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    Texture t;
    t.width = t.height = 2;
    t.components = 3;
    t.format = GL_RGB;
    t.pixels = rgb;
    t.Upload();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    BeginOverlay(0, 1, 0, 1);
    glEnable(GL_TEXTURE_2D);
    DrawQuad2D(0, 0, 1, 1);
    EndOverlay();
    struct Probe {
        int x, y;
        unsigned char r, g, b;
    };
    for (const Probe& p : {Probe{10, 10, 255, 0, 0}, Probe{200, 10, 0, 255, 0}, Probe{10, 100, 0, 0, 255},
                           Probe{200, 100, 255, 255, 255}}) {
        unsigned char c[4];
        Read(p.x, p.y, c);
        EXPECT_EQ(c[0], p.r) << p.x << "," << p.y;
        EXPECT_EQ(c[1], p.g) << p.x << "," << p.y;
        EXPECT_EQ(c[2], p.b) << p.x << "," << p.y;
    }
    t.Delete();
}

TEST_F(RenderTest, BillboardKeepsTheTranslationOnly) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glRotatef(30, 0, 1, 0);
    BeginBillboard();
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], expected[i]) << i;
    glPopMatrix();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_NE(m[0], 1.0f); // the rotation is back
}

TEST_F(RenderTest, WireOverlayRestoresDepthWrites) {
    glDepthMask(GL_TRUE);
    BeginWireOverlay();
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    glPopAttrib();
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
}

TEST_F(TextTest, GlyphsAtTheTexturesOwnPixelSize) {
    gText.BeginText();
    EXPECT_FLOAT_EQ(gText.unitsX, 16.0f); // viewport width / texture width
    EXPECT_FLOAT_EQ(gText.unitsY, 8.0f);
    gText.textPosition = CVector4(0, 0, 0);
    gText.DrawText("A");
    gText.textPosition = CVector4(0, 0.5f, 0);
    gText.DrawText("z"); // out of range: drawn as the first character's glyph
    gText.alignment = 2;
    gText.textPosition = CVector4(0.5f, 0, 0);
    gText.DrawText("A"); // centred on x = 128
    gText.EndText();
    gText.alignment = 0;

    EXPECT_EQ(Red(4, 4), 255);
    EXPECT_EQ(Red(7, 7), 255);
    EXPECT_EQ(Red(9, 4), 0);
    EXPECT_EQ(Red(3, 68), 255); // the fallback glyph is 4 pixels wide
    EXPECT_EQ(Red(5, 68), 0);
    EXPECT_EQ(Red(124, 4), 255);
    EXPECT_EQ(Red(131, 4), 255);
    EXPECT_EQ(Red(122, 4), 0);
    EXPECT_EQ(Red(133, 4), 0);
    EXPECT_FLOAT_EQ(gText.TextWidth("AAz"), 1.25f);
}

TEST_F(TextTest, BannerVeilBandAndText) {
    gText.BeginText();
    gText.DrawBanner("", 1.0f, 0.5f, 0.5f); // an empty text: only the veil
    gText.EndText();
    const int veil = Red(10, 64);
    EXPECT_NEAR(veil, 128, 2);

    glClear(GL_COLOR_BUFFER_BIT);
    gText.BeginText();
    gText.DrawBanner("A", 0.0f, 0.5f, 0.5f); // no text: veil and the band behind where it would be
    gText.EndText();
    EXPECT_NEAR(Red(10, 20), veil, 2);
    EXPECT_GT(Red(10, 64), veil + 30); // the band brightens the middle rows
    EXPECT_EQ(Red(128, 64), Red(10, 64));

    glClear(GL_COLOR_BUFFER_BIT);
    gText.BeginText();
    gText.DrawBanner("A", 1.0f, 0.0f, 0.5f); // no veil: only the text, centred
    gText.EndText();
    EXPECT_EQ(Red(10, 64), 0);
    EXPECT_EQ(Red(128, 62), 255); // "A" spans x 124..131, y 60..67
    EXPECT_EQ(Red(128, 70), 0);
}

TEST_F(RenderTest, SpritesDrawWhileCounted) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    CGSprite hidden;
    hidden.drawCount = 0;
    hidden.Draw();
    EXPECT_EQ(hidden.drawCount, 0);
    EXPECT_EQ(Red(128, 64), 0);

    CGSprite s;
    s.halfSize = 0.5f;
    s.RebuildQuad();
    s.spritePos = CVector4(-1, 0, 0);
    s.angle = 45; // a diamond: its corners lie on the axes
    s.Draw();
    EXPECT_EQ(s.drawCount, 2);
    EXPECT_EQ(s.prevPos, s.spritePos);
    EXPECT_EQ(Red(64, 64), 255);         // the centre at x = -1
    EXPECT_EQ(Red(64 + 40, 64), 255);    // 0.62 units right: inside the diamond, outside the square
    EXPECT_EQ(Red(64 + 28, 64 + 28), 0); // inside the square's corner, outside the diamond
}

TEST_F(RenderTest, MeshDrawsFromItsArraysAndOutlines) {
    std::vector<std::unique_ptr<CGMeshObj>> meshes;
    ASSERT_TRUE(CGMeshObj::LoadObjects("o quad\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvn 0 0 1\n"
                                       "f 1//1 2//1 3//1\nf 1//1 3//1 4//1\n",
                                       &meshes, false, nullptr));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    CGMesh& mesh = *meshes[0];
    mesh.colour = CVector4(1, 0, 0, 1);
    mesh.position = CVector4(-1, 0, 0);
    mesh.Draw();
    EXPECT_EQ(Red(64, 64), 255); // the quad around x = -1
    EXPECT_EQ(Red(192, 64), 0);  // nothing at x = +1
    EXPECT_EQ(Red(140, 64), 0);  // beyond its right edge at x = 0

    // Outlined: the outline colour at the silhouette, the lit fill inside (an emissive green here).
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mesh.position = CVector4(0, 0, 0);
    mesh.material.emission = CVector4(0, 1, 0, 1);
    mesh.DrawOutlined(1.5f, 1, 0, 0);
    unsigned char inside[4], left[4], right[4];
    Read(128, 64, inside);
    Read(63, 64, left);
    Read(64, 64, right);
    EXPECT_LT(inside[0], 50); // only a little ambient light besides the green emission
    EXPECT_GT(inside[1], 200);
    EXPECT_TRUE(left[0] == 255 || right[0] == 255) << "no outline at the left edge";
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING)); // the caller's state is back
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(RenderTest, Md5FrameDrawsItsSkinnedMesh) {
    const std::string corpus = std::string(QV_SOURCE_DIR) + "/tests/res/corpus/md5/";
    Md5Model model;
    ASSERT_TRUE(model.LoadMesh((corpus + "quad.md5mesh").c_str()));
    std::unique_ptr<Md5Anim> anim = LoadAnim(model, (corpus + "quad.md5anim").c_str());
    ASSERT_NE(anim, nullptr);
    model.AddAnim(std::move(anim));
    const CGMeshMD5& frame = *model.anims.back()->frameMeshes.at(0);
    ASSERT_GE(frame.indices.size(), 3u);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 4, -1.5, 1.5, -5, 5); // 42.67 pixels per unit both ways
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    frame.Draw();

    // The centre of the first baked triangle is covered; the far corner of the view is not.
    CVector4 c(0, 0, 0);
    for (int k = 0; k < 3; ++k) c = c + frame.vertices[frame.indices[k]].position * (1.0f / 3.0f);
    const int px = static_cast<int>((c.x + 2) * 256 / 6), py = static_cast<int>((c.y + 1.5f) * 128 / 3);
    EXPECT_EQ(Red(px, py), 255) << "at " << c.x << ", " << c.y;
    EXPECT_EQ(Red(255, 127), 0);
}
