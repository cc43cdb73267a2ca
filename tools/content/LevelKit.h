// Shared pieces of the levels: materials, simple meshes (columns, sheets, crates, fans, gate frames)
// and the objects every level places the same way (statics, pickups, enemies, effect triggers, the
// level's end). Each level is built by its own function in its own file, named in Levels.cpp.
//
// Scale: the player's ship is a sphere of radius about 17 (the cockpit's box), flying at up to 196
// units per second. Passages are 120 units wide or more, rooms several hundred units across; the
// far clip plane is 800 units away.
#pragma once

#include "Level.h"

#include <functional>
#include <string>
#include <vector>

namespace content {

Material Mat(const std::string& name, const std::string& texture, V3 kd, V3 ke = {0, 0, 0}, double d = 1.0);
// The colours of the doors that key `key` opens (0 amber, 1 cyan), the same in every level: the door
// itself on the key's own texture, and the lamps that frame it.
Material KeyDoorMat(int key);
Material KeyLampMat(int key);

// A box column whose side faces show the texture once around and once from bottom to top, with the
// top face first (a trigger's first face is its launch direction).
Mesh Column(V3 lo, V3 hi);
// A flat double-sided sheet in the plane x = const (normal along x), spanning y and z; and in z.
Mesh SheetX(double x, double y0, double y1, double z0, double z1, double texScale);
Mesh SheetZ(double z, double x0, double x1, double y0, double y1, double texScale);
// A crate centred on its origin, every face showing the whole texture.
Mesh Crate(const std::string& name, const std::string& material, double half);
// A four-bladed fan in the local xy plane, turning about local z, with a hub.
Mesh Fan(const std::string& name, const std::string& material, double radius, double width, double thick);
// A frame filling the rectangle [a0, a1] x [b0, b1] of a plane around the opening [oa0, oa1] x
// [ob0, ob1]: four boxes. `axis` is the plane's normal axis (0 x, 2 z), `w0`..`w1` its thickness
// along that axis; a runs along the horizontal in-plane axis, b along y.
Mesh GateFrame(int axis, double w0, double w1, double a0, double a1, double b0, double b1, double oa0, double oa1,
               double ob0, double ob1, double texScale);

// A static object showing the mesh of its own name.
Level::Object Static(const std::string& name, Frame f = {});
// A loose object moved by the physics (a crate), showing `mesh`.
Level::Object Dynamic(const std::string& name, const std::string& mesh, const Frame& f, double mass);
// The "collision_damage" of the worst hazards (stamps, ladles, molten slag, reactor cores, the
// sweeper). Each contact report deals it, and a touch brings six to ten of them (measured in play: a
// stamp's blow 6 to 8, the sweeper's 10): at this value a touch costs a sixth to a quarter of the
// energy, and the shake and the shove away are at half their full strength. At twice as much, one
// blow of a stamp and the sweeper's touch took half the energy.
constexpr double kBurnDamage = 0.025;
// A pickup at `at`: the item file (item/<file>) says what it is and how it looks; the level's box
// (not drawn, 2 × `half` units across) is its pickup volume.
Level::Object Item(Level& L, const std::string& name, const std::string& file, V3 at, double half = 9);
// A key at `at`: its pickup volume fills the hoops of its halo, so flying through them takes it.
Level::Object KeyItem(Level& L, const std::string& name, const std::string& file, V3 at);
// The level's end: a glowing membrane and the invisible trigger sheet at the same place.
void GateVolume(Level& L, const std::string& name, const std::function<Mesh(double)>& sheet);
// An enemy (enemy/<file>) with a box body of half extents `half`, placed by `f`, of mass `mass`.
Level::Object Enemy(Level& L, const std::string& name, const std::string& file, V3 half, const Frame& f,
                    double mass);
// An invisible volume that starts the effects of the objects it links to while the player is inside.
Level::Object EffectTrigger(Level& L, const std::string& name, V3 lo, V3 hi, const std::vector<std::string>& links);
// Puts the mesh into the level and returns a static object showing it, to be adjusted and added.
Level::Object PutStatic(Level& L, const Mesh& m);
// Puts the mesh into the level as decoration: shown, not collidable (lamps, rails), one static per
// space it lies in.
void AddDecor(Level& L, const Mesh& m);
// A jump pad: the glowing plate [lo, hi] on the floor and the trigger column of half width `half` and
// `height` on it, placed by `f` (its y axis is the launch direction).
void JumpPad(Level& L, V3 lo, V3 hi, double half, double height, const Frame& f);
// The level's end: a glowing frame across a passage and the gate membrane in its opening. `axis` is the
// plane's normal axis (0 x, 2 z) and `at` its place on that axis; the rest as for GateFrame.
void Gate(Level& L, int axis, double at, double a0, double a1, double b0, double b1, double oa0, double oa1, double ob0,
          double ob1);
// Dynamic crates "crate_0", "crate_1", ... of the mesh at the points, each turned `yawStep` degrees
// further than the one before.
void Crates(Level& L, const std::string& mesh, const std::vector<V3>& at, double yawStep, double mass);
// The level's sound, fog and sky: the ambience patch amb_<level> rendered at start-up, fog in the clear
// colour, and the skybox sky_<level>.
void Surroundings(Level& L, V3 clear);
// A kinematic object showing the mesh, travelling the closed curve for ever from its first point,
// `speed` curve segments per second.
Level::Object CurveMover(const std::string& name, const std::string& mesh, const std::string& curve, V3 start,
                         double speed);

// A door (kinematic, effect "door_open") showing `mesh`, that slides from `shut` toward `open` along a
// one-segment curve of its own name while the player waits in the volume [lo, hi] in front of it;
// with `key` 0 or 1 only for a player holding that key (-1: anyone). Adds the door and its volume.
void SlidingDoor(Level& L, const std::string& name, const std::string& mesh, V3 shut, V3 open, int key, V3 lo, V3 hi);

// A small drone: a flat body with two crossed vanes, centred on its origin, `size` across.
Mesh Drone(const std::string& name, const std::string& material, double size);
// A kinematic object showing `mesh` that circles the horizontal circle of radius `r` about `centre`
// for ever ("curve_spin" on a closed curve named `name` + "_loop"), one quarter per 1 / `speed` s.
Level::Object Circling(Level& L, const std::string& name, const std::string& mesh, V3 centre, double r, double speed);

// The materials of the shared pieces (crates, jump pads, fans, the gate) for a level to add.
void AddKitMaterials(Level& L);
// Writes the mesh and places it as a static object: solid or only seen, drawn plain or with `render`.
void AddStatic(Level& L, const Mesh& m, bool collidable = true, const std::string& render = "");
// A kinematic object showing `mesh` that turns about its local z axis by `radPerSec`.
Level::Object Rotor(const std::string& name, const std::string& mesh, const Frame& f, double radPerSec);
// An invisible emitter of the "particles" effect at `at`. The effect's sparks are made for small
// things; the emitter's matrix, scaled by `spread`, throws them that much further (the sprites keep
// their size). It is kinematic so that the sparks are drawn in the blended pass and glow.
Level::Object Sparks(Level& L, const std::string& name, V3 at, double spread);
// Crates to push around: dynamic objects named crate_0, crate_1, ... in the order given, showing
// crate meshes of the level.
struct CrateAt {
    std::string mesh;
    V3 at;
    double yaw, mass;
};
void AddCrates(Level& L, const std::vector<CrateAt>& crates);
// A lift: a glowing plate [lo, hi] on the floor and, placed by `column`, the column of light `height`
// tall and `half` wide whose top face launches the player along the column's axis. With `glowTop`
// above the column's top, an upright column's light goes on up to there, only seen.
void LiftPad(Level& L, V3 lo, V3 hi, const Frame& column, double half, double height, double glowTop = 0);
// A door across an opening: a kinematic slab (mesh `mesh`, half extents `half`) standing at `shut`
// that slides along a straight one-segment curve toward `open` while the player, holding key `key`,
// stays in the trigger box [lo, hi]. The trigger starts the effects of `alsoStarts` too.
struct Door {
    std::string name, mesh, curve, material;
    V3 half, shut, open;
    int key = 0;
    V3 lo, hi;
    std::vector<std::string> alsoStarts;
};
void AddDoor(Level& L, const Door& d);
// The level's end: a glowing frame (from GateFrame) and, in its opening, the membrane and the
// trigger sheet of GateVolume.
void GateWithFrame(Level& L, Mesh frame, const std::function<Mesh(double)>& sheet);

// Sizes of the enemies' bodies (half extents), about their models' boxes, and their masses.
inline const V3 kMineHalf{10.4, 10.4, 10.4}, kGunshipHalf{12, 5.2, 10.4}, kCrawlerHalf{12, 5.2, 9.2}, kBossHalf{24.2, 10.2, 18.4};
inline const double kMineMass = 3, kGunshipMass = 20, kCrawlerMass = 6, kBossMass = 10;

void MakeHangar(FileStore& fs);
void MakeCanyon(FileStore& fs);
void MakeStation(FileStore& fs);
void MakeMine(FileStore& fs);
void MakeArena(FileStore& fs);

} // namespace content
