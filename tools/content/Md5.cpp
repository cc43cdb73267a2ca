/*
 * Quaternion helpers plus SkinnedModel, which collects a joint tree and rigidly bound triangles
 * and renders them as md5mesh and md5anim text. AddJoint fills joints and bind at the same index,
 * and AddPart and Attach fill each part's tris together with a per-triangle joint list of the same
 * length. Absolute turns parent-relative poses into model space by walking joints in index order.
 * That works because AddJoint refuses a parent that does not exist yet. Skin, MeshText and
 * AnimText all build on Absolute.
 */
#include "Md5.h"

#include <algorithm>
#include <stdexcept>

namespace content {

// Hamilton product; used with Rotate, a * b turns a vector by b first and then by a.
Quat operator*(Quat a, Quat b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y,
            a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z, a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x};
}

Quat Conjugate(Quat q) { return {q.w, -q.x, -q.y, -q.z}; }

// Half-angle form: 90 degrees about (0, 0, 2) normalizes the axis to (0, 0, 1) and gives w = z =
// cos 45° ≈ 0.7071.
Quat AxisAngle(V3 axis, double radians) {
    const V3 n = Normalized(axis);
    const double s = std::sin(radians / 2);
    return {std::cos(radians / 2), n.x * s, n.y * s, n.z * s};
}

// Trace-based conversion that branches on the largest diagonal term, so the square root never
// takes a small or negative argument. The identity frame has trace 3, so s = 4 and q = (1, 0, 0,
// 0).
Quat FromFrame(const Frame& f) {
    // Columns x, y, z: m[row][column].
    const double m00 = f.x.x, m11 = f.y.y, m22 = f.z.z;
    // Row first, column second: m01 is row 0 of column 1, the x component of the frame's y axis.
    const double m01 = f.y.x, m02 = f.z.x, m10 = f.x.y, m12 = f.z.y, m20 = f.x.z, m21 = f.y.z;
    const double trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1) * 2;
        q = {s / 4, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
    } else if (m00 > m11 && m00 > m22) {
        // A half turn about x has diagonal (1, -1, -1) and trace -1, so it lands here and gives s
        // = 4 and q = (0, 1, 0, 0).
        const double s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {(m21 - m12) / s, s / 4, (m01 + m10) / s, (m02 + m20) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(m02 - m20) / s, (m01 + m10) / s, s / 4, (m12 + m21) / s};
    } else {
        const double s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, s / 4};
    }
    return q;
}

// The vector rides as a pure quaternion with w = 0; the result is a rotation only when q has unit
// length.
V3 Rotate(Quat q, V3 v) {
    const Quat r = q * Quat{0, v.x, v.y, v.z} * Conjugate(q);
    return {r.x, r.y, r.z};
}

namespace {

// Unit length with w not positive: the file stores x, y, z and the reader takes w = -sqrt(1 - ...).
Quat Stored(Quat q) {
    // Example: (0.8, 0.6, 0, 0) becomes (-0.8, -0.6, 0, 0), the same rotation, and the reader
    // rebuilds w = -sqrt(1 - 0.36) = -0.8.
    const double l = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    const double s = (q.w > 0 ? -1.0 : 1.0) / l;
    return {q.w * s, q.x * s, q.y * s, q.z * s};
}

std::string Vec(V3 v) { return "( " + Num(v.x, 6) + " " + Num(v.y, 6) + " " + Num(v.z, 6) + " )"; }
std::string Rot(Quat q) {
    const Quat s = Stored(q);
    return "( " + Num(s.x, 6) + " " + Num(s.y, 6) + " " + Num(s.z, 6) + " )";
}

// One indented line of blank-separated words.
std::string Line(std::initializer_list<std::string> words) {
    std::string s = "\t";
    for (const std::string& w : words) {
        // The blank goes only between words: {"a", "b"} yields a tab, then "a b", then a newline.
        if (s.size() > 1) s += ' ';
        s += w;
    }
    s += '\n';
    return s;
}

} // namespace

