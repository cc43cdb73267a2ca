// CGmObjAnim3: a skeletal MD5 model played as named actions (each an ordered list of the model's
// animations), described by a small XML file: the md5mesh, the md5anim files, the actions with their
// sounds, and joint trackers (named joints sampled in every frame, such as an enemy's muzzles).
//
// Every frame is skinned once at load (gfx/Md5.h); here the baked meshes of one frame form a frame
// model with one display list, and playing only moves a frame counter. Frame models and trackers are
// shared by the prototype (the owner, which compiles and deletes the lists) and all its copies. The
// resource set hands out one prototype per XML name and copies after it (ResourceSet::GetAnimObject).
// Enemies and items advance their object once per tick (Advance, fixed 1/60 s) and draw it per frame.
#pragma once

#include "game/GmObj.h"
#include "gfx/Geo.h"
#include "gfx/Math.h"
#include "res/ResourceSet.h"

#include <memory>
#include <string>
#include <vector>

class CGMeshMD5;
struct Md5Model;
struct SoundSource;

struct TrackedJoint {
    int joint = 0;                    // index in the model's base skeleton
    CVector4 position{0, 0, 0, 1};    // the joint's position in the frame
    CVector4 direction{0, 0, 0, 1};   // its orientation applied to (0, 1, 0)
};

struct JointTracker {
    std::string name;
    std::vector<TrackedJoint> records; // one per frame model
};

// The drawable state of one frame: the baked meshes of every part, their boxes and one list.
struct FrameModel {
    ~FrameModel(); // deletes the display list when it is a valid list
    int anim = 0, frame = 0;
    CVector4 min, max;                  // union of the part boxes
    std::vector<Box> partBoxes;         // one per mesh part
    std::vector<CGMeshMD5*> partMeshes; // not owned (the model owns them)
    unsigned displayList = 0;
};

struct AnimShared {
    int refCount = 1;
    std::vector<std::unique_ptr<FrameModel>> frameModels; // all frames of anim 0, then anim 1, ...
    std::vector<std::unique_ptr<JointTracker>> trackers;  // in file order
};

// The play position in one animation.
struct AnimSequence {
    std::vector<int> frames; // frame f -> index of its frame model
    unsigned current = 0;
    double time = 0;
    double frameDuration = 1.0 / 24.0;
};

struct AnimAction {
    std::string name = "DUMMY";
    int index = 0;
    int current = 0;                  // index into sequenceIndices
    std::vector<int> sequenceIndices; // animations in play order
    SoundSource* sound = nullptr;     // owned by the level's resource set
};

class CGmObjAnim3 : public CGmObj, public CResAnimObject {
  public:
    CGmObjAnim3() = default;
    CGmObjAnim3(const CGmObjAnim3& source);
    CGmObjAnim3& operator=(const CGmObjAnim3&) = delete;
    ~CGmObjAnim3() override;

    // Slots 1, 3..9.
    void GlCreate() override;       // owner only: compiles every frame model's list
    virtual void Initialise() {}    // nothing here; an enemy calls it before looking up its actions
    virtual void Release();         // drops the share, deletes actions and sequences
    virtual void Draw();            // calls the current frame's list; the caller sets the transform
    virtual bool Advance();         // one tick; true when the current action has played to its end
    void GlRelease() override;      // owner only: deletes the lists
    virtual void DebugDraw();       // trackers of the current frame and the current bounds
    virtual bool GetBounds(Box* box) const;

    // Reads data root + xmlName; false when there is no model (the object is then empty).
    bool Load(const std::string& xmlName);
    // Release, then become a copy of the source sharing its frame models.
    void CopyFrom(const CGmObjAnim3& source);
    bool FindAction(const std::string& actionName, int* index) const;
    bool SelectAction(int index);
    void SetSoundPosition(const CVector4& v);
    // Indices of the trackers whose names match the pattern ('*', '?'), last tracker first.
    bool FindTrackers(const std::string& pattern, std::vector<int>& out) const;
    bool GetTrackedJoint(int actionIndex, int trackerIndex, CVector4* position, CVector4* direction) const;

    // CResAnimObject: the resource set's view.
    std::unique_ptr<CResAnimObject> Copy() const override;

    AnimShared* shared = nullptr;
    int shareCount = 0; // 1 for the owner, 2 or more for copies, 0 without a share
    Md5Model* model = nullptr;
    std::vector<std::unique_ptr<AnimAction>> actions;
    std::vector<std::unique_ptr<AnimSequence>> sequences;
    AnimAction* currentAction = nullptr;

  private:
    // The current action's current sequence's frame-model index (checked against every array), or -1.
    int CurrentFrameIndex() const;
    const FrameModel* CurrentFrameModel() const;
};

// An "animation" element names its md5anim files anim_0 ... anim_(kAnimMaxAnimations - 1); higher
// numbers are ignored.
inline constexpr int kAnimMaxAnimations = 256;

// The animation numbers of an action's "anim" text, appended to out: a number read with "%d" at each
// read position, the next position just behind the next comma ("0,,2" gives 0 and 2, "1 2" gives 1).
void ReadAnimNumbers(const char* text, std::vector<int>& out);

// Whole-name match with '*' (any run, also empty) and '?' (any one character); case-sensitive.
bool MatchPattern(const std::string& pattern, const std::string& text);

// Installs the loader the resource set uses to make prototypes (called once by the game side).
void RegisterAnimObjectLoader();
