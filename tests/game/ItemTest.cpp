// Items in a real level: the item file, each kind of pickup taken by flying into it, what the player
// and the cockpit get, the items that stay, and the respawn countdown.
#include "ScenarioUtil.h"

#include "audio/Audio.h"
#include "game/ShapeDynamicEnemy.h"
#include "game/ShapeKinematicItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using gametest::DataDir;
using scenario::Entity;

// Each test writes an item description, starts a level with the item ten units ahead of the player
// through StartWithItem, and then flies the player into it with FlyInto. FlyInto stops when the
// item turns inactive or after 90 ticks, whichever comes first, and then hovers. Checks read the
// item's parsed fields and the player's energy, weapons, keys, cockpit slots and tint. kYellow and
// kBlue are the expected tints for weapon or ammunition pickups and for energy. The kStage
// initialiser registers the audio-owning environment once.
const bool kStage = (gametest::RegisterStage(), true);

// Compared with the tint's colour channels, with alpha forced to 1.
const CVector4 kYellow(243.0f / 255.0f, 1, 0, 1);
const CVector4 kBlue(0, 0.5f, 0.8f, 1);

class ItemTest : public scenario::Scenario {
  public:
    // One item "it" from the item file text, ten units ahead of the player.
    CGmObjShapeKinematicItem* StartWithItem(const std::string& itemXml, const std::string& extra = "") {
        DataDir::Write("item/it.xml", itemXml);
        Start(Entity("object_kinematic_item", "it", CVector4(0, 0, -10), "file_name=\"it.xml\"") + extra);
        return Find<CGmObjShapeKinematicItem>("it");
    }
    // Flies into the item; true when it was taken.
    bool FlyInto(CGmObjShapeKinematicItem* item) {
        FlyForward();
        // Flying 10 units takes well under 90 ticks, or 1.5 s; a false result means the item was
        // never taken.
        const bool taken = TickUntil([&] { return !item->active; }, 90);
        // Hovering stops the player, so later ticks do not carry it on through the level.
        Hover();
        return taken;
    }
    CGmObjWeapon* Weapon(const char* weaponName) const {
        // FindWeapon returns a negative index for an unknown name, which gives nullptr here.
        const int i = player->FindWeapon(weaponName);
        return i >= 0 ? player->weapons[static_cast<size_t>(i)] : nullptr;
    }
};

