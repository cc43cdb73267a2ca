// The fade's veil and the splash drawn for real in a hidden GL window and read back.
#include "../support/GlContext.h"
#include "GameEnv.h"

#include "app/Splash.h"
#include "app/Transition.h"
#include "game/Gm.h"
#include "gfx/MeshObj.h"

#include <GL/glu.h>

#include <cstdlib>

namespace {

// Uses GlTest's Read to sample single pixels from the hidden window after each draw.
class WorldDrawTest : public GlTest {
  protected:
    // The scene pass of the stage: 256 x 128, 95 degrees, 2:1.
    void SceneProjection() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A 95 degree field of view with a 2.0 aspect, matching the 256 x 128 scene pass.
        gluPerspective(95, 2.0, 0.1, 800);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    static void ExpectColour(int x, int y, int r, int g, int b, const char* what) {
        unsigned char c[4];
        Read(x, y, c);
        EXPECT_NEAR(c[0], r, 3) << what;
        EXPECT_NEAR(c[1], g, 3) << what;
        EXPECT_NEAR(c[2], b, 3) << what;
    }
    // Converts a 0..1 channel to a rounded byte; 0.5 gives 0.5 * 255 + 0.5 = 128.
    static int Byte(float v) { return static_cast<int>(v * 255 + 0.5f); }
};

} // namespace

TEST_F(WorldDrawTest, FadeVeilBlendsFromBaseToTintAndVanishes) {
    CGmObjTransitionFade fade;
    fade.base = CVector4(1, 0, 0, 1);
    fade.tint = CVector4(0, 0, 1, 0);
    fade.Init();
    struct Case {
        int state;
        float value;
        int r, g, b; // over black
    };
    // At value 0.5 the colour is halfway, (0.5, 0, 0.5), and alpha is halfway, 0.5. Blended over
    // black this gives about 0.25 * 255 = 64 for red and blue.
    const Case cases[] = {
        {CGmObjTransitionFade::kRising, 0.0f, 255, 0, 0},  // opaque base colour
        {CGmObjTransitionFade::kFalling, 0.5f, 64, 0, 64}, // half way in colour, half opaque
        {CGmObjTransitionFade::kRising, 1.0f, 0, 0, 0},    // invisible
        {CGmObjTransitionFade::kFull, 0.0f, 0, 0, 0},      // full: nothing drawn at all
    };
    for (const Case& c : cases) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        fade.Start(c.state, c.value);
        fade.Draw();
        ExpectColour(128, 64, c.r, c.g, c.b, "fade");
        // Checking near a corner as well as the centre confirms the veil covers the whole view.
        ExpectColour(3, 120, c.r, c.g, c.b, "fade corner");
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(WorldDrawTest, SplashDrawsItsMeshOnlyWhileVisible) {
    std::vector<std::unique_ptr<CGMeshObj>> meshes;
    ASSERT_TRUE(CGMeshObj::LoadObjects("o quad\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvn 0 0 1\n"
                                       "f 1//1 2//1 3//1\nf 1//1 3//1 4//1\n",
                                       &meshes, false, nullptr));
    CGmObjSplash3D splash;
    splash.mesh = meshes[0].get();
    splash.duration = 1;
    splash.Init();
    const CVector4& bg = gColorBackground;
    struct Case {
        bool blinking, visible, drawn;
    };
    // A splash that is not blinking is drawn even with visible false; only a blinking splash hides
    // its mesh.
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, false, true}}) {
        SceneProjection();
        splash.blinking = c.blinking;
        splash.visible = c.visible;
        splash.UpdateDraw();
        unsigned char centre[4];
        Read(128, 45, centre); // the quad is centred lower by half its height: y -2 .. 0 at z -3
        // The centre pixel counts as background when every channel is within 2 of the clear
        // colour.
        const bool background = std::abs(centre[0] - Byte(bg.x)) <= 2 &&
                                std::abs(centre[1] - Byte(bg.y)) <= 2 &&
                                std::abs(centre[2] - Byte(bg.z)) <= 2;
        EXPECT_EQ(!background, c.drawn) << c.blinking << c.visible;
        // Each pass clears to the background, so a corner away from the quad must keep that
        // colour.
        ExpectColour(2, 2, Byte(bg.x), Byte(bg.y), Byte(bg.z), "cleared to the background");
    }
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}
