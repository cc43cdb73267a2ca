#include "LevelKit.h"
#include "Content.h"

namespace content {

Material Mat(const std::string& name, const std::string& texture, V3 kd, V3 ke, double d) {
    Material m;
    m.name = name;
    m.texture = texture;
    m.kd = kd;
    m.ka = kd * 0.7;
    m.ke = ke;
    m.d = d;
    return m;
}

Material KeyDoorMat(int key) {
    return key == 0 ? Mat("m_door_amber_00a", "item_key_0_00a.png", {1, 0.9, 0.6}, {0.45, 0.3, 0.0})
                    : Mat("m_door_cyan_00a", "item_key_1_00a.png", {0.6, 0.95, 1.0}, {0.0, 0.35, 0.45});
}

Material KeyLampMat(int key) {
    return key == 0 ? Mat("m_lamp_amber_00a", "light_00a.png", {1, 0.8, 0.4}, {1.0, 0.6, 0.1})
                    : Mat("m_lamp_cyan_00a", "light_00a.png", {0.5, 1, 1}, {0.15, 0.8, 1.0});
}

// A box column whose side faces show the texture once around and once from bottom to top, with the
// top face first (a trigger's first face is its launch direction).
Mesh Column(V3 lo, V3 hi) {
    Mesh m;
    m.Quad({lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z});
    const V3 c[4] = {{lo.x, 0, hi.z}, {hi.x, 0, hi.z}, {hi.x, 0, lo.z}, {lo.x, 0, lo.z}};
    for (int i = 0; i < 4; ++i) {
        const V3 a = c[i], b = c[(i + 1) % 4];
        m.Quad({a.x, lo.y, a.z}, {b.x, lo.y, b.z}, {b.x, hi.y, b.z}, {a.x, hi.y, a.z});
    }
    return m;
}

// A flat double-sided sheet in the plane x = const (normal along x), spanning y and z.
Mesh SheetX(double x, double y0, double y1, double z0, double z1, double texScale) {
    Mesh m;
    const V2 a{z0 / texScale, y0 / texScale}, b{z1 / texScale, y0 / texScale}, c{z1 / texScale, y1 / texScale}, d{z0 / texScale, y1 / texScale};
    m.Quad({x, y0, z1}, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}, b, a, d, c);
    m.Quad({x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}, a, b, c, d);
    return m;
}
Mesh SheetZ(double z, double x0, double x1, double y0, double y1, double texScale) {
    Mesh m;
    const V2 a{x0 / texScale, y0 / texScale}, b{x1 / texScale, y0 / texScale}, c{x1 / texScale, y1 / texScale}, d{x0 / texScale, y1 / texScale};
    m.Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, a, b, c, d);
    m.Quad({x1, y0, z}, {x0, y0, z}, {x0, y1, z}, {x1, y1, z}, b, a, d, c);
    return m;
}

// A crate centred on its origin, every face showing the whole texture.
Mesh Crate(const std::string& name, const std::string& material, double half) {
    Mesh m;
    m.name = name;
    m.material = material;
    m.BoxUnit({-half, -half, -half}, {half, half, half});
    return m;
}

// A four-bladed fan in the local xy plane, turning about local z, with a hub.
Mesh Fan(const std::string& name, const std::string& material, double radius, double width, double thick) {
    Mesh m;
    m.name = name;
    m.material = material;
    for (int k = 0; k < 4; ++k) {
        Mesh blade;
        blade.BoxUnit({radius * 0.12, -width / 2, -thick / 2}, {radius, width / 2, thick / 2});
        Frame f;
        const double a = k * M_PI / 2 + 0.25;
        f.x = {std::cos(a), std::sin(a), 0};
        f.y = {-std::sin(a), std::cos(a), 0};
        blade.Apply(f);
        m.Append(blade);
    }
    Mesh hub;
    hub.BoxUnit({-radius * 0.15, -radius * 0.15, -thick}, {radius * 0.15, radius * 0.15, thick});
    m.Append(hub);
    return m;
}

