// CGmObjShapeKinematicItem: a pickup (weapon, energy, ammunition or key). A kinematic shape that is
// always a trigger of type pickup; the level object gives it only its place and the mesh whose box is
// the pickup volume, while its look and contents come from an item XML file under "item/".
//
// Item XML, element "item" (attributes in document order; the contents count only after "type"):
//   name, type (weapon | energy | ammo | key), cycle_duration (seconds until it comes back; none:
//   never), rotation_y_speed (turns per second; 0: neither spins nor bobs), weapon_name, energy,
//   ammo, key. Elements "animation" (file_name under "item/") and "mesh" (sub_dir, file_name of an
//   OBJ under "model/") give its look.
//
// Touched by the player, it hands over its contents and vanishes (Consume); with a respawn time it
// comes back at the same place. An enemy may hold items as loot, hidden until the enemy is gone.
#pragma once

#include "game/Shape.h"

#include <string>
#include <string_view>

class CGmObjAnim3;

class CGmObjShapeKinematicItem : public CGmObjShapeKinematic {
  public:
    enum Type { kNone = 0, kWeapon = 1, kEnergy = 2, kAmmo = 3, kKey = 4 };
    // The type a "type" word names; kNone for a word the item file reader does not know.
    static int TypeFromWord(std::string_view word);

    ~CGmObjShapeKinematicItem() override;

    void CreatePhysics() override;                          // 3: a pickup trigger, then the kinematic box
    void AfterCreate() override;                            // 4: resolves the weapon by name
    void Update() override;                                 // 10
    void DrawModel() override;                              // 12
    bool ModelBounds(Box& box) const override; // the look, bobbing and turning about y
    void DrawDebugModel() override;                         // 13
    void OnTrigger(CGmObjShape* partner, int type) override; // 14: the pickup
    bool LoadDescription(const std::string& fileName) override; // 18

    // Taken: passable, effect stopped, hidden until the respawn countdown runs out (only while active).
    void Consume();
    // Hidden and passable without being taken (loot held by an enemy); the countdown starts over.
    void Deactivate();
    // Back in play: responds to contacts again.
    void Activate();

    std::string itemName;
    int type = kNone;
    CGmObjAnim3* animation = nullptr; // from the level's resource set, not owned
    CGmList<CGMesh> meshes;           // not owned
    float rotationSpeed = 0;          // degrees per second about the vertical axis
    float energy = 0;
    int ammo = 0;
    int key = 0;
    std::string weaponName;
    int weaponIndex = 0;
    int respawnFrames = -1; // ticks (1/60 s) until a taken item comes back; negative: never
    bool active = true;
    int countdown = 0;
    int timesTaken = 0; // by the player, counted for the game's summary
};
