// CGMeshObj: meshes read from Wavefront OBJ text (one mesh per object) and materials from MTL text.
#pragma once

#include "gfx/Mesh.h"

#include <memory>
#include <string>
#include <vector>

class CGMeshObj : public CGMesh {
  public:
    CGMeshObj() = default;
    CGMeshObj(const CGMeshObj&) = default;
    // A copy of this class, with its material name.
    virtual CGMeshObj* CloneSame() const { return new CGMeshObj(*this); }

    // Appends one mesh per object statement of the OBJ text. positionsOnly reads just positions and
    // faces (collision meshes). libraryName, when given, receives the word after the first "mtllib".
    // A face index out of range prints "ERROR" and ends the reading; the objects so far are kept.
    // False only when text or meshes is absent.
    static bool LoadObjects(const char* text, std::vector<std::unique_ptr<CGMeshObj>>* meshes,
                            bool positionsOnly, std::string* libraryName);
    // Reads the named material of an MTL text into `out`; false (out unchanged) when it is not there.
    static bool LoadMaterial(const char* text, const std::string& materialName, Material& out,
                             std::string* diffuseMap, std::string* bumpMap);

    std::string materialName;
};
