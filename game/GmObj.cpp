/*
 * Defines the shared game pointers and lives count, and queues world event codes.
 */
#include "game/GmObj.h"

CGmWorldLink* gWorld = nullptr;
CGmObjPhysMan* gPhysMan = nullptr;
CGmObjShapePlayer* gPlayer = nullptr;
int gLives = 3;
bool gListenerOwned = false;

bool PostWorldEvent(int code) {
    return gWorld && gWorld->events.Post(code);
}
