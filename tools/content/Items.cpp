// The pickups: a laser, a beamer and a rocket launcher (weapons), a rocket pack and a laser charge
// (ammunition), an energy cell (an animated model) and two keys, each with its item XML; the "_00b"
// variants come back after being taken where the "_00a" ones do not, or the other way round. Items
// spin about +y and bob; the keys stand upright in the xy plane, so the cockpit's key display, which
// draws a key's first mesh facing the eye, shows them whole. The display draws them at
// 0.8 × slot width / 25 per unit: keys are about 14 units tall. The other items are built about 5
// units large and written kItemScale times larger, to be seen beside a ship of radius 17.
#include "Content.h"
#include "Rig.h"

namespace content {

namespace {

const double kItemScale = 3;

Material ItemMat(const std::string& name, const std::string& texture, V3 glow) {
    Material m;
    m.name = name;
    m.texture = texture;
    m.ka = {0.4, 0.4, 0.4};
    m.kd = {0.85, 0.85, 0.85};
    m.ks = {0.3, 0.3, 0.3};
    m.ns = 30;
    m.ke = glow * 0.5;
    return m;
}

// One OBJ model with its library under model/<name>/, textured with tex/<name>.png: the model
// `name` itself, or a second part of it written as `name` + `part`.
void PutObj(FileStore& fs, const std::string& name, Mesh m, V3 glow, const std::string& part = "") {
    const std::string file = name + part;
    m.name = file;
    m.material = "m_" + file;
    fs.Put("model/" + name + "/" + file + ".obj", WriteObj(file + ".mtl", {m}));
    fs.Put("model/" + name + "/" + file + ".mtl", WriteMtl({ItemMat(m.material, name + ".png", glow)}));
}

// A hand laser: a body with a grip, a barrel along +z ringed by glowing coils.
Mesh Laser() {
    Mesh m;
    Mesh body;
    body.BoxUnit({-0.6, -0.5, -1.8}, {0.6, 0.6, 0.6});
    m.Append(Hull(body));
    Mesh grip;
    grip.BoxUnit({-0.4, -1.9, -1.5}, {0.4, -0.5, -0.6}, Mesh::kYHi); // against the body
    m.Append(Hull(grip));
    // Ends and faces inside another part are left out.
    m.Append(Hull(Frustum(6, 0.35, 0.3, 0.6, 2.6, kCapEnd)));
    for (double z : {1.0, 1.6, 2.2}) m.Append(Glowing(Moved(Ring(6, 0.3, 0.6, 0.25, false), Translate({0, 0, z}))));
    m.Append(Glowing(Frustum(6, 0.2, 0.2, 2.6, 2.8, kCapEnd)));
    return m;
}

// One rocket along +z: body, nose and a glowing band.
Mesh OneRocket(V3 at, double len) {
    Mesh m = Hull(Frustum(6, 0.42, 0.42, -len / 2, len / 2 - 0.8, kCapStart));
    m.Append(Hull(Frustum(6, 0.42, 0, len / 2 - 0.8, len / 2, 0)));
    m.Append(Glowing(Frustum(6, 0.46, 0.46, -0.2, 0.3)));
    m.Apply(Translate(at));
    return m;
}

// Ammunition: three rockets standing in a clamp.
Mesh RocketPack() {
    Mesh m;
    for (int i = 0; i < 3; ++i) {
        const double a = 2 * M_PI * i / 3;
        Mesh r = OneRocket({0.55 * std::cos(a), 0, 0.55 * std::sin(a)}, 4.2);
        r.Apply(ZAlong({0, 1, 0}, {0, 0, 0}));
        m.Append(r);
    }
    m.Append(Glowing(Moved(Ring(6, 1.0, 1.35, 0.5), ZAlong({0, 1, 0}, {0, -0.6, 0}))));
    return m;
}

// The launcher: a block with three tubes along +z and a sight on top.
Mesh Launcher() {
    Mesh m;
    Mesh block;
    block.BoxUnit({-1.3, -0.9, -1.6}, {1.3, 0.5, 1.2});
    m.Append(Hull(block));
    for (double x : {-0.75, 0.0, 0.75}) {
        m.Append(Hull(Moved(Frustum(6, 0.36, 0.36, 1.2, 2.6, kCapEnd), Translate({x, -0.2, 0}))));
        m.Append(Glowing(Moved(Frustum(6, 0.24, 0.24, 2.6, 2.7, kCapEnd), Translate({x, -0.2, 0}))));
    }
    Mesh sight;
    sight.BoxUnit({-0.2, 0.5, -0.8}, {0.2, 1.1, 0.6});
    m.Append(Glowing(sight));
    return m;
}

// A beam projector: a body, a dish facing +z and a glowing emitter on a stalk in front of it.
Mesh Beamer() {
    Mesh m;
    Mesh body;
    body.BoxUnit({-0.7, -0.6, -1.8}, {0.7, 0.6, 0.4});
    m.Append(Hull(body));
    m.Append(Hull(Frustum(8, 0.5, 1.5, 0.4, 1.3, kCapEnd)));
    m.Append(Hull(Frustum(6, 0.12, 0.12, 1.0, 2.4, 0)));
    m.Append(Glowing(Frustum(6, 0.35, 0.0, 2.4, 3.0)));
    m.Append(Glowing(Moved(Ring(8, 1.2, 1.5, 0.2), Translate({0, 0, 1.3}))));
    return m;
}

// Laser charge: a glowing cylinder in a cage of four bars.
Mesh Charge() {
    Mesh m = Glowing(Frustum(6, 0.8, 0.8, -1.4, 1.4));
    for (int i = 0; i < 4; ++i) {
        const double a = M_PI / 4 + i * M_PI / 2;
        Mesh bar;
        bar.BoxUnit({-0.15, -0.15, -1.7}, {0.15, 0.15, 1.7});
        bar.Apply(Translate({1.0 * std::cos(a), 1.0 * std::sin(a), 0}));
        m.Append(Hull(bar));
    }
    m.Apply(ZAlong({0, 1, 0}, {0, 0, 0}));
    return m;
}

// A key's halo: two glowing hoops crossed on the upright axis, so that a key, small beside the ship,
// is seen from the far end of a hall whichever way it has turned. It is the item's second mesh: the
// cockpit's key display shows only the first, the key itself.
Mesh KeyHalo() {
    const Mesh hoop = Glowing(Ring(16, kKeyHaloRadius - 3, kKeyHaloRadius, 2, false));
    Mesh m = hoop;
    m.Append(Moved(hoop, ZAlong({1, 0, 0}, {0, 0, 0})));
    return m;
}

// A key upright in the xy plane: a ring bow on top, a shaft down and two teeth.
Mesh Key() {
    Mesh m = Glowing(Moved(Ring(10, 2.0, 3.4, 1.0), Translate({0, 3.6, 0})));
    Mesh shaft;
    shaft.BoxUnit({-0.55, -7.0, -0.5}, {0.55, 0.3, 0.5});
    m.Append(Hull(shaft));
    for (double y : {-6.8, -4.9}) {
        Mesh tooth;
        tooth.BoxUnit({0.55, y, -0.4}, {2.3, y + 1.1, 0.4});
        m.Append(Hull(tooth));
    }
    return m;
}

// The energy cell: a glowing core in two rings that turn about different axes.
Animated EnergyCell() {
    Animated a;
    a.name = "item_energy_00a";
    SkinnedModel& m = a.model;
    const int core = m.AddJoint("core", -1, {0, 0, 0});
    const int part = m.AddPart(a.name + ".png");
    m.Attach(part, Glowing(Ball(8, 5, {1.1, 1.5, 1.1})), core);
    Mesh cap = Hull(Frustum(6, 0.8, 0.5, 0, 0.5));
    m.Attach(part, Moved(cap, ZAlong({0, 1, 0}, {0, 1.3, 0})), core);
    m.Attach(part, Moved(cap, ZAlong({0, -1, 0}, {0, -1.3, 0})), core);
    const int inner = m.AddJoint("ring_inner", core, {0, 0, 0});
    m.Attach(part, Hull(Ring(10, 1.7, 2.1, 0.3)), inner);
    const int outer = m.AddJoint("ring_outer", core, {0, 0, 0}, AxisAngle({1, 0, 0}, M_PI / 2));
    AttachLocal(m, part, Hull(Ring(10, 2.3, 2.6, 0.3)), outer);
    // The upright ring turns once per loop, the flat one rocks.
    a.idle = Frames(24, [&](double t) {
        Pose p = m.bind;
        Turn(p, inner, {0, 1, 0}, t * 2 * M_PI);
        Turn(p, outer, {1, 0, 0}, 0.4 * std::sin(2 * M_PI * t));
        Shift(p, core, {0, 0.15 * std::sin(2 * M_PI * t), 0});
        return p;
    });
    return a;
}

std::string ItemXml(const std::string& name, const std::string& attributes, const std::string& look) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n<item name=\"" + name + "\"" +
           attributes + ">\n  " + look + "\n</item>\n";
}
std::string MeshLook(const std::string& model, const std::string& part = "") {
    return "<mesh sub_dir=\"" + model + "\" file_name=\"" + model + part + ".obj\"/>";
}
// A key: the key first (the cockpit shows that one), then its halo.
std::string KeyLook(const std::string& model) { return MeshLook(model) + "\n  " + MeshLook(model, "_halo"); }

} // namespace