TEST_F(ItemTest, TheItemFileIsReadInAttributeOrder) {
    struct Case {
        const char* what;
        const char* xml;
        int type, ammo, key, respawn;
        float energy, rotation;
        const char* weapon;
    };
    // Attributes are read in order, and contents that come before the type are dropped.
    // rotation_y_speed 0.5 becomes 180 (0.5 × 360). A cycle of 2.5 s becomes 150 ticks at 60 a
    // second. A cycle of 0 gives 0, and a negative one gives -1, never. Keys below 0, unreadable
    // numbers and ammunition not above 0 all leave 0. A cycle of 1e300 overflows the tick range
    // and becomes -1.
    const Case cases[] = {
        {"weapon", R"(<item name="gun" type="weapon" weapon_name="lazer_std" ammo="30" rotation_y_speed="0.5"/>)",
         1, 30, 0, -1, 0, 180, "lazer_std"},
        {"contents before the type do not count",
         R"(<item ammo="30" energy="0.5" key="3" weapon_name="lazer_std" type="ammo"/>)", 3, 0, 0, -1, 0, 0, ""},
        {"energy in a nested element, respawn 2.5 s", R"(<x><item type="energy" energy="0.25" cycle_duration="2.5"/></x>)",
         2, 0, 0, 150, 0.25f, 0, ""},
        {"respawn 0 and a negative one", R"(<item type="key" key="4" cycle_duration="0"/>)", 4, 0, 4, 0, 0, 0, ""},
        {"negative respawn never", R"(<item type="key" key="-1" cycle_duration="-3"/>)", 4, 0, 0, -1, 0, 0, ""},
        {"unknown type, bad numbers", R"(<item type="Weapon" ammo="x" cycle_duration="soon"/>)", 0, 0, 0, -1, 0, 0, ""},
        {"ammunition not above 0 is ignored", R"(<item type="ammo" ammo="-5" weapon_name="rocket_std"/>)", 3, 0, 0,
         -1, 0, 0, "rocket_std"},
        {"a respawn beyond the tick range never comes back", R"(<item type="energy" cycle_duration="1e300"/>)", 2, 0,
         0, -1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDir::Write("item/c.xml", c.xml);
        CGmObjShapeKinematicItem item;
        EXPECT_TRUE(item.LoadDescription("c.xml"));
        EXPECT_EQ(item.type, c.type);
        EXPECT_EQ(item.ammo, c.ammo);
        EXPECT_EQ(item.key, c.key);
        EXPECT_EQ(item.respawnFrames, c.respawn);
        EXPECT_FLOAT_EQ(item.energy, c.energy);
        EXPECT_FLOAT_EQ(item.rotationSpeed, c.rotation);
        EXPECT_EQ(item.weaponName, c.weapon);
        // Every parsed item starts active.
        EXPECT_TRUE(item.active);
    }
    CGmObjShapeKinematicItem missing;
    EXPECT_TRUE(missing.LoadDescription("none.xml")) << "a missing file leaves an inert item";
    EXPECT_EQ(missing.type, 0);
}

TEST_F(ItemTest, DescriptionFilesUseAtMost64MeshesAndAnimations) {
    std::string parts;
    // One hundred mesh and animation pairs, well above the cap.
    for (int i = 0; i < 100; ++i)
        parts += R"(<mesh sub_dir="keys" file_name="key.obj"/><animation file_name="../enemy/e_anim.xml"/>)";
    DataDir::Write("item/many.xml", "<item type=\"key\" key=\"1\">" + parts + "</item>");
    DataDir::Write("enemy/many.xml", "<e><enemy name=\"m\"/>" + parts + "</e>");
    CGmObjShapeKinematicItem item;
    item.LoadDescription("many.xml");
    // Meshes stop at kMaxDescriptionParts, but an animation is still set.
    EXPECT_EQ(item.meshes.count, kMaxDescriptionParts);
    EXPECT_NE(item.animation, nullptr);
    CGmObjShapeDynamicEnemyXML enemy;
    enemy.LoadDescription("many.xml");
    EXPECT_EQ(enemy.meshes.count, kMaxDescriptionParts);
    EXPECT_NE(enemy.animation, nullptr);
}

TEST_F(ItemTest, EachKindIsTakenByFlyingIntoIt) {
    struct Case {
        const char* what;
        std::string xml;
        std::function<void(CGmObjShapePlayer&)> before;
        std::function<void(ItemTest&, CGmObjShapePlayer&)> check;
    };
    const Case cases[] = {
        {"a weapon is owned, selected and loaded silently",
         R"(<item type="weapon" weapon_name="lazer_std" ammo="30"/>)", [](CGmObjShapePlayer&) {},
         [](ItemTest& t, CGmObjShapePlayer& p) {
             CGmObjWeapon* laser = t.Weapon("lazer_std");
             ASSERT_NE(laser, nullptr);
             EXPECT_TRUE(laser->owned);
             EXPECT_EQ(p.currentWeapon, laser);
             EXPECT_EQ(laser->ammo, 30);
             EXPECT_FALSE(IsPlaying(*laser->soundAmmo)) << "no ammunition sound for a weapon pickup";
             // The weapon pickup tints the player yellow.
             EXPECT_EQ(CVector4(p.tint.x, p.tint.y, p.tint.z, 1), kYellow);
         }},
        {"energy is taken even when full: it stays 1, the tint turns blue",
         R"(<item type="energy" energy="0.25"/>)", [](CGmObjShapePlayer& p) { p.energy = 1; },
         [](ItemTest&, CGmObjShapePlayer& p) {
             // Energy is capped at 1.
             EXPECT_EQ(p.energy, 1);
             EXPECT_EQ(CVector4(p.tint.x, p.tint.y, p.tint.z, 1), kBlue);
         }},
        {"energy adds", R"(<item type="energy" energy="0.25"/>)", [](CGmObjShapePlayer& p) { p.energy = 0.5f; },
         [](ItemTest&, CGmObjShapePlayer& p) { EXPECT_FLOAT_EQ(p.energy, 0.75f); }},
        {"ammunition for a weapon not owned is added without selecting it",
         R"(<item type="ammo" weapon_name="rocket_std" ammo="4"/>)", [](CGmObjShapePlayer&) {},
         [](ItemTest& t, CGmObjShapePlayer& p) {
             CGmObjWeapon* rocket = t.Weapon("rocket_std");
             EXPECT_EQ(rocket->ammo, 4);
             EXPECT_FALSE(rocket->owned);
             EXPECT_EQ(p.currentWeapon, nullptr);
             EXPECT_TRUE(IsPlaying(*rocket->soundAmmo));
             EXPECT_EQ(CVector4(p.tint.x, p.tint.y, p.tint.z, 1), kYellow);
         }},
        {"ammunition for an owned weapon selects it",
         R"(<item type="ammo" weapon_name="rocket_std" ammo="4"/>)",
         [](CGmObjShapePlayer& p) {
             // These cases use slot 2 as the rocket_std weapon that the item names.
             p.weapons[2]->owned = true;
             p.weapons[2]->ammo = 1;
         },
         [](ItemTest&, CGmObjShapePlayer& p) {
             EXPECT_EQ(p.currentWeapon, p.weapons[2]);
             // The 1 round set before plus the 4 picked up gives 5.
             EXPECT_EQ(p.weapons[2]->ammo, 5);
         }},
        {"endless ammunition stays endless, silently, with the yellow tint",
         R"(<item type="ammo" weapon_name="rocket_std" ammo="4"/>)",
         [](CGmObjShapePlayer& p) { p.weapons[2]->ammo = -1; },
         [](ItemTest& t, CGmObjShapePlayer& p) {
             EXPECT_EQ(t.Weapon("rocket_std")->ammo, -1);
             EXPECT_FALSE(IsPlaying(*t.Weapon("rocket_std")->soundAmmo));
             EXPECT_EQ(CVector4(p.tint.x, p.tint.y, p.tint.z, 1), kYellow);
         }},
        {"a key is held and shown in the cockpit",
         R"(<item type="key" key="5"><mesh sub_dir="keys" file_name="key.obj"/></item>)", [](CGmObjShapePlayer&) {},
         [](ItemTest&, CGmObjShapePlayer& p) {
             // Key 5 sets bit 5 of the key mask.
             EXPECT_EQ(p.keys, 1u << 5);
             ASSERT_EQ(p.cockpit.keyCount, 1u);
             EXPECT_NE(p.cockpit.keySlots[0].keyMesh, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGmObjShapeKinematicItem* item = StartWithItem(c.xml);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->body, nullptr);
        c.before(*player);
        // The tint is cleared so that the check sees only this pickup's tint.
        player->tint = CVector4(0, 0, 0, 0);
        ASSERT_TRUE(FlyInto(item));
        EXPECT_TRUE(item->body->HasFlag(kCollisionNoResponse)) << "a taken item lets the player through";
        c.check(*this, *player);
        player.reset();
    }
}

TEST_F(ItemTest, ItemsThatStayInTheLevel) {
    struct Case {
        const char* what;
        std::string xml;
        std::function<void(CGmObjShapePlayer&, CGMesh*)> before;
        uint32_t keysAfter;
    };
    const Case cases[] = {
        {"a key the player holds", R"(<item type="key" key="2"><mesh sub_dir="keys" file_name="key.obj"/></item>)",
         [](CGmObjShapePlayer& p, CGMesh* mesh) { p.AddKey(2, mesh); }, 1u << 2},
        {"a key without a mesh is counted but stays", R"(<item type="key" key="2"/>)",
         [](CGmObjShapePlayer&, CGMesh*) {}, 1u << 2},
        {"a third key is refused by the full cockpit and stays",
         R"(<item type="key" key="7"><mesh sub_dir="keys" file_name="key.obj"/></item>)",
         [](CGmObjShapePlayer& p, CGMesh* mesh) {
             ASSERT_TRUE(p.AddKey(0, mesh));
             ASSERT_TRUE(p.AddKey(1, mesh));
         },
         (1u << 0) | (1u << 1) | (1u << 7)},
        {"a key above 31", R"(<item type="key" key="32"><mesh sub_dir="keys" file_name="key.obj"/></item>)",
         [](CGmObjShapePlayer&, CGMesh*) {}, 0},
        {"a weapon the player does not have turns inert",
         R"(<item type="weapon" weapon_name="cannon" ammo="3"/>)", [](CGmObjShapePlayer&, CGMesh*) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGmObjShapeKinematicItem* item = StartWithItem(c.xml);
        ASSERT_NE(item, nullptr);
        CGMesh* keyMesh = level->resources.GetModelPart("keys", "key.obj", false);
        c.before(*player, keyMesh);
        FlyForward();
        // Sixty ticks of flying forward, enough to reach and pass the item.
        Tick(60);
        EXPECT_TRUE(item->active);
        EXPECT_FALSE(item->body->HasFlag(kCollisionNoResponse));
        EXPECT_EQ(player->keys, c.keysAfter);
        EXPECT_LT(player->Position().z, -3) << "the player reached the item";
        player.reset();
    }
}

TEST_F(ItemTest, TakenItemsComeBackAfterTheirCycleInTicks) {
    struct Case {
        const char* cycle;
        int ticks; // -1: never
    };
    // A cycle of 2.5 comes back after 150 ticks, a cycle of 0 after 1 tick, and no cycle never
    // returns within the 400-tick cap.
    for (const Case& c : {Case{"2.5", 150}, Case{"0", 1}, Case{nullptr, -1}}) {
        SCOPED_TRACE(c.cycle ? c.cycle : "none");
        const std::string cycle = c.cycle ? std::string(" cycle_duration=\"") + c.cycle + "\"" : "";
        CGmObjShapeKinematicItem* item = StartWithItem("<item type=\"energy\" energy=\"0.1\"" + cycle + "/>");
        ASSERT_TRUE(FlyInto(item));
        // Out of the way, so the item is not taken again when it returns.
        Teleport(CVector4(0, 0, 50));
        int ticks = 0;
        // Counts the ticks until the item is active again, up to 400.
        while (!item->active && ticks < 400) {
            Tick();
            ++ticks;
        }
        if (c.ticks < 0) {
            EXPECT_FALSE(item->active);
        } else {
            EXPECT_EQ(ticks, c.ticks);
            // A returned item blocks the player again.
            EXPECT_FALSE(item->body->HasFlag(kCollisionNoResponse));
        }
        player.reset();
    }
}

} // namespace
