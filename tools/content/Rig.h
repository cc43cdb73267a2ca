// Helpers for building skeletal models with SkinnedModel: joints placed by model-space frames, mesh
// pieces built in a joint's own space, poses changed joint by joint, and the files of one animated
// object (md5mesh, one md5anim per action, and the animated-object XML naming them).
#pragma once

#include "Md5.h"
#include "Solids.h"

#include <functional>

namespace content {

inline constexpr int kFps = 24;

// A joint given by its frame in model space in the bind pose.
inline int JointAt(SkinnedModel& m, const std::string& name, int parent, const Frame& f) {
    const JointPose abs{f.t, FromFrame(f)};
    if (parent < 0) return m.AddJoint(name, -1, abs.pos, abs.rot);
    const JointPose p = m.Absolute(m.bind)[static_cast<size_t>(parent)];
    const Quat inv = Conjugate(p.rot);
    return m.AddJoint(name, parent, Rotate(inv, abs.pos - p.pos), inv * abs.rot);
}
// Model-space frame of a joint in the bind pose.
inline Frame BindFrame(const SkinnedModel& m, int joint) {
    const JointPose p = m.Absolute(m.bind)[static_cast<size_t>(joint)];
    Frame f;
    f.x = Rotate(p.rot, {1, 0, 0});
    f.y = Rotate(p.rot, {0, 1, 0});
    f.z = Rotate(p.rot, {0, 0, 1});
    f.t = p.pos;
    return f;
}
// Attaches a mesh built in the joint's own space.
inline void AttachLocal(SkinnedModel& m, int part, const Mesh& local, int joint) { m.Attach(part, Moved(local, BindFrame(m, joint)), joint); }

// Turns a joint about one of its own axes and moves it (in its parent's space) from the bind pose.
inline void Turn(Pose& p, int joint, V3 axis, double radians) {
    p[static_cast<size_t>(joint)].rot = p[static_cast<size_t>(joint)].rot * AxisAngle(axis, radians);
}
inline void Shift(Pose& p, int joint, V3 by) { p[static_cast<size_t>(joint)].pos = p[static_cast<size_t>(joint)].pos + by; }

inline std::vector<Pose> Frames(int count, const std::function<Pose(double)>& at) {
    std::vector<Pose> out;
    for (int f = 0; f < count; ++f) out.push_back(at(static_cast<double>(f) / count));
    return out;
}
// 0 -> 1 with a soft start and end.
inline double Ease(double t) { return t * t * (3 - 2 * t); }

// A shoot joint at the end of `parent`'s local +z, whose own +y (the firing direction the game reads)
// points along the parent's +z.
inline int ShootJoint(SkinnedModel& m, const std::string& name, int parent, double along) {
    return m.AddJoint(name, parent, {0, 0, along}, AxisAngle({1, 0, 0}, M_PI / 2));
}

struct Animated {
    std::string name; // also the directory under model/ and the texture's stem
    SkinnedModel model;
    std::vector<Pose> idle, pro, epi;
};

// Makes a model and its animations k times larger: joint offsets, mesh and every pose's moves.
inline void ScaleAnimated(Animated& a, double k) {
    for (JointPose& j : a.model.bind) j.pos = j.pos * k;
    for (auto& part : a.model.parts)
        for (Tri& t : part.tris)
            for (V3& p : t.p) p = p * k;
    for (std::vector<Pose>* poses : {&a.idle, &a.pro, &a.epi})
        for (Pose& pose : *poses)
            for (JointPose& j : pose) j.pos = j.pos * k;
}

inline void PutAnimated(FileStore& fs, const Animated& a, const std::string& xmlDir) {
    const std::string dir = "model/" + a.name + "/";
    fs.Put(dir + a.name + ".md5mesh", a.model.MeshText());
    fs.Put(dir + a.name + "_idle.md5anim", a.model.AnimText(a.idle, kFps));
    if (!a.pro.empty()) fs.Put(dir + a.name + "_shoot_pro.md5anim", a.model.AnimText(a.pro, kFps));
    if (!a.epi.empty()) fs.Put(dir + a.name + "_shoot_epi.md5anim", a.model.AnimText(a.epi, kFps));
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n<animation mesh=\"" + dir +
                      a.name + ".md5mesh\" anim_0=\"" + dir + a.name + "_idle.md5anim\"";
    if (!a.pro.empty())
        xml += " anim_1=\"" + dir + a.name + "_shoot_pro.md5anim\" anim_2=\"" + dir + a.name + "_shoot_epi.md5anim\"";
    xml += ">\n  <action name=\"idle\" anim=\"0\"/>\n";
    if (!a.pro.empty())
        xml += "  <action name=\"shoot_pro\" anim=\"1\" sound=\"es_mono/enemy_charge_00a.wav\"/>\n"
               "  <action name=\"shoot_epi\" anim=\"2\"/>\n";
    for (const auto& j : a.model.joints)
        if (j.name.rfind("shoot", 0) == 0) xml += "  <joint_tracker name=\"" + j.name + "\" joint=\"" + j.name + "\"/>\n";
    xml += "</animation>\n";
    fs.Put(xmlDir + "/" + a.name + "_anim.xml", xml);
}

} // namespace content
