#include "game/Rooms.h"

#include "game/GmObj.h"
#include "game/Shape.h"
#include "res/XmlRead.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The six box attributes; false unless all are finite numbers with min <= max on every axis.
bool ReadBox(const tinyxml2::XMLElement& e, Box& box) {
    static const char* const kNames[6] = {"min_x", "min_y", "min_z", "max_x", "max_y", "max_z"};
    float v[6];
    for (int i = 0; i < 6; ++i) {
        double d;
        const char* text = e.Attribute(kNames[i]);
        if (!text || !xmlread::ReadDouble(text, d) || !std::isfinite(d)) return false;
        v[i] = xmlread::ToFloat(d);
        if (!std::isfinite(v[i])) return false;
    }
    box.min = CVector4(v[0], v[1], v[2]);
    box.max = CVector4(v[3], v[4], v[5]);
    return v[0] <= v[3] && v[1] <= v[4] && v[2] <= v[5];
}

// A room index attribute below `count`.
bool ReadIndex(const tinyxml2::XMLElement& e, const char* name, size_t count, size_t& out) {
    int i;
    const char* text = e.Attribute(name);
    if (!text || !xmlread::ReadInt(text, i) || i < 0 || static_cast<size_t>(i) >= count) return false;
    out = static_cast<size_t>(i);
    return true;
}

bool Overlap(const Box& a, const Box& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool Holds(const Box& box, const CVector4& p) {
    return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y && box.min.z <= p.z &&
           p.z <= box.max.z;
}

} // namespace

bool CGmRooms::Load(const std::string& path) {
    Clear();
    tinyxml2::XMLDocument doc;
    if (!xmlread::LoadDocument(path.c_str(), doc)) return false;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("rooms");
    if (!root) return false;
    bool good = true;
    // Rooms first, so that a portal may name any of them.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("room"); e && good; e = e->NextSiblingElement("room")) {
        Room room;
        room.outside = e->BoolAttribute("outside", false);
        good = rooms.size() < kMaxRooms && (room.outside || ReadBox(*e, room.box));
        if (good) rooms.push_back(room);
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("portal"); e && good;
         e = e->NextSiblingElement("portal")) {
        Portal p;
        good = portals.size() < kMaxPortals && ReadIndex(*e, "a", rooms.size(), p.a) &&
               ReadIndex(*e, "b", rooms.size(), p.b) && p.a != p.b && ReadBox(*e, p.box);
        if (!good) break;
        rooms[p.a].portals.push_back(portals.size());
        rooms[p.b].portals.push_back(portals.size());
        portals.push_back(p);
    }
    if (!good || rooms.empty()) {
        Clear();
        return false;
    }
    seen.assign(rooms.size(), 0);
    return true;
}

void CGmRooms::Clear() {
    rooms.clear();
    portals.clear();
    roomsOf.clear();
    seen.clear();
    active = false;
}

void CGmRooms::Assign(const CGmList<CGmObjShape>& statics) {
    roomsOf.clear();
    statics.ForEach([&](CGmObjShape* s) {
        // Outlined and post-blended statics are drawn pulled towards the eye by a polygon offset that
        // grows with the slope of a face: seen edge on, a face of theirs can show through a wall in
        // front of it, so they are drawn wherever the grid draws them.
        Box box;
        if (s->outline || s->postBlend || !s->GetBounds(box)) return;
        std::vector<size_t> in;
        for (size_t r = 0; r < rooms.size(); ++r)
            if (!rooms[r].outside && Overlap(box, rooms[r].box)) in.push_back(r);
        if (!in.empty()) roomsOf.emplace(s, std::move(in));
    });
}

