/*
 * Parses Wavefront OBJ text into one CGMeshObj per object statement, and MTL text into a Material.
 * Loading makes two passes: CountStatements sizes the position, normal and texture-coordinate
 * arrays for the whole text, then a LineReader walks it again, where an object line closes the
 * previous mesh with Complete and opens the next with Begin, and every other line inside an object
 * goes to ObjReader::Statement. In full mode each face corner becomes its own vertex; in
 * positionsOnly mode each position becomes a vertex of the current object and faces index into
 * those. Positions, normals and texture coordinates are numbered across the whole text, not per
 * object.
 */
#include "gfx/MeshObj.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kWordMax = 256; // longest name read from a statement, terminator included

// Walks a text line by line; each line is copied out so statements are matched only against it.
class LineReader {
  public:
    // p points into the caller's text, which must outlive the reader.
    explicit LineReader(const char* text) : p(text) {}
    // The next line; false at the end. lastLine: the line had no line end after it.
    bool Next(std::string& line, bool& lastLine) {
        // A text ending in a line end yields no empty last line.
        if (!*p) return false;
        const char* end = std::strchr(p, '\n');
        lastLine = end == nullptr;
        if (!end) end = p + std::strlen(p);
        line.assign(p, end);
        // At the terminator p stays put, so the next call returns false.
        p = *end ? end + 1 : end;
        return true;
    }

  private:
    const char* p;
};

// The first word of a line after leading blanks.
std::string Keyword(const std::string& line) {
    char word[kWordMax] = {};
    // %255s keeps room for the terminator in kWordMax; a blank line makes sscanf fail and gives an
    // empty keyword.
    return std::sscanf(line.c_str(), " %255s", word) == 1 ? word : "";
}

bool IsObjectLine(const std::string& line, std::string& name) {
    char word[kWordMax] = {};
    // A bare o with no word after it is not an object line.
    if (std::sscanf(line.c_str(), " o %255s", word) != 1) return false;
    name = word;
    return true;
}

struct Counts {
    size_t positions = 0, normals = 0, texCoords = 0, faces = 0;
};

// Statement counts of the whole text; a face may name any position the text holds.
Counts CountStatements(const char* text) {
    Counts c;
    LineReader reader(text);
    std::string line;
    bool last = false;
    while (reader.Next(line, last)) {
        const std::string k = Keyword(line);
        if (k == "v")
            ++c.positions;
        else if (k == "vn")
            ++c.normals;
        else if (k == "vt")
            ++c.texCoords;
        else if (k == "f")
            ++c.faces;
    }
    return c;
}

// The reader's state while it walks one OBJ text.
struct ObjReader {
    // Set by LoadObjects before any statement is read; chooses how faces are turned into vertices.
    bool positionsOnly;
    Counts counts;
    std::vector<CVector4> positions, normals, texCoords;
    // How many of each kind have been read so far; the vectors themselves are sized from counts up
    // front and filled by number.
    size_t nPositions = 0, nNormals = 0, nTexCoords = 0;

    // The object being read.
    std::string name, materialName;
    std::vector<CGVertex> vertices;
    std::vector<uint32_t> indices;
    bool textured = false;
    // The number of positions read before this object began, used to turn text-wide position
    // numbers into indices into this object's own vertices.
    size_t firstPosition = 0;

    void Begin(const std::string& objectName) {
        name = objectName;
        materialName.clear();
        vertices.clear();
        indices.clear();
        textured = false;
        // Positions, normals and texture coordinates are not cleared: later objects keep naming
        // earlier ones by number.
        firstPosition = nPositions;
    }

    void Complete(std::vector<std::unique_ptr<CGMeshObj>>& out) {
        auto mesh = std::make_unique<CGMeshObj>();
        mesh->name = name;
        // The reader's vertices and indices are copied into the mesh, so Begin can clear them for
        // the next object.
        mesh->primitive = 4; // GL_TRIANGLES
        mesh->useColourArray = false;
        // Texture coordinates are used only when the object had a vt line, and only positions in
        // positionsOnly mode, where normals and coordinates are never filled.
        mesh->useTexCoordArray = !positionsOnly && textured;
        mesh->useNormalArray = !positionsOnly;
        mesh->vertices = vertices;
        mesh->indices = indices;
        mesh->materialName = materialName;
        // Faces are built after primitive is set, since BuildFaces takes its corner count from it.
        mesh->BuildFaces();
        out.push_back(std::move(mesh));
    }

