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
#include <cstdlib>
#include <functional>
#include <string>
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
    bool inMiddle = false;           // a drawn pixel in the middle third of the view above the hood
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
    // projection, onto black, and returns the frame buffer (RGBA, bottom row first).
    std::vector<unsigned char> Grab(float speed, CVector4 forward = CVector4(0, 0, -1)) {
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
        std::vector<unsigned char> pixels(kWidth * kHeight * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Where the drawing went.
    Coverage Draw(float speed, CVector4 forward = CVector4(0, 0, -1)) {
        const std::vector<unsigned char> pixels = Grab(speed, forward);
        Coverage c;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* p = &pixels[(y * kWidth + x) * 4];
                if (p[0] + p[1] + p[2] < 12) continue;
                ++c.pixels;
                c.onBorder |= x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
                const bool midColumns = x > kWidth / 3 && x < kWidth * 2 / 3, midRows = y > kHeight / 3 && y < kHeight * 2 / 3;
                // The display hood stands in the lowest part of the middle, from a fifth of the
                // height below the centre.
                c.inMiddle |= midColumns && y > kHeight * 2 / 5 && y < kHeight * 2 / 3;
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
        EXPECT_LT(c.pixels, kWidth * kHeight * 11 / 20) << "the hull leaves most of the view free";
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

namespace {

// Pixel i differs between two frames by at least `threshold` (the three channels' differences summed).
bool Differs(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, size_t i, int threshold) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(a[i * 4 + k] - b[i * 4 + k]);
    return d >= threshold;
}

// The number of 4-connected groups of set cells in a kWidth x kHeight mask.
int Groups(std::vector<bool> mask, int width, int height) {
    int groups = 0;
    for (int start = 0; start < width * height; ++start) {
        if (!mask[start]) continue;
        ++groups;
        std::vector<int> open{start};
        mask[start] = false;
        while (!open.empty()) {
            const int i = open.back();
            open.pop_back();
            const int x = i % width, y = i / width;
            for (const int n : {x > 0 ? i - 1 : -1, x + 1 < width ? i + 1 : -1, y > 0 ? i - width : -1,
                                y + 1 < height ? i + width : -1})
                if (n >= 0 && mask[n]) {
                    mask[n] = false;
                    open.push_back(n);
                }
        }
    }
    return groups;
}

} // namespace

// The whole cockpit as the player sees it, at rest and at top speed: every display shows all of itself
// over the hull and the other displays, and stands out from what lies behind it. A display's
// footprint is what it draws alone on black; over the full cockpit, at least 90% of that footprint
// must change clearly when the display is shown. The lamps of the lives and of the hit counter stand
// apart, one group of pixels each, so that they can be counted.
TEST_F(CockpitDrawTest, EveryDisplayIsWholeAndClearOverTheCockpit) {
    const auto keyMeshes = resources.LoadModel("item_key_0_00a", "item_key_0_00a.obj", false, false);
    ASSERT_FALSE(keyMeshes.empty());
    const CVector4 level(0, 0, -1), raised = Normalized(CVector4(0, 0.5f, -1));
    cockpit.Load();
    const std::vector<CGMesh*> hitLamps = cockpit.hitLamps; // the resource set keeps them
    const CVector4 pitchAxis = cockpit.frames[CGmObjCockpit::kTiltVert].axis;
    // Each display's switch; shown, every display is as in play with a weapon, two keys and ammunition.
    const struct {
        const char* name;
        std::function<void(bool)> show;
        CVector4 forward;
        int lamps; // expected groups of pixels drawn alone at rest (0: not counted)
    } displays[] = {
        {"lives", [](bool on) { gLives = on ? 3 : 0; }, level, 3},
        {"weapon", [this](bool on) { weapon.owned = on, weapon.index = on ? 0 : 99; }, level, 0},
        {"hit counter", [&](bool on) {
             player.enemyHits = on ? 0x55 : 0;
             cockpit.hitLamps = on ? hitLamps : std::vector<CGMesh*>{};
         }, level, 8},
        {"keys", [&](bool on) {
             cockpit.keyCount = 0;
             if (on) cockpit.AddKey(keyMeshes.front()), cockpit.AddKey(keyMeshes.front());
         }, level, 2},
        {"energy", [this](bool on) { player.energy = on ? 1.0f : 0.0f; }, level, 0},
        {"ammunition", [this](bool on) { weapon.ammo = on ? 120 : -1; }, level, 0},
        {"pitch", [&](bool on) {
             cockpit.frames[CGmObjCockpit::kTiltVert].axis = on ? pitchAxis : CVector4(0, 0, 0);
         }, raised, 0},
    };
    const auto showAll = [&](bool on) {
        for (const auto& d : displays) d.show(on);
    };
    for (const auto& d : displays) {
        for (const float speed : {0.0f, kTopSpeed}) {
            SCOPED_TRACE(std::string(d.name) + (speed == 0 ? " at rest" : " at top speed"));
            // Alone on black.
            cockpit.Load();
            showAll(false);
            cockpit.mesh = nullptr;
            d.show(true);
            const auto alone = Grab(speed, d.forward);
            cockpit.Load();
            showAll(false);
            cockpit.mesh = nullptr;
            const auto none = Grab(speed, d.forward);
            // Over everything else.
            cockpit.Load();
            showAll(true);
            const auto with = Grab(speed, d.forward);
            d.show(false);
            const auto without = Grab(speed, d.forward);

            int footprint = 0, clear = 0;
            std::vector<bool> mask(kWidth * kHeight);
            for (size_t i = 0; i < mask.size(); ++i) {
                if (!Differs(alone, none, i, 12)) continue;
                mask[i] = true;
                ++footprint;
                clear += Differs(with, without, i, 90);
            }
            ASSERT_GT(footprint, 0);
            EXPECT_GE(clear, footprint * 9 / 10) << clear << " of " << footprint << " pixels show clearly";
            if (d.lamps && speed == 0) {
                EXPECT_EQ(Groups(mask, kWidth, kHeight), d.lamps) << "lamps apart";
            }
        }
    }
}
