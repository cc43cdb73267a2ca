// Where the game reads its data and where it keeps what it makes from it at start-up (the patch
// renderings and the WAV copies of the Ogg samples).
//
// The data directory is the `--data` option's, else "data/" under the working directory when there is
// one (a checkout), else the installed one. What the start-up makes goes beside its source when that
// directory is writable, as in a checkout; otherwise (an installed, read-only data directory) into the
// user's cache, "$XDG_CACHE_HOME/quarnivelte/" (by default "~/.cache/quarnivelte/"), under the same
// relative path. A made file is read from the data directory when it is there, else from the cache.
#pragma once

#include <string>

// The data directory, ending with '/'; "data/" until the program chooses another.
extern std::string gDataRoot;

// `option` when not empty, else "data/" when it is a directory, else `installed`; with a '/' at the
// end.
std::string ChooseDataRoot(const std::string& option, const std::string& installed);

// "$XDG_CACHE_HOME/quarnivelte/" (an absolute XDG_CACHE_HOME only), else
// "$HOME/.cache/quarnivelte/"; empty when neither variable gives one.
std::string CacheRoot();

// The directory, ending with '/', that receives what is made from the files of data directory `dir`
// (relative to the data directory, ending with '/', e.g. "audio/es_mono/"): the data directory's own
// when it is writable, else its mirror in the cache, created when missing. Empty when neither can
// be written.
std::string MadeFilesDir(const std::string& dir);

// The path to read a file that may have been made at start-up (`rel` relative to the data directory):
// in the data directory when it is there, else in the cache when it is there, else the data
// directory's path.
std::string MadeFilePath(const std::string& rel);

// True when `made` exists and is not older than `source` (its modification time).
bool NotOlderThan(const std::string& made, const std::string& source);

// True when the WAV file `made` from `source` can be kept: whole (see WavIsWhole) and, when it is kept
// `apart` from its source (in the cache), not older than it. Beside its source its age does not count:
// a checkout's renderings stay until they are removed.
bool MadeWavCurrent(const std::string& made, const std::string& source, bool apart);