void MakeItems(FileStore& fs) {
    const Frame big{{kItemScale, 0, 0}, {0, kItemScale, 0}, {0, 0, kItemScale}, {0, 0, 0}};
    PutObj(fs, "item_lazer_00a", Moved(Laser(), big), {0.25, 0.08, 0.04});
    PutObj(fs, "item_beamer_00a", Moved(Beamer(), big), {0.1, 0.25, 0.3});
    PutObj(fs, "item_rocket_00a", Moved(RocketPack(), big), {0.15, 0.08, 0.02});
    PutObj(fs, "item_charge_00a", Moved(Charge(), big), {0.25, 0.08, 0.04});
    PutObj(fs, "item_launcher_00a", Moved(Launcher(), big), {0.15, 0.08, 0.02});
    for (const auto& [key, glow] : {std::pair{"item_key_0_00a", V3{0.45, 0.32, 0.0}}, {"item_key_1_00a", V3{0.0, 0.35, 0.45}}}) {
        PutObj(fs, key, Key(), glow);
        PutObj(fs, key, KeyHalo(), glow, "_halo");
    }
    Animated cell = EnergyCell();
    ScaleAnimated(cell, kItemScale);
    PutAnimated(fs, cell, "item");

    // "type" stands first: the game reads the attributes in order and takes contents only after it.
    fs.Put("item/lazer_00a.xml", ItemXml("lazer_00a", " type=\"weapon\" weapon_name=\"lazer_std\" ammo=\"60\" rotation_y_speed=\"0.5\"",
                                         MeshLook("item_lazer_00a")));
    fs.Put("item/launcher_00a.xml", ItemXml("launcher_00a", " type=\"weapon\" weapon_name=\"rocket_std\" ammo=\"6\" rotation_y_speed=\"0.5\"",
                                            MeshLook("item_launcher_00a")));
    fs.Put("item/beamer_00a.xml", ItemXml("beamer_00a", " type=\"weapon\" weapon_name=\"beamer_std\" ammo=\"24\" rotation_y_speed=\"0.5\"",
                                          MeshLook("item_beamer_00a")));
    fs.Put("item/launcher_00b.xml", ItemXml("launcher_00b", " type=\"weapon\" weapon_name=\"rocket_std\" ammo=\"4\" cycle_duration=\"30\" rotation_y_speed=\"0.5\"",
                                            MeshLook("item_launcher_00a")));
    fs.Put("item/charge_00a.xml", ItemXml("charge_00a", " type=\"ammo\" weapon_name=\"lazer_std\" ammo=\"60\" rotation_y_speed=\"0.5\"",
                                          MeshLook("item_charge_00a")));
    fs.Put("item/energy_00b.xml", ItemXml("energy_00b", " type=\"energy\" energy=\"0.5\" rotation_y_speed=\"0.5\"",
                                          "<animation file_name=\"" + cell.name + "_anim.xml\"/>"));
    fs.Put("item/key_1_00b.xml", ItemXml("key_1_00b", " type=\"key\" key=\"1\" cycle_duration=\"15\" rotation_y_speed=\"0.5\"", KeyLook("item_key_1_00a")));
    fs.Put("item/rockets_00a.xml", ItemXml("rockets_00a", " type=\"ammo\" weapon_name=\"rocket_std\" ammo=\"8\" cycle_duration=\"20\" rotation_y_speed=\"0.5\"",
                                           MeshLook("item_rocket_00a")));
    fs.Put("item/energy_00a.xml", ItemXml("energy_00a", " type=\"energy\" energy=\"0.25\" cycle_duration=\"20\" rotation_y_speed=\"0.5\"",
                                          "<animation file_name=\"" + cell.name + "_anim.xml\"/>"));
    fs.Put("item/key_0_00a.xml", ItemXml("key_0_00a", " type=\"key\" key=\"0\" rotation_y_speed=\"0.5\"", KeyLook("item_key_0_00a")));
    fs.Put("item/key_1_00a.xml", ItemXml("key_1_00a", " type=\"key\" key=\"1\" rotation_y_speed=\"0.5\"", KeyLook("item_key_1_00a")));
}

} // namespace content