// A frame filling the rectangle [a0, a1] x [b0, b1] of a plane around the opening [o...]: four boxes.
// `axis` is the plane's normal axis (0 x, 2 z), `w0`..`w1` its thickness along that axis.
Mesh GateFrame(int axis, double w0, double w1, double a0, double a1, double b0, double b1, double oa0, double oa1,
               double ob0, double ob1, double texScale) {
    // a runs along the horizontal in-plane axis, b along y.
    const int h = axis == 0 ? 2 : 0;
    auto box = [&](double pa0, double pa1, double pb0, double pb1, Mesh& m) {
        V3 lo, hi;
        lo[axis] = w0, hi[axis] = w1;
        lo[h] = pa0, hi[h] = pa1;
        lo.y = pb0, hi.y = pb1;
        m.Box(lo, hi, texScale);
    };
    Mesh m;
    box(a0, a1, b0, ob0, m);   // below
    box(a0, a1, ob1, b1, m);   // above
    box(a0, oa0, ob0, ob1, m); // left
    box(oa1, a1, ob0, ob1, m); // right
    return m;
}

Level::Object Static(const std::string& name, Frame f) {
    Level::Object o;
    o.name = name;
    o.mesh = name;
    o.frame = f;
    return o;
}

Level::Object Dynamic(const std::string& name, const std::string& mesh, const Frame& f, double mass) {
    Level::Object o;
    o.kind = "object_dynamic";
    o.name = name;
    o.mesh = mesh;
    o.frame = f;
    o.mass = mass;
    return o;
}

// A pickup at `at`: the item file says what it is and how it looks; the level's box (not drawn) is
// its pickup volume.
Level::Object Item(Level& L, const std::string& name, const std::string& file, V3 at, double half) {
    const std::string mesh = L.name + "_pickup" + (half == 9 ? "" : "_" + Num(half));
    if (!L.HasMesh(mesh)) {
        Mesh box;
        box.name = mesh;
        box.material = "m_panel_00a";
        const double h = half / L.scale; // the box is in world units, whatever the level's scale
        box.BoxUnit({-h, -h, -h}, {h, h, h});
        L.PutMesh(box);
    }
    Level::Object o;
    o.kind = "object_kinematic_item";
    o.name = name;
    o.fileName = file;
    o.mesh = mesh;
    o.frame = Translate(at);
    return o;
}

Level::Object KeyItem(Level& L, const std::string& name, const std::string& file, V3 at) {
    return Item(L, name, file, at, kKeyHaloRadius);
}

// The level end: the glowing membrane that is seen (sheet(0)), and the same sheet again, invisible and
// collidable, as the trigger that ends the level. A trigger reports only a sphere that touches its
// triangles; the ship (radius about 17) moves at most 3.3 units a step, so it cannot slip through.
void GateVolume(Level& L, const std::string& name, const std::function<Mesh(double)>& sheet) {
    Mesh membrane = sheet(0);
    membrane.name = name;
    membrane.material = "m_gate_00a";
    L.PutMesh(membrane);
    Level::Object seen = Static(name);
    seen.collidable = false;
    seen.render = "post_blend";
    L.AddObject(seen);
    Mesh volume = sheet(0);
    volume.name = name + "_volume";
    volume.material = "m_gate_00a";
    L.PutMesh(volume);
    Level::Object end = Static(volume.name);
    end.visible = false;
    end.trigger = "level_end";
    L.AddObject(end);
}

