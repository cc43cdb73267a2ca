/*
 * Collects a level's materials, styles and spaces, writing the shell, decoration meshes, entities,
 * lights and curves as they are added, and putting out the remaining files in Write. Each Add call
 * appends to a vector and returns the new element's index. Lengths are multiplied by `scale` as
 * they are stored, so later steps work in scaled units. BuildShell reads every space and style, so
 * it needs all spaces added first; it also adds the lid material. Objects, lights and curves only
 * add to strings held in memory. Write comes last: it outputs those strings, the material library
 * and the rooms.
 */
#include "Level.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace content {

Level::Level(FileStore& fs_, std::string name_) : name(std::move(name_)), fs(fs_) {}

int Level::AddMaterial(const Material& m) {
    materials.push_back(m);
    return static_cast<int>(materials.size()) - 1;
}
int Level::AddStyle(const Style& s) {
    styles.push_back(s);
    return static_cast<int>(styles.size()) - 1;
}
// `style` is stored unchecked; BuildShell and RoomsXml index `styles` with it, so it must name a
// style that exists by then.
int Level::AddSpace(V3 lo, V3 hi, int style) {
    spaces.push_back({lo * scale, hi * scale, style});
    return static_cast<int>(spaces.size()) - 1;
}

std::vector<Mesh> Level::SplitBySpace(const Mesh& m) const {
    std::vector<Mesh> parts(spaces.size() + 1);
    for (const Tri& t : m.tris) {
        // Mesh coordinates are unscaled while spaces are stored scaled, so the centroid is scaled
        // here to compare like with like.
        const V3 c = (t.p[0] + t.p[1] + t.p[2]) * (scale / 3);
        // The space nearest the triangle's centre (one that holds it is at distance 0).
        size_t i = spaces.size();
        double nearest = INFINITY;
        for (size_t s = 0; s < spaces.size(); ++s) {
            const Space& b = spaces[s];
            const double dx = std::max({b.lo.x - c.x, 0.0, c.x - b.hi.x}), dy = std::max({b.lo.y - c.y, 0.0, c.y - b.hi.y}),
                         dz = std::max({b.lo.z - c.z, 0.0, c.z - b.hi.z});
            const double d = dx * dx + dy * dy + dz * dz;
            // The strict comparison keeps the first space on ties, so the first space holding the
            // centre (distance 0) wins.
            if (d < nearest) {
                nearest = d;
                i = s;
            }
        }
        parts[i].tris.push_back(t);
    }
    std::vector<Mesh> out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].tris.empty()) continue;
        Mesh& part = out.emplace_back(std::move(parts[i]));
        part.material = m.material;
        part.textured = m.textured;
        char suffix[16];
        // Space 3 gives "_s03".
        std::snprintf(suffix, sizeof suffix, "_s%02d", static_cast<int>(i));
        part.name = i < spaces.size() ? m.name + suffix : m.name;
    }
    return out;
}

V3 Level::Displaced(V3 p) const {
    // With zero displacement, points pass through unchanged and no noise is sampled.
    if (displace.x == 0 && displace.y == 0 && displace.z == 0) return p;
    // Noise is sampled at p / displaceScale: with displaceScale 40, x = 80 gives q.x = 2. Each
    // axis uses its own seed offset, so the three offsets differ.
    const V3 q = p * (1.0 / displaceScale);
    return {p.x + displace.x * Noise3(q.x, q.y, q.z, seed + 1), p.y + displace.y * Noise3(q.x, q.y, q.z, seed + 2),
            p.z + displace.z * Noise3(q.x, q.y, q.z, seed + 3)};
}

void Level::PutMesh(const Mesh& m) {
    Mesh scaled = m;
    for (Tri& t : scaled.tris)
        for (V3& p : t.p) p = p * scale;
    PutScaledMesh(scaled);
}
void Level::PutScaledMesh(const Mesh& m) {
    // Every level mesh refers to the one shared library, name.mtl, which Write puts out.
    fs.Put("model/" + name + "/" + m.name + ".obj", WriteObj(name + ".mtl", {m}));
}

std::string MatrixXml(const Frame& f) {
    // Row r of the matrix holds component r of the x, y and z axes and the translation. The fourth
    // row is not written.
    const V3 cols[4] = {f.x, f.y, f.z, f.t};
    std::string s = "<matrix";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) s += " m" + std::to_string(r) + std::to_string(c) + "=\"" + Num(cols[c][r], 5) + "\"";
    return s + "/>";
}

