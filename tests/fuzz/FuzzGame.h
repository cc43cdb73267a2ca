// The headless state the game's XML walkers need, made once per process: the stage's one-time set-up
// (a CGm, with OpenAL Soft on its null backend), a scratch data directory that gDataRoot points at,
// and the animated-object loader. The directory holds small fixtures that the walked documents can
// name (a skinned model with two animations and a tracked joint, an animation file, a weapon, an
// enemy, an item, an OBJ box, curves, a short WAV), so that a fuzzed document reaches past its own
// attributes into what they load. The input itself is written to a file there before each walk.
#pragma once

#include "FuzzCheck.h"
#include "game/Anim3.h"
#include "game/Gm.h"
#include "res/ResourceSet.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fuzzgame {

// Two joints ("root" and the tracked "shoot_0"), one triangle weighted on both.
inline constexpr const char kMesh[] =
    "MD5Version 10\nnumJoints 2\nnumMeshes 1\n"
    "joints {\n\"root\" -1 ( 0 0 0 ) ( 0 0 0 )\n\"shoot_0\" 0 ( 1 0 0 ) ( 0 0 0.7 )\n}\n"
    "mesh {\nshader \"skin\"\nnumverts 3\nvert 0 ( 0 0 ) 0 1\nvert 1 ( 1 0 ) 1 1\n"
    "vert 2 ( 0 1 ) 0 2\nnumtris 1\ntri 0 0 1 2\nnumweights 2\n"
    "weight 0 0 1 ( 0 0 0 )\nweight 1 1 1 ( 0 1 0 )\n}\n";

// Two frames moving the root along x at the given rate.
inline std::string AnimText(int frameRate) {
    return "MD5Version 10\nnumFrames 2\nnumJoints 2\nframeRate " + std::to_string(frameRate) +
           "\nnumAnimatedComponents 1\nhierarchy {\n\"root\" -1 1 0\n\"shoot_0\" 0 0 0\n}\n"
           "bounds {\n( -1 -1 -1 ) ( 1 1 1 )\n( -2 -2 -2 ) ( 2 2 2 )\n}\n"
           "baseframe {\n( 0 0 0 ) ( 0 0 0 )\n( 1 0 0 ) ( 0 0 0.7 )\n}\n"
           "frame 0 {\n0\n}\nframe 1 {\n0.5\n}\n";
}

inline constexpr const char kAnimXml[] =
    R"(<animation mesh="md5/t.md5mesh" anim_0="md5/a.md5anim" anim_1="md5/b.md5anim">)"
    R"(<action name="idle" anim="0"/><action name="shoot_pro" anim="1" sound="beep.wav"/>)"
    R"(<action name="shoot_epi" anim="0,1"/><joint_tracker name="shoot_0" joint="shoot_0"/></animation>)";

inline constexpr const char kWeaponXml[] =
    R"(<weapon name="w" shot_type="lazer" shot_count="2" shot_damage="1" shot_force="1" shot_speed="10" )"
    R"(sound_trigger="beep.wav" sound_shot_hit="beep.wav" auto_interval="0.5"/>)";

inline constexpr const char kEnemyXml[] =
    R"(<enemy name="e" strength="2" weapon="w.xml" explosion_sprite="none.png" sound_die="beep.wav">)"
    R"(<animation file_name="anim.xml"/><mesh sub_dir="box" file_name="box.obj"/></enemy>)";

inline constexpr const char kItemXml[] =
    R"(<item name="i" type="ammo" weapon_name="w" ammo="3" cycle_duration="2">)"
    R"(<mesh sub_dir="box" file_name="box.obj"/><animation file_name="anim.xml"/></item>)";

inline constexpr const char kBoxObj[] = "o box\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\n";

inline constexpr const char kCurvesXml[] =
    R"(<curves><curve name="c"><bezier><point x="0" y="0" z="0" weight="1"/><point x="1" y="0" z="0" weight="1"/>)"
    R"(<point x="2" y="1" z="0" weight="1"/><point x="3" y="1" z="0" weight="1"/></bezier></curve></curves>)";

