/*
 * Reads a pickup's look and contents from its item XML, resolves its weapon through the player
 * once the level is built, and on the player's touch hands the contents over and deactivates.
 * Deactivate starts a countdown from respawnFrames, which Update lowers once per update until
 * Activate brings the item back; a negative respawnFrames leaves it gone. DrawModel spins and bobs
 * the item when rotationSpeed is not 0, and ModelBounds widens the box to cover that motion.
 */
#include "game/ShapeKinematicItem.h"

#include "game/Anim3.h"
#include "game/PhysBody.h"
#include "game/PhysMan.h"
#include "game/Player.h"
#include "gfx/Clock.h"
#include "gfx/Mesh.h"
#include "res/BrightestLights.h"
#include "res/ResourceSet.h"
#include "res/XmlRead.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr std::size_t kMaxText = 255;
constexpr int kTriggerPickup = 3;

// Seconds to ticks, truncated toward zero; values beyond the int range never come back.
int RespawnTicks(double seconds) {
    if (!(seconds >= 0)) return -1;
    const double ticks = std::trunc(seconds / (1.0 / 60.0));
    return ticks < 2147483647.0 ? static_cast<int>(ticks) : -1;
}

} // namespace

int CGmObjShapeKinematicItem::TypeFromWord(std::string_view word) {
    if (word == "weapon") return kWeapon;
    if (word == "energy") return kEnergy;
    if (word == "ammo") return kAmmo;
    if (word == "key") return kKey;
    return kNone;
}

CGmObjShapeKinematicItem::~CGmObjShapeKinematicItem() {
    meshes.Clear();
}

bool CGmObjShapeKinematicItem::LoadDescription(const std::string& fileName) {
    // Contents are reset before reading, so fields the item file does not set keep their defaults.
    animation = nullptr;
    energy = 0;
    ammo = 0;
    key = 0;
    weaponName.clear();
    weaponIndex = 0;
    respawnFrames = -1;
    active = true;
    countdown = 0;

    tinyxml2::XMLDocument doc;
    // A missing file is not a failure here; the item keeps the reset values.
    if (!xmlread::LoadDocument((gDataRoot + "item/" + fileName).c_str(), doc)) return true;
    uint32_t animations = 0;
    xmlread::Walk(
        doc,
        [&](const tinyxml2::XMLNode& node) {
            const tinyxml2::XMLElement* e = node.ToElement();
            if (!e) return true;
            // Every item element is read, and a later attribute overwrites an earlier one.
            if (xmlread::IsNamed(*e, "item")) {
                for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
                    const std::string_view attribute = a->Name();
                    const char* value = a->Value();
                    double real = 0;
                    int whole = 0;
                    if (attribute == "name") {
                        itemName = xmlread::Truncated(value, kMaxText);
                    } else if (attribute == "type") {
                        type = TypeFromWord(value);
                    } else if (attribute == "cycle_duration") {
                        // An unreadable value keeps respawnFrames at -1.
                        if (xmlread::ReadDouble(value, real)) respawnFrames = RespawnTicks(real);
                    } else if (attribute == "rotation_y_speed") {
                        // Turns per second become degrees per second: 0.5 becomes 180.
                        if (xmlread::ReadDouble(value, real)) rotationSpeed = xmlread::ToFloat(real * 360);
                    } else if (attribute == "weapon_name") {
                        if (type == kWeapon || type == kAmmo) weaponName = xmlread::Truncated(value, kMaxText);
                    } else if (attribute == "energy") {
                        if (type == kEnergy && xmlread::ReadDouble(value, real)) energy = xmlread::ToFloat(real);
                    } else if (attribute == "ammo") {
                        // A zero or negative count is ignored, leaving ammo at 0, while a key
                        // number may be 0.
                        if ((type == kWeapon || type == kAmmo) && xmlread::ReadInt(value, whole) && whole > 0)
                            ammo = whole;
                    } else if (attribute == "key") {
                        if (type == kKey && xmlread::ReadInt(value, whole) && whole >= 0) key = whole;
                    }
                }
            } else {
                ReadDescriptionLook(*e, "item/", animation, animations, meshes);
            }
            return true;
        },
        [](const tinyxml2::XMLNode&) {});
    return true;
}

void CGmObjShapeKinematicItem::CreatePhysics() {
    trigger = true;
    triggerType = kTriggerPickup;
    CGmObjShapeKinematic::CreatePhysics();
}