void Level::AddObject(const Object& o) {
    std::string e = "  <entity>\n    <" + o.kind + " name=\"" + o.name + "\"";
    if (!o.fileName.empty()) e += " file_name=\"" + o.fileName + "\"";
    e += std::string(" collidable=\"") + (o.collidable ? "1" : "0") +
                    "\" visible=\"" + (o.visible ? "1" : "0") + "\"";
    if (!o.render.empty()) e += " render=\"" + o.render + "\"";
    if (!o.trigger.empty()) e += " trigger=\"" + o.trigger + "\"";
    if (o.mass >= 0) e += " mass=\"" + Num(o.mass) + "\"";
    if (!o.curve.empty()) e += " curve=\"" + o.curve + "\"";
    if (!o.effect.empty()) e += " effect=\"" + o.effect + "\"";
    // Parameters are written in the order they were pushed, each as param_<key>.
    for (const auto& [key, value] : o.params) e += " param_" + key + "=\"" + Num(value) + "\"";
    for (size_t i = 0; i < o.links.size(); ++i) e += " link" + std::to_string(i) + "=\"" + o.links[i] + "\"";
    // Only the translation is scaled. The frame's axes are written as given, so rotation and any
    // scale in them are not multiplied by `scale`.
    Frame frame = o.frame;
    frame.t = frame.t * scale;
    e += ">\n      <mesh name=\"" + o.mesh + "\"/>\n      " + MatrixXml(frame) + "\n    </" + o.kind + ">\n  </entity>\n";
    entities += e;
}

void Level::AddLight(const Light& l) {
    // The counter is raised before the check, so lights are numbered light_0 to light_7 and the
    // ninth throws.
    if (++lights > 8) throw std::runtime_error(name + ": more lights than the graphics library has");
    // Point lights need only a position. The other types get a frame built by ZAlong from the
    // negated direction. `dist` is scaled but `spotAngle` is not.
    Frame f = l.type == "point" ? Translate(l.position * scale) : ZAlong(-l.direction, l.position * scale);
    std::string e = "  <entity>\n    <light name=\"light_" + std::to_string(lights - 1) + "\" type=\"" + l.type +
                    "\" color_r=\"" + Num(l.colour.x, 3) + "\" color_g=\"" + Num(l.colour.y, 3) + "\" color_b=\"" +
                    Num(l.colour.z, 3) + "\"";
    if (l.dist > 0) e += " dist=\"" + Num(l.dist * scale) + "\"";
    if (l.spotAngle > 0) e += " spot_angle=\"" + Num(l.spotAngle) + "\"";
    e += ">\n      " + MatrixXml(f) + "\n    </light>\n  </entity>\n";
    entities += e;
}

