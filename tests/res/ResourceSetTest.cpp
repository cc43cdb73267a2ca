// Resource sets over a scratch data directory: caching, loading, models, lights, game.xml, listing.
#include "FileTestUtil.h"

#include "res/FileWav.h"
#include "res/ResourceSet.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

using filetest::Shell;

// Runs each test inside a fresh directory holding data/, with an audio device.
class ResourceSetTest : public ::testing::Test {
  protected:
    // Resource names such as "wall.png" are found under data/ relative to the working directory,
    // so each test runs from inside its own scratch directory.
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
        for (const char* d : {"data/tex", "data/audio/sample", "data/model/box", "data/model/plain"})
            std::filesystem::create_directories(d);
        // Opens an audio device and context for the sound tests; the sound test asserts the
        // context before relying on it.
        OpenAudio(device, context);
    }
    void TearDown() override {
        // The set is cleared while the audio context is still open, so its sound buffers and
        // sources go before the context does. The working directory is restored before the TempDir
        // member removes the scratch directory.
        set.Clear();
        CloseAudio(device, context);
        std::filesystem::current_path(old);
    }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // Writes a 44100 Hz file of frames * channels samples, each of value 1000, 2 bytes per sample.
    // A failed Open ends only this helper, through ASSERT_TRUE.
    static void WriteWav(const std::string& path, int channels, int frames) {
        CFileWav wav;
        wav.channels = static_cast<uint32_t>(channels);
        wav.rate = 44100;
        ASSERT_TRUE(wav.Open(path.c_str(), CFile::kWrite | CFile::kTruncate));
        std::vector<int16_t> pcm(static_cast<size_t>(frames * channels), 1000);
        wav.Write(pcm.data(), static_cast<uint32_t>(pcm.size() * 2));
        wav.Close();
    }

    // Declared before set, so it is destroyed after it and the directory outlives every resource
    // loaded from it.
    filetest::TempDir dir;
    std::filesystem::path old;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ResourceSet set;
};

} // namespace

