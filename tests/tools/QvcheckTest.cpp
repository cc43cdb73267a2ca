// The data checker as a content author runs it: the repository's data passes, and a damaged copy
// fails with each problem named at its file and line, without a crash.
#include "../res/FileTestUtil.h"
#include "../support/RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using Result = testsupport::ProgramResult;

Result RunQvcheck(const std::string& dataDir) {
    return testsupport::RunProgram(std::string(QV_QVCHECK) + " '" + dataDir + "'");
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The 1-based number of the first line holding `marker`, or -1.
int LineOf(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    if (at == std::string::npos) return -1;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// A finished run: its last line is the summary, and nothing else (a sanitizer, a crash) spoke.
void ExpectCleanRun(const Result& r, const std::string& dir) {
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
    const size_t last = r.out.rfind("qvcheck: " + dir + ": ");
    ASSERT_NE(last, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\n', last), r.out.size() - 1) << "the summary is not the last line:\n" << r.out;
}

} // namespace

TEST(Qvcheck, RepositoryDataHasNoProblems) {
    const std::string dir = std::string(QV_SOURCE_DIR) + "/data";
    const Result r = RunQvcheck(dir);
    EXPECT_EQ(r.status, 0) << r.out;
    ExpectCleanRun(r, dir);
    EXPECT_NE(r.out.find("files checked, no problems"), std::string::npos) << r.out;
}

TEST(Qvcheck, MissingDirectoryIsAProblem) {
    const Result r = RunQvcheck("/nonexistent/qv-data");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("not a directory"), std::string::npos) << r.out;
}

// A fresh clone has no patch renderings and no WAV copies of the samples: the start-up makes them from
// the patches and the Ogg files, which then count for the sounds. Without its patch a rendering is missing.
TEST(Qvcheck, SoundsMadeAtStartUpCountWhenTheirSourceIsThere) {
    filetest::TempDir tmp;
    const std::string data = tmp / "data";
    std::filesystem::copy(std::string(QV_SOURCE_DIR) + "/data", data,
                          std::filesystem::copy_options::recursive);
    for (const char* dir : {"/audio/es_mono", "/audio/es_stereo", "/audio/sample"})
        for (const auto& entry : std::filesystem::directory_iterator(data + dir))
            if (entry.path().extension() == ".wav") std::filesystem::remove(entry.path());
    Result r = RunQvcheck(data);
    EXPECT_EQ(r.status, 0) << r.out;
    ExpectCleanRun(r, data);

    std::filesystem::remove(data + "/audio/es_mono/enemy_die_00a.txt");
    const int line = LineOf(ReadFile(data + "/enemy/mine_00a.xml"), "sound_die=");
    ASSERT_GT(line, 0);
    r = RunQvcheck(data);
    EXPECT_EQ(r.status, 1) << r.out;
    ExpectCleanRun(r, data);
    EXPECT_NE(r.out.find("enemy/mine_00a.xml:" + std::to_string(line) +
                         ": enemy \"mine_00a\": sound \"audio/es_mono/enemy_die_00a.wav\" not found"),
              std::string::npos)
        << r.out;
}

// A FIFO in place of a patch or a texture is reported as unreadable instead of blocking the checker in
// open() for ever (the run is bounded by timeout(1): 124 would mean it hung).
TEST(Qvcheck, FifosAreReportedNotWaitedFor) {
    filetest::TempDir tmp;
    const std::string data = tmp / "data";
    std::filesystem::copy(std::string(QV_SOURCE_DIR) + "/data", data,
                          std::filesystem::copy_options::recursive);
    ASSERT_EQ(mkfifo((data + "/audio/es_mono/x.txt").c_str(), 0644), 0);
    std::filesystem::remove(data + "/tex/crate_00a.png");
    ASSERT_EQ(mkfifo((data + "/tex/crate_00a.png").c_str(), 0644), 0);
    const Result r = testsupport::RunProgram("timeout 120 " + std::string(QV_QVCHECK) + " '" + data + "'");
    EXPECT_EQ(r.status, 1) << r.out;
    ExpectCleanRun(r, data);
    EXPECT_NE(r.out.find("audio/es_mono/x.txt:0: cannot be read"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("crate_00a.png"), std::string::npos) << r.out;
}

// One damage per case, made to a copy of the repository's data: the file changed (`from` replaced
// by `to`; `from` null: `to` appended; both null: the file deleted) and where the problem must be
// reported (`marker`: text on the expected line, searched after the damage; null: line 0).
TEST(Qvcheck, NamesEachDamageAtItsFileAndLine) {
    struct Case {
        const char* damaged;
        const char* from;
        const char* to;
        const char* reported;
        const char* marker;
        const char* message;
    };
    const char* const hangar = "model/hangar_00a/hangar_00a.xml";
    const Case cases[] = {
        // Missing and unreadable files.
        {"tex/item_key_0_00a.png", nullptr, nullptr, "item/key_0_00a.xml", "file_name=\"item_key_0_00a.obj\"",
         "<mesh>: texture \"tex/item_key_0_00a.png\" not found (material "},
        {"tex/crate_00a.png", "PNG", "JPG", "tex/crate_00a.png", nullptr, "cannot be read as an image"},
        {"model/hangar_00a/hangar_00a_fan.obj", nullptr, nullptr, hangar, "<mesh name=\"hangar_00a_fan\"",
         "object \"skylight_fan\": model \"model/hangar_00a/hangar_00a_fan.obj\" not found"},
        {hangar, "es_stereo/amb_hangar_00a.wav", "es_stereo/amb_none_00a.wav", hangar, "amb_none_00a.wav",
         "level: sound \"audio/es_stereo/amb_none_00a.wav\" not found"},
        {"model/enemy_mine_00a/enemy_mine_00a_idle.md5anim", "MD5Version 10", "MD5Version 11",
         "model/enemy_mine_00a/enemy_mine_00a_idle.md5anim", nullptr,
         "does not load with model/enemy_mine_00a/enemy_mine_00a.md5mesh (Error: bad animation version)"},
        {"model/item_key_1_00a/item_key_1_00a.obj", nullptr, "f 9999/1/1 1/1/1 2/1/1\n",
         "model/item_key_1_00a/item_key_1_00a.obj", nullptr, "a face names a vertex"},
        {"model/item_lazer_00a/item_lazer_00a.mtl", "newmtl ", "oldmtl ", "item/lazer_00a.xml",
         "file_name=\"item_lazer_00a.obj\"", "is not in model/item_lazer_00a/item_lazer_00a.mtl"},
        {"model/canyon_00a/canyon_00a_skeleton.xml", "player.entry", "player.exit",
         "model/canyon_00a/canyon_00a_skeleton.xml", nullptr, "no bone \"player.entry\""},
        // Enemy files: an unknown word, a typo in an attribute, malformed XML, a missing weapon.
        {"enemy/mine_00a.xml", "behavior=\"magnet\"", "behavior=\"hover\"", "enemy/mine_00a.xml", "\"hover\"",
         "enemy \"mine_00a\": unknown behavior \"hover\""},
        {"enemy/mine_00a.xml", "behavior=", "behaviour=", "enemy/mine_00a.xml",
         "behaviour=", "<enemy>: unknown attribute \"behaviour\""},
        {"enemy/gunship_00a.xml", "</enemy>", "</enemi>", "enemy/gunship_00a.xml", "<enemy ",
         "not well-formed XML (XML_ERROR_MISMATCHED_ELEMENT"},
        {"enemy/gunship_00a.xml", "weapon=\"enemy_lazer_00a.xml\"", "weapon=\"nope_00a.xml\"",
         "enemy/gunship_00a.xml", "nope_00a.xml", "weapon file \"weapon/nope_00a.xml\" not found"},
        // Weapons, items and keys.
        {"weapon/enemy_lazer_00a.xml", "shot_type=\"lazer\"", "shot_type=\"laser\"",
         "weapon/enemy_lazer_00a.xml", "\"laser\"",
         "weapon \"enemy_lazer_00a\": unknown shot_type \"laser\""},
        {"item/lazer_00a.xml", "weapon_name=\"lazer_std\"", "weapon_name=\"lazer_xx\"", "item/lazer_00a.xml",
         "lazer_xx", "weapon_name \"lazer_xx\" is none of the player's weapons"},
        {"item/key_0_00a.xml", "key=\"0\"", "key=\"40\"", "item/key_0_00a.xml", "key=\"40\"",
         "key 40 is outside 0..31"},
        // Level words and links.
        {hangar, "trigger=\"jump_pad\"", "trigger=\"jumppad\"", hangar, "\"jumppad\"",
         "unknown trigger \"jumppad\""},
        {hangar, "effect=\"rotor\"", "effect=\"rotator\"", hangar, "\"rotator\"",
         "object \"skylight_fan\": unknown effect \"rotator\""},
        {hangar, "link0=\"amber_door\"", "link0=\"amber_dor\"", hangar, "\"amber_dor\"",
         "link0 names no object \"amber_dor\""},
        {hangar, "curve=\"amber_door\"", "curve=\"amber_droo\"", hangar, "\"amber_droo\"",
         "curve \"amber_droo\" is not in model/hangar_00a/hangar_00a_curves.xml"},
        {hangar, "<entity>", "<entity><object_spinning name=\"s\"/>", hangar, "<object_spinning",
         "unknown element <object_spinning>"},
        {hangar, "fog_density=\"0.002\"", "fog_density=\"thick\"", hangar, "\"thick\"",
         "<level>: attribute \"fog_density\" is not a number: \"thick\""},
        // Sounds that only the program names: the player's, the title menu's (a sample the start-up
        // converts, checked whether or not its WAV copy is there).
        {"audio/tac_00a.ogg", "OggS", "XggS", "audio/tac_00a.ogg", nullptr, "cannot be read as a sound"},
        {"audio/SPDKick005b.wav", "data", "dat!", "audio/SPDKick005b.wav", nullptr, "cannot be read as a sound"},
        {"audio/sample/Tom_5_conv_00a.ogg", "OggS", "XggS", "audio/sample/Tom_5_conv_00a.ogg", nullptr,
         "cannot be read as a sound"},
        {"audio/ur_00c.wav", nullptr, nullptr, "audio/ur_00c.wav", nullptr,
         "played by the player: sound \"audio/ur_00c.wav\" not found"},
        // Patches.
        {"audio/es_mono/hit_00a.txt", nullptr, "99:COpFoo:x:\n", "audio/es_mono/hit_00a.txt", "COpFoo",
         "unknown kind \"COpFoo\""},
    };
    // Damages to different files are made together: each batch touches a file (damaged or reported)
    // at most once, so that no damage can hide another, and one run of the checker serves the batch.
    std::vector<std::vector<const Case*>> batches;
    for (const Case& c : cases) {
        auto touches = [&c](const Case* o) {
            for (const char* a : {c.damaged, c.reported})
                for (const char* b : {o->damaged, o->reported})
                    if (std::strcmp(a, b) == 0) return true;
            return false;
        };
        auto batch = std::find_if(batches.begin(), batches.end(), [&](const std::vector<const Case*>& b) {
            return std::none_of(b.begin(), b.end(), touches);
        });
        if (batch == batches.end()) batch = batches.insert(batches.end(), std::vector<const Case*>{});
        batch->push_back(&c);
    }
    ASSERT_LT(batches.size(), std::size(cases));

    for (const std::vector<const Case*>& batch : batches) {
        filetest::TempDir tmp;
        const std::string data = tmp / "data";
        std::filesystem::copy(std::string(QV_SOURCE_DIR) + "/data", data,
                              std::filesystem::copy_options::recursive);
        for (const Case* c : batch) {
            SCOPED_TRACE(std::string(c->damaged) + ": " + c->message);
            const std::string damaged = data + "/" + c->damaged;
            ASSERT_TRUE(std::filesystem::exists(damaged));
            if (!c->from && !c->to) {
                std::filesystem::remove(damaged);
                continue;
            }
            std::string text = ReadFile(damaged);
            if (c->from) {
                const size_t at = text.find(c->from);
                ASSERT_NE(at, std::string::npos) << "the data no longer holds " << c->from;
                text.replace(at, std::strlen(c->from), c->to);
            } else {
                text += c->to;
            }
            std::ofstream(damaged, std::ios::binary | std::ios::trunc) << text;
        }

        const Result r = RunQvcheck(data);
        EXPECT_EQ(r.status, 1) << r.out;
        ExpectCleanRun(r, data);
        for (const Case* c : batch) {
            SCOPED_TRACE(std::string(c->damaged) + ": " + c->message);
            const int line = c->marker ? LineOf(ReadFile(data + "/" + c->reported), c->marker) : 0;
            ASSERT_GE(line, 0) << "the data no longer holds " << c->marker;
            // The expected line is "FILE:LINE: ...MESSAGE...".
            const std::string prefix = std::string(c->reported) + ":" + std::to_string(line) + ": ";
            bool found = false;
            std::istringstream lines(r.out);
            for (std::string l; std::getline(lines, l);)
                if (l.rfind(prefix, 0) == 0 && l.find(c->message) != std::string::npos) found = true;
            EXPECT_TRUE(found) << "expected a line " << prefix << "..." << c->message << "\n" << r.out;
        }
    }
}