CGmRooms::Rect CGmRooms::Project(const Matrix4& clip, const Box& box, const Rect& within) {
    Rect r{INFINITY, INFINITY, -INFINITY, -INFINITY};
    // Bits of the four side planes of the view (x < -w, x > w, y < -w, y > w) that every corner is
    // beyond: those planes pass through the eye, so a box wholly beyond one is out of sight wherever it
    // lies. The near plane does not count: an opening nearer than it still lets the eye through.
    unsigned beyondAll = 0xf;
    bool behind = false;
    for (int corner = 0; corner < 8; ++corner) {
        const CVector4 p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                         (corner & 4) ? box.max.z : box.min.z, 1);
        const CVector4 c = Transform(clip, p);
        beyondAll &= (c.x < -c.w) | (c.x > c.w) << 1 | (c.y < -c.w) << 2 | (c.y > c.w) << 3;
        // A corner at or behind the eye's plane: the opening may cover any part of the picture.
        if (!(c.w > 1e-3f)) {
            behind = true;
            continue;
        }
        const float x = c.x / c.w, y = c.y / c.w;
        r.x0 = std::min(r.x0, x);
        r.x1 = std::max(r.x1, x);
        r.y0 = std::min(r.y0, y);
        r.y1 = std::max(r.y1, y);
    }
    if (beyondAll) return {};
    if (behind) return within;
    return {std::max(r.x0, within.x0), std::max(r.y0, within.y0), std::min(r.x1, within.x1),
            std::min(r.y1, within.y1)};
}

void CGmRooms::Find(const Matrix4& clip, const CVector4& eye) {
    active = false;
    // Rooms to look on from, each with the part of the picture it is seen through: first every room
    // that holds the eye, through the whole picture. A room seen again through a part not yet held by
    // its union is looked on from again with the grown union, so the walk ends (the unions only grow,
    // within the picture) and misses nothing.
    struct Step {
        size_t room;
        Rect through;
    };
    std::vector<Step> todo;
    for (size_t r = 0; r < rooms.size(); ++r) {
        rooms[r].seenThrough = Rect{};
        if (!rooms[r].outside && Holds(rooms[r].box, eye)) {
            rooms[r].seenThrough = {-1, -1, 1, 1};
            todo.push_back({r, rooms[r].seenThrough});
        }
    }
    if (todo.empty()) return;
    std::fill(seen.begin(), seen.end(), 0);
    size_t budget = 64 * rooms.size() + 64;
    while (!todo.empty()) {
        if (budget-- == 0) return; // a tangle of openings: draw everything rather than guess
        const Step step = todo.back();
        todo.pop_back();
        // Past the open air a look may come down anywhere: draw everything.
        if (rooms[step.room].outside) return;
        seen[step.room] = 1;
        for (size_t pi : rooms[step.room].portals) {
            const Portal& p = portals[pi];
            const size_t next = p.a == step.room ? p.b : p.a;
            const Rect part = Project(clip, p.box, step.through);
            if (part.Empty()) continue;
            Rect& held = rooms[next].seenThrough;
            if (!held.Empty() && held.x0 <= part.x0 && held.y0 <= part.y0 && part.x1 <= held.x1 &&
                part.y1 <= held.y1)
                continue;
            held = held.Empty() ? part
                                : Rect{std::min(held.x0, part.x0), std::min(held.y0, part.y0),
                                       std::max(held.x1, part.x1), std::max(held.y1, part.y1)};
            todo.push_back({next, held});
        }
    }
    active = true;
}

bool CGmRooms::Seen(const Box& box) const {
    if (!active) return true;
    bool inAny = false;
    for (size_t r = 0; r < rooms.size(); ++r) {
        if (rooms[r].outside || !Overlap(box, rooms[r].box)) continue;
        if (seen[r]) return true;
        inAny = true;
    }
    return !inAny;
}

bool CGmRooms::Seen(const CGmObjShape* shape) const {
    if (!active) return true;
    const auto it = roomsOf.find(shape);
    if (it == roomsOf.end()) return true;
    for (size_t r : it->second)
        if (seen[r]) return true;
    return false;
}