void Level::BuildShell() {
    // One set of cuts per axis for the whole level.
    std::set<double> cuts[3];
    V3 lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
    for (const Space& s : spaces)
        for (int a = 0; a < 3; ++a) {
            cuts[a].insert(s.lo[a]);
            cuts[a].insert(s.hi[a]);
            lo[a] = std::min(lo[a], s.lo[a]);
            hi[a] = std::max(hi[a], s.hi[a]);
        }
    for (int a = 0; a < 3; ++a)
        for (double c = std::ceil(lo[a] / step) * step; c < hi[a]; c += step) cuts[a].insert(c);

    for (const Style& st : styles)
        if (st.openTop) {
            Material lid; // never drawn: the lid only keeps the player in
            lid.name = "m_lid_00a";
            AddMaterial(lid);
            break;
        }
    for (size_t i = 0; i < spaces.size(); ++i) {
        const Space& s = spaces[i];
        const Style& style = styles[static_cast<size_t>(s.style)];
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "%s_s%02d_", name.c_str(), static_cast<int>(i));
        Mesh floor, wall, ceiling, lid;
        floor.name = prefix + std::string("floor"), floor.material = style.floor;
        wall.name = prefix + std::string("wall"), wall.material = style.wall;
        ceiling.name = prefix + std::string("ceiling"), ceiling.material = style.ceiling;
        lid.name = prefix + std::string("lid"), lid.material = "m_lid_00a", lid.textured = false;
        for (int a = 0; a < 3; ++a)
            for (int side = 0; side < 2; ++side) {
                // u and v are the two axes spanning the face; a is its normal axis.
                const int u = (a + 1) % 3, v = (a + 2) % 3;
                const double plane = side ? s.hi[a] : s.lo[a];
                std::vector<double> us, vs;
                for (double c : cuts[u])
                    if (c >= s.lo[u] && c <= s.hi[u]) us.push_back(c);
                for (double c : cuts[v])
                    if (c >= s.lo[v] && c <= s.hi[v]) vs.push_back(c);
                // Faces on the y axis are floors (low side) or ceilings (high side); an
                // open-topped style sends its ceiling to the invisible lid. Faces on x and z are
                // walls.
                Mesh& target = a != 1 ? wall : (side == 0 ? floor : (style.openTop ? lid : ceiling));
                for (size_t iu = 0; iu + 1 < us.size(); ++iu)
                    for (size_t iv = 0; iv + 1 < vs.size(); ++iv) {
                        const double cu = (us[iu] + us[iu + 1]) / 2, cv = (vs[iv] + vs[iv + 1]) / 2;
                        bool open = false;
                        for (size_t j = 0; j < spaces.size() && !open; ++j) {
                            if (j == i) continue;
                            const Space& o = spaces[j];
                            // A cell is open when another space continues past this face's plane
                            // over the cell's centre. The inclusive bound sits on the far side, so
                            // a neighbour that only starts exactly at the plane counts, and one
                            // that ends there does not.
                            const bool across = side ? (o.lo[a] <= plane && o.hi[a] > plane) : (o.lo[a] < plane && o.hi[a] >= plane);
                            // Because every cell edge is a cut, testing the centre strictly inside
                            // the other space's u and v span decides the whole cell.
                            open = across && o.lo[u] < cu && cu < o.hi[u] && o.lo[v] < cv && cv < o.hi[v];
                        }
                        if (open) continue;
                        V3 c[4];
                        const double cus[4] = {us[iu], us[iu + 1], us[iu + 1], us[iu]};
                        const double cvs[4] = {vs[iv], vs[iv], vs[iv + 1], vs[iv + 1]};
                        for (int k = 0; k < 4; ++k) {
                            c[k][a] = plane;
                            c[k][u] = cus[k];
                            c[k][v] = cvs[k];
                        }
                        V3 n;
                        n[a] = side ? -1 : 1; // seen from inside
                        V2 t[4];
                        // UVs are taken from the undisplaced corners, so the texture follows the
                        // flat grid rather than the noise.
                        for (int k = 0; k < 4; ++k) t[k] = PlanarUV(c[k], n, texScale);
                        for (V3& p : c) p = Displaced(p);
                        // The corner order is reversed on the high side, so quads on both sides
                        // face into the space.
                        if (side == 0)
                            target.Quad(c[0], c[1], c[2], c[3], t[0], t[1], t[2], t[3]);
                        else
                            target.Quad(c[0], c[3], c[2], c[1], t[0], t[3], t[2], t[1]);
                    }
            }
        // Meshes without triangles are neither written nor given an entity.
        for (Mesh* m : {&floor, &wall, &ceiling}) {
            if (m->tris.empty()) continue;
            PutScaledMesh(*m);
            Object o;
            o.name = m->name;
            o.mesh = m->name;
            AddObject(o);
        }
        if (!lid.tris.empty()) {
            PutScaledMesh(lid);
            Object o;
            o.name = lid.name;
            o.mesh = lid.name;
            o.visible = false; // collidable and invisible: loaded without textures, never drawn
            AddObject(o);
        }
    }
}

void Level::SetEntry(V3 position, V3 direction) {
    entryPos = position * scale;
    // The entry direction is normalised and not scaled; Write places the bone's tail 10 units
    // along it.
    entryDir = Normalized(direction);
}

void Level::AddCurve(const std::string& curveName, const std::vector<V3>& points) {
    curves += "  <curve name=\"" + curveName + "\">\n";
    // Points are taken four at a time, and any remainder of 1 to 3 points is dropped. For example,
    // 10 points make two segments (0–3 and 4–7).
    for (size_t i = 0; i + 3 < points.size(); i += 4) {
        curves += "    <bezier>\n";
        for (size_t k = 0; k < 4; ++k) {
            const V3 p = points[i + k] * scale;
            curves += "      <point x=\"" + Num(p.x) + "\" y=\"" + Num(p.y) + "\" z=\"" + Num(p.z) + "\" weight=\"1\"/>\n";
        }
        curves += "    </bezier>\n";
    }
    curves += "  </curve>\n";
}

