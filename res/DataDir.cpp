/*
 * Chooses the data and cache directories and decides where files made at start-up are written and
 * read from. The directory paths it returns end with '/' unless they are empty.
 */
#include "res/DataDir.h"

#include "res/FileWav.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::string gDataRoot = "data/";

namespace {

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates every missing directory of `path` (ending with '/'), owner-only for the new ones.
bool MakeDirectories(const std::string& path) {
    // Starting the search at 1 skips the leading '/' of an absolute path; for "/a/b/" it makes
    // "/a" and then "/a/b".
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // An existing directory is not an error; the final check catches a non-directory standing
        // where a directory should be.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return IsDirectory(path);
}

} // namespace

std::string ChooseDataRoot(const std::string& option, const std::string& installed) {
    if (!option.empty()) return WithSlash(option);
    if (IsDirectory("data")) return "data/";
    return WithSlash(installed);
}

std::string CacheRoot() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored and HOME is tried instead.
    if (xdg && xdg[0] == '/') return WithSlash(xdg) + "quarnivelte/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return WithSlash(home) + ".cache/quarnivelte/";
    return {};
}

std::string MadeFilesDir(const std::string& dir) {
    const std::string beside = gDataRoot + dir;
    // Needs both write and search permission, so a read-only installed data directory falls
    // through to the cache.
    if (access(beside.c_str(), W_OK | X_OK) == 0) return beside;
    const std::string cache = CacheRoot();
    if (cache.empty() || !MakeDirectories(cache + dir)) return {};
    return cache + dir;
}

std::string MadeFilePath(const std::string& rel) {
    const std::string inData = gDataRoot + rel;
    // A made file present in the data directory wins over one in the cache.
    if (access(inData.c_str(), F_OK) == 0) return inData;
    const std::string cache = CacheRoot();
    if (!cache.empty() && access((cache + rel).c_str(), F_OK) == 0) return cache + rel;
    return inData;
}

bool NotOlderThan(const std::string& made, const std::string& source) {
    struct stat m, s;
    if (stat(made.c_str(), &m) != 0) return false;
    // A missing source cannot make the made file out of date.
    if (stat(source.c_str(), &s) != 0) return true;
    // Compares seconds first, then nanoseconds; equal times count as not older.
    if (m.st_mtim.tv_sec != s.st_mtim.tv_sec) return m.st_mtim.tv_sec > s.st_mtim.tv_sec;
    return m.st_mtim.tv_nsec >= s.st_mtim.tv_nsec;
}

bool MadeWavCurrent(const std::string& made, const std::string& source, bool apart) {
    return WavIsWhole(made) && (!apart || NotOlderThan(made, source));
}
