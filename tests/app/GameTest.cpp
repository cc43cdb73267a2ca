// The game from start to end, as a player goes through it: the first start-up from a copy of data/,
// the intro, "play", the instructions, a crash into a damaging object, every level flown to its end
// along the route stored beside it (keys taken, doors opened, enemies and the boss shot down), the
// splashes, deaths on a damaging object until the game is over, pause and the way back to the menu,
// and quitting. Input is scripted through the stage's own handlers; each frame is one tick.
//
// CTest runs each test of this file as a test of its own, and the campaign once per level (the level
// named by QV_LEVEL; without it, the whole campaign in one run), so that they run side by side. The
// first start's renderings are kept in QV_RENDERED_DATA for the others, which then start without
// rendering; without them (a test run alone) a test renders its own.
#include "GameDriver.h"

#include "app/Menu.h"
#include "app/World.h"
#include "game/Level.h"
#include "game/PhysBody.h"
#include "game/Player.h"
#include "game/Shape.h"
#include "game/ShapeDynamicEnemy.h"
#include "game/EffectKinds.h"
#include "game/ShapeKinematicItem.h"
#include "game/Weapon.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Renderings the start-up makes: WAVs beside patches, and beside Ogg samples.
std::vector<fs::path> Renderings(const fs::path& data) {
    std::vector<fs::path> out;
    for (const char* dir : {"audio/es_mono", "audio/es_stereo", "audio/sample"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data / dir, ec)) {
            const fs::path p = e.path();
            if (p.extension() != ".txt" && p.extension() != ".ogg") continue;
            out.push_back(fs::path(p).replace_extension(".wav"));
        }
    }
    return out;
}

std::vector<CVector4> ReadRoute(const std::string& path) {
    std::vector<CVector4> route;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        float x = 0, y = 0, z = 0;
        if (fields >> x >> y >> z) route.emplace_back(x, y, z);
    }
    return route;
}

// The centre of a shape in world space.
CVector4 CentreOf(const CGmObjShape& shape) {
    Box box;
    if (!shape.GetBounds(box)) return shape.Position();
    const CVector4 c = (box.min + box.max) * 0.5f;
    // Static boxes are in world space; the moving kinds give theirs around their own origin.
    return dynamic_cast<const CGmObjShapeStatic*>(&shape) ? c : c + shape.Position();
}

