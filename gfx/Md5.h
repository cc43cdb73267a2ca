// Skeletal models: the md5mesh reader (Md5Model), the md5anim reader (Md5Anim) and the baking of every
// animation frame into ready-to-draw meshes (CGMeshMD5), skinned on the processor once at load time.
//
// The readers treat their input as untrusted: counts are capped, indices outside their arrays are not
// followed and malformed lines are skipped, so any file loads or fails without reading out of bounds.
#pragma once

#include "gfx/Geo.h"
#include "gfx/Math.h"
#include "gfx/Mesh.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct Texture;

// Limits on what a file may declare; a larger count is refused (the line is ignored).
namespace md5limits {
constexpr int kMaxJoints = 1 << 16;
constexpr int kMaxMeshes = 1 << 16;
constexpr int kMaxFrames = 1 << 16;
constexpr int kMaxElements = 1 << 20; // vertices, triangles, weights or animated components of one array
// Totals over a whole model or animation, so that several capped counts cannot multiply up.
constexpr long long kMaxModelElements = 1 << 22; // vertices + triangles + weights of all parts
constexpr long long kMaxFrameJoints = 1 << 21;   // frames × joints of an animation
constexpr long long kMaxBakedElements = 1 << 22; // frames × (vertices + triangles) baked per animation
} // namespace md5limits

// A new joint is all zeros, orientation included.
struct Md5Joint {
    char jointName[64] = {};
    int parent = 0; // −1 for a root
    float jointPos[3] = {};
    Quaternion jointOrient{0, 0, 0, 0};
};

struct Md5Vert {
    float s = 0, t = 0;
    int startWeight = 0, countWeight = 0;
};

struct Md5Tri {
    int index[3] = {};
};

struct Md5Weight {
    int joint = 0;
    float bias = 0;
    float weightPos[3] = {}; // in the joint's space
};

// One mesh block of an md5mesh file; the counts are the array sizes.
struct Md5MeshPart {
    std::vector<Md5Vert> verts;
    std::vector<Md5Tri> tris;
    std::vector<Md5Weight> weights;
    char shader[256] = {};
};

// A mesh baked from one part in one animation frame.
class CGMeshMD5 : public CGMesh {
  public:
    CGMeshMD5() = default;
    CGMeshMD5(const CGMeshMD5&) = default;
    // A copy of this class, with its shader name.
    virtual CGMeshMD5* CloneSame() const { return new CGMeshMD5(*this); }

    std::string shaderName; // first word of the part's shader text
};

struct Md5FrameBounds {
    float min[3] = {};
    float max[3] = {};
    CGeoQuad faces[6]; // the box's sides; only the corners are set
};

struct Md5Anim {
    int numFrames = 0, numJoints = 0, frameRate = 0;
    std::vector<std::vector<Md5Joint>> frameSkeletons; // absolute skeleton of each frame
    std::vector<Md5FrameBounds> frameBounds;
    std::vector<std::array<char, 96>> animJointNames; // joint names of frame 0
    int currFrame = 0, nextFrame = 0;
    double lastTime = 0, maxTime = 0;
    // numFrames × partCount meshes; frame f, part p at f × partCount + p.
    std::vector<std::unique_ptr<CGMeshMD5>> frameMeshes;
    int partCount = 0; // the model's part count when the frames were baked
};

struct Md5Model {
    Md5Model() = default;
    Md5Model(const Md5Model&) = delete;
    Md5Model& operator=(const Md5Model&) = delete;

    // Reads an md5mesh file; previous parts and work arrays are released first. Prints and returns false
    // when the file cannot be opened or has a version other than 10.
    bool LoadMesh(const char* path);
    // The same reader over text in memory (nothing to open).
    bool LoadMeshFromMemory(const char* data, std::size_t size);

    // Appends an animation, makes it current and returns its index (what a loader's caller does).
    int AddAnim(std::unique_ptr<Md5Anim> anim);
    // Index of the base-skeleton joint with exactly this name, or −1.
    int FindJoint(const char* name) const;
    // Position and direction (orientation applied to (0, 1, 0)) of a joint in a frame. anim −1: the current
    // animation; frame −1: its currFrame. False, outputs untouched, when anything is out of range.
    bool JointInFrame(int anim, int frame, int joint, CVector4* position, CVector4* direction) const;
    // numFrames of an animation (−1: the current one; out of range: 0), its frame rate, and the sum.
    int FrameCount(int anim) const;
    float FrameRate(int anim) const;
    int TotalFrames() const;
    // Sets the texture of one part's mesh in every frame of an animation, or of every animation when the
    // index is negative or out of range.
    void SetPartTexture(int anim, int part, const Texture* texture);
    // Frees parts, work arrays and animations with their meshes; currentAnimIndex becomes −1.
    void Release();

    float offset[3] = {0, 0, 0}; // added to every skinned position
    float scale[3] = {1, 1, 1};  // multiplies skinned positions and animation bounds
    std::vector<Md5Joint> baseSkeleton;
    std::vector<Md5MeshPart> parts;
    Md5Anim* currentAnim = nullptr;
    std::vector<std::unique_ptr<Md5Anim>> anims;
    int currentAnimIndex = -1;
    int maxVerts = 0, maxTris = 0;
    // Skinning work arrays: positions (3 per vertex), texture coordinates (2 per vertex) and indices (3 per
    // triangle), sized for the largest part.
    std::vector<float> workPositions;
    std::vector<float> workTexCoords;
    std::vector<int> workIndices;
};

// Reads an md5anim file, checks it against the model and bakes its frames into meshes. None when the file
// cannot be opened, has another version than 10, does not match the model's skeleton (then the model's
// currentAnimIndex becomes −1) or would bake more than the limits allow. The caller attaches the result.
std::unique_ptr<Md5Anim> LoadAnim(Md5Model& model, const char* path);
// The same reader over text in memory.
std::unique_ptr<Md5Anim> LoadAnimFromMemory(Md5Model& model, const char* data, std::size_t size);