// An enemy: the enemy file gives its look and behaviour, the level's box (not drawn) its body.
// Its mass sets how briskly the behaviour's fixed forces move it: heavy turrets turn smoothly toward
// the player instead of spinning round, light mines and crawlers dart and hop.
Level::Object Enemy(Level& L, const std::string& name, const std::string& file, V3 half, const Frame& f,
                    double mass) {
    const std::string mesh = L.name + "_body_" + file.substr(0, file.find('.'));
    if (!L.HasMesh(mesh)) {
        Mesh box;
        box.name = mesh;
        box.material = "m_panel_00a";
        box.BoxUnit(half * (-1 / L.scale), half * (1 / L.scale)); // in world units, whatever the level's scale
        L.PutMesh(box);
    }
    Level::Object o = Dynamic(name, mesh, f, mass);
    o.kind = "object_dynamic_enemy_xml";
    o.fileName = file;
    return o;
}

// An invisible volume that starts the effects of the objects it links to while the player is inside.
Level::Object EffectTrigger(Level& L, const std::string& name, V3 lo, V3 hi, const std::vector<std::string>& links) {
    Mesh box;
    box.name = L.name + "_" + name;
    box.material = "m_panel_00a";
    box.BoxUnit(lo, hi);
    L.PutMesh(box);
    Level::Object o = Static(box.name);
    o.name = name;
    o.visible = false;
    o.trigger = "start_linked_effects";
    o.links = links;
    return o;
}

void SlidingDoor(Level& L, const std::string& name, const std::string& mesh, V3 shut, V3 open, int key, V3 lo, V3 hi) {
    L.AddCurve(name, {shut, shut + (open - shut) * (1.0 / 3), shut + (open - shut) * (2.0 / 3), open});
    Level::Object o;
    o.kind = "object_kinematic";
    o.name = name;
    o.mesh = mesh;
    o.frame = Translate(shut);
    o.curve = name;
    o.effect = "door_open";
    if (key >= 0) o.params.push_back({"effect_key_start", key});
    o.params.push_back({"effect_move_speed", 0.5});
    L.AddObject(o);
    L.AddObject(EffectTrigger(L, name + "_trigger", lo, hi, {name}));
}

Mesh Drone(const std::string& name, const std::string& material, double size) {
    const double u = size / 24;
    Mesh drone;
    drone.name = name;
    drone.material = material;
    drone.Box(V3(-6, -3, -6) * u, V3(6, 3, 6) * u, 12);
    drone.Box(V3(-12, -0.6, -2) * u, V3(12, 0.6, 2) * u, 12);
    drone.Box(V3(-2, -0.6, -12) * u, V3(2, 0.6, 12) * u, 12);
    return drone;
}

Level::Object PutStatic(Level& L, const Mesh& m) {
    L.PutMesh(m);
    return Static(m.name);
}

void AddDecor(Level& L, const Mesh& m) {
    for (const Mesh& part : L.SplitBySpace(m)) {
        Level::Object o = PutStatic(L, part);
        o.collidable = false;
        L.AddObject(o);
    }
}

// The plate is seen; the column is the trigger, drawn as a beam of light. Its top face comes first, so
// the pad launches along the frame's y axis.
void JumpPad(Level& L, V3 lo, V3 hi, double half, double height, const Frame& f) {
    Mesh pad;
    pad.name = L.name + "_pad";
    pad.material = "m_pad_00a";
    pad.BoxUnit(lo, hi);
    L.AddObject(PutStatic(L, pad));
    Mesh lift = Column({-half, 0, -half}, {half, height, half});
    lift.name = L.name + "_lift";
    lift.material = "m_beam_00a";
    Level::Object o = PutStatic(L, lift);
    o.frame = f;
    o.trigger = "jump_pad";
    o.render = "post_blend";
    L.AddObject(o);
}

void Gate(Level& L, int axis, double at, double a0, double a1, double b0, double b1, double oa0, double oa1, double ob0,
          double ob1) {
    Mesh frame = GateFrame(axis, at - 4, at + 4, a0, a1, b0, b1, oa0, oa1, ob0, ob1, 16);
    frame.name = L.name + "_gate_frame";
    frame.material = "m_gateframe_00a";
    L.AddObject(PutStatic(L, frame));
    GateVolume(L, L.name + "_gate", [=](double d) {
        return axis == 0 ? SheetX(at + d, ob0, ob1, oa0, oa1, 45) : SheetZ(at + d, oa0, oa1, ob0, ob1, 45);
    });
}

