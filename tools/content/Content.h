// The parts of the game's content, each writing its files into the store.
#pragma once

#include "Common.h"

#include <string>

namespace content {

void MakeTextures(FileStore& fs);
// 3D text of the title menu, the splashes and the intro logo, extruded from the pixel font in fontDir.
void MakeText(FileStore& fs, const std::string& fontDir);
void MakeCockpit(FileStore& fs);
void MakeLevels(FileStore& fs);
void MakeWeapons(FileStore& fs);
void MakeSounds(FileStore& fs);
// Enemy models, animations and descriptions, and the enemies' weapon.
void MakeEnemies(FileStore& fs);
// Pickups: their models and descriptions.
void MakeItems(FileStore& fs);
// The radius of the glowing hoops around a key, in world units: the levels give a key a pickup
// volume as large, so a ship flying through the hoops takes it.
constexpr double kKeyHaloRadius = 16;

} // namespace content
