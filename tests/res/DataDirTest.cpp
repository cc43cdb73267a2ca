// Where the data is read and where the start-up's renderings go: the data directory's search order,
// the user's cache and the fallback to it, and the age of a made file against its source.
#include "FileTestUtil.h"

#include "res/DataDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets (or unsets) an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

  private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Works in a scratch directory and restores the working directory and the data root afterwards.
class DataDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_cwd = std::filesystem::current_path();
        m_root = gDataRoot;
        std::filesystem::current_path(dir.path);
    }
    void TearDown() override {
        std::filesystem::current_path(m_cwd);
        gDataRoot = m_root;
    }
    static void Touch(const std::string& path, time_t seconds) {
        std::ofstream(path) << "x";
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    filetest::TempDir dir;

  private:
    std::filesystem::path m_cwd;
    std::string m_root;
};

TEST_F(DataDirTest, TheOptionThenTheWorkingDirectoryThenTheInstalledData) {
    EXPECT_EQ(ChooseDataRoot("", "/usr/share/quarnivelte/data"), "/usr/share/quarnivelte/data/")
        << "no ./data here";
    std::filesystem::create_directory("data");
    const struct {
        const char* option;
        const char* chosen;
    } cases[] = {
        {"", "data/"},
        {"/somewhere/else", "/somewhere/else/"},
        {"mine/", "mine/"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseDataRoot(c.option, "/usr/share/quarnivelte/data"), c.chosen) << c.option;
    std::filesystem::remove("data");
    std::ofstream("data") << "a file, not a directory";
    EXPECT_EQ(ChooseDataRoot("", "/opt/q/data/"), "/opt/q/data/");
}

TEST_F(DataDirTest, TheCacheFollowsXdgThenHome) {
    const struct {
        std::optional<std::string> xdg, home;
        const char* cache;
    } cases[] = {
        {"/x/cache", "/home/p", "/x/cache/quarnivelte/"},
        {"relative/cache", "/home/p", "/home/p/.cache/quarnivelte/"}, // only an absolute one counts
        {std::nullopt, "/home/p/", "/home/p/.cache/quarnivelte/"},
        {std::nullopt, std::nullopt, ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(CacheRoot(), c.cache) << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

TEST_F(DataDirTest, MadeFilesGoBesideTheirSourcesOrIntoTheCacheAndAreFoundInBoth) {
    ScopedEnv xdg("XDG_CACHE_HOME", dir / "cache");
    std::filesystem::create_directories("data/audio/es_mono");
    gDataRoot = "data/";
    // A writable data directory: beside the sources, as in a checkout.
    EXPECT_EQ(MadeFilesDir("audio/es_mono/"), "data/audio/es_mono/");
    // One that cannot take files (here: it has no such directory): the cache's mirror, created.
    const std::string mirror = dir / "cache/quarnivelte/audio/es_stereo/";
    EXPECT_EQ(MadeFilesDir("audio/es_stereo/"), mirror);
    EXPECT_TRUE(std::filesystem::is_directory(mirror));
    struct stat st;
    ASSERT_EQ(stat((dir / "cache/quarnivelte").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the cache is the user's own";

    // Reading: the data directory's file first, else the cache's, else the data path.
    std::ofstream(mirror + "amb.wav") << "cached";
    EXPECT_EQ(MadeFilePath("audio/es_stereo/amb.wav"), mirror + "amb.wav");
    std::filesystem::create_directories("data/audio/es_stereo");
    std::ofstream("data/audio/es_stereo/amb.wav") << "shipped";
    EXPECT_EQ(MadeFilePath("audio/es_stereo/amb.wav"), "data/audio/es_stereo/amb.wav");
    EXPECT_EQ(MadeFilePath("audio/es_stereo/none.wav"), "data/audio/es_stereo/none.wav");

    // Nowhere to write: no data directory and no cache.
    ScopedEnv noXdg("XDG_CACHE_HOME", std::nullopt), noHome("HOME", std::nullopt);
    EXPECT_EQ(MadeFilesDir("audio/sample/"), "");
}

TEST_F(DataDirTest, AMadeFileIsCurrentUnlessItsSourceIsNewer) {
    const struct {
        time_t made, source;
        bool current;
    } cases[] = {{2000, 1000, true}, {1000, 1000, true}, {1000, 2000, false}};
    for (const auto& c : cases) {
        Touch("made", c.made);
        Touch("source", c.source);
        EXPECT_EQ(NotOlderThan("made", "source"), c.current) << c.made << " " << c.source;
    }
    EXPECT_FALSE(NotOlderThan("missing", "source"));
    EXPECT_TRUE(NotOlderThan("made", "missing")) << "nothing to make it from again";
}

} // namespace