// Sixteen samples of 16-bit mono at 8 kHz.
inline std::string Wav() {
    std::string s = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        s += char(v & 0xff);
        s += char(v >> 8);
    };
    u32(36 + 32);
    s += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    s += "data";
    u32(32);
    for (int i = 0; i < 16; ++i) u16(uint16_t(i * 1000));
    return s;
}

class Scratch {
  public:
    static Scratch& Get() {
        static Scratch scratch;
        return scratch;
    }

    // Writes data/<relative>, creating its directories; an empty input may come as a null pointer.
    void Write(const std::string& relative, const uint8_t* bytes, size_t n) const {
        const std::filesystem::path file = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (n) out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
        FUZZ_CHECK(out.good());
    }
    void Write(const std::string& relative, const std::string& text) const {
        Write(relative, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }

    std::string root; // ends with '/'

  private:
    Scratch() {
        setenv("ALSOFT_DRIVERS", "null", 0); // no sound card is needed, nor wanted
        stage = std::make_unique<CGm>();
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-fuzz-game-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()));
        root = pattern + "/";
        gDataRoot = root;
        Write("md5/t.md5mesh", kMesh);
        Write("md5/a.md5anim", AnimText(24));
        Write("md5/b.md5anim", AnimText(60));
        Write("audio/beep.wav", Wav());
        Write("model/box/box.obj", kBoxObj);
        Write("model/fz/box.obj", kBoxObj);
        Write("model/fz/fz_curves.xml", kCurvesXml);
        Write("anim.xml", kAnimXml);
        Write("enemy/anim.xml", kAnimXml);
        Write("item/anim.xml", kAnimXml);
        Write("weapon/w.xml", kWeaponXml);
        Write("enemy/e.xml", kEnemyXml);
        Write("item/i.xml", kItemXml);
        RegisterAnimObjectLoader();
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    std::unique_ptr<CGm> stage; // the first CGm of the process: owns the audio device for the whole run
};

// Plays every action of a loaded animated object for a while, and a copy sharing its frames: every
// index its records hold stays inside the arrays they index.
inline void PlayAnim(CGmObjAnim3& anim) {
    FUZZ_CHECK(anim.shared || !anim.model);
    if (!anim.shared) return;
    const size_t frames = anim.shared->frameModels.size();
    for (const auto& tracker : anim.shared->trackers) {
        FUZZ_CHECK(tracker && tracker->records.size() == frames);
        for (const TrackedJoint& r : tracker->records)
            FUZZ_CHECK(anim.model && r.joint >= 0 && size_t(r.joint) < anim.model->baseSkeleton.size());
    }
    for (const auto& sequence : anim.sequences)
        if (sequence)
            for (int k : sequence->frames) FUZZ_CHECK(k >= 0 && size_t(k) < frames);
    for (size_t i = 0; i < anim.actions.size(); ++i) FUZZ_CHECK(anim.actions[i] && anim.actions[i]->index == int(i));

    CGmObjAnim3 copy(anim);
    for (CGmObjAnim3* a : {&anim, &copy}) {
        FUZZ_CHECK(a->actions.size() == anim.actions.size());
        std::vector<int> trackers;
        a->FindTrackers("*", trackers);
        FUZZ_CHECK(trackers.size() == anim.shared->trackers.size());
        for (size_t i = 0; i < a->actions.size(); ++i) {
            FUZZ_CHECK(a->SelectAction(int(i)));
            Box box;
            for (int tick = 0; tick < 8; ++tick) {
                a->Advance();
                a->GetBounds(&box);
            }
            CVector4 position, direction;
            for (int t : trackers) a->GetTrackedJoint(int(i), t, &position, &direction);
        }
    }
}

} // namespace fuzzgame