// The first start's data with its renderings, for the tests after it; complete once the marker is there.
const fs::path kRendered = QV_RENDERED_DATA;
const fs::path kRenderedMarker = kRendered / "complete";

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("qv-game-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        old = fs::current_path();
        fs::current_path(root);
        fs::create_directories(QV_SCREENSHOTS);
    }
    // The data the game starts on: the repository's data without any rendering (the start-up then
    // makes them), with the first start's renderings laid over it when they are there and wanted. The
    // rest always comes from the repository, so an edited level is flown as it is now.
    void CopyData(bool rendered) {
        fs::copy(fs::path(QV_SOURCE_DIR) / "data", root / "data", fs::copy_options::recursive);
        for (const fs::path& wav : Renderings(root / "data")) fs::remove(wav);
        if (!rendered || !fs::exists(kRenderedMarker)) return;
        for (const fs::path& wav : Renderings(kRendered / "data"))
            if (fs::exists(wav))
                fs::copy_file(wav, root / "data" / fs::relative(wav, kRendered / "data"),
                              fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        game.reset();
        fs::current_path(old);
        fs::remove_all(root);
    }

    struct Game {
        explicit Game(int width = 512, int height = 256) : driver(width, height), stage(&driver, Parts()) {
            driver.handler = &stage;
            driver.pointerX = width / 2; // the pointer rests in the middle of the window
            driver.pointerY = height / 2;
            driver.cursorX = 1000;
            driver.cursorY = 1000;
        }
        ~Game() { driver.handler = nullptr; }
        static CGmStage::CParts Parts() {
            CGmStage::CParts parts;
            parts.makeMenu = [] { return std::make_unique<CGmObjMenu>(); };
            parts.makeWorld = [] { return std::make_unique<CGmObjWorld>(); };
            return parts;
        }
        CGmObjMenu& Menu() { return *static_cast<CGmObjMenu*>(stage.menu.get()); }
        CGmObjWorld& World() { return *static_cast<CGmObjWorld*>(stage.world.get()); }

        GameDriver driver;
        CGmStage stage;
    };

    void Start(int width = 512, int height = 256, bool rendered = true) {
        if (!fs::exists(root / "data")) CopyData(rendered);
        game = std::make_unique<Game>(width, height);
        ASSERT_TRUE(game->driver.Ready()) << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(game->driver.Open());
        ASSERT_TRUE(game->driver.Frame()); // the start-up behind the loading screen, then a frame
        ASSERT_NE(game->stage.menu, nullptr);
        ASSERT_NE(game->stage.world, nullptr);
    }
    bool Until(const std::function<bool()>& done, int frames) { return game->driver.RunUntil(done, frames); }
    void Shot(const std::string& name) {
        EXPECT_TRUE(game->driver.Screenshot(std::string(QV_SCREENSHOTS) + "/" + name + ".png")) << name;
    }
    // Waits for the splash's visible blink phase, then saves the picture.
    void SplashShot(const std::string& name) {
        CGmObjWorld& w = game->World();
        EXPECT_TRUE(Until([&] { return w.ShowsSplash() && w.splashes[w.splashIndex]->visible; }, 30));
        Shot(name);
    }
    // The share of the last screenshot's pixels that differ from its most common colour.
    double ShownFraction() const {
        const std::vector<uint8_t>& rgb = game->driver.shotPixels;
        std::map<uint32_t, size_t> colours;
        for (size_t at = 0; at + 2 < rgb.size(); at += 3) ++colours[rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]];
        size_t background = 0;
        for (const auto& [colour, count] : colours) background = std::max(background, count);
        const size_t pixels = rgb.size() / 3;
        return pixels ? static_cast<double>(pixels - background) / static_cast<double>(pixels) : 0.0;
    }
    bool InPlay() {
        CGmObjWorld& w = game->World();
        return game->stage.mode == CGmStage::MODE_PLAY && w.ShowsPlay() && w.level && w.player &&
               w.fade.state == 1;
    }

    // A turn of the route sharper than this (radians) is a place the ship slows down for.
    static constexpr float kSharpTurn = 0.4f;
    // A sharp turn into anything but a climb (a jump pad takes the ship up from there) is a place the
    // ship goes to before going on: a pickup, a door to wait at.
    static bool StopAfter(const std::vector<CVector4>& route, size_t segment) {
        return TurnAfter(route, segment) > kSharpTurn &&
               std::fabs(Normalized(route[segment + 2] - route[segment + 1]).y) < 0.9f;
    }

    // The point `ahead` units further along the route than the point of segment `segment` nearest
    // to p; the distance from p's projection to the segment's end, and from p to its projection.
    static CVector4 Carrot(const std::vector<CVector4>& route, size_t segment, const CVector4& p, float ahead,
                           float& toEnd, float& off) {
        const CVector4 a = route[segment], b = route[segment + 1];
        const float len = Length(b - a);
        const float t = len > 0 ? std::clamp(Dot(p - a, b - a) / (len * len), 0.0f, 1.0f) : 1.0f;
        toEnd = (1 - t) * len;
        float left = ahead;
        CVector4 from = AddScaled(a, b - a, t);
        off = Length(p - from);
        // Not beyond a stop: a point past it would turn the ship away before it gets there.
        const size_t last = StopAfter(route, segment) ? segment + 1 : route.size() - 1;
        for (size_t i = segment + 1; i <= last; ++i) {
            const float piece = Length(route[i] - from);
            if (piece >= left) return AddScaled(from, Normalized(route[i] - from), left);
            left -= piece;
            from = route[i];
        }
        return route[last];
    }
    // The turn the route makes at the end of the segment, in radians.
    static float TurnAfter(const std::vector<CVector4>& route, size_t segment) {
        if (segment + 2 >= route.size()) return 0;
        const CVector4 in = Normalized(route[segment + 1] - route[segment]);
        const CVector4 out = Normalized(route[segment + 2] - route[segment + 1]);
        return std::acos(std::clamp(Dot(in, out), -1.0f, 1.0f));
    }

    // A living enemy within reach that the player can see, or null.
    CGmObjShapeDynamicEnemy* VisibleEnemy(const CVector4& from, float reach) {
        CGmObjShapeDynamicEnemy* found = nullptr;
        game->World().level->dynamics.ForEach([&](CGmObjShape* s) {
            auto* e = dynamic_cast<CGmObjShapeDynamicEnemy*>(s);
            if (found || !e || !e->Alive() || !e->body || Length(e->Position() - from) > reach) return;
            CGmObjPhysBody* seen = nullptr;
            if (gPhysMan->RayTest(from, e->Position(), &seen, nullptr, nullptr) && seen && seen->owner == e) found = e;
        });
        return found;
    }

    // An active key item in sight within `reach` of the player whose key the player does not hold, or
    // null.
    const CGmObjShapeKinematicItem* KeyNearby(const CGmObjShapePlayer& player, float reach) {
        const CGmObjShapeKinematicItem* found = nullptr;
        game->World().level->kinematics.ForEach([&](CGmObjShape* s) {
            const auto* item = dynamic_cast<const CGmObjShapeKinematicItem*>(s);
            if (!item || !item->active || item->type != CGmObjShapeKinematicItem::kKey || item->key < 0 ||
                item->key >= 32 || (player.keys & (1u << item->key)) ||
                Length(item->Position() - player.Position()) >= reach)
                return;
            CGmObjPhysBody* seen = nullptr;
            if (!gPhysMan->RayTest(player.Position(), item->Position(), &seen, nullptr, nullptr) || !seen ||
                seen->owner == item)
                found = item;
        });
        return found;
    }

    struct Flight {
        const CGmObjShape* hazard = nullptr; // steer into it once it is in view
        bool hunt = false;                   // with a loaded weapon, stop and shoot the enemies in view
        std::function<void()> observe;       // after every frame
    };

    // Steers the player with the mouse and the forward and back keys along the route (a point a
    // little ahead on it, slowing down before sharp turns), toward the damaging object instead once
    // it comes into view when a hazard is given, and at the enemies in view while hunting, until
    // `done` holds.
    bool Fly(const std::vector<CVector4>& route, const CGmObjShape* hazard, const std::function<bool()>& done,
             int frames) {
        Flight flight;
        flight.hazard = hazard;
        return Fly(route, flight, done, frames);
    }
    bool Fly(const std::vector<CVector4>& route, const Flight& flight, const std::function<bool()>& done,
             int frames) {
        const CGmObjShape* hazard = flight.hazard;
        GameDriver& d = game->driver;
        size_t segment = 0;
        int key = -1, stuck = 0, backing = 0;
        bool firing = false;
        std::map<const CGmObjShape*, int> huntFrames;
        auto hold = [&](int wanted) {
            if (wanted == key) return;
            if (key >= 0) d.Release(key);
            key = wanted;
            if (key >= 0) d.Press(key);
        };
        auto fire = [&](bool on) {
            if (on == firing) return;
            firing = on;
            d.handler->OnMouseButton(0, on ? 1 : 0);
        };
        for (int i = 0; i < frames && !done(); ++i) {
            CGmObjShapePlayer* player = game->World().player;
            if (!player || !game->World().ShowsPlay() || route.size() < 2) {
                hold(-1);
                fire(false);
                segment = 0;
                d.Frame();
                if (flight.observe) flight.observe();
                continue;
            }
            const CVector4 p = player->Position();
            // A point well ahead on the route; a nearer one when the ship has strayed from it (after a
            // fight), so that it comes back to the route before going on.
            // A stop is passed only close to it, where elsewhere the ship cuts the corner.
            float toEnd = 0, off = 0;
            const auto reached = [&] { return toEnd < (StopAfter(route, segment) ? 10 : 40); };
            CVector4 target = Carrot(route, segment, p, 120, toEnd, off);
            while (segment + 2 < route.size() && reached()) target = Carrot(route, ++segment, p, 120, toEnd, off);
            flownSegment = segment;
            if (off > 50) target = Carrot(route, segment, p, 20, toEnd, off);
            float wanted = 200;
            if (TurnAfter(route, segment) > kSharpTurn) wanted = std::clamp(40 + toEnd, 40.0f, 200.0f);
            if (hazard) {
                CGmObjPhysBody* seen = nullptr;
                const CVector4 centre = CentreOf(*hazard);
                if (gPhysMan->RayTest(p, centre, &seen, nullptr, nullptr) && seen && seen->owner == hazard) {
                    target = centre;
                    wanted = 200;
                }
            }
            const CGmObjWeapon* weapon = player->currentWeapon;
            CGmObjShapeDynamicEnemy* prey =
                flight.hunt && weapon && weapon->ammo != 0 ? VisibleEnemy(p, 450) : nullptr;
            // An enemy that cannot be hit within ten seconds is left alone; the boss is fought to the end.
            if (prey && ++huntFrames[prey] > 600 && !prey->boss) prey = nullptr;
            // Shots leave from below the eye (the muzzle): the sight is held that much above the enemy.
            const CVector4 muzzleDrop = player->up * (player->radius * 0.5f);
            if (prey) {
                target = prey->Position() + muzzleDrop;
                wanted = 0;
            } else if (const CGmObjShapeKinematicItem* key = flight.hunt ? KeyNearby(*player, 600) : nullptr) {
                target = key->Position(); // a key the ship lacks, such as a boss's loot, is fetched first
                wanted = 80;
            }
            const CVector4 to = Normalized(target - p);
            const CVector4 f = player->forward;
            const CVector4 fh = Normalized(CVector4(f.x, 0, f.z)), th = Normalized(CVector4(to.x, 0, to.z));
            const bool level = Length(CVector4(to.x, 0, to.z)) > 0.2f;
            const float yawError = level ? std::atan2(Cross(fh, th).y, Dot(fh, th)) : 0.0f;
            const float pitchError =
                std::asin(std::clamp(to.y, -1.0f, 1.0f)) - std::asin(std::clamp(f.y, -1.0f, 1.0f));
            // Turning left (a positive angle about +y) needs the mouse to the left, and pitching up
            // needs it up; both are limited like a hand on a mouse.
            // A hunter aims to the nearest step of the mouse (0.02 radians), the route needs less.
            const auto step = [&](float error) {
                const float move = std::clamp(-error * 20.0f, -50.0f, 50.0f);
                return static_cast<int>(prey ? std::lround(move) : move);
            };
            d.cursorX += step(yawError);
            d.cursorY += step(pitchError);
            // Thrust toward the wanted speed; back off for a moment when pressed against a wall.
            stuck = player->speed < 5 && key == KeyLetter('W') ? stuck + 1 : 0;
            if (stuck > 45) backing = 30;
            if (backing > 0) {
                --backing;
                hold(KeyLetter('S'));
            } else if (std::fabs(yawError) > 0.6f || player->speed > wanted + 15) {
                hold(player->speed > wanted + 15 ? KeyLetter('S') : -1);
            } else {
                hold(player->speed < wanted ? KeyLetter('W') : -1);
            }
            // Fire while the shots' line, from the muzzle on, meets the enemy's body first.
            bool onTarget = false;
            if (prey) {
                CGmObjPhysBody* sighted = nullptr;
                const CVector4 muzzle = AddScaled(p - muzzleDrop, f, player->radius);
                onTarget = gPhysMan->RayTest(muzzle, AddScaled(muzzle, f, 600), &sighted, nullptr, nullptr) &&
                           sighted && sighted->owner == prey;
            }
            fire(onTarget);
            d.Frame();
            if (flight.observe) flight.observe();
        }
        hold(-1);
        fire(false);
        return done();
    }

    std::vector<CVector4> RouteOf(int levelIndex) {
        return ReadRoute("data/model/" + game->World().levelNames[levelIndex] + "/route.txt");
    }
    const CGmObjShape* Hazard() {
        const CGmObjShape* found = nullptr;
        auto look = [&](CGmObjShape* s) {
            const CGmShapeParam* p = s->FindParam("collision_damage");
            if (!found && p && p->value > 0 && s->body) found = s;
        };
        CGmObjLevel* level = game->World().level;
        level->statics.ForEach(look);
        level->dynamics.ForEach(look);
        level->kinematics.ForEach(look);
        return found;
    }
    // From the active menu: "play", the instructions released by a key, and the fade into level 0.
    void PlayFromMenu(bool shots) {
        Game& g = *game;
        ASSERT_TRUE(Until([&] { return g.Menu().State() == 1; }, 600));
        ASSERT_TRUE(Until([&] { return g.Menu().SelectedAction() == 1; }, 30)) << "the centred pointer selects play";
        g.driver.Click();
        ASSERT_EQ(g.stage.mode, CGmStage::MODE_PLAY);
        ASSERT_TRUE(g.World().ShowsSplash());
        EXPECT_EQ(g.World().splashIndex, CGmObjWorld::kSplashInstructions);
        g.driver.RunUntil([] { return false; }, 30);
        if (shots) Shot("03-instructions");
        EXPECT_TRUE(g.World().ShowsSplash()) << "the instructions wait for a key";
        g.driver.Tap(KEY_SPACE);
        ASSERT_TRUE(Until([&] { return InPlay(); }, 300));
        EXPECT_EQ(g.World().levelIndex, 0);
        EXPECT_EQ(g.World().level->name, g.World().levelNames[0]);
    }

    // What a flight met: pickups, kills, the cockpit's hit count, the level's keys and doors, and the
    // pictures taken on the way.
    struct Play {
        bool weaponTaken = false, keyTaken = false;
        int kills = 0, hits = 0;
        int enemies = 0, bosses = 0, bossesKilled = 0;
        uint32_t levelKeys = 0, keysHeld = 0; // bits of the level's key items; of the keys the player holds
        std::map<const CGmObjShape*, CVector4> doors; // each door's position when first seen
        std::set<const CGmObjShape*> opened;          // doors seen away from that position
        std::set<std::string> shots;
    };
    // A flight that hunts the enemies in view and saves a picture of each new sight: an enemy close
    // by with its health bar, one exploding, a spinning item ahead, the cockpit with a key held.
    // The pictures' names start with `prefix`; "gate" is taken when the end of `route` is near.
    Flight Hunting(Play& seen, const std::string& prefix = "", const std::vector<CVector4>& route = {}) {
        Flight flight;
        flight.hunt = true;
        flight.observe = [this, &seen, prefix, route] {
            CGmObjWorld& w = game->World();
            CGmObjShapePlayer* player = w.player;
            if (!w.ShowsPlay() || !player || !w.level) return;
            const auto once = [&](const char* name, bool now) {
                if (now && seen.shots.insert(name).second) Shot(prefix + name);
            };
            int dead = 0, enemies = 0, bosses = 0, bossesDead = 0;
            const CGmObjShapeDynamicEnemy* exploding = nullptr;
            w.level->dynamics.ForEach([&](CGmObjShape* s) {
                auto* e = dynamic_cast<CGmObjShapeDynamicEnemy*>(s);
                if (!e) return;
                ++enemies;
                dead += !e->Alive();
                bosses += e->boss;
                bossesDead += e->boss && !e->Alive();
                if (e->state == CGmObjShapeDynamicEnemy::kExploding) exploding = e;
            });
            seen.kills = std::max(seen.kills, dead);
            seen.enemies = std::max(seen.enemies, enemies);
            seen.bosses = std::max(seen.bosses, bosses);
            seen.bossesKilled = std::max(seen.bossesKilled, bossesDead);
            w.level->kinematics.ForEach([&](CGmObjShape* s) {
                if (auto* item = dynamic_cast<CGmObjShapeKinematicItem*>(s); item && item->type == CGmObjShapeKinematicItem::kKey)
                    seen.levelKeys |= 1u << item->key;
                if (!dynamic_cast<CGmObjEffectDoorOpen*>(s->effect)) return;
                const auto [door, first] = seen.doors.try_emplace(s, s->Position());
                if (!first && Length(s->Position() - door->second) > 5) seen.opened.insert(s);
            });
            seen.keysHeld = player->keys;
            seen.hits = std::max(seen.hits, player->enemyHits);
            const CVector4 p = player->Position();
            const auto ahead = [&](const CGmObjShape& s, float reach, float cosine = 0.9f) {
                const CVector4 to = s.Position() - p;
                return Length(to) < reach && Dot(Normalized(to), player->forward) > cosine;
            };
            const CGmObjShapeDynamicEnemy* close = VisibleEnemy(p, 320);
            once("12-enemy", close && ahead(*close, 320));
            once("13-explosion", exploding && ahead(*exploding, 450, 0.7f) &&
                                     exploding->explosionBillboard.halfSize > 4);
            bool itemAhead = false;
            w.level->kinematics.ForEach([&](CGmObjShape* s) {
                auto* item = dynamic_cast<CGmObjShapeKinematicItem*>(s);
                itemAhead = itemAhead || (item && item->active && item->visible && ahead(*item, 100));
            });
            once("14-item", itemAhead);
            for (const CGmObjWeapon* weapon : player->weapons) seen.weaponTaken |= weapon->owned;
            seen.keyTaken |= player->keys != 0;
            // Held still (hunting), so the cockpit sits at the eye: the key, the digits and the hit lamps.
            once("15-cockpit-key", player->cockpit.keyCount > 0 && player->currentWeapon && player->speed < 5);
            once("16-boss-death", exploding && exploding->boss);
            once("17-gate", !route.empty() && Length(route.back() - p) < 250);
        };
        return flight;
    }

    fs::path root, old;
    std::unique_ptr<Game> game;
    size_t flownSegment = 0; // the route segment the last flight steered along
};

} // namespace

