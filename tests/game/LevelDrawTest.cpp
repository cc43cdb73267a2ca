// A level drawn for real in a hidden GL window: a static box in front of the eye, and the skybox or
// the clear colour around it.
#include "../support/GlContext.h"
#include "GameTestUtil.h"

#include "game/Level.h"

#include <GL/glu.h>

#include <cstdlib>
#include <memory>

namespace {

// The call runs once, during static initialisation of this file, before any test here starts.
const bool kStage = (gametest::RegisterStage(), true);

class LevelDrawTest : public GlTest {
  protected:
    // The box runs from z -6 to -4 within ±1 in x and y, so it sits straight ahead of an eye at
    // the origin under the identity view DrawLevel sets; each sky face is made by the convert
    // tool, and a failing command stops the test.
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_FALSE(dir.path.empty());
        gametest::DataDir::Write("model/lv/box.obj",
                                 gametest::BoxObj("box", CVector4(-1, -1, -6), CVector4(1, 1, -4)));
        std::filesystem::create_directories("data/tex/sky");
        for (const char* face : {"front", "back", "top", "bottom", "right", "left"})
            ASSERT_EQ(std::system(("convert -size 8x8 xc:blue data/tex/sky/sky_" + std::string(face) +
                                   ".jpg >/dev/null 2>&1").c_str()), 0);
    }
    void TearDown() override {
        // GL resources are released while GlTest still holds the context, before the level itself
        // goes.
        if (level) level->GlRelease();
        level.reset();
        GlTest::TearDown();
    }
    // Load, Start and GlCreate run in that order before Draw; the red clear colour is what the
    // corners show when no skybox loads.
    void DrawLevel(const std::string& skybox) {
        level = std::make_unique<CGmObjLevel>();
        gametest::DataDir::Write("model/lv/lv.xml", R"(<level name="lv" skybox=")" + skybox +
                                                        R"(" clear_color_r="1" clear_color_g="0" clear_color_b="0">
            <entity><object_static name="box" render="plain"><mesh name="box"/></object_static></entity>
            <entity><light name="lamp" type="point"><matrix m23="1"/></light></entity></level>)");
        ASSERT_TRUE(level->Load("lv"));
        level->Start();
        level->GlCreate();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The view is 60 degrees high and twice as wide, with the near plane at 0.5, so the box 4
        // units away covers the pixels the tests read near the centre.
        gluPerspective(60, 2, 0.5, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        level->Draw();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    gametest::DataDir dir;
    gametest::Physics physics;
    // Declared after dir and physics, so it is destroyed before them.
    std::unique_ptr<CGmObjLevel> level;
};

TEST_F(LevelDrawTest, StaticBoxInFrontOfTheSky) {
    DrawLevel("sky");
    ASSERT_TRUE(level->skybox.complete);
    unsigned char centre[4], corner[4];
    Read(kWidth / 2 + 8, kHeight / 2 + 8, centre); // on the front face, off its drawn diagonal
    Read(4, 4, corner);
    EXPECT_GT(centre[0], 150) << "the lit box";
    EXPECT_GT(centre[1], 150);
    EXPECT_LT(corner[0], 60) << "the blue sky";
    EXPECT_GT(corner[2], 200);
}

TEST_F(LevelDrawTest, StaticBoxInFrontOfTheClearColourWithoutSky) {
    DrawLevel("nosky");
    EXPECT_FALSE(level->skybox.complete);
    unsigned char centre[4], corner[4];
    Read(kWidth / 2 + 8, kHeight / 2 + 8, centre); // on the front face, off its drawn diagonal
    Read(4, 4, corner);
    EXPECT_GT(centre[1], 150) << "the lit box";
    EXPECT_GT(corner[0], 200) << "the red clear colour";
    EXPECT_LT(corner[1], 60);
    EXPECT_LT(corner[2], 60);
}

} // namespace
