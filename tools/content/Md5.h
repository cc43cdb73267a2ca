// Skeletal models written as md5mesh and md5anim text (version 10), in the subset the game's reader
// takes: joints in model space in the mesh file, one "mesh" block per textured part whose shader is
// the texture's file name under tex/, every vertex bound to one joint with bias 1, and animations
// that store all six components of every joint in every frame.
//
// Models are built in their bind pose: a joint is placed relative to its parent, pieces of mesh are
// attached to a joint, and an animation is a list of poses (each joint relative to its parent).
#pragma once

#include "Common.h"
#include "Mesh.h"

#include <string>
#include <vector>

namespace content {

struct Quat {
    double w = 1, x = 0, y = 0, z = 0;
};
Quat operator*(Quat a, Quat b);
Quat Conjugate(Quat q);
Quat AxisAngle(V3 axis, double radians);
// The rotation whose columns are the frame's axes.
Quat FromFrame(const Frame& f);
V3 Rotate(Quat q, V3 v);

// A joint relative to its parent (a root: relative to the model).
struct JointPose {
    V3 pos;
    Quat rot;
};
using Pose = std::vector<JointPose>;

class SkinnedModel {
  public:
    struct Joint {
        std::string name;
        int parent = -1;
    };
    struct Part {
        std::string shader; // texture file under tex/
        std::vector<Tri> tris;
        std::vector<int> joints; // per triangle
    };

    std::vector<Joint> joints;
    Pose bind;
    std::vector<Part> parts;

    // A joint at `pos` turned by `rot`, both relative to the parent in the bind pose; its index.
    int AddJoint(const std::string& name, int parent, V3 pos, Quat rot = {});
    int FindJoint(const std::string& name) const;
    int AddPart(const std::string& shader);
    // Triangles given in model space in the bind pose, moved rigidly by `joint`.
    void Attach(int part, const Mesh& m, int joint);
    size_t TriangleCount() const;

    // Every joint in model space for a pose.
    Pose Absolute(const Pose& pose) const;
    // Vertex positions of every part in model space for a pose, triangle by triangle.
    std::vector<V3> Skin(const Pose& pose) const;

    std::string MeshText() const;
    std::string AnimText(const std::vector<Pose>& frames, int frameRate) const;
};

} // namespace content
