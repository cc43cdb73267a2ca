// Skeletons: named bones read from skeleton XML, used by the level, the cockpit and the player to
// place things along bones.
#pragma once

#include "gfx/Math.h"

#include <memory>
#include <string>
#include <vector>

struct Bone {
    std::string boneName;
    int parentIndex = -1; // index of the parent bone in the skeleton
    int boneIndex = 0;    // position of the bone in the skeleton (order of appearance)
    CVector4 head;        // start of the bone
    CVector4 tail;        // end of the bone
    Matrix4 boneMatrix = Matrix4::Identity();
    Bone* parentBone = nullptr; // resolved from parentIndex; null when it names no bone
};

// The bones in order of appearance. Owned one by one, so parentBone pointers survive a move.
using Skeleton = std::vector<std::unique_ptr<Bone>>;

// Empties the skeleton, then reads every "bone" element of the file at any depth and links the
// parents. False when the file cannot be loaded; the skeleton stays empty then.
bool LoadSkeleton(const char* path, Skeleton& skeleton);

// The first bone named exactly name, or null.
const Bone* FindBone(const Skeleton& skeleton, const char* name);

inline CVector4 BoneHead(const Bone& bone) {
    return bone.head;
}
// The unit vector from head to tail (unchanged when they coincide).
inline CVector4 BoneDirection(const Bone& bone) {
    return Normalized(bone.tail - bone.head);
}