    // OBJ numbers from 1: with count 5, 1 to 5 pass, while 0 and negative (relative) numbers fail.
    static bool InRange(int index, size_t count) { return index > 0 && static_cast<size_t>(index) <= count; }

    // One statement of the object; false when a bad index ends the reading.
    bool Statement(const std::string& line) {
        const char* s = line.c_str();
        float x = 0, y = 0, z = 0;
        char word[kWordMax] = {};
        // A v line is matched first in both modes; vn and vt lines do not match here, since %f
        // cannot read their second letter.
        if (std::sscanf(s, " v %f %f %f", &x, &y, &z) == 3) {
            if (nPositions >= positions.size()) return true; // cannot happen: the counts cover every line
            positions[nPositions] = CVector4(x, y, z);
            if (positionsOnly) {
                CGVertex v;
                v.position = positions[nPositions];
                // sourceIndex is the 0-based position number across the whole text.
                v.sourceIndex = static_cast<uint32_t>(nPositions);
                vertices.push_back(v);
            }
            ++nPositions;
            return true;
        }
        int f[9] = {};
        if (positionsOnly) {
            // positionsOnly takes v/vt/vn or v//vn triangles and keeps only the position of each
            // corner; other face forms, and in this mode vn, vt and usemtl lines too, are ignored.
            const int n = std::sscanf(s, " f %d / %d / %d %d / %d / %d %d / %d / %d", &f[0], &f[1], &f[2],
                                      &f[3], &f[4], &f[5], &f[6], &f[7], &f[8]);
            int corners[3];
            if (n == 9) {
                corners[0] = f[0], corners[1] = f[3], corners[2] = f[6];
            } else if (std::sscanf(s, " f %d / / %d %d / / %d %d / / %d", &f[0], &f[1], &f[2], &f[3], &f[4],
                                   &f[5]) == 6) {
                corners[0] = f[0], corners[1] = f[2], corners[2] = f[4];
            } else {
                return true;
            }
            long rel[3];
            for (int k = 0; k < 3; ++k) {
                // Rebasing to this object: with firstPosition 8, corner 10 gives 10 - 1 - 8 = 1,
                // the object's second vertex.
                rel[k] = static_cast<long>(corners[k]) - 1 - static_cast<long>(firstPosition);
                // A corner before this object's positions or past those read so far ends the whole
                // reading.
                if (rel[k] < 0 || static_cast<size_t>(rel[k]) >= vertices.size()) return false;
            }
            for (long r : rel) indices.push_back(static_cast<uint32_t>(r));
            return true;
        }
        // Values beyond the counted slots are dropped, which the counting pass rules out.
        if (std::sscanf(s, " vn %f %f %f", &x, &y, &z) == 3) {
            if (nNormals < normals.size()) normals[nNormals++] = CVector4(x, y, z);
            return true;
        }
        if (std::sscanf(s, " vt %f %f", &x, &y) == 2) {
            if (nTexCoords < texCoords.size()) texCoords[nTexCoords++] = CVector4(x, y, 0, 1);
            // From the first vt line of this object on, faces must carry texture numbers: the
            // v//vn form below is no longer accepted.
            textured = true;
            return true;
        }
        // The last usemtl of the object wins; the mesh holds one material name.
        if (std::sscanf(s, " usemtl %255s", word) == 1) {
            materialName = word;
            return true;
        }
        int v[3] = {}, vt[3] = {}, vn[3] = {};
        // sscanf reads three corners only, so a line with more corners yields the triangle of its
        // first three.
        if (std::sscanf(s, " f %d / %d / %d %d / %d / %d %d / %d / %d", &v[0], &vt[0], &vn[0], &v[1], &vt[1],
                        &vn[1], &v[2], &vt[2], &vn[2]) == 9) {
        } else if (!textured && std::sscanf(s, " f %d / / %d %d / / %d %d / / %d", &v[0], &vn[0], &v[1],
                                            &vn[1], &v[2], &vn[2]) == 6) {
        } else {
            return true; // anything else is ignored
        }
        // A face is taken whole or not at all.
        for (int k = 0; k < 3; ++k)
            if (!InRange(v[k], counts.positions) || !InRange(vn[k], counts.normals) ||
                (textured && !InRange(vt[k], counts.texCoords)))
                return false;
        // Each corner becomes a new vertex, so none are shared: the second face gets indices 3, 4
        // and 5.
        for (int k = 0; k < 3; ++k) {
            CGVertex vertex;
            vertex.position = positions[v[k] - 1];
            if (textured) vertex.texCoord = texCoords[vt[k] - 1];
            vertex.normal = normals[vn[k] - 1];
            vertex.sourceIndex = static_cast<uint32_t>(v[k] - 1);
            indices.push_back(static_cast<uint32_t>(vertices.size()));
            vertices.push_back(vertex);
        }
        return true;
    }
};

} // namespace

