// CGmObjCockpit: the player's instrument panel: the cockpit model around the eye with lamps for the
// lives, the weapons and the enemy-hit counter, the collected keys, an energy bar, a pitch bar and
// the ammunition in digits, each placed by a bone of the cockpit's skeleton.
#pragma once

#include "game/GmObj.h"
#include "gfx/Math.h"
#include "res/XmlSkeleton.h"

#include <vector>

class CGMesh;
class CGmObjShapePlayer;
struct Texture;

class CGmObjCockpit : public CGmObj {
  public:
    struct BoneFrame {
        CVector4 head, centre, axis, direction;
    };
    enum { kEnergy, kTiltVert, kAmmoLeft, kAmmoUp, kInventar, kFrameCount };
    struct KeySlot {
        CGMesh* keyMesh = nullptr;
        Matrix4 keyMatrix = Matrix4::Identity();
    };

    ~CGmObjCockpit() override;
    virtual void Load();
    virtual void Reset();
    virtual void Draw(const CGmObjShapePlayer& player);
    bool AddKey(CGMesh* keyMesh);
    float Radius() const;

    CGMesh* mesh = nullptr;
    std::vector<CGMesh*> livesLamps, weaponLamps, hitLamps;
    std::vector<KeySlot> keySlots;
    unsigned keySlotCapacity = 0;
    unsigned keyCount = 0;
    float keyScale = 0;
    float keySpacing = 0;
    Texture* dotTexture = nullptr;
    Texture* whiteTexture = nullptr;
    Skeleton skeleton;
    BoneFrame frames[kFrameCount] = {};
};
