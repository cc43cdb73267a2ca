/*
 * Reads md5mesh and md5anim text, from a file or from memory, into an Md5Model and its Md5Anims,
 * then bakes each animation frame into one CGMeshMD5 per model part. Every reader pulls lines from
 * a LineSource and matches each line against keyword patterns; lines that match no pattern are
 * skipped. ReadMesh fills the parts and sizes the model's shared work arrays. ReadAnim builds an
 * absolute skeleton for each frame and compares it with the model's base skeleton. For each frame
 * and part it then calls SkinPart and ConvertPart in that order, because both use the same work
 * arrays.
 */
#include "gfx/Md5.h"

#include "res/RegularFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace md5limits;

// 512 bytes leave room for 511 characters plus the terminator, which is why the name scans use
// %511s.
constexpr int kLineMax = 512;      // line buffer of the readers, terminator included
constexpr uint32_t kTriangles = 4; // GL_TRIANGLES

// Gives the lines of a file or of text in memory the way fgets with a 512-byte buffer does: at most 511
// bytes, line end kept, a longer line in several pieces. One piece of a line can be put back, so a
// number scan that stops inside a line leaves the rest of it to be read as the next line.
class LineSource {
  public:
    explicit LineSource(std::FILE* f) : file(f) {}
    // With a null data pointer memSize is 0, so the first Next returns false and nothing is read.
    LineSource(const char* data, std::size_t size) : mem(data), memSize(data ? size : 0) {}

    // A put-back piece is returned before any new input. Otherwise the text comes from fgets, or
    // from a memory copy that stops after '\n' or at 511 bytes. For example, a 600-byte line comes
    // back as 511 bytes and then 89 bytes.
    bool Next(char (&buf)[kLineMax]) {
        if (hasPending) {
            hasPending = false;
            std::memcpy(buf, pending, sizeof buf);
            return true;
        }
        if (file) return std::fgets(buf, kLineMax, file) != nullptr;
        if (memPos >= memSize) return false;
        std::size_t n = 0;
        while (n < kLineMax - 1 && memPos < memSize) {
            const char c = mem[memPos++];
            buf[n++] = c;
            if (c == '\n') break;
        }
        buf[n] = '\0';
        return true;
    }

    // `rest` points into a line returned by Next.
    void PutBack(const char* rest) {
        // `rest` points into the caller's buffer, which the next Next overwrites, so it is copied
        // here. Only one piece is kept, and a second PutBack before Next replaces the first.
        const std::size_t n = std::min(std::strlen(rest), std::size_t(kLineMax - 1));
        std::memcpy(pending, rest, n);
        pending[n] = '\0';
        hasPending = true;
    }

  private:
    // A non-null file selects fgets; otherwise mem, memSize and memPos describe the text in
    // memory.
    std::FILE* file = nullptr;
    const char* mem = nullptr;
    std::size_t memSize = 0, memPos = 0;
    char pending[kLineMax] = {};
    bool hasPending = false;
};

