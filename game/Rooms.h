// CGmRooms: the rooms of a level and the openings (portals) between them, read from the level's
// "<level>_rooms.xml". Each frame it finds the rooms that can be seen from the eye's room through a
// chain of openings inside the picture; the level then draws only the statics that reach into one
// of them, and only the moving objects whose box of the moment does. A static that reaches into no
// room or is drawn with an outline or post-blended, an eye in no room, or a level without the file
// (or with a bad one) draws everything, as the grid alone would.
//
// The file:
//   <rooms>
//     <room min_x=".." min_y=".." min_z=".." max_x=".." max_y=".." max_z=".."/>   (numbered from 0)
//     <room outside="1"/>          the open air above open rooms: never the eye's room; a look that
//                                  reaches it may come down anywhere, so then everything is drawn
//     <portal a="0" b="1" min_x=".." ... max_z=".."/>   a box holding the opening between rooms a, b
//   </rooms>
// A room's box must hold everything of the room a line of sight can reach, and a portal's box the
// whole opening: the boxes are drawn from conservatively, never trimmed.
#pragma once

#include "gfx/Geo.h"
#include "gfx/Math.h"

#include <string>
#include <unordered_map>
#include <vector>

class CGmObjShape;
template <class T> class CGmList;

class CGmRooms {
  public:
    static constexpr size_t kMaxRooms = 1024;
    static constexpr size_t kMaxPortals = 8192;

    // Reads the file; false (and no rooms) when it is missing or bad in any way.
    bool Load(const std::string& path);
    void Clear();
    // Notes the rooms each static reaches into (by its world box).
    void Assign(const CGmList<CGmObjShape>& statics);
    // Marks the rooms seen from `eye` through the picture of `clip` (projection · view). With no rooms,
    // or the eye in none of them, every static counts as seen until the next call.
    void Find(const Matrix4& clip, const CVector4& eye);
    // Every static counts as seen until the next Find.
    void SeeAll() { active = false; }
    bool Seen(const CGmObjShape* shape) const;
    // For what moves: true unless the world box reaches into rooms and none of them is seen.
    bool Seen(const Box& box) const;

    size_t RoomCount() const { return rooms.size(); }
    bool RoomSeen(size_t room) const { return !active || (room < seen.size() && seen[room]); }

  private:
    // A part of the picture in normalised device coordinates.
    struct Rect {
        float x0 = 1, y0 = 1, x1 = -1, y1 = -1; // empty
        bool Empty() const { return !(x0 < x1 && y0 < y1); }
    };
    struct Room {
        Box box;
        bool outside = false;
        std::vector<size_t> portals;
        Rect seenThrough; // the union of the picture parts it was seen through this frame
    };
    struct Portal {
        Box box;
        size_t a = 0, b = 0;
    };
    static Rect Project(const Matrix4& clip, const Box& box, const Rect& within);

    std::vector<Room> rooms;
    std::vector<Portal> portals;
    std::unordered_map<const CGmObjShape*, std::vector<size_t>> roomsOf;
    std::vector<char> seen;
    bool active = false;
};