bool CGMeshObj::LoadObjects(const char* text, std::vector<std::unique_ptr<CGMeshObj>>* meshes,
                            bool positionsOnly, std::string* libraryName) {
    // Absent text or output is the only false return; a bad face still returns true.
    if (!text || !meshes) return false;
    if (libraryName) {
        // Only the first mtllib in the text is looked at, wherever it stands.
        if (const char* lib = std::strstr(text, "mtllib")) {
            char word[kWordMax] = {};
            if (std::sscanf(lib, " mtllib %255s", word) == 1) *libraryName = word;
        }
    }
    ObjReader r;
    r.positionsOnly = positionsOnly;
    // The counting pass must come first: Statement writes positions, normals and coordinates by
    // number into these sized vectors.
    r.counts = CountStatements(text);
    r.positions.resize(r.counts.positions);
    r.normals.resize(r.counts.normals);
    r.texCoords.resize(r.counts.texCoords);

    LineReader reader(text);
    std::string line, objectName;
    bool last = false, inObject = false;
    while (reader.Next(line, last)) {
        if (IsObjectLine(line, objectName)) {
            // An object line closes the current mesh before the next one opens, so each object's
            // statements go to its own mesh.
            if (inObject) r.Complete(*meshes);
            inObject = false;
            if (last) break; // an object statement with nothing after it ends the reading
            r.Begin(objectName);
            inObject = true;
            continue;
        }
        if (!inObject) continue; // text before the first object is ignored
        if (!r.Statement(line)) {
            // The reading stops, but the object in progress is still completed below with the
            // faces read so far.
            std::printf("ERROR\n");
            break;
        }
    }
    if (inObject) r.Complete(*meshes);
    return true;
}

bool CGMeshObj::LoadMaterial(const char* text, const std::string& materialName, Material& out,
                             std::string* diffuseMap, std::string* bumpMap) {
    if (!text) return false;
    // The search is for the text newmtl, a blank and the name, anywhere in the text.
    const char* found = std::strstr(text, ("newmtl " + materialName).c_str());
    if (!found) return false;
    // Reset to defaults only once the material is found, so a miss leaves out untouched;
    // properties the material omits keep the defaults.
    out = Material();
    const char* rest = std::strchr(found, '\n');
    // The material's own statements start on the line after newmtl; without a line end there, the
    // material keeps its defaults.
    LineReader reader(rest ? rest + 1 : "");
    std::string line;
    bool last = false;
    while (reader.Next(line, last)) {
        const char* s = line.c_str();
        float r = 0, g = 0, b = 0;
        char word[kWordMax] = {};
        // The next material's newmtl ends this one.
        if (std::sscanf(s, " newmtl %255s", word) == 1) break;
        // Colours get alpha 1, and only a d line sets the diffuse alpha; the first pattern that
        // matches a line decides it.
        if (std::sscanf(s, " Ka %f %f %f", &r, &g, &b) == 3)
            out.ambient = CVector4(r, g, b, 1);
        else if (std::sscanf(s, " Kd %f %f %f", &r, &g, &b) == 3)
            out.diffuse = CVector4(r, g, b, 1);
        else if (std::sscanf(s, " Ks %f %f %f", &r, &g, &b) == 3)
            out.specular = CVector4(r, g, b, 1);
        else if (std::sscanf(s, " Ke %f %f %f", &r, &g, &b) == 3)
            out.emission = CVector4(r, g, b, 1);
        else if (std::sscanf(s, " Ns %f", &r) == 1)
            out.shininess = r;
        else if (std::sscanf(s, " d %f", &r) == 1)
            out.diffuse.w = r;
        else if (std::sscanf(s, " map_Kd %255s", word) == 1) {
            // Map names are stored only when the caller passed somewhere to put them.
            if (diffuseMap) *diffuseMap = word;
        } else if (std::sscanf(s, " map_Bump %255s", word) == 1) {
            if (bumpMap) *bumpMap = word;
        }
        // map_Ks and anything else: ignored
    }
    return true;
}