// The rooms file: every space as a room, grown on every side by what the shell's displacement can
// move a wall (so a room's box holds all of its walls), a portal wherever two grown rooms meet (the
// shell is open wherever spaces touch), and the open air above every open-topped space.
std::string Level::RoomsXml() const {
    // The +2 margin means rooms and portals still overlap when there is no displacement.
    const double grow = std::max({std::fabs(displace.x), std::fabs(displace.y), std::fabs(displace.z)}) + 2;
    const auto box = [](V3 lo, V3 hi) {
        return " min_x=\"" + Num(lo.x) + "\" min_y=\"" + Num(lo.y) + "\" min_z=\"" + Num(lo.z) + "\" max_x=\"" +
               Num(hi.x) + "\" max_y=\"" + Num(hi.y) + "\" max_z=\"" + Num(hi.z) + "\"";
    };
    const V3 g{grow, grow, grow};
    std::string rooms, portals;
    for (size_t i = 0; i < spaces.size(); ++i) {
        const Space& s = spaces[i];
        rooms += "  <room" + box(s.lo - g, s.hi + g) + "/>\n";
        for (size_t j = i + 1; j < spaces.size(); ++j) {
            const Space& o = spaces[j];
            V3 lo, hi;
            bool meet = true;
            for (int a = 0; a < 3; ++a) {
                // The overlap is taken from the raw bounds and then grown. Spaces 0 and 1 of the
                // arena give a z range from -280 - 2 to -280 + 2, so they meet. Spaces less than 2
                // × grow apart also get a portal.
                lo[a] = std::max(s.lo[a], o.lo[a]) - grow;
                hi[a] = std::min(s.hi[a], o.hi[a]) + grow;
                meet = meet && lo[a] <= hi[a];
            }
            if (meet) portals += "  <portal a=\"" + std::to_string(i) + "\" b=\"" + std::to_string(j) + "\"" + box(lo, hi) + "/>\n";
        }
        if (styles[static_cast<size_t>(s.style)].openTop)
            portals += "  <portal a=\"" + std::to_string(i) + "\" b=\"" + std::to_string(spaces.size()) + "\"" +
                       box({s.lo.x - grow, s.hi.y - grow, s.lo.z - grow}, s.hi + g) + "/>\n";
    }
    rooms += "  <room outside=\"1\"/>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n<rooms>\n" + rooms + portals + "</rooms>\n";
}

void Level::Write() {
    const std::string dir = "model/" + name + "/";
    fs.Put(dir + name + "_rooms.xml", RoomsXml());
    fs.Put(dir + name + ".xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n<level name=\"" +
                                    name + "\"" + levelAttributes + ">\n" + entities + "</level>\n");
    fs.Put(dir + name + ".mtl", WriteMtl(materials));
    // The route is stored unscaled by SetRoute and scaled only here, as it is written.
    const V3 tail = entryPos + entryDir * 10.0;
    fs.Put(dir + name + "_skeleton.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n<skeleton>\n"
           "  <bone name=\"player.entry\" parent_index=\"-1\" head_x=\"" +
               Num(entryPos.x) + "\" head_y=\"" + Num(entryPos.y) + "\" head_z=\"" + Num(entryPos.z) + "\" tail_x=\"" +
               Num(tail.x) + "\" tail_y=\"" + Num(tail.y) + "\" tail_z=\"" + Num(tail.z) + "\"/>\n</skeleton>\n");
    // The curves file is written only when at least one curve was added.
    if (!curves.empty())
        fs.Put(dir + name + "_curves.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n<curves>\n" + curves + "</curves>\n");
    std::string r = "# " + name +
                    ": a flight from player.entry through the level-end gate, one waypoint per line (x y z).\n"
                    "# Straight segments between the points keep clear of every solid surface.\n";
    for (const V3& point : route) {
        const V3 p = point * scale;
        r += Num(p.x) + " " + Num(p.y) + " " + Num(p.z) + "\n";
    }
    fs.Put(dir + "route.txt", r);
}

} // namespace content
