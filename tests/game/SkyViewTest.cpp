// The shipped levels drawn for real from every waypoint of their routes and from halfway between
// them, in eight directions at three pitches each: wherever the picture shows the sky, the eye's ray
// truly leaves the level. The sky's faces are replaced by one flat test colour; a second picture
// draws every static object with no far limit onto that colour; a pixel that is sky in the first and
// a wall in the second is a wall that the far clip, the fog or the sky's own cube took from the view.
#include "../support/GlContext.h"
#include "GameTestUtil.h"

#include "game/Level.h"
#include "game/Player.h"
#include "game/Shape.h"
#include "gfx/Texture.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The real data directory, read only.
const bool kInSource = (std::filesystem::current_path(QV_SOURCE_DIR), true);
const bool kStage = (gametest::RegisterStage(), true);

bool IsTestColour(const unsigned char* p) {
    return p[0] == 255 && p[1] == 0 && p[2] == 255;
}

class SkyViewTest : public GlTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        const unsigned char magenta[4 * 4] = {255, 0, 255, 255, 255, 0, 255, 255,
                                              255, 0, 255, 255, 255, 0, 255, 255};
        flat.width = flat.height = 2;
        flat.components = 4;
        flat.format = GL_RGBA;
        std::copy(std::begin(magenta), std::end(magenta), static_cast<unsigned char*>(flat.AllocPixels()));
        flat.Upload();
    }
    void TearDown() override {
        if (level) level->GlRelease();
        level.reset();
        viewer.reset();
        flat.Delete();
        GlTest::TearDown();
    }
    static std::vector<unsigned char> Read() {
        std::vector<unsigned char> pixels(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static std::vector<float> ReadDepth() {
        std::vector<float> depth(kWidth * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        return depth;
    }
    static void Look(const CVector4& eye, const CVector4& d, double nearClip, double farClip) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(95, 2, nearClip, farClip);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, eye.x + d.x, eye.y + d.y, eye.z + d.z, 0, 1, 0);
    }

    Texture flat;
    gametest::Physics physics;
    std::unique_ptr<CGmObjLevel> level;
    std::unique_ptr<CGmObjShapePlayer> viewer; // where the level's grid looks from
};

TEST_P(SkyViewTest, TheSkyShowsOnlyWhereTheViewLeavesTheLevel) {
    const std::vector<CVector4> route = gametest::Waypoints(GetParam());
    ASSERT_GE(route.size(), 2u);
    level = std::make_unique<CGmObjLevel>();
    ASSERT_TRUE(level->Load(GetParam()));
    level->Start();
    level->GlCreate();
    ASSERT_TRUE(level->skybox.complete) << "the level has a sky";
    for (Texture*& face : level->skybox.faces) face = &flat;
    viewer = std::make_unique<CGmObjShapePlayer>();

    std::vector<CVector4> eyes;
    for (size_t i = 0; i < route.size(); ++i) {
        eyes.push_back(route[i]);
        if (i + 1 < route.size()) eyes.push_back((route[i] + route[i + 1]) * 0.5f);
    }
    glEnable(GL_DEPTH_TEST);
    int views = 0;
    std::ostringstream
        spoilt; // one line per eye that lost a wall: how many views, and its farthest lost point
    int spoiltViews = 0;
    for (const CVector4& eye : eyes) {
        viewer->transform[12] = eye.x;
        viewer->transform[13] = eye.y;
        viewer->transform[14] = eye.z;
        int eyeViews = 0;
        CVector4 farthest;
        float farthestDistance = 0;
        for (int yaw = 0; yaw < 8; ++yaw) {
            for (const float pitch : {-0.35f, 0.0f, 0.35f}) {
                const float a = yaw * 3.14159265f / 4;
                const CVector4 d(std::sin(a) * std::cos(pitch), std::sin(pitch),
                                 -std::cos(a) * std::cos(pitch));
                // As the game draws it.
                Look(eye, d, 0.1, 800);
                level->Draw();
                const std::vector<unsigned char> seen = Read();
                // Every static object, far beyond any level, onto the test colour.
                Look(eye, d, 1, 20000);
                glClearColor(1, 0, 1, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glPushAttrib(GL_ENABLE_BIT);
                glDisable(GL_FOG);
                level->statics.ForEach([](CGmObjShape* s) { s->Draw(); });
                glPopAttrib();
                const std::vector<unsigned char> there = Read();
                const std::vector<float> depth = ReadDepth();
                GLdouble model[16], projection[16];
                GLint viewport[4];
                glGetDoublev(GL_MODELVIEW_MATRIX, model);
                glGetDoublev(GL_PROJECTION_MATRIX, projection);
                glGetIntegerv(GL_VIEWPORT, viewport);
                int lost = 0;
                for (size_t p = 0; p < depth.size(); ++p) {
                    if (!IsTestColour(&seen[4 * p]) || IsTestColour(&there[4 * p])) continue;
                    ++lost;
                    GLdouble x, y, z;
                    gluUnProject(p % kWidth + 0.5, p / kWidth + 0.5, depth[p], model, projection, viewport,
                                 &x, &y, &z);
                    const CVector4 point(x, y, z);
                    const float distance = (point - eye).Length();
                    if (distance > farthestDistance) farthestDistance = distance, farthest = point;
                }
                ++views;
                eyeViews += lost > 0;
            }
        }
        if (eyeViews > 0)
            spoilt << "\n  from (" << eye.x << ", " << eye.y << ", " << eye.z << "): " << eyeViews
                   << " views, a wall lost at (" << farthest.x << ", " << farthest.y << ", " << farthest.z
                   << ")";
        spoiltViews += eyeViews;
    }
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(spoiltViews, 0) << GetParam() << ": the sky covers walls in " << spoiltViews << " of " << views
                              << " views" << spoilt.str();
}

INSTANTIATE_TEST_SUITE_P(Shipped, SkyViewTest,
                         ::testing::Values("hangar_00a", "canyon_00a", "station_00a", "mine_00a",
                                           "arena_00a"));

} // namespace