// A texture is cached under its name together with both flags. The first flag true gives mipmapped
// linear filtering and false gives nearest; the second true gives edge clamping.
TEST_F(ResourceSetTest, TexturesAreCachedByNameAndMode) {
    // PNG24 forces 24-bit RGB, so the loaded format is GL_RGB and the first byte is the red
    // channel of a red pixel, 255.
    ASSERT_TRUE(Shell("convert -size 4x2 xc:red PNG24:data/tex/wall.png"));
    ASSERT_TRUE(Shell("convert -size 3x3 xc:blue data/tex/photo.JPEG"));
    // The same image under a lower-case extension, so the two names can be compared as separate
    // cache entries.
    ASSERT_TRUE(Shell("cp data/tex/photo.JPEG data/tex/photo.jpeg"));

    Texture* smooth = set.GetTexture("wall.png", true, false);
    ASSERT_NE(smooth, nullptr);
    EXPECT_EQ(set.GetTexture("wall.png", true, false), smooth);
    Texture* clamped = set.GetTexture("wall.png", true, true);
    EXPECT_NE(clamped, smooth);
    EXPECT_EQ(smooth->minFilter, static_cast<uint32_t>(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(clamped->wrapS, static_cast<uint32_t>(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(smooth->width, 4u);
    EXPECT_EQ(smooth->height, 2u);
    EXPECT_EQ(smooth->format, static_cast<uint32_t>(GL_RGB));
    EXPECT_EQ(smooth->type, static_cast<uint32_t>(GL_UNSIGNED_BYTE));
    EXPECT_EQ(static_cast<const uint8_t*>(smooth->pixels)[0], 255);

    Texture* upper = set.GetTexture("photo.JPEG", false, false); // the extension in any case
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->minFilter, static_cast<uint32_t>(GL_NEAREST));
    EXPECT_NE(set.GetTexture("photo.jpeg", false, false), upper); // names are case-sensitive

    // Neither a missing file nor an unsupported extension adds an entry.
    const size_t count = set.TextureCount();
    EXPECT_EQ(set.GetTexture("missing.png", false, false), nullptr);
    EXPECT_EQ(set.GetTexture("wall.gif", false, false), nullptr);
    EXPECT_EQ(set.TextureCount(), count); // failures are not kept
}

TEST_F(ResourceSetTest, SoundsLoadOnceAndBadNamesAreRefused) {
    ASSERT_NE(context, nullptr);
    // 100 stereo frames, so the OpenAL buffer must report 2 channels.
    WriteWav("data/audio/beep.wav", 2, 100);
    SoundBuffer* beep = set.GetSound("beep.wav");
    ASSERT_NE(beep, nullptr);
    EXPECT_NE(beep->name, 0u);
    EXPECT_EQ(set.GetSound("beep.wav"), beep);
    ALint channels = 0;
    alGetBufferi(beep->name, AL_CHANNELS, &channels);
    EXPECT_EQ(channels, 2);
    // Refused: a name without an extension, an unsupported extension, and a .wav that does not
    // exist. None adds to the count.
    for (const char* bad : {"noextension", "song.mp3", "absent.wav"})
        EXPECT_EQ(set.GetSound(bad), nullptr) << bad;
    EXPECT_EQ(set.SoundCount(), 1u);

    // Sources still playing when the set is cleared go before their buffers.
    SoundSource* source = set.CreateSource(beep);
    ASSERT_NE(source, nullptr);
    alSourcei(source->name, AL_LOOPING, AL_TRUE);
    alSourcePlay(source->name);
    // Clears any pending OpenAL error, so the check after Clear sees only errors raised by Clear
    // itself.
    alGetError();
    set.Clear();
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(set.SoundCount(), 0u);
    // After Clear the sound count is back to 0, and a source cannot be made for a null buffer.
    EXPECT_EQ(set.CreateSource(nullptr), nullptr);
}

TEST_F(ResourceSetTest, ModelsTakeMaterialsAndTextures) {
    ASSERT_TRUE(Shell("convert -size 2x2 xc:white PNG24:data/tex/crate.png"));
    ASSERT_TRUE(Shell("convert -size 2x2 xc:gray PNG24:data/tex/crate_bump.png"));
    const std::string quad = "o side\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvn 0 0 1\nvt 0 0\nusemtl crate_mat\n"
                             "f 1/1/1 2/1/1 3/1/1\n";
    // The material library names crate.png as the diffuse map and crate_bump.png as the bump map
    // of crate_mat.
    Write("data/model/box/box.obj", "mtllib box.mtl\n" + quad);
    Write("data/model/box/box.mtl",
          "newmtl crate_mat\nKd 0.5 0.5 0.5\nmap_Kd crate.png\nmap_Bump crate_bump.png\n");
    // No mtllib line, so the usemtl name itself is taken as a texture file name.
    Write("data/model/plain/plain.obj", "o a\nv 0 0 0\nvn 0 0 1\nusemtl crate.png\nf 1//1 1//1 1//1\n");

    const std::vector<CGMeshObj*> box = set.LoadModel("box", "box.obj", true, false);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0]->texture, set.GetTexture("crate.png", true, false));
    EXPECT_FLOAT_EQ(box[0]->material.diffuse.x, 0.5f);
    // The two textures are crate.png and crate_bump.png.
    EXPECT_EQ(set.TextureCount(), 2u); // the bump map is cached too

    CGMeshObj* plain = set.GetModelPart("plain/", "plain.obj", true);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->texture, set.GetTexture("crate.png", true, false)); // no library: the material names it

    EXPECT_EQ(set.LoadModel("box", "box.obj", true, true)[0]->texture, nullptr); // without textures
    EXPECT_TRUE(set.LoadModel("box", "absent.obj", true, false).empty());
    // Count: box loaded twice and plain once, with the absent model adding none, is 3.
    EXPECT_EQ(set.MeshCount(), 3u); // models are read again on every request
}

TEST_F(ResourceSetTest, Md5ModelsAreKeptInTheLevelWithTheirTextures) {
    const std::string corpus = std::string(QV_SOURCE_DIR) + "/tests/res/corpus/md5/";
    std::ifstream in(corpus + "quad.md5mesh");
    std::string mesh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 21-character skin reference in the corpus mesh becomes "skin.png", so its texture
    // resolves to data/tex/skin.png.
    mesh.replace(mesh.find("skin/quad extra words"), 21, "skin.png");
    std::filesystem::create_directories("data/model/quad");
    Write("data/model/quad/quad.md5mesh", mesh);
    ASSERT_TRUE(Shell("cp " + corpus + "quad.md5anim data/model/quad/"));
    ASSERT_TRUE(Shell("convert -size 2x2 xc:green PNG24:data/tex/skin.png"));

    ResourceSet level;
    // While this points at level, textures that MD5 models load go into the level's set instead of
    // set.
    gCurrentLevelResources = &level;
    Md5Model* still = set.GetMD5Model("model/quad/quad.md5mesh", {});
    ASSERT_NE(still, nullptr);
    Md5Model* moving = set.GetMD5Model("model/quad/quad.md5mesh", {"model/quad/quad.md5anim"});
    ASSERT_NE(moving, nullptr);
    EXPECT_NE(moving, still); // the key names the animations too
    EXPECT_EQ(set.GetMD5Model("model/quad/quad.md5mesh", {"model/quad/quad.md5anim"}), moving);
    ASSERT_EQ(moving->anims.size(), 1u);
    EXPECT_EQ(moving->anims[0]->frameMeshes.at(0)->texture, level.GetTexture("skin.png", false, false));
    EXPECT_EQ(set.TextureCount(), 0u); // everything lives in the level's set
    EXPECT_EQ(set.GetMD5Model("model/quad/absent.md5mesh", {}), nullptr);
    // The level set is local to this test, so the global pointer is cleared before level goes out
    // of scope.
    gCurrentLevelResources = nullptr;
}

