// The shipped levels drawn for real from every waypoint of their routes and halfway between, in eight
// directions at three pitches: leaving out the models of moving objects outside the view and the
// statics of rooms that cannot be seen gives the very same picture as drawing them all, and along the
// routes some of each are left out and some are drawn.
#include "../support/GlContext.h"
#include "GameTestUtil.h"

#include "game/Level.h"
#include "game/Player.h"
#include "game/Shape.h"

#include <GL/glu.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The real data directory, read only.
const bool kInSource = (std::filesystem::current_path(QV_SOURCE_DIR), true);
const bool kStage = (gametest::RegisterStage(), true);

class LevelViewTest : public GlTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void TearDown() override {
        if (level) level->GlRelease();
        level.reset();
        viewer.reset();
        GlTest::TearDown();
    }
    std::vector<unsigned char> Picture(bool onlyInView) {
        level->drawOnlyInView = onlyInView;
        level->Draw();
        std::vector<unsigned char> pixels(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The moving objects whose models the view leaves out, as the level's Draw decides it.
    int OutOfView() {
        Matrix4 projection, view;
        glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
        glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
        int n = 0;
        const auto count = [&](CGmObjShape* s) {
            Box box;
            if (s->visible && s->ModelBounds(box) && OutsideView(projection * view * s->transform, box)) ++n;
        };
        level->dynamics.ForEach(count);
        level->kinematics.ForEach(count);
        return n;
    }
    // The statics the last Draw left out as not seen from any room in view.
    int StaticsUnseen() {
        int n = 0;
        level->statics.ForEach([&](CGmObjShape* s) { n += !level->rooms.Seen(s); });
        return n;
    }

    gametest::Physics physics;
    std::unique_ptr<CGmObjLevel> level;
    std::unique_ptr<CGmObjShapePlayer> viewer; // where the level's grid looks from
};

TEST_P(LevelViewTest, LeavingOutWhatCannotBeSeenChangesNoPixel) {
    const std::vector<CVector4> route = gametest::Waypoints(GetParam());
    ASSERT_GE(route.size(), 2u);
    level = std::make_unique<CGmObjLevel>();
    ASSERT_TRUE(level->Load(GetParam()));
    level->Start();
    level->GlCreate();
    ASSERT_GT(level->rooms.RoomCount(), 0u) << "the level has its rooms";
    viewer = std::make_unique<CGmObjShapePlayer>();
    int moving = 0;
    level->dynamics.ForEach([&](CGmObjShape*) { ++moving; });
    level->kinematics.ForEach([&](CGmObjShape*) { ++moving; });

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(95, 2, 0.1, 800); // the game's view
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    std::vector<CVector4> eyes;
    for (size_t i = 0; i < route.size(); ++i) {
        eyes.push_back(route[i]);
        if (i + 1 < route.size()) eyes.push_back((route[i] + route[i + 1]) * 0.5f);
    }
    int left = 0, drawn = 0, staticsLeft = 0, views = 0;
    for (const CVector4& eye : eyes) {
        viewer->transform[12] = eye.x;
        viewer->transform[13] = eye.y;
        viewer->transform[14] = eye.z;
        for (int yaw = 0; yaw < 8; ++yaw)
            for (const float pitch : {-0.35f, 0.0f, 0.35f}) {
                const float a = static_cast<float>(yaw) * 3.14159265f / 4;
                const CVector4 d(std::sin(a) * std::cos(pitch), std::sin(pitch), -std::cos(a) * std::cos(pitch));
                glLoadIdentity();
                gluLookAt(eye.x, eye.y, eye.z, eye.x + d.x, eye.y + d.y, eye.z + d.z, 0, 1, 0);
                const int out = OutOfView();
                left += out;
                drawn += moving - out;
                ++views;
                const std::vector<unsigned char> culled = Picture(true);
                staticsLeft += StaticsUnseen();
                ASSERT_EQ(culled, Picture(false)) << GetParam() << " from " << eye.x << "," << eye.y << "," << eye.z
                                                  << " looking " << d.x << "," << d.y << "," << d.z;
            }
    }
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(left, 0) << "no model was ever left out in " << views << " views";
    EXPECT_GT(drawn, 0);
    EXPECT_GT(staticsLeft, 0) << "no static was ever left out in " << views << " views";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelViewTest,
                         ::testing::Values("hangar_00a", "canyon_00a", "station_00a", "mine_00a", "arena_00a"));

} // namespace