void CGmObjShapeKinematicItem::AfterCreate() {
    if (type != kWeapon && type != kAmmo) return;
    // Needs the player to exist; with no player, or a weapon name the player does not carry, the
    // item becomes kNone and its pickup does nothing.
    weaponIndex = gPlayer ? gPlayer->FindWeapon(weaponName) : -1;
    if (weaponIndex < 0) {
        type = kNone;
        weaponName.clear();
    }
}

void CGmObjShapeKinematicItem::Update() {
    if (effect) effect->Update();
    // The animation moves only while the item is visible.
    if (visible && animation) animation->Advance();
    // The respawn countdown runs in ticks, so the time until an item returns does not depend on the
    // display's refresh rate (nor on whether the item is drawn at all).
    if (!active && respawnFrames >= 0) {
        // Deactivate sets countdown to respawnFrames, so 150 brings the item back 150 updates
        // later.
        countdown -= 1;
        if (countdown <= 0) {
            countdown = 0;
            Activate();
        }
    }
}

void CGmObjShapeKinematicItem::DrawModel() {
    if (!active) return;
    // Held until the function returns, so it covers both the animation and the meshes.
    const BrightestLights lights(gCurrentLevelResources, Position(), 3); // a small model among many lights
    const bool moving = rotationSpeed != 0;
    if (moving) {
        glPushMatrix();
        // The bob index moves 30 table steps per tick and wraps at kSineTableSize, and the lift is
        // twice the table value; the turn is TotalTime times degrees per second.
        const float bob = SineTable()[(TickCount * 30u) % kSineTableSize];
        glTranslatef(0, 2 * bob, 0);
        glRotatef(static_cast<float>(TotalTime * rotationSpeed), 0, 1, 0);
    }
    if (animation) animation->Draw();
    meshes.ForEach([](CGMesh* mesh) { mesh->Draw(); });
    if (moving) glPopMatrix();
}

bool CGmObjShapeKinematicItem::ModelBounds(Box& box) const {
    if (!LookBounds(animation, meshes, box)) return false;
    if (rotationSpeed != 0) {
        // Whatever the turn: the circle about y through the farthest corner; the bob: 2 each way.
        const float x = std::max(-box.min.x, box.max.x), z = std::max(-box.min.z, box.max.z);
        const float r = std::sqrt(x * x + z * z);
        box.min = CVector4(-r, box.min.y - 2, -r);
        box.max = CVector4(r, box.max.y + 2, r);
    }
    return true;
}

void CGmObjShapeKinematicItem::DrawDebugModel() {
    CGmObjShape::DrawDebugModel();
    if (animation) animation->DebugDraw();
}

void CGmObjShapeKinematicItem::OnTrigger(CGmObjShape* partner, int triggerKind) {
    // A taken or hidden item ignores all triggers.
    if (!active) return;
    if (triggerKind != kTriggerPickup) {
        CGmObjShape::OnTrigger(partner, triggerKind);
        return;
    }
    CGmObjShapePlayer* player = gPlayer;
    // Only the global player collects.
    if (!player || partner != static_cast<CGmObjShape*>(player)) return;
    switch (type) {
    case kWeapon:
        // A weapon stays in place when GiveWeapon refuses it; ammunition is always taken, and a
        // key only when AddKey accepts it with the first mesh.
        if (player->GiveWeapon(weaponIndex, true)) {
            player->AddAmmo(weaponIndex, ammo, false);
            Consume();
        }
        break;
    case kEnergy: {
        const CVector4 here = Position();
        player->ChangeEnergy(energy, &here);
        Consume();
        break;
    }
    case kAmmo:
        player->GiveWeapon(weaponIndex, false);
        player->AddAmmo(weaponIndex, ammo, true);
        Consume();
        break;
    case kKey:
        if (player->AddKey(key, meshes.First())) Consume();
        break;
    // kNone, including an unresolved weapon, leaves the item in place.
    default:
        break;
    }
}

void CGmObjShapeKinematicItem::Consume() {
    // Only a take while active counts.
    if (!active) return;
    ++timesTaken;
    Deactivate();
}

void CGmObjShapeKinematicItem::Deactivate() {
    if (body) body->SetCollisionFlags(body->CollisionFlags() | kCollisionNoResponse);
    if (effect) effect->Stop();
    active = false;
    // A negative respawnFrames makes Update skip the countdown, so the item stays gone; Deactivate
    // alone does not count as taken.
    countdown = respawnFrames;
}

void CGmObjShapeKinematicItem::Activate() {
    if (body) body->SetCollisionFlags(body->CollisionFlags() & ~kCollisionNoResponse);
    active = true;
}