// The first start renders every patch and converts every sample; the second renders nothing. The
// intro and the active menu, and Escape there: the credits, then the program ends. Its renderings are
// kept for the tests after it.
TEST_F(GameTest, FirstStart) {
    Start(512, 256, false);
    std::map<fs::path, fs::file_time_type> made;
    for (const fs::path& wav : Renderings("data")) {
        ASSERT_TRUE(fs::exists(wav)) << wav;
        EXPECT_GT(fs::file_size(wav), 44u) << wav;
        made[wav] = fs::last_write_time(wav);
    }
    ASSERT_FALSE(made.empty());
    game.reset();
    Start();
    for (const auto& [wav, time] : made) EXPECT_EQ(fs::last_write_time(wav), time) << wav << " rendered again";
    if (!HasFailure()) {
        fs::remove_all(kRendered);
        fs::create_directories(kRendered);
        fs::copy("data", kRendered / "data", fs::copy_options::recursive);
        std::ofstream(kRenderedMarker) << "the first start's renderings\n";
    }

    Game& g = *game;
    EXPECT_EQ(g.stage.mode, CGmStage::MODE_MENU);
    EXPECT_EQ(g.Menu().State(), 0) << "the intro";
    g.driver.RunUntil([] { return false; }, 100);
    Shot("01-intro");
    ASSERT_TRUE(Until([&] { return g.Menu().State() == 1; }, 600));
    g.driver.RunUntil([] { return false; }, 90);
    Shot("02-menu");

    // Escape in the active menu shows the credits, and then the program ends.
    g.driver.Tap(KEY_ESCAPE);
    EXPECT_EQ(g.Menu().State(), 2);
    g.driver.RunUntil([] { return false; }, 60);
    Shot("09-credits");
    EXPECT_TRUE(Until([&] { return g.driver.quit; }, 400)) << "quit did not end the program";
}

