// The game's command line: a few options, no settings.
#pragma once

#include <string>

struct CommandLine {
    enum class EAction { Run, Help, Version, Bad };
    EAction action = EAction::Run;
    bool windowed = false;  // start in a window instead of full screen
    std::string dataDir;    // --data DIR: empty for the usual search
    std::string error;      // what was wrong, for Bad
};

// Reads the options after the program name: --help, --version, --windowed, --data DIR (or
// --data=DIR). Anything else is Bad.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage text, ending with a line feed.
extern const char* const kGameUsage;