void Crates(Level& L, const std::string& mesh, const std::vector<V3>& at, double yawStep, double mass) {
    for (size_t n = 0; n < at.size(); ++n) {
        Level::Object o;
        o.kind = "object_dynamic";
        o.name = "crate_" + std::to_string(n);
        o.mesh = mesh;
        o.frame = YawAt(static_cast<double>(n) * yawStep, at[n]);
        o.mass = mass;
        L.AddObject(o);
    }
}

void Surroundings(Level& L, V3 clear) {
    L.levelAttributes = " audio_bg=\"es_stereo/amb_" + L.name + ".wav\" es_patch=\"es_stereo/amb_" + L.name +
                        ".txt\" fog_enable=\"1\" fog_density=\"0.002\" clear_color_r=\"" + Num(clear.x) +
                        "\" clear_color_g=\"" + Num(clear.y) + "\" clear_color_b=\"" + Num(clear.z) + "\" skybox=\"sky_" +
                        L.name + "\"";
}

Level::Object CurveMover(const std::string& name, const std::string& mesh, const std::string& curve, V3 start,
                         double speed) {
    Level::Object o;
    o.kind = "object_kinematic";
    o.name = name;
    o.mesh = mesh;
    o.frame = Translate(start);
    o.curve = curve;
    o.effect = "curve_spin";
    o.params.push_back({"effect_move_speed", speed});
    return o;
}

Level::Object Circling(Level& L, const std::string& name, const std::string& mesh, V3 c, double r, double speed) {
    const double k = 0.5523 * r; // Bezier quarter circles
    L.AddCurve(name + "_loop",
               {{c.x + r, c.y, c.z}, {c.x + r, c.y, c.z - k}, {c.x + k, c.y, c.z - r}, {c.x, c.y, c.z - r},
                {c.x, c.y, c.z - r}, {c.x - k, c.y, c.z - r}, {c.x - r, c.y, c.z - k}, {c.x - r, c.y, c.z},
                {c.x - r, c.y, c.z}, {c.x - r, c.y, c.z + k}, {c.x - k, c.y, c.z + r}, {c.x, c.y, c.z + r},
                {c.x, c.y, c.z + r}, {c.x + k, c.y, c.z + r}, {c.x + r, c.y, c.z + k}, {c.x + r, c.y, c.z}});
    return CurveMover(name, mesh, name + "_loop", {c.x + r, c.y, c.z}, speed);
}

void AddKitMaterials(Level& L) {
    L.AddMaterial(Mat("m_crate_00a", "crate_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_pad_00a", "pad_00a.png", {1, 1, 1}, {0.2, 0.5, 0.25}));
    L.AddMaterial(Mat("m_beam_00a", "beam_00a.png", {1, 1, 1}, {0.6, 1.0, 0.6}));
    L.AddMaterial(Mat("m_fan_00a", "fan_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_gate_00a", "gate_00a.png", {1, 1, 1}, {0.5, 0.9, 1.0}));
    L.AddMaterial(Mat("m_gateframe_00a", "gate_frame_00a.png", {0.8, 0.95, 1.0}, {0.15, 0.35, 0.45}));
}

// A box mesh of the level under `mesh`, written once however many objects show it.
static void PutBoxOnce(Level& L, const std::string& mesh, V3 half) {
    if (L.HasMesh(mesh)) return;
    Mesh box;
    box.name = mesh;
    box.material = "m_panel_00a";
    box.BoxUnit(half * (-1 / L.scale), half * (1 / L.scale));
    L.PutMesh(box);
}

