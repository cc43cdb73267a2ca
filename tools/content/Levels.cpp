// The level sequence: game.xml names the levels in the order they are played.
#include "Content.h"
#include "LevelKit.h"

namespace content {

void MakeLevels(FileStore& fs) {
    MakeHangar(fs);
    MakeCanyon(fs);
    MakeStation(fs);
    MakeMine(fs);
    MakeArena(fs);
    fs.Put("game.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n"
                       "<game name=\"quarnivelte\">\n  <level name=\"hangar_00a\"/>\n  <level name=\"canyon_00a\"/>\n"
                       "  <level name=\"station_00a\"/>\n  <level name=\"mine_00a\"/>\n  <level name=\"arena_00a\"/>\n</game>\n");
}

} // namespace content