// Rejects a parent index not made yet (any negative parent makes a root), names with blanks, tabs
// or quotes because names are written inside quotes, and repeated names so FindJoint stays
// unambiguous. The returned index is the joint's position in both joints and bind.
int SkinnedModel::AddJoint(const std::string& name, int parent, V3 pos, Quat rot) {
    if (parent >= static_cast<int>(joints.size())) throw std::runtime_error("md5: parent after child: " + name);
    if (name.empty() || name.find_first_of(" \t\"") != std::string::npos || name.size() > 60)
        throw std::runtime_error("md5: bad joint name: " + name);
    if (FindJoint(name) >= 0) throw std::runtime_error("md5: joint made twice: " + name);
    joints.push_back({name, parent});
    bind.push_back({pos, rot});
    return static_cast<int>(joints.size()) - 1;
}

int SkinnedModel::FindJoint(const std::string& name) const {
    for (size_t j = 0; j < joints.size(); ++j)
        if (joints[j].name == name) return static_cast<int>(j);
    return -1;
}

int SkinnedModel::AddPart(const std::string& shader) {
    parts.push_back({shader, {}, {}});
    return static_cast<int>(parts.size()) - 1;
}

// The joint is stored once per triangle so tris and joints keep the same length; parts.at throws
// std::out_of_range for a bad part index.
void SkinnedModel::Attach(int part, const Mesh& m, int joint) {
    Part& p = parts.at(static_cast<size_t>(part));
    if (joint < 0 || joint >= static_cast<int>(joints.size())) throw std::runtime_error("md5: no such joint");
    for (const Tri& t : m.tris) {
        p.tris.push_back(t);
        p.joints.push_back(joint);
    }
}

size_t SkinnedModel::TriangleCount() const {
    size_t n = 0;
    for (const Part& p : parts) n += p.tris.size();
    return n;
}

// Because parents precede children, out[parent] is already in model space when joint j is reached.
// Example: a parent at (0, 1, 0) turned 90° about y with a child offset (1, 0, 0) puts the child
// at (0, 1, -1).
Pose SkinnedModel::Absolute(const Pose& pose) const {
    Pose out(pose.size());
    for (size_t j = 0; j < joints.size(); ++j) {
        const int parent = joints[j].parent;
        if (parent < 0) {
            out[j] = pose[j];
        } else {
            const JointPose& p = out[static_cast<size_t>(parent)];
            out[j].pos = p.pos + Rotate(p.rot, pose[j].pos);
            out[j].rot = p.rot * pose[j].rot;
        }
    }
    return out;
}

// Each vertex is moved into its joint's rest frame (subtract the rest position, undo the rest
// rotation) and out again by the new pose, so passing bind returns the attached vertices
// unchanged. The result holds 3 × TriangleCount points.
std::vector<V3> SkinnedModel::Skin(const Pose& pose) const {
    const Pose rest = Absolute(bind), now = Absolute(pose);
    std::vector<V3> out;
    for (const Part& part : parts)
        for (size_t i = 0; i < part.tris.size(); ++i) {
            const JointPose& r = rest[static_cast<size_t>(part.joints[i])];
            const JointPose& n = now[static_cast<size_t>(part.joints[i])];
            for (const V3& p : part.tris[i].p) out.push_back(n.pos + Rotate(n.rot, Rotate(Conjugate(r.rot), p - r.pos)));
        }
    return out;
}