// The campaign: with QV_LEVEL set, that level alone, reached as the player reaches it (the game begun
// from the menu, then the level after the splash of the one before); without it, every level in turn.
// The first level begins with a careless try: straight into its damaging object until the ship breaks
// up, the crash splash, one life less, and the level again from its start. Each level is flown to its
// end along its route, taking the pickups on the way and shooting the enemies in view: its keys are
// taken, its doors opened, an enemy (and any boss) shot down; then the stage-complete splash and the
// next level, or after the last the finish splash and the menu. In the first level the ship breaks up
// once just after its key is taken, and the level is flown again from its start.
TEST_F(GameTest, Campaign) {
    Start();
    Game& g = *game;
    const std::vector<std::string> names = g.World().levelNames;
    ASSERT_GE(names.size(), 2u);
    size_t first = 0, last = names.size() - 1;
    if (const char* only = std::getenv("QV_LEVEL"); only && *only) {
        const auto at = std::find(names.begin(), names.end(), only);
        ASSERT_NE(at, names.end()) << "game.xml names no level " << only;
        first = last = static_cast<size_t>(at - names.begin());
    }
    ASSERT_TRUE(Until([&] { return g.Menu().State() == 1; }, 600));
    PlayFromMenu(first == 0);
    EXPECT_EQ(gLives, 3);
    if (first == 0) {
        Shot("04-level0");
        const CGmObjShape* hazard = Hazard();
        ASSERT_NE(hazard, nullptr) << "level 0 has no damaging object";
        ASSERT_TRUE(Fly(RouteOf(0), hazard, [&] { return g.World().ShowsSplash(); }, 60 * 90)) << "no crash";
        EXPECT_EQ(g.World().splashIndex, CGmObjWorld::kSplashCrash);
        EXPECT_EQ(gLives, 2);
        ASSERT_TRUE(Until([&] { return InPlay(); }, 600));
    } else {
        // Level `first` follows the stage-complete splash of the level before it.
        g.World().levelIndex = static_cast<int>(first) - 1;
        g.World().ShowSplash(CGmObjWorld::kSplashStageComplete);
        ASSERT_TRUE(Until([&] { return InPlay(); }, 600));
    }
    const int lives = first == 0 ? 2 : 3;

    for (size_t i = first; i <= last; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(InPlay());
        EXPECT_EQ(g.World().levelIndex, static_cast<int>(i));
        EXPECT_EQ(g.World().level->name, names[i]);
        EXPECT_EQ(gLives, lives);
        const std::string prefix = i == 0 ? "" : names[i] + "-";
        if (i > 0) Shot(prefix + "06-start");
        Play seen;
        const std::vector<CVector4> route = RouteOf(static_cast<int>(i));
        // In the first level, once its key is held, the ship breaks up: the level starts again from
        // its beginning, and everything needed to finish it, the key included, is there to be taken
        // again.
        bool died = false, crashed = false;
        CVector4 lastSeen;
        int deaths = 0; // the one above, and any the level's dangers deal on the way
        Flight flight = Hunting(seen, prefix, route);
        flight.observe = [&, hunting = flight.observe] {
            hunting();
            CGmObjWorld& w = g.World();
            if (w.ShowsPlay() && w.player) lastSeen = w.player->Position();
            if (w.ShowsSplash() && w.splashIndex == CGmObjWorld::kSplashCrash && !crashed) {
                crashed = true;
                ++deaths;
                // Where the ship was lost helps whoever changes the level or the flight.
                std::fprintf(stderr, "%s: the ship broke up at %.0f, %.0f, %.0f on route segment %zu\n",
                             names[i].c_str(), lastSeen.x, lastSeen.y, lastSeen.z, flownSegment);
                seen.doors.clear(); // the level's doors are made again
                seen.opened.clear();
            }
            if (w.ShowsPlay()) crashed = false;
            CGmObjShapePlayer* player = w.player;
            if (i != 0 || died || !w.ShowsPlay() || !player || player->keys == 0) return;
            died = true;
            ++gLives; // the life this costs is given back first: the level's own dangers keep theirs
            player->ChangeEnergy(-2, nullptr);
        };
        const auto levelEnd = [&] {
            return g.World().ShowsSplash() && g.World().splashIndex != CGmObjWorld::kSplashCrash;
        };
        ASSERT_TRUE(Fly(route, flight, levelEnd, 60 * 400))
            << names[i] << "'s end not reached; the player is at " << g.World().player->Position().x << ","
            << g.World().player->Position().y << "," << g.World().player->Position().z << " on route segment "
            << flownSegment;
        if (i == 0) {
            EXPECT_TRUE(died) << "a death after taking the key";
        }
        EXPECT_GE(deaths, died ? 1 : 0);
        EXPECT_EQ(gLives, lives - (deaths - (died ? 1 : 0)));
        gLives = lives; // the next level starts as if no life had been lost here
        EXPECT_EQ(seen.keysHeld & seen.levelKeys, seen.levelKeys) << "every key of the level taken";
        EXPECT_EQ(seen.opened.size(), seen.doors.size()) << "every door opened";
        if (seen.enemies > 0) {
            EXPECT_GE(seen.kills, 1) << "an enemy shot down";
        }
        EXPECT_EQ(seen.bossesKilled, seen.bosses) << "the boss shot down";
        if (seen.bosses > 0) {
            EXPECT_TRUE(seen.shots.count("16-boss-death")) << "the boss's death seen";
        }
        EXPECT_TRUE(seen.shots.count("17-gate")) << "the gate";
        if (i == 0) {
            EXPECT_TRUE(seen.weaponTaken) << "the laser on the way";
            EXPECT_TRUE(seen.keyTaken) << "the key on the way";
            EXPECT_GT(seen.hits, 0) << "the cockpit counts the hits";
            for (const char* name : {"12-enemy", "13-explosion", "14-item", "15-cockpit-key"})
                EXPECT_TRUE(seen.shots.count(name)) << name << " not seen";
        }
        if (i + 1 < names.size()) {
            EXPECT_EQ(g.World().splashIndex, CGmObjWorld::kSplashStageComplete);
            if (i == 0) SplashShot("05-stage-complete");
            ASSERT_TRUE(Until([&] { return InPlay(); }, 600));
            EXPECT_EQ(g.World().levelIndex, static_cast<int>(i) + 1) << "the next level";
        } else {
            EXPECT_EQ(g.World().splashIndex, CGmObjWorld::kSplashFinish);
            SplashShot("07-finish");
            // The summary: drawn, the levels flown counted, and it waits for a key.
            ASSERT_TRUE(Until([&] {
                return g.World().state == CGmObjWorld::kSummary && g.World().fade.state == CGmObjTransitionFade::kFull;
            }, 600));
            Shot("18-summary");
            EXPECT_GT(ShownFraction(), 0.03) << "the summary shows its table";
            const auto& rows = g.World().summary.Rows();
            ASSERT_EQ(rows.size(), names.size());
            for (size_t k = first; k <= last; ++k) EXPECT_GT(rows[k].ticks, 60u) << names[k];
            EXPECT_GE(g.World().summary.Total().deaths, died ? 1 : 0);
            EXPECT_FALSE(Until([&] { return g.stage.mode == CGmStage::MODE_MENU; }, 120));
            g.driver.Tap(KEY_SPACE);
            ASSERT_TRUE(Until([&] { return g.stage.mode == CGmStage::MODE_MENU; }, 600));
            EXPECT_EQ(g.World().levelIndex, -1);
        }
    }
}

