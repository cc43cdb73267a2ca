// The shipped cockpit drawn for real, at rest and at the ship's top speed, where the game draws it
// about a unit behind the eye: every part that shows at rest (the hull, the lamps, a key, the energy
// and pitch bars, the ammunition digits) still shows at top speed, whole, and the hull still frames
// the view without covering its middle. Each part is drawn alone into the 256 x 128 scene with the
// game's projection, and the frame buffer tells what was drawn.
#include "../support/GlContext.h"
#include "GameTestUtil.h"

#include "game/Cockpit.h"
#include "game/Player.h"
#include "game/Weapon.h"
#include "res/ResourceSet.h"

#include <GL/glu.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// The real data directory, read only.
const bool kInSource = (std::filesystem::current_path(QV_SOURCE_DIR), true);
const bool kStage = (gametest::RegisterStage(), true);

// The ship's top speed: the player's thrust 320 on mass 1, with linear damping 0.8 applied over each
// 1/60 s step, settles where the damping takes back what a step adds.
const float kStepDamping = std::pow(0.2f, 1.0f / 60.0f);
const float kTopSpeed = 320.0f / 60.0f * kStepDamping / (1.0f - kStepDamping);

struct Coverage {
    int pixels = 0;
    bool onBorder = false;           // a drawn pixel in the outermost rows or columns
    bool inMiddle = false;           // a drawn pixel in the middle third of the view, both ways
    bool top = false, bottom = false; // drawn pixels in the top or bottom fifth, middle third of columns
    bool left = false, right = false; // in the left or right quarter, middle third of rows
};

class CockpitDrawTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        gCurrentLevelResources = &resources;
        gLives = 3;
        cockpit.Load();
        ASSERT_NE(cockpit.mesh, nullptr);
        ASSERT_FALSE(cockpit.livesLamps.empty());
        player.energy = 1;
        player.weapons.push_back(&weapon);
        player.currentWeapon = &weapon;
        weapon.owned = true;
        weapon.index = 0;
        weapon.ammo = 120;
    }
    void TearDown() override {
        player.weapons.clear();
        player.currentWeapon = nullptr;
        cockpit.Reset();
        gCurrentLevelResources = nullptr;
        GlTest::TearDown();
    }

    // Draws the cockpit alone at `speed`, looking along `forward` from the origin with the game's
    // projection, onto black, and reports where it drew.
    Coverage Draw(float speed, CVector4 forward = CVector4(0, 0, -1)) {
        player.speedHistory.Fill(speed);
        player.forwardHistory.Fill(forward);
        player.eye = CVector4(0, 0, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(95.0, 2.0, 0.1, 800.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 0, forward.x, forward.y, forward.z, 0, 1, 0);
        cockpit.Draw(player);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        static unsigned char pixels[kWidth * kHeight * 4];
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        Coverage c;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* p = pixels + (y * kWidth + x) * 4;
                if (p[0] + p[1] + p[2] < 12) continue;
                ++c.pixels;
                c.onBorder |= x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
                const bool midColumns = x > kWidth / 3 && x < kWidth * 2 / 3, midRows = y > kHeight / 3 && y < kHeight * 2 / 3;
                c.inMiddle |= midColumns && midRows;
                c.top |= midColumns && y >= kHeight * 4 / 5;
                c.bottom |= midColumns && y < kHeight / 5;
                c.left |= midRows && x < kWidth / 4;
                c.right |= midRows && x >= kWidth * 3 / 4;
            }
        return c;
    }

    ResourceSet resources;
    CGmObjCockpit cockpit;
    CGmObjShapePlayer player;
    CGmObjWeapon weapon;
};

TEST_F(CockpitDrawTest, TheSpeedsOfTheTestAreTheShipsOwn) {
    EXPECT_NEAR(kTopSpeed, 196.0f, 1.0f);
    EXPECT_GT(0.005f * kTopSpeed, 0.95f) << "the cockpit is drawn nearly a unit behind the eye";
}

TEST_F(CockpitDrawTest, TheHullFramesTheViewAtEverySpeed) {
    cockpit.livesLamps.clear();
    cockpit.weaponLamps.clear();
    cockpit.hitLamps.clear();
    player.energy = 0; // no energy bar
    weapon.ammo = -1;  // endless: no digits
    for (float speed : {0.0f, kTopSpeed * 0.5f, kTopSpeed}) {
        SCOPED_TRACE(speed);
        const Coverage c = Draw(speed);
        EXPECT_TRUE(c.top) << "the arch across the top";
        EXPECT_TRUE(c.bottom) << "the console";
        EXPECT_TRUE(c.left && c.right) << "the struts";
        EXPECT_FALSE(c.inMiddle) << "the middle of the view stays free";
        EXPECT_LT(c.pixels, kWidth * kHeight / 2);
    }
}

// Each display alone: at top speed it has come nearer, so it covers at least what it covered at rest,
// and it touches no edge of the view, so none of it was cut off.
TEST_F(CockpitDrawTest, EveryDisplayStaysWholeAtTopSpeed) {
    const auto noHull = [](CGmObjCockpit& c) { c.mesh = nullptr; };
    const auto noLamps = [](CGmObjCockpit& c) {
        c.mesh = nullptr;
        c.livesLamps.clear(), c.weaponLamps.clear(), c.hitLamps.clear();
    };
    const struct {
        const char* name;
        std::function<void(CGmObjCockpit&)> keepOnly;
        bool key;         // a key in the first slot, and no bars or digits
        CVector4 forward; // looking up shows the pitch bar
    } displays[] = {
        {"the lamps", noHull, false, CVector4(0, 0, -1)},
        {"a key", noLamps, true, CVector4(0, 0, -1)},
        {"the bars and digits", noLamps, false, Normalized(CVector4(0, 0.5f, -1))},
    };
    for (const auto& d : displays) {
        SCOPED_TRACE(d.name);
        cockpit.Load();
        d.keepOnly(cockpit);
        player.energy = d.key ? 0 : 1;
        weapon.ammo = d.key ? -1 : 120;
        if (d.key) { // the shipped key's model, through the cockpit's own slot
            const auto keyMeshes = resources.LoadModel("item_key_0_00a", "item_key_0_00a.obj", false, false);
            ASSERT_FALSE(keyMeshes.empty());
            ASSERT_TRUE(cockpit.AddKey(keyMeshes.front()));
        }
        const Coverage rest = Draw(0, d.forward), top = Draw(kTopSpeed, d.forward);
        EXPECT_GT(rest.pixels, 0);
        EXPECT_FALSE(rest.onBorder);
        EXPECT_GE(top.pixels, rest.pixels);
        EXPECT_FALSE(top.onBorder) << "cut by the edge of the view at top speed";
    }
}

} // namespace