void AddStatic(Level& L, const Mesh& m, bool collidable, const std::string& render) {
    L.PutMesh(m);
    Level::Object o = Static(m.name);
    o.collidable = collidable;
    o.render = render;
    L.AddObject(o);
}

Level::Object Rotor(const std::string& name, const std::string& mesh, const Frame& f, double radPerSec) {
    Level::Object o = Static(mesh, f);
    o.kind = "object_kinematic";
    o.name = name;
    o.effect = "rotor";
    o.params.push_back({"effect_rotor_stp", radPerSec});
    return o;
}

Level::Object Sparks(Level& L, const std::string& name, V3 at, double spread) {
    PutBoxOnce(L, L.name + "_emitter", {0.5, 0.5, 0.5});
    Frame f = Translate(at);
    f.x = f.x * spread, f.y = f.y * spread, f.z = f.z * spread;
    Level::Object o = Static(L.name + "_emitter", f);
    o.kind = "object_kinematic";
    o.name = name;
    o.collidable = false;
    o.visible = false;
    o.effect = "particles";
    return o;
}

void AddCrates(Level& L, const std::vector<CrateAt>& crates) {
    int n = 0;
    for (const CrateAt& c : crates) {
        Level::Object o;
        o.kind = "object_dynamic";
        o.name = "crate_" + std::to_string(n++);
        o.mesh = c.mesh;
        o.frame = YawAt(c.yaw, c.at);
        o.mass = c.mass;
        L.AddObject(o);
    }
}

void LiftPad(Level& L, V3 lo, V3 hi, const Frame& column, double half, double height, double glowTop) {
    Mesh pad;
    pad.name = L.name + "_pad";
    pad.material = "m_pad_00a";
    pad.BoxUnit(lo, hi);
    AddStatic(L, pad);
    Mesh lift = Column({-half, 0, -half}, {half, height, half});
    lift.name = L.name + "_lift";
    lift.material = "m_beam_00a";
    L.PutMesh(lift);
    Level::Object o = Static(lift.name, column);
    o.trigger = "jump_pad";
    o.render = "post_blend";
    L.AddObject(o);
    if (glowTop <= 0) return;
    const V3 c = column.t;
    Mesh glow = Column({c.x - half, c.y + height, c.z - half}, {c.x + half, glowTop, c.z + half});
    glow.tris.erase(glow.tris.begin(), glow.tris.begin() + 2); // no lid
    glow.name = L.name + "_lift_glow";
    glow.material = "m_beam_00a";
    AddStatic(L, glow, false, "post_blend");
}

void AddDoor(Level& L, const Door& d) {
    Mesh slab;
    slab.name = d.mesh;
    slab.material = d.material;
    slab.Box(d.half * -1, d.half, 16);
    L.PutMesh(slab);
    const V3 way = d.open - d.shut;
    L.AddCurve(d.curve, {d.shut, d.shut + way * (1.0 / 3), d.shut + way * (2.0 / 3), d.open});
    Level::Object o;
    o.kind = "object_kinematic";
    o.name = d.name;
    o.mesh = d.mesh;
    o.frame = Translate(d.shut);
    o.curve = d.curve;
    o.effect = "door_open";
    o.params.push_back({"effect_key_start", d.key});
    o.params.push_back({"effect_move_speed", 0.5});
    L.AddObject(o);
    std::vector<std::string> links{d.name};
    links.insert(links.end(), d.alsoStarts.begin(), d.alsoStarts.end());
    L.AddObject(EffectTrigger(L, d.name + "_trigger", d.lo, d.hi, links));
}

void GateWithFrame(Level& L, Mesh frame, const std::function<Mesh(double)>& sheet) {
    frame.name = L.name + "_gate_frame";
    frame.material = "m_gateframe_00a";
    AddStatic(L, frame);
    GateVolume(L, L.name + "_gate", sheet);
}

} // namespace content
