// A level built from axis-aligned spaces (rooms, corridors, shafts) whose union is the flyable
// inside: the shell is every space face that does not open into a neighbouring space, cut on one
// grid shared by all faces so neighbouring faces meet vertex to vertex. Objects, lights, the
// player's entry and the route are added on top, and Write puts out the level XML, the meshes with
// their material library, the skeleton, the curves, the rooms (for drawing only what can be seen)
// and the route.
#pragma once

#include "Common.h"
#include "Mesh.h"

#include <set>
#include <string>
#include <vector>

namespace content {

struct Style {
    std::string floor, wall, ceiling; // material names
    bool openTop = false;             // ceiling collidable but not drawn: the sky shows above
};

struct Space {
    V3 lo, hi;
    int style = 0;
};

struct Light {
    std::string type; // "point", "directional" or "spot"
    V3 position, direction, colour;
    double dist = 0, spotAngle = 0;
};

class Level {
  public:
    Level(FileStore& fs, std::string name);

    std::string name;
    std::vector<Material> materials;
    std::vector<Style> styles;
    std::vector<Space> spaces;
    double step = 20;              // tessellation of the shell
    double texScale = 32;          // world units per texture repeat on the shell
    V3 displace{0, 0, 0};          // rock: every shell vertex moved by smooth noise of this size
    double displaceScale = 40;     // wavelength of that noise
    uint32_t seed = 1;
    // Every length the level is given (spaces, meshes, object and light positions, light ranges, the
    // entry, the route, curves) is multiplied by this as it is stored; `step`, `texScale`,
    // `displace` and `displaceScale` are taken as given.
    double scale = 1;

    int AddMaterial(const Material& m);
    int AddStyle(const Style& s);
    int AddSpace(V3 lo, V3 hi, int style);

    // The mesh cut into one mesh per space (named after the mesh and the space, "_sNN"), each
    // triangle going to the first space that holds its centre, or else the nearest one (a level without
    // spaces keeps the mesh whole, under its own name): decoration spread over the level is then drawn
    // only where its room can be seen.
    std::vector<Mesh> SplitBySpace(const Mesh& m) const;

    // Moves a point by the level's displacement field (identity when there is none).
    V3 Displaced(V3 p) const;

    // A mesh file of this level; the mesh is named after the file.
    void PutMesh(const Mesh& m);
    bool HasMesh(const std::string& meshName) const { return fs.Has("model/" + name + "/" + meshName + ".obj"); }
    // Objects: each writes its mesh (unless `reuse`) and an entity.
    struct Object {
        std::string kind = "object_static"; // element name
        std::string name;
        std::string mesh;
        Frame frame;
        bool collidable = true, visible = true;
        std::string fileName;               // enemies read enemy/<fileName>, items item/<fileName>
        std::string render, trigger, effect, curve;
        std::vector<std::string> links;     // names of the objects this one links to
        double mass = -1;
        std::vector<std::pair<std::string, double>> params;
    };
    void AddObject(const Object& o);
    void AddLight(const Light& l);

    // The shell meshes and their static objects.
    void BuildShell();

    void SetEntry(V3 position, V3 direction);
    void SetRoute(const std::vector<V3>& points) { route = points; }
    // A closed curve of Bezier segments, one per four control points in `points`.
    void AddCurve(const std::string& curveName, const std::vector<V3>& points);

    std::string levelAttributes; // written into the "level" element after its name
    void Write();

  private:
    void PutScaledMesh(const Mesh& m); // a mesh already at the level's scale
    std::string RoomsXml() const;
    FileStore& fs;
    std::string entities;
    int lights = 0;
    V3 entryPos, entryDir;
    std::vector<V3> route;
    std::string curves;
};

std::string MatrixXml(const Frame& f);

} // namespace content