struct FileCloser {
    // unique_ptr calls this deleter only for a non-null pointer, so a failed open is never passed
    // to fclose.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// No whitespace is skipped, so block openers such as "joints {" must start in column zero. The
// sscanf keyword patterns, which begin with a space, accept any indentation.
bool StartsWith(const char* line, const char* prefix) {
    return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

// The empty string counts as blank, so a scan that used up a whole line puts nothing back.
bool IsBlank(const char* p) {
    for (; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != '\v' && *p != '\f') return false;
    return true;
}

// A quoted name token without its first and last character, cut to fit `out`.
void CopyQuotedName(const char* token, char* out, std::size_t outSize) {
    const std::size_t len = std::strlen(token);
    // Drops the first and last characters whether or not they are quotes. For example,
    // "\"origin\"" (8 bytes) gives the 6 bytes origin, and a token shorter than 2 gives an empty
    // name. outSize must be at least 1.
    std::size_t n = len >= 2 ? len - 2 : 0;
    n = std::min(n, outSize - 1);
    if (n > 0) std::memcpy(out, token + 1, n);
    out[n] = '\0';
}

// Replaces v by n zeroed entries when n is within the per-array cap and the running total stays within
// totalCap; otherwise leaves v as it is and returns false.
template <class T> bool Allocate(std::vector<T>& v, int n, int cap, long long& total, long long totalCap) {
    if (n < 0 || n > cap) return false;
    // The old size of v is subtracted first, so a repeated count in the same part replaces that
    // array's share of the total instead of adding to it. Example: total 100, v.size() 40, n 50
    // gives 110.
    const long long next = total - static_cast<long long>(v.size()) + n;
    if (next > totalCap) return false;
    v.assign(static_cast<std::size_t>(n), T{});
    total = next;
    return true;
}

// Reads `count` numbers with "%f" over as many lines as they take. A token that is not a number ends the
// scan; the rest of its line is put back, as is whatever follows the last number read.
void ReadNumbers(LineSource& src, float* out, std::size_t count) {
    char line[kLineMax];
    std::size_t got = 0;
    while (got < count && src.Next(line)) {
        const char* p = line;
        int used = 0;
        // %n records how many bytes the number took, so p advances past it. For example, with
        // count 6 and lines "1 2 3" and "4 5 6 7", 6 values are read and " 7\n" is put back. If
        // the input runs out early, entries from got onward keep their earlier values.
        while (got < count && std::sscanf(p, "%f%n", &out[got], &used) == 1) {
            p += used;
            ++got;
        }
        // With count 0 no line is read, so the frame's number lines reach the caller's loop, where
        // they match no keyword.
        if (!IsBlank(p)) {
            src.PutBack(p);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// md5mesh

void ReadMeshJoint(const char* line, Md5Joint& j) {
    char name[kLineMax];
    int parent = 0;
    float p[3], q[3];
    // A joint line without all eight fields leaves the joint unchanged (all zeros for a fresh
    // one). The orientation's w starts at 0 and is filled by ComputeW from x, y and z.
    if (std::sscanf(line, "%511s %d ( %f %f %f ) ( %f %f %f )", name, &parent, &p[0], &p[1], &p[2], &q[0],
                    &q[1], &q[2]) != 8)
        return;
    CopyQuotedName(name, j.jointName, sizeof j.jointName);
    j.parent = parent;
    std::copy_n(p, 3, j.jointPos);
    j.jointOrient = Quaternion{q[0], q[1], q[2], 0};
    ComputeW(j.jointOrient);
}

// One "mesh {" block up to its closing line. A block beyond the declared parts (part null) is skipped.
void ReadPart(LineSource& src, Md5MeshPart* part, Md5Model& m, long long& elements) {
    char line[kLineMax];
    // Lines are consumed up to the first one that starts with '}' in column zero, even when part
    // is null, so a surplus block is skipped as a whole.
    while (src.Next(line)) {
        if (line[0] == '}') return;
        if (!part) continue;
        int i = 0, n = 0;
        Md5Vert v;
        Md5Tri t;
        Md5Weight w;
        // Tested first and anywhere in the line, so a line containing "shader " is never read as a
        // count or an element.
        if (std::strstr(line, "shader ")) {
            // The characters between the first pair of double quotes.
            const char* open = std::strchr(line, '"');
            const char* close = open ? std::strchr(open + 1, '"') : nullptr;
            if (close) {
                // close - open - 1 is the length between the quotes, cut to 255 so the terminator
                // still fits.
                const std::size_t len = std::min(std::size_t(close - open - 1), sizeof part->shader - 1);
                std::memcpy(part->shader, open + 1, len);
                part->shader[len] = '\0';
            }
        } else if (std::sscanf(line, " numverts %d", &n) == 1) {
            // The maximum only grows when the allocation succeeds. A later, smaller numverts on
            // the same part never lowers maxVerts.
            if (Allocate(part->verts, n, kMaxElements, elements, kMaxModelElements))
                m.maxVerts = std::max(m.maxVerts, n);
        } else if (std::sscanf(line, " numtris %d", &n) == 1) {
            if (Allocate(part->tris, n, kMaxElements, elements, kMaxModelElements))
                m.maxTris = std::max(m.maxTris, n);
        } else if (std::sscanf(line, " numweights %d", &n) == 1) {
            Allocate(part->weights, n, kMaxElements, elements, kMaxModelElements);
        } else if (std::sscanf(line, " vert %d ( %f %f ) %d %d", &i, &v.s, &v.t, &v.startWeight,
                               &v.countWeight) == 5) {
            // An index outside the array is ignored, so vert, tri or weight lines that come before
            // their count line are lost.
            if (i >= 0 && std::size_t(i) < part->verts.size()) part->verts[i] = v;
        } else if (std::sscanf(line, " tri %d %d %d %d", &i, &t.index[0], &t.index[1], &t.index[2]) == 4) {
            if (i >= 0 && std::size_t(i) < part->tris.size()) part->tris[i] = t;
        } else if (std::sscanf(line, " weight %d %d %f ( %f %f %f )", &i, &w.joint, &w.bias, &w.weightPos[0],
                               &w.weightPos[1], &w.weightPos[2]) == 6) {
            if (i >= 0 && std::size_t(i) < part->weights.size()) part->weights[i] = w;
        }
    }
}

bool ReadMesh(Md5Model& m, LineSource& src) {
    char line[kLineMax];
    std::size_t nextPart = 0;
    // Reset whenever numMeshes replaces the parts, because the old parts' elements are released
    // with them.
    long long elements = 0; // vertices + triangles + weights allocated in all parts
    int n = 0;
    while (src.Next(line)) {
        if (std::sscanf(line, " MD5Version %d", &n) == 1) {
            // The version is checked only when the line is present; a file without MD5Version is
            // still read.
            if (n != 10) {
                std::fputs("Error: bad model version\n", stderr);
                return false;
            }
        } else if (std::sscanf(line, " numJoints %d", &n) == 1) {
            // An out-of-range count leaves the line ignored. The loaders do not clear
            // baseSkeleton, so without an accepted numJoints line it keeps its earlier joints.
            if (n >= 0 && n <= kMaxJoints) m.baseSkeleton.assign(std::size_t(n), Md5Joint{});
        } else if (std::sscanf(line, " numMeshes %d", &n) == 1) {
            if (n >= 0 && n <= kMaxMeshes) {
                m.parts.clear();
                m.parts.resize(std::size_t(n));
                elements = 0;
            }
        } else if (StartsWith(line, "joints {")) {
            // One line per joint, the count taken from the last accepted numJoints. A joints block
            // that comes before that line reads nothing, and its lines fall through to the outer
            // loop.
            for (Md5Joint& j : m.baseSkeleton) {
                if (!src.Next(line)) break;
                ReadMeshJoint(line, j);
            }
        } else if (StartsWith(line, "mesh {")) {
            // nextPart keeps counting past the declared parts, so each later mesh block gets a
            // null part.
            Md5MeshPart* part = nextPart < m.parts.size() ? &m.parts[nextPart] : nullptr;
            ++nextPart;
            ReadPart(src, part, m, elements);
        }
    }
    // Sized for the largest accepted counts; SkinPart grows them again if a part turns out larger.
    m.workPositions.assign(std::size_t(m.maxVerts) * 3, 0.0f);
    m.workTexCoords.assign(std::size_t(m.maxVerts) * 2, 0.0f);
    m.workIndices.assign(std::size_t(m.maxTris) * 3, 0);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// md5anim

struct JointInfo {
    // Same size as Md5Joint::jointName, so BuildFrame's memcpy of sizeof jointName stays within
    // both.
    char name[64] = {};
    int parent = 0, flags = 0, startIndex = 0;
};

struct BaseJoint {
    float pos[3] = {};
    Quaternion orient{0, 0, 0, 0};
};

// The temporary tables of one md5anim reading.
struct AnimReader {
    Md5Anim& a;
    const Md5Model& model;
    std::vector<JointInfo> info;
    std::vector<BaseJoint> base;
    std::vector<float> frameData;

    // Frame tables sized for the declared frames and joints (either may come first).
    void SizeFrames() {
        // Called again on each accepted numFrames or numJoints line, so any frames already built
        // are discarded and the tables always follow the latest pair of counts.
        a.frameSkeletons.assign(std::size_t(a.numFrames), std::vector<Md5Joint>(std::size_t(a.numJoints)));
        a.frameBounds.clear();
        a.frameBounds.resize(std::size_t(a.numFrames));
    }

    bool Read(LineSource& src);
    void BuildFrame(int f);
};

bool AnimReader::Read(LineSource& src) {
    char line[kLineMax];
    int n = 0;
    while (src.Next(line)) {
        if (std::sscanf(line, " MD5Version %d", &n) == 1) {
            if (n != 10) {
                std::fputs("Error: bad animation version\n", stderr);
                return false;
            }
        } else if (std::sscanf(line, " numFrames %d", &n) == 1) {
            // Checked against the other count, which may still be 0. For example, 65536 frames ×
            // 32 joints = 2,097,152 is accepted, while 33 joints would exceed kMaxFrameJoints.
            if (n >= 0 && n <= kMaxFrames && static_cast<long long>(n) * a.numJoints <= kMaxFrameJoints) {
                a.numFrames = n;
                SizeFrames();
            }
        } else if (std::sscanf(line, " numJoints %d", &n) == 1) {
            if (n >= 0 && n <= kMaxJoints && static_cast<long long>(n) * a.numFrames <= kMaxFrameJoints) {
                a.numJoints = n;
                SizeFrames();
                // The hierarchy and base frame are reset only here, so they always have numJoints
                // entries.
                info.assign(std::size_t(n), JointInfo{});
                base.assign(std::size_t(n), BaseJoint{});
            }
        } else if (std::sscanf(line, " frameRate %d", &n) == 1) {
            // Not range-checked; 0 and negative rates are kept, and ResetPlayback turns 0 into a
            // zero frame time.
            a.frameRate = n;
        } else if (std::sscanf(line, " numAnimatedComponents %d", &n) == 1) {
            if (n >= 0 && n <= kMaxElements) frameData.assign(std::size_t(n), 0.0f);
        } else if (StartsWith(line, "hierarchy {")) {
            for (JointInfo& j : info) {
                if (!src.Next(line)) break;
                char name[kLineMax];
                int parent = 0, flags = 0, start = 0;
                if (std::sscanf(line, " %511s %d %d %d", name, &parent, &flags, &start) != 4) continue;
                CopyQuotedName(name, j.name, sizeof j.name);
                j.parent = parent;
                j.flags = flags;
                j.startIndex = start;
            }
        } else if (StartsWith(line, "bounds {")) {
            // One line per declared frame, multiplied by the model's scale at read time, so scale
            // must be set before the animation is loaded.
            for (Md5FrameBounds& b : a.frameBounds) {
                if (!src.Next(line)) break;
                float lo[3], hi[3];
                if (std::sscanf(line, " ( %f %f %f ) ( %f %f %f )", &lo[0], &lo[1], &lo[2], &hi[0], &hi[1],
                                &hi[2]) != 6)
                    continue;
                for (int k = 0; k < 3; ++k) {
                    b.min[k] = lo[k] * model.scale[k];
                    b.max[k] = hi[k] * model.scale[k];
                }
            }
        } else if (StartsWith(line, "baseframe {")) {
            for (BaseJoint& b : base) {
                if (!src.Next(line)) break;
                float p[3], q[3];
                if (std::sscanf(line, " ( %f %f %f ) ( %f %f %f )", &p[0], &p[1], &p[2], &q[0], &q[1],
                                &q[2]) != 6)
                    continue;
                std::copy_n(p, 3, b.pos);
                b.orient = Quaternion{q[0], q[1], q[2], 0};
                ComputeW(b.orient);
            }
        } else if (std::sscanf(line, " frame %d", &n) == 1) {
            ReadNumbers(src, frameData.data(), frameData.size());
            // frameData is not cleared between frames, so components a frame does not supply keep
            // the previous frame's values.
            if (n >= 0 && n < a.numFrames) BuildFrame(n);
        }
    }
    return true;
}

// The absolute skeleton of frame f from the base frame, the flags and the frame data just read.
void AnimReader::BuildFrame(int f) {
    std::vector<Md5Joint>& skel = a.frameSkeletons[std::size_t(f)];
    const long long components = static_cast<long long>(frameData.size());
    // Bounded by all three tables, because numJoints can change after the hierarchy or the base
    // frame was read.
    for (std::size_t j = 0; j < skel.size() && j < info.size() && j < base.size(); ++j) {
        const JointInfo& ji = info[j];
        float value[6] = {base[j].pos[0],   base[j].pos[1],   base[j].pos[2],
                          base[j].orient.x, base[j].orient.y, base[j].orient.z};
        // Flag bits 0-5 (position x, y, z, orientation x, y, z) take consecutive values from startIndex;
        // values beyond the frame data are not read.
        long long next = ji.startIndex;
        for (int bit = 0; bit < 6; ++bit) {
            // Example: flags 41 (bits 0, 3 and 5) with startIndex 10 take position x from
            // frameData[10], orientation x from [11] and orientation z from [12].
            if (!(ji.flags & (1 << bit))) continue;
            if (next >= 0 && next < components) value[bit] = frameData[std::size_t(next)];
            ++next;
        }
        Quaternion q{value[3], value[4], value[5], 0};
        ComputeW(q);

        Md5Joint& out = skel[j];
        std::memcpy(out.jointName, ji.name, sizeof out.jointName);
        out.parent = ji.parent;
        // A parent that is not an earlier joint is taken as a root: its frame values do not exist yet.
        if (ji.parent < 0 || std::size_t(ji.parent) >= j) {
            std::copy_n(value, 3, out.jointPos);
            out.jointOrient = q;
        } else {
            const Md5Joint& parent = skel[std::size_t(ji.parent)];
            // The child's position is the parent's position plus its local position rotated by the
            // parent's orientation. Its orientation is parent × local, then normalized.
            const CVector4 r = RotatePoint(parent.jointOrient, CVector4(value[0], value[1], value[2]));
            out.jointPos[0] = parent.jointPos[0] + r.x;
            out.jointPos[1] = parent.jointPos[1] + r.y;
            out.jointPos[2] = parent.jointPos[2] + r.z;
            out.jointOrient = Multiply(parent.jointOrient, q);
            Normalize(out.jointOrient);
        }
    }
}

// Equal joint counts, and the model's parents and names equal those of frame 0.
bool MatchesModel(const Md5Anim& a, const Md5Model& m) {
    if (static_cast<std::size_t>(a.numJoints) != m.baseSkeleton.size()) return false;
    // With no joints on either side the animation matches, even when it has no frames.
    if (a.numJoints == 0) return true;
    if (a.frameSkeletons.empty()) return false;
    const std::vector<Md5Joint>& frame0 = a.frameSkeletons[0];
    for (std::size_t j = 0; j < m.baseSkeleton.size(); ++j) {
        const Md5Joint& mj = m.baseSkeleton[j];
        if (mj.parent != frame0[j].parent) return false;
        // Both names are compared over the full 64-byte field, so they must be equal up to the
        // terminator.
        if (std::strncmp(mj.jointName, frame0[j].jointName, sizeof mj.jointName) != 0) return false;
    }
    return true;
}

// Skins a part with a skeleton into the model's work arrays.
void SkinPart(Md5Model& m, const Md5MeshPart& part, const std::vector<Md5Joint>& skel) {
    const std::size_t nv = part.verts.size(), nt = part.tris.size();
    // Grows the work arrays when the part is larger than they are, so they always hold nv vertices
    // and nt triangles.
    if (m.workPositions.size() < nv * 3) m.workPositions.resize(nv * 3);
    if (m.workTexCoords.size() < nv * 2) m.workTexCoords.resize(nv * 2);
    if (m.workIndices.size() < nt * 3) m.workIndices.resize(nt * 3);
    const long long nw = static_cast<long long>(part.weights.size());
    for (std::size_t i = 0; i < nv; ++i) {
        const Md5Vert& v = part.verts[i];
        // Only the weights inside the part's weight array, on joints inside the skeleton, contribute.
        const long long first = std::max<long long>(v.startWeight, 0);
        // Example: startWeight -2, countWeight 5 and 10 weights give the range 0..3. A negative
        // count leaves no weights, and the vertex then lands at the offset.
        const long long last = std::min<long long>(static_cast<long long>(v.startWeight) + v.countWeight, nw);
        CVector4 p(0, 0, 0);
        for (long long k = first; k < last; ++k) {
            const Md5Weight& w = part.weights[std::size_t(k)];
            if (w.joint < 0 || std::size_t(w.joint) >= skel.size()) continue;
            const Md5Joint& j = skel[std::size_t(w.joint)];
            const CVector4 r =
                RotatePoint(j.jointOrient, CVector4(w.weightPos[0], w.weightPos[1], w.weightPos[2]));
            // Each weight adds (joint position + rotated weight position) × bias. The biases are
            // not normalized, so their sum scales the result.
            p += (CVector4(j.jointPos[0], j.jointPos[1], j.jointPos[2]) + r) * w.bias;
        }
        m.workPositions[i * 3 + 0] = m.scale[0] * p.x + m.offset[0];
        m.workPositions[i * 3 + 1] = m.scale[1] * p.y + m.offset[1];
        m.workPositions[i * 3 + 2] = m.scale[2] * p.z + m.offset[2];
        m.workTexCoords[i * 2 + 0] = v.s;
        m.workTexCoords[i * 2 + 1] = v.t;
    }
    // Indices are copied unchecked; ConvertPart drops the triangles that leave the part.
    for (std::size_t i = 0; i < nt; ++i) std::copy_n(part.tris[i].index, 3, &m.workIndices[i * 3]);
}

// Turns the skinned work arrays of a part into its mesh; a part without triangles or vertices stays empty.
void ConvertPart(const Md5Model& m, const Md5MeshPart& part, CGMeshMD5& mesh) {
    const std::size_t nv = part.verts.size(), nt = part.tris.size();
    if (nv == 0 || nt == 0) return;
    mesh.indices.reserve(nt * 3);
    for (std::size_t i = 0; i < nt; ++i) {
        // Reads the work arrays as the last SkinPart call left them, so it must follow SkinPart
        // for the same part.
        const int* t = &m.workIndices[i * 3];
        // A triangle naming a vertex the part does not have is dropped.
        bool inside = true;
        for (int k = 0; k < 3; ++k) inside = inside && t[k] >= 0 && std::size_t(t[k]) < nv;
        if (!inside) continue;
        // Reversed winding: (a, b, c) is drawn as (a, c, b).
        mesh.indices.push_back(uint32_t(t[0]));
        mesh.indices.push_back(uint32_t(t[2]));
        mesh.indices.push_back(uint32_t(t[1]));
    }
    mesh.vertices.resize(nv);
    for (std::size_t i = 0; i < nv; ++i) {
        CGVertex& v = mesh.vertices[i];
        v.position = CVector4(m.workPositions[i * 3], m.workPositions[i * 3 + 1], m.workPositions[i * 3 + 2]);
        // The second texture coordinate is negated.
        v.texCoord = CVector4(m.workTexCoords[i * 2], -m.workTexCoords[i * 2 + 1], 0);
        v.colour = CVector4(1, 1, 1, 1);
        v.sourceIndex = uint32_t(i);
    }
    mesh.primitive = kTriangles;
    char word[sizeof part.shader] = {};
    char shader[sizeof part.shader];
    // Copied with a forced terminator so the %255s scan stays inside the array. A blank shader
    // leaves shaderName unchanged.
    std::memcpy(shader, part.shader, sizeof shader);
    shader[sizeof shader - 1] = '\0';
    if (std::sscanf(shader, "%255s", word) == 1) mesh.shaderName = word;
    // Face normals are assigned before the faces are built, in this order.
    mesh.AssignFaceNormals();
    mesh.BuildFaces();
}

// The six sides of a frame's bounding box; only the corners are set.
void FillBoxFaces(Md5FrameBounds& b) {
    const float x0 = b.min[0], y0 = b.min[1], z0 = b.min[2];
    const float x1 = b.max[0], y1 = b.max[1], z1 = b.max[2];
    using V = CVector4;
    b.faces[0].SetCorners(V(x0, y0, z0), V(x1, y0, z0), V(x1, y0, z1), V(x0, y0, z1)); // bottom
    b.faces[1].SetCorners(V(x0, y1, z0), V(x0, y1, z1), V(x1, y1, z1), V(x1, y1, z0)); // top
    b.faces[2].SetCorners(V(x0, y0, z0), V(x0, y0, z1), V(x0, y1, z1), V(x0, y1, z0)); // x0 side
    b.faces[3].SetCorners(V(x1, y0, z0), V(x1, y1, z0), V(x1, y1, z1), V(x1, y0, z1)); // x1 side
    b.faces[4].SetCorners(V(x0, y0, z0), V(x0, y1, z0), V(x1, y1, z0), V(x1, y0, z0)); // z0 side
    b.faces[5].SetCorners(V(x0, y0, z1), V(x1, y0, z1), V(x1, y1, z1), V(x0, y1, z1)); // z1 side
}

void ResetPlayback(Md5Anim& a) {
    a.currFrame = 0;
    a.nextFrame = 1;
    a.lastTime = 0;
    // A frame rate of 0 gives no frame time rather than an infinite one.
    a.maxTime = a.frameRate != 0 ? 1.0 / a.frameRate : 0.0;
}

std::unique_ptr<Md5Anim> ReadAnim(Md5Model& model, LineSource& src) {
    auto anim = std::make_unique<Md5Anim>();
    Md5Anim& a = *anim;
    AnimReader reader{a, model, {}, {}, {}};
    // Read fails only on a version other than 10.
    if (!reader.Read(src)) return nullptr;

    if (!MatchesModel(a, model)) {
        // Only the index is reset; currentAnim and the anims vector are not touched.
        model.currentAnimIndex = -1;
        return nullptr;
    }
    long long perFrame = 0;
    for (const Md5MeshPart& p : model.parts)
        perFrame += static_cast<long long>(p.verts.size() + p.tris.size());
    // Example: parts totalling 1000 vertices and 500 triangles make 1500 per frame, so at most
    // 2796 frames fit in kMaxBakedElements (4,194,304).
    if (perFrame * a.numFrames > kMaxBakedElements) return nullptr;

    a.animJointNames.assign(std::size_t(a.numJoints), std::array<char, 96>{});
    for (std::size_t j = 0; j < a.animJointNames.size(); ++j)
        std::memcpy(a.animJointNames[j].data(), a.frameSkeletons[0][j].jointName,
                    sizeof(Md5Joint::jointName));
    ResetPlayback(a);

    const std::size_t parts = model.parts.size();
    a.partCount = static_cast<int>(parts);
    a.frameMeshes.resize(std::size_t(a.numFrames) * parts);
    // Every slot gets a mesh, including parts that ConvertPart leaves empty.
    for (auto& mesh : a.frameMeshes) mesh = std::make_unique<CGMeshMD5>();
    for (int f = 0; f < a.numFrames; ++f) {
        for (std::size_t p = 0; p < parts; ++p) {
            SkinPart(model, model.parts[p], a.frameSkeletons[std::size_t(f)]);
            ConvertPart(model, model.parts[p], *a.frameMeshes[std::size_t(f) * parts + p]);
        }
        FillBoxFaces(a.frameBounds[std::size_t(f)]);
        // The playback fields track the baking (after frame f, currFrame is f + 1) and are reset
        // once it ends.
        a.currFrame = f + 1;
        a.nextFrame = f + 2;
    }
    ResetPlayback(a);
    return anim;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Md5Model

bool Md5Model::LoadMesh(const char* path) {
    // Cleared before the open, so a failed load leaves no parts. baseSkeleton, scale, offset and
    // the animations are kept.
    parts.clear();
    workPositions.clear();
    workTexCoords.clear();
    workIndices.clear();
    maxVerts = maxTris = 0;
    // A null path skips the open and takes the error path with an empty name.
    FilePtr f(path ? OpenRegularFile(path, "rb") : nullptr);
    if (!f) {
        std::fprintf(stderr, "Error: couldn't open \"%s\"!\n", path ? path : "");
        return false;
    }
    LineSource src(f.get());
    return ReadMesh(*this, src);
}

bool Md5Model::LoadMeshFromMemory(const char* data, std::size_t size) {
    parts.clear();
    workPositions.clear();
    workTexCoords.clear();
    workIndices.clear();
    maxVerts = maxTris = 0;
    LineSource src(data, size);
    return ReadMesh(*this, src);
}

int Md5Model::AddAnim(std::unique_ptr<Md5Anim> anim) {
    // A null animation is not added; the current animation stays as it was.
    if (!anim) return -1;
    anims.push_back(std::move(anim));
    currentAnim = anims.back().get();
    currentAnimIndex = static_cast<int>(anims.size()) - 1;
    return currentAnimIndex;
}

int Md5Model::FindJoint(const char* name) const {
    if (!name) return -1;
    for (std::size_t j = 0; j < baseSkeleton.size(); ++j)
        if (std::strncmp(baseSkeleton[j].jointName, name, sizeof baseSkeleton[j].jointName) == 0 &&
            std::strlen(name) < sizeof baseSkeleton[j].jointName)
            return static_cast<int>(j);
    return -1;
}

bool Md5Model::JointInFrame(int anim, int frame, int joint, CVector4* position, CVector4* direction) const {
    // -1 selects the current animation, and later -1 selects its currFrame. Every index is checked
    // before use.
    const int ai = anim == -1 ? currentAnimIndex : anim;
    if (ai < 0 || std::size_t(ai) >= anims.size()) return false;
    const Md5Anim& a = *anims[std::size_t(ai)];
    const int fi = frame == -1 ? a.currFrame : frame;
    if (fi < 0 || std::size_t(fi) >= a.frameSkeletons.size()) return false;
    const std::vector<Md5Joint>& skel = a.frameSkeletons[std::size_t(fi)];
    if (joint < 0 || std::size_t(joint) >= skel.size()) return false;
    const Md5Joint& j = skel[std::size_t(joint)];
    if (position) *position = CVector4(j.jointPos[0], j.jointPos[1], j.jointPos[2]);
    // The direction is the joint's orientation applied to the unit y axis.
    if (direction) *direction = RotatePoint(j.jointOrient, CVector4(0, 1, 0));
    return true;
}

int Md5Model::FrameCount(int anim) const {
    const int ai = anim == -1 ? currentAnimIndex : anim;
    if (ai < 0 || std::size_t(ai) >= anims.size()) return 0;
    return anims[std::size_t(ai)]->numFrames;
}

float Md5Model::FrameRate(int anim) const {
    const int ai = anim == -1 ? currentAnimIndex : anim;
    if (ai < 0 || std::size_t(ai) >= anims.size()) return 0.0f;
    return static_cast<float>(anims[std::size_t(ai)]->frameRate);
}

int Md5Model::TotalFrames() const {
    int total = 0;
    // Adds numFrames over all animations, the current one or not.
    for (const auto& a : anims) total += a->numFrames;
    return total;
}

void Md5Model::SetPartTexture(int anim, int part, const Texture* texture) {
    auto apply = [&](Md5Anim& a) {
        if (part < 0 || part >= a.partCount) return;
        // Frame meshes are stored part-major within each frame. Example: partCount 3 and part 1
        // touch indices 1, 4, 7 and so on.
        for (std::size_t i = std::size_t(part); i < a.frameMeshes.size(); i += std::size_t(a.partCount))
            if (a.frameMeshes[i]) a.frameMeshes[i]->texture = texture;
    };
    if (anim >= 0 && std::size_t(anim) < anims.size()) {
        apply(*anims[std::size_t(anim)]);
        return;
    }
    for (auto& a : anims) apply(*a);
}

void Md5Model::Release() {
    // baseSkeleton, scale and offset are kept.
    parts.clear();
    workPositions.clear();
    workTexCoords.clear();
    workIndices.clear();
    maxVerts = maxTris = 0;
    anims.clear();
    currentAnim = nullptr;
    currentAnimIndex = -1;
}

// ---------------------------------------------------------------------------------------------------
// Animations

std::unique_ptr<Md5Anim> LoadAnim(Md5Model& model, const char* path) {
    // A null path skips the open and prints the error with an empty name.
    FilePtr f(path ? OpenRegularFile(path, "rb") : nullptr);
    if (!f) {
        std::fprintf(stderr, "error: couldn't open \"%s\"!\n", path ? path : "");
        return nullptr;
    }
    LineSource src(f.get());
    return ReadAnim(model, src);
}

std::unique_ptr<Md5Anim> LoadAnimFromMemory(Md5Model& model, const char* data, std::size_t size) {
    // Reads from memory with the same checks as LoadAnim; there is no open to fail.
    LineSource src(data, size);
    return ReadAnim(model, src);
}
