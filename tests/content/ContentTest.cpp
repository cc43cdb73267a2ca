// data/ holds exactly what the content tool makes: the tool is run into a fresh directory and every
// file it writes must be committed with the same bytes, and every committed file must be one it
// writes (except the font, which tools/fontgen makes, this directory's README, and the WAV files the
// game's start-up renders from patches and converts from Ogg samples).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> FilesUnder(const fs::path& root) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).generic_string());
    return files;
}

// Files in data/ that the content tool does not make.
bool MadeElsewhere(const std::string& path) {
    auto under = [&](const char* dir, const char* ext) {
        const std::string d = dir;
        return path.compare(0, d.size(), d) == 0 && path.find('/', d.size()) == std::string::npos &&
               fs::path(path).extension() == ext;
    };
    return path == "README.md" || path.rfind("font/", 0) == 0 || under("audio/es_mono/", ".wav") ||
           under("audio/es_stereo/", ".wav") || under("audio/sample/", ".wav");
}

class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        out = fs::temp_directory_path() / ("qvcontent-test-" + std::to_string(::getpid()));
        fs::remove_all(out);
        const std::string cmd = std::string(QV_CONTENT_TOOL) + " " + out.string() + " --font " + QV_SOURCE_DIR +
                                "/data/font 2> " + (out.string() + ".log");
        ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(out.string() + ".log");
    }
    void TearDown() override {
        fs::remove_all(out);
        fs::remove(out.string() + ".log");
    }
    fs::path out;
    const fs::path data = fs::path(QV_SOURCE_DIR) / "data";
};

TEST_F(ContentTest, EveryGeneratedFileIsCommittedUnchanged) {
    const std::set<std::string> made = FilesUnder(out);
    ASSERT_GT(made.size(), 50u);
    for (const std::string& f : made) {
        ASSERT_TRUE(fs::exists(data / f)) << "data/" << f << " is missing; regenerate with tools/content/make-content.sh";
        EXPECT_TRUE(ReadAll(out / f) == ReadAll(data / f))
            << "data/" << f << " differs from what tools/content makes; regenerate with tools/content/make-content.sh";
    }
}

TEST_F(ContentTest, EveryCommittedFileIsGeneratedOrMadeElsewhere) {
    const std::set<std::string> made = FilesUnder(out);
    for (const std::string& f : FilesUnder(data))
        if (!MadeElsewhere(f)) {
            EXPECT_TRUE(made.count(f)) << "data/" << f << " is not made by tools/content any more";
        }
}

TEST_F(ContentTest, TheStartUpsRenderingsAreNotAmongTheGeneratedFiles) {
    for (const std::string& f : FilesUnder(out)) EXPECT_FALSE(MadeElsewhere(f)) << f;
}

} // namespace
