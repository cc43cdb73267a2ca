// The cockpit around the eye (camera at the origin looking down -z, y up), its three lamp files and
// the skeleton whose bones place the energy bar, the pitch bar, the ammunition digits and the keys.
//
// The model spans about 1.2 x 0.8 x 1.6 units, so the player's sphere (half the box diagonal) has a
// radius of about 1.08: posts at the sides, a bar across the top, a sloping instrument panel and a
// short nose at the bottom, and a bulkhead behind the eye that is never seen.
#include "Content.h"
#include "Mesh.h"

namespace content {

namespace {

// The instrument panel: from its near edge (t = 0) to its far edge (t = 1), across x.
const V3 kPanelNear{0, -0.40, -0.40};
const V3 kPanelFar{0, -0.33, -0.80};
V3 PanelPoint(double x, double t) {
    const V3 p = kPanelNear + (kPanelFar - kPanelNear) * t;
    return {x, p.y, p.z};
}
V3 PanelUp() { return Normalized(kPanelFar - kPanelNear); }
V3 PanelNormal() { return Normalized(Cross(V3(1, 0, 0), PanelUp())); }

// A box lying on the panel: `w` across, `h` along the panel, `d` high above it.
Mesh PanelBox(double x, double t, double w, double h, double d) {
    Mesh m;
    m.textured = false;
    m.BoxUnit({-w / 2, -h / 2, 0}, {w / 2, h / 2, d});
    Frame f;
    f.x = {1, 0, 0};
    f.y = PanelUp();
    f.z = PanelNormal();
    f.t = PanelPoint(x, t) + PanelNormal() * 0.002;
    m.Apply(f);
    return m;
}

Material Lamp(const std::string& name, V3 colour, double alpha) {
    Material m;
    m.name = name;
    m.ka = colour * 0.3;
    m.kd = colour * 0.6;
    m.ke = colour * 0.8;
    m.ks = {0.5, 0.5, 0.5};
    m.ns = 20;
    m.d = alpha;
    return m;
}

std::string BoneXml(const std::string& name, V3 head, V3 tail) {
    return "  <bone name=\"" + name + "\" parent_index=\"-1\" head_x=\"" + Num(head.x) + "\" head_y=\"" +
           Num(head.y) + "\" head_z=\"" + Num(head.z) + "\" tail_x=\"" + Num(tail.x) + "\" tail_y=\"" +
           Num(tail.y) + "\" tail_z=\"" + Num(tail.z) + "\"/>\n";
}

} // namespace

void MakeCockpit(FileStore& fs) {
    const double s = 0.25; // texture repeat
    Mesh body;
    body.name = "cockpit_00e";
    body.material = "mat_cockpit_hull";
    // Side posts and the bar across the top.
    body.Box({-0.60, -0.40, -0.31}, {-0.53, 0.40, -0.27}, s);
    body.Box({0.53, -0.40, -0.31}, {0.60, 0.40, -0.27}, s);
    body.Box({-0.60, 0.35, -0.40}, {0.60, 0.40, -0.27}, s);
    // Slanted braces from the top bar's corners down to the posts.
    auto brace = [&](double sx) {
        Mesh b;
        b.Box({-0.02, -0.12, -0.03}, {0.02, 0.12, 0.03}, s);
        Frame f;
        f.x = Normalized(V3(1, sx, 0));
        f.y = Normalized(V3(-sx, 1, 0));
        f.z = {0, 0, 1};
        f.t = {sx * 0.48, 0.29, -0.30};
        b.Apply(f);
        body.Append(b);
    };
    brace(-1);
    brace(1);
    // The instrument panel and the body under it, closed by a floor plate.
    const V3 nl = PanelPoint(-0.6, 0), nr = PanelPoint(0.6, 0), fr = PanelPoint(0.6, 1), fl = PanelPoint(-0.6, 1);
    body.QuadPlanar(nl, nr, fr, fl, s);
    body.QuadPlanar({-0.6, -0.40, -0.40}, {-0.6, -0.40, -1.0}, {0.6, -0.40, -1.0}, {0.6, -0.40, -0.40}, s); // floor, facing down
    // The nose: from the panel's far edge forward and a little down, narrowing.
    const V3 hl{-0.35, -0.355, -1.0}, hr{0.35, -0.355, -1.0};
    body.QuadPlanar(fl, fr, hr, hl, s);
    body.QuadPlanar(hl, hr, {0.35, -0.40, -1.0}, {-0.35, -0.40, -1.0}, s); // front
    body.QuadPlanar(fr, {0.6, -0.40, -0.80}, {0.35, -0.40, -1.0}, hr, s);  // right cheek
    body.QuadPlanar(fl, hl, {-0.35, -0.40, -1.0}, {-0.6, -0.40, -0.80}, s); // left cheek
    body.QuadPlanar(nr, {0.6, -0.40, -0.40}, {0.6, -0.40, -0.80}, fr, s);  // right side of the panel body
    body.QuadPlanar(nl, fl, {-0.6, -0.40, -0.80}, {-0.6, -0.40, -0.40}, s);
    // Side consoles beside the panel, lower corners of the view.
    body.Box({-0.60, -0.40, -0.70}, {-0.48, -0.24, -0.36}, s);
    body.Box({0.48, -0.40, -0.70}, {0.60, -0.24, -0.36}, s);
    // A frame around the instruments and a hood over the hit lamps.
    body.Append(PanelBox(0, 0.98, 1.0, 0.04, 0.03));
    body.Append(PanelBox(0, 0.5, 0.04, 0.6, 0.02));
    // The bulkhead behind the eye.
    body.QuadPlanar({-0.6, -0.4, 0.6}, {0.6, -0.4, 0.6}, {0.6, 0.4, 0.6}, {-0.6, 0.4, 0.6}, s);
    for (Tri& t : body.tris) // the boxes above were mapped in world units; the panel boxes were not
        for (int k = 0; k < 3; ++k) t.t[k] = PlanarUV(t.p[k], FaceNormal(t), s);

    Material hull;
    hull.name = "mat_cockpit_hull";
    hull.ka = {0.6, 0.6, 0.6};
    hull.kd = {0.85, 0.85, 0.9};
    hull.ks = {0.3, 0.3, 0.3};
    hull.ns = 30;
    hull.texture = "cockpit_00a.png";
    fs.Put("model/cockpit/cockpit_00e.obj", WriteObj("cockpit_00e.mtl", {body}));
    fs.Put("model/cockpit/cockpit_00e.mtl", WriteMtl({hull}));

    // Lamps: every lamp its own object.
    auto lamps = [&](const std::string& file, const std::string& prefix, const Material& mat, int count,
                     auto place) {
        std::vector<Mesh> meshes;
        for (int i = 0; i < count; ++i) {
            Mesh m = place(i);
            m.name = prefix + std::to_string(i);
            m.material = mat.name;
            meshes.push_back(m);
        }
        fs.Put("model/cockpit/" + file + ".obj", WriteObj(file + ".mtl", meshes));
        fs.Put("model/cockpit/" + file + ".mtl", WriteMtl({mat}));
    };
    lamps("cockpit_00e_interface_00a", "lamp_life_", Lamp("mat_lamp_life", {0.3, 1.0, 0.4}, 1.0), 3,
          [](int i) { return PanelBox(-0.50 + 0.055 * i, 0.72, 0.04, 0.05, 0.012); });
    lamps("cockpit_00e_interface_01a", "lamp_weapon_", Lamp("mat_lamp_weapon", {1.0, 0.7, 0.15}, 1.0), 3,
          [](int i) { return PanelBox(0.39 + 0.055 * i, 0.72, 0.04, 0.05, 0.012); });
    // Hit lamps are half transparent: a lamp drawn twice (its bit set) shows brighter.
    lamps("cockpit_00e_interface_02a", "lamp_hit_", Lamp("mat_lamp_hit", {1.0, 0.25, 0.2}, 0.5), 8,
          [](int i) { return PanelBox(0.175 - 0.05 * i, 0.9, 0.035, 0.04, 0.01); });

    // Bones. The energy bar floats above the left of the panel, the pitch bar on the right; the
    // ammunition digits lie on the panel, units at the head, higher digits to the left; keys stand on
    // the panel right of the digits, where the energy bar's inverting quad does not cover them.
    const V3 up = PanelUp();
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n<skeleton>\n";
    xml += BoneXml("energy", {-0.50, -0.255, -0.60}, {-0.14, -0.255, -0.60});
    xml += BoneXml("tilt_vert", {0.56, -0.30, -0.60}, {0.56, -0.10, -0.60});
    const V3 ammo = PanelPoint(0.30, 0.12) + PanelNormal() * 0.004;
    xml += BoneXml("ammo_left", ammo, ammo + V3(-0.1, 0, 0));
    xml += BoneXml("ammo_up", ammo, ammo + up * 0.1);
    // The bone's length is the spacing of the two key slots, and a key is drawn 0.8 x that tall per
    // 25 units of its own height.
    const V3 keys = PanelPoint(0.22, 0.45) + PanelNormal() * 0.04;
    xml += BoneXml("inventar", keys, keys + V3(0.16, 0, 0));
    xml += "</skeleton>\n";
    fs.Put("model/cockpit/cockpit_00e_skeleton.xml", xml);
}

} // namespace content
