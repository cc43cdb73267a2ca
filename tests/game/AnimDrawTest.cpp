// The animated model object in a hidden GL window: one display list per frame model compiled by the
// owner only, Draw calling the current frame's list, copies drawing the owner's lists, GlRelease and the
// last holder deleting them, and DebugDraw.
#include "../support/GlContext.h"
#include "AnimTestData.h"

#include <algorithm>

namespace {

const bool kStage = (gametest::RegisterStage(), true);

class AnimDrawTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_FALSE(dir.path.empty());
        animtest::WriteFixtures();
        gCurrentLevelResources = &set;
        // World x and y from −1 to 5 across the window.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 5, -1, 5, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        set.Clear();
        gCurrentLevelResources = nullptr;
        GlTest::TearDown();
    }
    // The red channel at a world point (x, y) in [−1, 5]².
    static int RedAt(float x, float y) { return Red(int((x + 1) / 6 * kWidth), int((y + 1) / 6 * kHeight)); }
    // The brightest of each channel within a pixel of the window point (px, py).
    static void Around(int px, int py, int out[3]) {
        out[0] = out[1] = out[2] = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                unsigned char p[4];
                Read(px + dx, py + dy, p);
                for (int c = 0; c < 3; ++c) out[c] = std::max(out[c], int(p[c]));
            }
    }
    static void Clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

    gametest::DataDir dir;
    ResourceSet set;
};

TEST_F(AnimDrawTest, TheOwnerCompilesOneListPerFrameAndDrawCallsTheCurrentOne) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    object.Draw(); // no lists yet: nothing
    EXPECT_LT(RedAt(0.5f, 0.5f), 10);

    object.GlCreate();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (const auto& m : object.shared->frameModels) {
        EXPECT_NE(m->displayList, 0u);
        EXPECT_TRUE(glIsList(m->displayList));
    }
    // Frame 0 of animation 0: the triangle (0, 0)-(2, 0)-(0, 3).
    object.Draw();
    EXPECT_GT(RedAt(0.5f, 0.5f), 200);
    EXPECT_LT(RedAt(2.5f, 0.5f), 10);
    // Frame 1 after three updates at 24 per second: moved by 1 along x.
    for (int u = 0; u < 3; ++u) object.Advance();
    ASSERT_EQ(object.sequences[0]->current, 1u);
    Clear();
    object.Draw();
    EXPECT_LT(RedAt(0.5f, 0.5f), 10);
    EXPECT_GT(RedAt(1.5f, 0.5f), 200);
    EXPECT_GT(RedAt(2.5f, 0.5f), 200);

    // A second GlCreate keeps the valid lists.
    std::vector<unsigned> before;
    for (const auto& m : object.shared->frameModels) before.push_back(m->displayList);
    object.GlCreate();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(object.shared->frameModels[i]->displayList, before[i]);

    object.GlRelease();
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(object.shared->frameModels[i]->displayList, 0u);
        EXPECT_FALSE(glIsList(before[i]));
    }
    Clear();
    object.Draw();
    EXPECT_LT(RedAt(1.5f, 0.5f), 10) << "no list after GlRelease";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AnimDrawTest, AListNameThatIsNoLongerAListIsCompiledAgain) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    object.GlCreate();
    const unsigned name = object.shared->frameModels[0]->displayList;
    glDeleteLists(name, 1); // as a lost context would
    ASSERT_FALSE(glIsList(name));
    object.GlCreate();
    EXPECT_EQ(object.shared->frameModels[0]->displayList, name);
    EXPECT_TRUE(glIsList(name));
    object.Draw();
    EXPECT_GT(RedAt(0.5f, 0.5f), 200);
    object.GlRelease();
}

TEST_F(AnimDrawTest, CopiesDrawTheOwnersListsAndTheLastHolderDeletesThem) {
    auto prototype = std::make_unique<CGmObjAnim3>();
    ASSERT_TRUE(prototype->Load(animtest::kXmlName));
    CGmObjAnim3 copy(*prototype);
    copy.GlCreate(); // a copy compiles nothing
    for (const auto& m : copy.shared->frameModels) EXPECT_EQ(m->displayList, 0u);
    prototype->GlCreate();
    std::vector<unsigned> lists;
    for (const auto& m : prototype->shared->frameModels) lists.push_back(m->displayList);

    copy.Draw();
    EXPECT_GT(RedAt(0.5f, 0.5f), 200) << "the owner's list of the copy's frame";
    copy.GlRelease(); // a copy deletes nothing
    for (unsigned name : lists) EXPECT_TRUE(glIsList(name));

    prototype.reset(); // the owner goes first: the lists stay for the copy
    for (unsigned name : lists) EXPECT_TRUE(glIsList(name));
    Clear();
    copy.Draw();
    EXPECT_GT(RedAt(0.5f, 0.5f), 200);

    copy.Release(); // the last holder: every frame model deletes its list
    for (unsigned name : lists) EXPECT_FALSE(glIsList(name));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AnimDrawTest, WithoutACurrentActionNothingIsDrawn) {
    gametest::DataDir::Write("anim/early.xml", R"(<anim><action name="idle" anim="0"/>)" +
                                                   animtest::AnimationElement() + "</anim>");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/early.xml"));
    object.GlCreate();
    object.Draw();
    object.DebugDraw(); // the zero box only
    EXPECT_LT(RedAt(0.5f, 0.5f), 10);
    EXPECT_LT(RedAt(1.5f, 1.5f), 10);
    object.GlRelease();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AnimDrawTest, DebugDrawShowsTheTrackersAndTheBoundsAndRestoresTheState) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    // x from −2 to 4, y from −1 to 5, z from −5 to 5: every tracker of frame 0 is in view.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 4, -1, 5, -5, 5);
    glMatrixMode(GL_MODELVIEW);
    auto pixel = [](float x, float y, int out[3]) {
        Around(int((x + 2) / 6 * kWidth), int((y + 1) / 6 * kHeight), out);
    };
    glEnable(GL_DEPTH_TEST);
    object.DebugDraw();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "restored";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int c[3];
    // The bounds (0, 0, 0)-(2, 3, 0) in white: its top edge.
    pixel(1.0f, 3.0f, c);
    EXPECT_GT(c[0] + c[1] + c[2], 600) << "the bounds' wire box";
    // shoot_b: from (−1, 0) along (0, 1), red at its start and cyan at its tip.
    pixel(-1.0f, 0.1f, c);
    EXPECT_GT(c[0], 150);
    EXPECT_LT(c[1], 100);
    pixel(-1.0f, 0.9f, c);
    EXPECT_LT(c[0], 100);
    EXPECT_GT(c[1], 150);
    EXPECT_GT(c[2], 150);
    // shoot_a: from (1, 2, 3) along (1, 0, 0).
    pixel(1.1f, 2.0f, c);
    EXPECT_GT(c[0], 150);
    pixel(1.9f, 2.0f, c);
    EXPECT_GT(c[2], 150);
    // Nothing far from any line.
    pixel(-1.5f, 4.5f, c);
    EXPECT_EQ(c[0] + c[1] + c[2], 0);
}

} // namespace