// On a 1024 x 768 screen the scene is drawn 1024 x 512 between borders of 128 pixels: the pointer
// in the middle of the screen is over the middle of the scene, where "PLAY" is; over the border it
// points at nothing, and the selection stays.
TEST_F(GameTest, PointerOnABorderedScreen) {
    Start(1024, 768);
    Game& g = *game;
    ASSERT_TRUE(Until([&] { return g.Menu().State() == 1; }, 600));
    ASSERT_TRUE(Until([&] { return g.Menu().SelectedAction() == 1; }, 30)) << "the pointer over play selects play";
    g.driver.pointerY = 700; // the bottom border, where the scene's lowest rows were read before
    g.driver.RunUntil([] { return false; }, 30);
    EXPECT_EQ(g.Menu().SelectedAction(), 1);
}

TEST_F(GameTest, ThreeDeathsEndTheGame) {
    Start();
    Game& g = *game;
    ASSERT_TRUE(Until([&] { return g.Menu().State() == 1; }, 600));
    PlayFromMenu(false);
    for (int death = 1; death <= 3; ++death) {
        const CGmObjShape* hazard = Hazard();
        ASSERT_NE(hazard, nullptr) << "level 0 has no damaging object";
        // Each touch of the object hurts and throws the player back; starting each life nearly spent
        // keeps the run short, and the object still deals the last blow.
        g.World().player->energy = 0.05f;
        ASSERT_TRUE(Fly(RouteOf(0), hazard, [&] { return g.World().ShowsSplash(); }, 60 * 90))
            << "death " << death << " did not happen";
        EXPECT_EQ(gLives, 3 - death);
        if (death < 3) {
            EXPECT_EQ(g.World().splashIndex, CGmObjWorld::kSplashCrash);
            if (death == 1) {
                // Drawn, not blank: much of the picture differs from its most common colour.
                SplashShot("10-crash");
                EXPECT_GT(ShownFraction(), 0.05) << "the crash splash shows its words";
                // A click or a key in its first second does not cut it short.
                g.driver.Click();
                g.driver.Tap(KeyLetter('W'));
                g.driver.RunUntil([] { return false; }, 20);
                EXPECT_TRUE(g.World().ShowsSplash() && g.World().splashIndex == CGmObjWorld::kSplashCrash);
            }
            ASSERT_TRUE(Until([&] { return InPlay(); }, 600));
            EXPECT_EQ(g.World().levelIndex, 0) << "the same level again";
        } else {
            EXPECT_EQ(g.World().splashIndex, CGmObjWorld::kSplashGameOver);
            SplashShot("11-game-over");
        }
    }
    ASSERT_TRUE(Until([&] { return g.stage.mode == CGmStage::MODE_MENU; }, 600));
    EXPECT_EQ(g.Menu().State(), 0) << "after a game over the menu plays its intro again";
}

