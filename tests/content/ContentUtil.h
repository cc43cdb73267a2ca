// Reading the committed content the way the game names it: files under data/, level objects with
// their meshes and matrices, and meshes as world-space triangles.
#pragma once

#include "gfx/MeshObj.h"

#include <tinyxml2.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace contenttest {

// Joins onto the source directory that QV_SOURCE_DIR fixes at build time, without checking that
// the file exists.
inline std::string DataPath(const std::string& rel) { return std::string(QV_SOURCE_DIR) + "/data/" + rel; }

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which
// LoadObj uses to skip parsing.
inline std::string ReadData(const std::string& rel) {
    std::ifstream in(DataPath(rel), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// False for directories as well as for missing paths.
inline bool DataExists(const std::string& rel) { return std::filesystem::is_regular_file(DataPath(rel)); }

// The levels game.xml names, in play order.
inline std::vector<std::string> GameLevels() {
    std::vector<std::string> names;
    tinyxml2::XMLDocument doc;
    const std::string text = ReadData("game.xml");
    // Text that does not parse gives an empty list rather than failing the caller.
    if (doc.Parse(text.c_str()) != tinyxml2::XML_SUCCESS) return names;
    if (const tinyxml2::XMLElement* game = doc.FirstChildElement("game"))
        for (const tinyxml2::XMLElement* l = game->FirstChildElement("level"); l; l = l->NextSiblingElement("level"))
            names.push_back(l->Attribute("name"));
    return names;
}

// Double-precision point and vector used for all geometry checks on level meshes.
struct P3 {
    double x = 0, y = 0, z = 0;
};
inline P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P3 operator*(P3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed cross product, e.g. Cross({1,0,0},{0,1,0}) gives {0,0,1}.
inline P3 Cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Len(P3 a) { return std::sqrt(Dot(a, a)); }

using Triangle = std::array<P3, 3>;

// The meshes of one OBJ file of a model directory, with their names.
inline std::vector<std::unique_ptr<CGMeshObj>> LoadObj(const std::string& model, const std::string& file,
                                                       std::string* library = nullptr) {
    std::vector<std::unique_ptr<CGMeshObj>> meshes;
    const std::string text = ReadData("model/" + model + "/" + file);
    // The optional library pointer is passed straight to the game's OBJ loader; no meshes are
    // returned when the file is missing or empty.
    if (!text.empty()) CGMeshObj::LoadObjects(text.c_str(), &meshes, false, library);
    return meshes;
}

// One object_* element of a level file, with absent attributes left at the defaults below.
struct LevelObject {
    std::string kind, name, mesh, trigger, render, curve, effect, fileName;
    std::vector<std::string> links;
    // These defaults match the IntAttribute defaults Load passes, so a missing attribute reads as
    // not collidable and visible.
    bool collidable = false, visible = true;
    double damage = 0;
    int keyStart = -1; // the key an effect needs, or -1
    // Identity by default; column-major order puts the translation in m[12], m[13], m[14].
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major
    // Full affine transform of a point, e.g. with m[12]=5 and otherwise identity, {1,2,3} maps to
    // {6,2,3}.
    P3 Apply(P3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Same as Apply without the translation column, for directions and normals.
    P3 Rotate(P3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z, m[1] * p.x + m[5] * p.y + m[9] * p.z, m[2] * p.x + m[6] * p.y + m[10] * p.z};
    }
};

struct LevelFile {
    // Points into doc, so it is valid only while this LevelFile lives.
    const tinyxml2::XMLElement* root = nullptr;
    tinyxml2::XMLDocument doc;
    std::vector<LevelObject> objects;
    bool Load(const std::string& level) {
        const std::string text = ReadData("model/" + level + "/" + level + ".xml");
        if (doc.Parse(text.c_str()) != tinyxml2::XML_SUCCESS) return false;
        root = doc.FirstChildElement("level");
        if (!root) return false;
        // Only direct children of entity elements whose tag begins with "object_" become objects.
        for (const tinyxml2::XMLElement* ent = root->FirstChildElement("entity"); ent; ent = ent->NextSiblingElement("entity"))
            for (const tinyxml2::XMLElement* e = ent->FirstChildElement(); e; e = e->NextSiblingElement()) {
                const std::string kind = e->Name();
                if (kind.rfind("object_", 0) != 0) continue;
                LevelObject o;
                o.kind = kind;
                o.name = e->Attribute("name") ? e->Attribute("name") : "";
                o.collidable = e->IntAttribute("collidable", 0) != 0;
                o.visible = e->IntAttribute("visible", 1) != 0;
                o.trigger = e->Attribute("trigger") ? e->Attribute("trigger") : "";
                o.render = e->Attribute("render") ? e->Attribute("render") : "";
                o.curve = e->Attribute("curve") ? e->Attribute("curve") : "";
                o.effect = e->Attribute("effect") ? e->Attribute("effect") : "";
                o.fileName = e->Attribute("file_name") ? e->Attribute("file_name") : "";
                o.damage = e->DoubleAttribute("param_collision_damage", 0);
                o.keyStart = e->IntAttribute("param_effect_key_start", -1);
                // Reads link0, link1, and so on, stopping at the first missing index, so a gap in
                // numbering hides later links.
                for (int i = 0; const char* link = e->Attribute(("link" + std::to_string(i)).c_str()); ++i)
                    o.links.push_back(link);
                if (const tinyxml2::XMLElement* mesh = e->FirstChildElement("mesh"))
                    o.mesh = mesh->Attribute("name") ? mesh->Attribute("name") : "";
                if (const tinyxml2::XMLElement* mat = e->FirstChildElement("matrix"))
                    for (int r = 0; r < 4; ++r)
                        for (int c = 0; c < 4; ++c) {
                            // Builds the attribute name m<row><col>, e.g. "m03" is row 0, column
                            // 3, stored at index 3*4+0 = 12, the x translation.
                            const char a[4] = {'m', static_cast<char>('0' + r), static_cast<char>('0' + c), 0};
                            // A missing entry keeps the identity value already there.
                            o.m[c * 4 + r] = mat->DoubleAttribute(a, o.m[c * 4 + r]);
                        }
                objects.push_back(o);
            }
        return true;
    }
};

// The named mesh of a level as world-space triangles (empty when it does not load).
inline std::vector<Triangle> WorldTriangles(const std::string& level, const LevelObject& o) {
    std::vector<Triangle> out;
    // The mesh's OBJ file is named after the mesh and sits in the level's model directory.
    for (const auto& mesh : LoadObj(level, o.mesh + ".obj")) {
        // An OBJ file can hold several meshes; only the one whose name matches the object's mesh
        // is used.
        if (mesh->name != o.mesh) continue;
        // Indices are taken three at a time; the i+2 bound drops any incomplete trailing triangle.
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            Triangle t;
            for (int k = 0; k < 3; ++k) {
                const CVector4& p = mesh->vertices[mesh->indices[i + k]].position;
                t[static_cast<size_t>(k)] = o.Apply({p.x, p.y, p.z});
            }
            out.push_back(t);
        }
    }
    return out;
}

} // namespace contenttest