// The joints block holds model-space rest poses, while AnimText's baseframe writes bind relative
// to each parent.
std::string SkinnedModel::MeshText() const {
    const Pose rest = Absolute(bind);
    std::string s = "MD5Version 10\ncommandline \"made by qvcontent\"\n\nnumJoints " + std::to_string(joints.size()) +
                    "\nnumMeshes " + std::to_string(parts.size()) + "\n\njoints {\n";
    for (size_t j = 0; j < joints.size(); ++j)
        s += "\t\"" + joints[j].name + "\"\t" + std::to_string(joints[j].parent) + " " + Vec(rest[j].pos) + " " +
             Rot(rest[j].rot) + "\n";
    s += "}\n";
    for (const Part& part : parts) {
        // Every triangle has its own three vertices (flat faces), each with one weight on its joint.
        const size_t nv = part.tris.size() * 3;
        s += "\nmesh {\n\tshader \"" + part.shader + "\"\n\n\tnumverts " + std::to_string(nv) + "\n";
        for (size_t i = 0; i < part.tris.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const V2 t = part.tris[i].t[k];
                // Vertex i * 3 + k starts at weight i * 3 + k with count 1, because the weights
                // are written in the same order.
                const size_t v = i * 3 + static_cast<size_t>(k);
                // The reader turns t into -t; with repeating textures 1 - v lands where v does.
                s += "\tvert " + std::to_string(v) + " ( " + Num(t.u, 6) + " " + Num(1 - t.v, 6) + " ) " +
                     std::to_string(v) + " 1\n";
            }
        s += "\n\tnumtris " + std::to_string(part.tris.size()) + "\n";
        // The reader reverses the winding, so counter-clockwise (a, b, c) is written (a, c, b).
        for (size_t i = 0; i < part.tris.size(); ++i)
            s += "\ttri " + std::to_string(i) + " " + std::to_string(i * 3) + " " + std::to_string(i * 3 + 2) + " " +
                 std::to_string(i * 3 + 1) + "\n";
        s += "\n\tnumweights " + std::to_string(nv) + "\n";
        for (size_t i = 0; i < part.tris.size(); ++i) {
            const int j = part.joints[i];
            const JointPose& r = rest[static_cast<size_t>(j)];
            for (int k = 0; k < 3; ++k) {
                // The same rest-frame transform that Skin uses; with a single weight of bias 1,
                // the reader's vertex is this point carried by the joint.
                const V3 local = Rotate(Conjugate(r.rot), part.tris[i].p[k] - r.pos);
                s += "\tweight " + std::to_string(i * 3 + static_cast<size_t>(k)) + " " + std::to_string(j) + " 1 " +
                     Vec(local) + "\n";
            }
        }
        s += "}\n";
    }
    return s;
}

// Throws before writing anything if any frame lacks a pose for every joint.
std::string SkinnedModel::AnimText(const std::vector<Pose>& frames, int frameRate) const {
    const size_t n = joints.size();
    for (const Pose& p : frames)
        if (p.size() != n) throw std::runtime_error("md5: a pose with the wrong joint count");
    std::string s = "MD5Version 10\ncommandline \"made by qvcontent\"\n\nnumFrames " + std::to_string(frames.size()) +
                    "\nnumJoints " + std::to_string(n) + "\nframeRate " + std::to_string(frameRate) +
                    "\nnumAnimatedComponents " + std::to_string(n * 6) + "\n\nhierarchy {\n";
    for (size_t j = 0; j < n; ++j)
        s += "\t\"" + joints[j].name + "\"\t" + std::to_string(joints[j].parent) + " 63 " + std::to_string(j * 6) + "\n";
    s += "}\n\nbounds {\n";
    for (const Pose& p : frames) {
        // Bounds come from that frame's skinned vertices; with no triangles, the ±1e30 starting
        // values are written as they are.
        V3 lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
        for (const V3& v : Skin(p))
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        s += Line({Vec(lo), Vec(hi)});
    }
    s += "}\n\nbaseframe {\n";
    for (size_t j = 0; j < n; ++j) s += Line({Vec(bind[j].pos), Rot(bind[j].rot)});
    s += "}\n";
    for (size_t f = 0; f < frames.size(); ++f) {
        s += "\nframe " + std::to_string(f) + " {\n";
        for (const JointPose& jp : frames[f]) {
            const Quat q = Stored(jp.rot);
            s += Line({Num(jp.pos.x, 6), Num(jp.pos.y, 6), Num(jp.pos.z, 6), Num(q.x, 6), Num(q.y, 6), Num(q.z, 6)});
        }
        s += "}\n";
    }
    return s;
}

} // namespace content
