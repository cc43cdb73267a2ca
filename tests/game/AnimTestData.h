// Fixtures of the animated model object tests: a three-joint md5mesh with one triangle, three md5anim
// files at 24, 130 and 0 frames per second that move the root along x, a short WAV, and the anim XML
// that ties them together, written into a scratch data directory with a current level resource set.
#pragma once

#include "GameTestUtil.h"

#include "game/Anim3.h"
#include "res/ResourceSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace animtest {

// Joints: root (animated along x), shoot_a at (1, 2, 3) from the root turned by −90° about z (so that
// it maps (0, 1, 0) to (1, 0, 0)), shoot_b at (−1, 0, 0), not turned. One part: the triangle (0, 0, 0),
// (2, 0, 0), (0, 3, 0), weighted fully on the root.
inline const char* const kMesh = "MD5Version 10\n"
                                 "commandline \"anim tests\"\n"
                                 "numJoints 3\n"
                                 "numMeshes 1\n"
                                 "joints {\n"
                                 "\t\"root\"\t-1 ( 0 0 0 ) ( 0 0 0 )\n"
                                 "\t\"shoot_a\"\t0 ( 1 2 3 ) ( 0 0 0.70710678 )\n"
                                 "\t\"shoot_b\"\t0 ( -1 0 0 ) ( 0 0 0 )\n"
                                 "}\n"
                                 "mesh {\n"
                                 "\tshader \"skin\"\n"
                                 "\tnumverts 3\n"
                                 "\tvert 0 ( 0 0 ) 0 1\n"
                                 "\tvert 1 ( 1 0 ) 1 1\n"
                                 "\tvert 2 ( 0 1 ) 2 1\n"
                                 "\tnumtris 1\n"
                                 "\ttri 0 0 1 2\n"
                                 "\tnumweights 3\n"
                                 "\tweight 0 0 1 ( 0 0 0 )\n"
                                 "\tweight 1 0 1 ( 2 0 0 )\n"
                                 "\tweight 2 0 1 ( 0 3 0 )\n"
                                 "}\n";

// An animation with one frame per root x position.
inline std::string AnimText(int frameRate, std::initializer_list<float> rootX) {
    std::string s = "MD5Version 10\ncommandline \"\"\nnumFrames " + std::to_string(rootX.size()) +
                    "\nnumJoints 3\nframeRate " + std::to_string(frameRate) +
                    "\nnumAnimatedComponents 1\n"
                    "hierarchy {\n\t\"root\"\t-1 1 0\n\t\"shoot_a\"\t0 0 0\n\t\"shoot_b\"\t0 0 0\n}\n"
                    "bounds {\n";
    for (size_t i = 0; i < rootX.size(); ++i) s += "\t( 0 0 0 ) ( 1 1 1 )\n";
    s += "}\nbaseframe {\n\t( 0 0 0 ) ( 0 0 0 )\n\t( 1 2 3 ) ( 0 0 0.70710678 )\n\t( -1 0 0 ) ( 0 0 0 )\n}\n";
    int f = 0;
    for (float x : rootX) s += "frame " + std::to_string(f++) + " {\n\t" + std::to_string(x) + "\n}\n";
    return s;
}

// The root's x in frame f of animation a of the fixture: 0.., 10.., 20...
inline float RootX(int anim, int frame) {
    return float(anim * 10 + frame);
}

inline const std::vector<std::string> kAnimNames = {"md5/a24.md5anim", "md5/a130.md5anim", "md5/a0.md5anim"};

inline std::string AnimationElement() {
    return R"(<animation mesh="md5/t.md5mesh" anim_0="md5/a24.md5anim" anim_1="md5/a130.md5anim" )"
           R"(anim_2="md5/a0.md5anim"/>)";
}

inline const char* const kXmlName = "anim/test.xml";

// Actions: 0 idle "0", 1 walk "1,0", 2 still "2" (frame rate 0), 3 lost "7" (no such animation),
// 4 none "" (no animations), 5 gap "0,-4,99". Trackers: 0 shoot_a, 1 muzzle, 2 shoot (the root),
// 3 Shoot_up, 4 shoot_b.
inline std::string Xml() {
    return "<anim>\n  " + AnimationElement() + R"(
  <action name="idle" anim="0" sound="beep.wav"/>
  <action name="walk" anim="1,0" sound="beep.wav"/>
  <action name="still" anim="2"/>
  <action name="lost" anim="7"/>
  <action name="none" anim=""/>
  <action name="gap" anim="0,-4,99"/>
  <joint_tracker name="shoot_a" joint="shoot_a"/>
  <joint_tracker name="muzzle" joint="shoot_b"/>
  <joint_tracker name="shoot" joint="root"/>
  <joint_tracker name="Shoot_up" joint="shoot_a"/>
  <joint_tracker name="shoot_b" joint="shoot_b"/>
</anim>
)";
}

// One second of a 440 Hz tone, 16-bit mono at 8 kHz.
inline std::string Wav() {
    const uint32_t rate = 8000, samples = rate, dataBytes = samples * 2;
    std::string s;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        s += char(v & 0xff);
        s += char(v >> 8);
    };
    s += "RIFF";
    u32(36 + dataBytes);
    s += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    s += "data";
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(uint16_t(int16_t(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
    return s;
}

inline void WriteFixtures() {
    gametest::DataDir::Write("md5/t.md5mesh", kMesh);
    gametest::DataDir::Write("md5/a24.md5anim", AnimText(24, {0, 1, 2}));
    gametest::DataDir::Write("md5/a130.md5anim", AnimText(130, {10, 11, 12, 13, 14}));
    gametest::DataDir::Write("md5/a0.md5anim", AnimText(0, {20, 21}));
    gametest::DataDir::Write("audio/beep.wav", Wav());
    gametest::DataDir::Write(kXmlName, Xml());
}

// A scratch data directory with the fixtures and a resource set as the current level resources.
class AnimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        WriteFixtures();
        gCurrentLevelResources = &set;
    }
    void TearDown() override {
        set.Clear();
        gCurrentLevelResources = nullptr;
    }

    gametest::DataDir dir;
    ResourceSet set;
};

} // namespace animtest