// A mine is drawn to the hovering ship and bounces off it at each touch; its touches wear the energy
// down, but slowly enough to find it and shoot it or fly clear: at least twenty-five seconds from its
// first touch.
TEST_F(GameTest, AMineOnTheShipLeavesTimeToAct) {
    Start();
    Game& g = *game;
    ASSERT_TRUE(Until([&] { return g.Menu().State() == 1; }, 600));
    PlayFromMenu(false);
    CGmObjShape* mine = g.World().level->FindObject("hall_mine");
    ASSERT_NE(mine, nullptr);
    const CVector4 at = mine->Position() + CVector4(0, 0, 50);
    btTransform place = g.World().player->body->body->getWorldTransform();
    place.setOrigin(btVector3(at.x, at.y, at.z));
    g.World().player->body->body->setWorldTransform(place);
    ASSERT_TRUE(Until([&] { return g.World().player->energy < 1; }, 60 * 20)) << "the mine never came";
    int ticks = 0;
    Until([&] { return ++ticks, !InPlay(); }, 60 * 40);
    EXPECT_GE(ticks, 1500) << "the mine ended the life " << ticks << " ticks after its first touch";
}

// The arena's gate cannot be reached while the boss lives: from before the door to the gate's alcove,
// the ship flies at the gate for fifteen seconds and stays in the arena; holding the boss's key, it
// waits before the door until the door opens and finishes the game.
TEST_F(GameTest, TheBossGuardsTheArenaGate) {
    Start();
    Game& g = *game;
    ASSERT_TRUE(Until([&] { return g.Menu().State() == 1; }, 600));
    PlayFromMenu(false);
    const std::vector<std::string>& names = g.World().levelNames;
    const auto arena = std::find(names.begin(), names.end(), "arena_00a");
    ASSERT_NE(arena, names.end());
    g.World().levelIndex = static_cast<int>(arena - names.begin()) - 1;
    g.World().ShowSplash(CGmObjWorld::kSplashStageComplete);
    ASSERT_TRUE(Until([&] { return InPlay(); }, 600));
    const std::vector<CVector4> route = RouteOf(g.World().levelIndex);
    ASSERT_GE(route.size(), 3u);
    const std::vector<CVector4> toGate(route.end() - 2, route.end()); // before the door, beyond the gate
    btTransform place = g.World().player->body->body->getWorldTransform();
    place.setOrigin(btVector3(toGate[0].x, toGate[0].y, toGate[0].z));
    g.World().player->body->body->setWorldTransform(place);

    Flight flight;
    flight.observe = [&] {
        if (CGmObjShapePlayer* p = g.World().player) p->energy = 1; // the arena's enemies do not end it
    };
    const auto gateReached = [&] { return g.World().ShowsSplash(); };
    EXPECT_FALSE(Fly(toGate, flight, gateReached, 60 * 15)) << "the gate reached with the boss alive";
    ASSERT_TRUE(InPlay());
    EXPECT_LT(g.World().player->Position().x, 240.0f) << "the ship is still in the arena";

    g.World().player->keys |= 1u << 1; // the boss's key
    EXPECT_TRUE(Fly(toGate, flight, gateReached, 60 * 40)) << "the door does not open for the key";
    EXPECT_EQ(g.World().splashIndex, CGmObjWorld::kSplashFinish);
}

