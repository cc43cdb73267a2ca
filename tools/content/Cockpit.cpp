// The cockpit around the eye (camera at the origin looking down -z, y up), its three lamp files and
// the skeleton whose bones place the energy bar, the pitch bar, the ammunition digits and the keys.
//
// The game draws the cockpit up to 0.005 x speed behind the eye: about 0.98 units at the ship's top
// speed (196 units per second). Pulled back, every part comes nearer and grows on screen by
// depth / (depth - 0.98). The hull is therefore set 7 to 13 units ahead, where that growth is at most
// 1.17, with every edge that shows inside the view no further out than 0.85 of the way to the
// screen's border at rest: an arch across the top, two struts, a sloping console and side consoles.
// The bars and digits, whose sizes the game fixes at a few tenths of a unit, float 1.6 units ahead,
// near enough for the digits to be read. They invert what lies behind them, so the dark
// hull must lie behind them at every speed. At rest they sit in front of a display hood that stands
// on the console in the middle of the view; at top speed they have come nearer, grown and moved down
// onto the console itself. The lamps and keys stand on the console beside the hood, each apart from
// the others and from where the bars and digits sweep as the speed changes. The hull's box gives the
// player's sphere a radius of about 17.5.
#include "Content.h"
#include "Mesh.h"

namespace content {

namespace {

// The instrument panel: from its near edge (t = 0) to its far edge (t = 1), across x.
const V3 kPanelNear{0, -6.0, -7.0};
const V3 kPanelFar{0, -4.6, -10.5};
const double kPanelHalfWidth = 11;
V3 PanelPoint(double x, double t) {
    const V3 p = kPanelNear + (kPanelFar - kPanelNear) * t;
    return {x, p.y, p.z};
}
// The display hood's face and the row of hit lamps on it.
const double kHoodFront = -8;
const double kHitLampY = -4.1, kHitLamp0 = 3.15;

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
    f.t = PanelPoint(x, t) + PanelNormal() * 0.02;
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
    const double s = 4; // texture repeat
    Mesh body;
    body.name = "cockpit_00e";
    body.material = "mat_cockpit_hull";
    // The arch across the top of the view.
    body.Box({-14, 6.9, -9}, {14, 9, -8}, s);
    // Struts from the arch's ends down and out to the side consoles.
    auto strut = [&](double sx) {
        const V3 top{sx * 13.4, 7.2, -8.5}, bottom{sx * 14.4, -3.6, -8.5};
        Mesh b;
        b.Box({-0.4, 0, -0.5}, {0.4, Length(bottom - top), 0.5}, s);
        b.Apply(YAlong(Normalized(top - bottom), bottom));
        body.Append(b);
    };
    strut(-1);
    strut(1);
    // The instrument panel, the front of the console under its near edge and the console's sides.
    const double w = kPanelHalfWidth;
    const V3 nl = PanelPoint(-w, 0), nr = PanelPoint(w, 0), fr = PanelPoint(w, 1), fl = PanelPoint(-w, 1);
    body.QuadPlanar(nl, nr, fr, fl, s);
    body.QuadPlanar({-w, -9, -7}, {w, -9, -7}, nr, nl, s);
    body.QuadPlanar(nr, {w, -9, -7}, {w, -9, -10.5}, fr, s);
    body.QuadPlanar(nl, fl, {-w, -9, -10.5}, {-w, -9, -7}, s);
    // The nose: from the panel's far edge forward and a little down, narrowing.
    const V3 hl{-6, -5.0, -13}, hr{6, -5.0, -13};
    body.QuadPlanar(fl, fr, hr, hl, s);
    body.QuadPlanar(hl, hr, {6, -9, -13}, {-6, -9, -13}, s);   // front
    body.QuadPlanar(fr, {w, -9, -10.5}, {6, -9, -13}, hr, s);  // right cheek
    body.QuadPlanar(fl, hl, {-6, -9, -13}, {-w, -9, -10.5}, s); // left cheek
    // Side consoles in the lower corners of the view.
    body.Box({-14.4, -9, -11}, {-10.5, -3.6, -8}, s);
    body.Box({10.5, -9, -11}, {14.4, -3.6, -8}, s);
    // The display hood behind the floating digits and bars, and a frame along the instruments' far
    // edge.
    body.Box({-3.8, PanelPoint(0, 0.29).y, kHoodFront - 0.3}, {3.8, -2.0, kHoodFront}, s);
    body.Append(PanelBox(0, 0.98, 18, 0.55, 0.4));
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
    // The lamps stand clear of where the bars and digits sweep, with a clear gap between neighbours
    // so that they can be counted at a glance: lives on the left and weapons on the right of the
    // console's far half, the hit counter in a row across the hood's face below the floating
    // displays, bit 0 on the right. Hit lamps are half transparent: a lamp drawn twice (its bit set)
    // shows brighter.
    lamps("cockpit_00e_interface_00a", "lamp_life_", Lamp("mat_lamp_life", {0.3, 1.0, 0.4}, 1.0), 3,
          [](int i) { return PanelBox(-10.1 + 1.4 * i, 0.56, 0.85, 0.85, 0.2); });
    lamps("cockpit_00e_interface_01a", "lamp_weapon_", Lamp("mat_lamp_weapon", {1.0, 0.7, 0.15}, 1.0), 3,
          [](int i) { return PanelBox(7.3 + 1.4 * i, 0.56, 0.85, 0.85, 0.2); });
    lamps("cockpit_00e_interface_02a", "lamp_hit_", Lamp("mat_lamp_hit", {1.0, 0.25, 0.2}, 0.5), 8, [](int i) {
        Mesh m;
        m.textured = false;
        const double x = kHitLamp0 - 0.9 * i;
        m.BoxUnit({x - 0.25, kHitLampY - 0.2, kHoodFront + 0.02}, {x + 0.25, kHitLampY + 0.2, kHoodFront + 0.1});
        return m;
    });

    // Bones, in front of the hood at rest, 1.6 units ahead: the energy bar, the ammunition digits
    // (units at the head, higher digits to the left) and the pitch bar, side by side. The keys stand
    // beyond the weapons.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n<skeleton>\n";
    xml += BoneXml("energy", {-0.72, -0.53, -1.6}, {-0.30, -0.53, -1.6});
    xml += BoneXml("tilt_vert", {0.42, -0.613, -1.6}, {0.42, -0.453, -1.6});
    const V3 ammo{0.24, -0.636, -1.6};
    xml += BoneXml("ammo_left", ammo, ammo + V3(-0.1, 0, 0));
    xml += BoneXml("ammo_up", ammo, ammo + V3(0, 0.1, 0));
    // The bone's length is the spacing of the two key slots, and a key (about 14 units tall) is
    // drawn 0.8 x that length per 25 units of its own height.
    const V3 keys = PanelPoint(5.8, 0.92) + PanelNormal() * 0.9;
    xml += BoneXml("inventar", keys, keys + V3(3.4, 0, 0));
    xml += "</skeleton>\n";
    fs.Put("model/cockpit/cockpit_00e_skeleton.xml", xml);
}

} // namespace content
