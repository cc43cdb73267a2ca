// Helpers of the game world tests: the stage stand-in that owns the audio device, a running physics
// manager, box meshes built in code, and a scratch data directory the tests work inside.
#pragma once

#include "game/Gm.h"
#include "game/PhysMan.h"
#include "gfx/Mesh.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace gametest {

// The first CGm of the process owns the audio device; like the stage, this one lives for the whole run.
class StageStandIn : public ::testing::Environment {
  public:
    void SetUp() override { gm = std::make_unique<CGm>(); }
    void TearDown() override { gm.reset(); }
    std::unique_ptr<CGm> gm;
};

inline void RegisterStage() {
    static bool registered = false;
    if (!registered) ::testing::AddGlobalTestEnvironment(new StageStandIn);
    registered = true;
}

// The manager of a world, initialised and reachable through gPhysMan.
struct Physics {
    Physics() {
        man.Init();
        gPhysMan = &man;
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) man.Step();
    }
    CGmObjPhysMan man;
};

// An axis-aligned box as a triangle list with its faces; the first face looks along -z.
inline std::unique_ptr<CGMesh> BoxMesh(const CVector4& lo, const CVector4& hi) {
    auto mesh = std::make_unique<CGMesh>();
    for (int c = 0; c < 8; ++c) {
        CGVertex v;
        v.position = CVector4(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
        mesh->vertices.push_back(v);
    }
    // Two counter-clockwise triangles per side, seen from outside.
    mesh->indices = {0, 2, 1, 1, 2, 3, /* -z */ 4, 5, 6, 5, 7, 6, /* +z */ 0, 1, 4, 1, 5, 4, /* -y */
                     2, 6, 3, 3, 6, 7, /* +y */ 0, 4, 2, 2, 4, 6, /* -x */ 1, 3, 5, 3, 7, 5 /* +x */};
    mesh->primitive = 4;
    mesh->BuildFaces();
    return mesh;
}

// The same box as OBJ text with one object of the given name.
inline std::string BoxObj(const std::string& name, const CVector4& lo, const CVector4& hi) {
    std::ostringstream out;
    out << "o " << name << "\n";
    for (int c = 0; c < 8; ++c)
        out << "v " << (c & 1 ? hi.x : lo.x) << " " << (c & 2 ? hi.y : lo.y) << " " << (c & 4 ? hi.z : lo.z)
            << "\n";
    out << "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 0 1 0\nvn -1 0 0\nvn 1 0 0\n";
    const int tris[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                             {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (int f = 0; f < 12; ++f) {
        out << "f";
        for (int c : tris[f]) out << " " << c + 1 << "//" << f / 2 + 1;
        out << "\n";
    }
    return out.str();
}

// A fresh directory with data/ below it that the test runs inside; removed afterwards.
class DataDir {
  public:
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-game-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        path = pattern;
        old = std::filesystem::current_path();
        std::filesystem::current_path(path);
        std::filesystem::create_directories("data");
    }
    ~DataDir() {
        if (path.empty()) return;
        std::filesystem::current_path(old);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Writes data/<relative>, creating its directories.
    static void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = std::filesystem::path("data") / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::string path;
    std::filesystem::path old;
};

// The waypoints of a shipped level's route (model/<level>/route.txt under the data directory).
inline std::vector<CVector4> Waypoints(const std::string& level) {
    std::vector<CVector4> points;
    std::ifstream in("data/model/" + level + "/route.txt");
    for (std::string line; std::getline(in, line);) {
        float x, y, z;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        if (row >> x >> y >> z) points.emplace_back(x, y, z);
    }
    return points;
}

} // namespace gametest