// A short session, small enough to run under a memory checker (tools/memcheck.sh): the menu, play,
// a flight along level 0's route that takes the laser and shoots down the first enemy in view, pause,
// the way back to the menu, and quitting.
TEST_F(GameTest, ShortSession) {
    Start();
    Game& g = *game;
    ASSERT_TRUE(Until([&] { return g.Menu().State() == 1; }, 600));
    PlayFromMenu(false);
    Flight flight;
    flight.hunt = true;
    const auto killed = [&] {
        bool any = false;
        g.World().level->dynamics.ForEach([&](CGmObjShape* s) {
            auto* e = dynamic_cast<CGmObjShapeDynamicEnemy*>(s);
            any = any || (e && e->state >= CGmObjShapeDynamicEnemy::kExploding);
        });
        return any;
    };
    EXPECT_TRUE(Fly(RouteOf(0), flight, killed, 60 * 40)) << "no enemy shot down";
    g.driver.RunUntil([] { return false; }, 30); // the explosion
    EXPECT_TRUE(g.World().ShowsPlay());
    EXPECT_NE(g.World().player->currentWeapon, nullptr) << "the laser was taken";
    // Escape pauses play; a second Escape returns to the menu.
    g.driver.Tap(KEY_ESCAPE);
    EXPECT_FALSE(g.stage.running);
    g.driver.Frame();
    Shot("08-pause");
    g.driver.Tap(KEY_ESCAPE);
    EXPECT_TRUE(g.stage.running);
    EXPECT_EQ(g.stage.mode, CGmStage::MODE_MENU);
    ASSERT_TRUE(Until([&] { return g.Menu().State() == 1; }, 600));
    g.driver.Tap(KEY_ESCAPE);
    EXPECT_TRUE(Until([&] { return g.driver.quit; }, 400));
}