// Lights take GL_LIGHT0, GL_LIGHT1 and so on in order of adding, and the second argument is
// normalised. (0, 10, 0) becomes (0, 1, 0), and (3, 0, 4), of length 5, becomes (0.6, 0, 0.8).
TEST_F(ResourceSetTest, LightsAreNumberedAndNormalised) {
    Light* a = set.AddLight(CVector4(0, -1, 0), CVector4(0, 10, 0));
    Light* b = set.AddLight(CVector4(0, -1, 0), CVector4(3, 0, 4));
    EXPECT_EQ(a->lightId, static_cast<uint32_t>(GL_LIGHT0));
    EXPECT_EQ(b->lightId, static_cast<uint32_t>(GL_LIGHT1));
    EXPECT_EQ(a->position, CVector4(0, 1, 0));
    EXPECT_FLOAT_EQ(b->position.x, 0.6f);
    EXPECT_FLOAT_EQ(a->spotCutoff, 180.0f);
    EXPECT_FLOAT_EQ(a->ambient.x, 0.15f);
    EXPECT_FLOAT_EQ(a->diffuse.x, 0.99f);
}

TEST_F(ResourceSetTest, GameXmlListsTheLevelsOfTheFirstGame) {
    std::vector<std::string> levels;
    std::string name;
    EXPECT_FALSE(LoadGameXml(levels, &name)); // no file: no levels
    EXPECT_TRUE(levels.empty());
    // "early" comes before the first game and is left out, the second game is skipped, and "three"
    // after the games in the root is still listed.
    Write("data/game.xml",
          "<root><level name=\"early\"/>"
          "<game name=\"first\" other=\"x\"><level name=\"one\"/><group><level name=\"two\"/></group>"
          "</game><game name=\"second\"/><level name=\"three\"/></root>");
    ASSERT_TRUE(LoadGameXml(levels, &name));
    EXPECT_EQ(levels, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(name, "three"); // level names pass through the game-name buffer too
    // The level element is never closed, so parsing fails and the list comes back empty.
    Write("data/game.xml", "<game name=\"broken\"><level name=\"a\"></game>");
    EXPECT_FALSE(LoadGameXml(levels, &name));
    EXPECT_TRUE(levels.empty());
}

// The pattern matching is case-sensitive, so c.OGG is left out. Results are full paths in name
// order although b.ogg was written first.
TEST_F(ResourceSetTest, ListFilesMatchesThePattern) {
    for (const char* f : {"b.ogg", "a.ogg", "a.wav", "c.OGG"})
        Write(std::string("data/audio/sample/") + f, "x");
    std::vector<std::string> files;
    ASSERT_TRUE(ListFiles("data/audio/sample", "*.ogg", files));
    EXPECT_EQ(files, (std::vector<std::string>{"data/audio/sample/a.ogg", "data/audio/sample/b.ogg"}));
    // A trailing slash on the directory is accepted; no match makes the call return false with an
    // empty list.
    EXPECT_FALSE(ListFiles("data/audio/sample/", "*.mp3", files));
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(ListFiles("data/nowhere", "*", files));
    EXPECT_FALSE(ListFiles("", "*", files));
}

// The shared sample is decoded from data/audio/bab.ogg. Each call returns a new Sample, but all
// share one decoded buffer.
TEST_F(ResourceSetTest, SharedSampleIsDecodedOnceAndShared) {
    ResourceSet level;
    gCurrentLevelResources = &level;
    EXPECT_EQ(set.GetSharedSample(), nullptr); // no file
    // 4410 mono frames at 44100 Hz is 0.1 s, written outside data/ and only then encoded into
    // data/audio.
    WriteWav("bab.wav", 1, 4410);
    ASSERT_TRUE(Shell("oggenc -Q -o data/audio/bab.ogg bab.wav"));
    Sample* first = set.GetSharedSample();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->buffer);
    // Vorbis is lossy, so the decoded length is only required to lie within 1100 of the 4410
    // frames written.
    EXPECT_NEAR(first->buffer->size(), 4410u, 1100u);
    Sample* second = set.GetSharedSample();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->buffer, first->buffer);
    gCurrentLevelResources = nullptr;
}
