/*
 * Turns the program's arguments into one CommandLine value: an action, the windowed flag, a data
 * directory, and an error text when something was rejected. Arguments are read left to right. A
 * later Help or Version replaces an earlier one, and a later --data replaces an earlier directory.
 * The first unknown or incomplete option stops the scan and returns Bad.
 */
#include "app/CommandLine.h"

#include <string_view>

const char* const kGameUsage = "usage: quarnivelte [--windowed] [--data DIR]\n"
                               "       quarnivelte --help | --version\n"
                               "  --windowed   start in a window instead of full screen\n"
                               "  --data DIR   read the game's data from DIR\n"
                               "  --help       show this text\n"
                               "  --version    show the version\n";

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine c;
    // Marks the result Bad with its reason and returns a copy, so each error path ends the parse
    // in one statement.
    auto bad = [&c](std::string why) {
        c.action = CommandLine::EAction::Bad;
        c.error = std::move(why);
        return c;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            c.action = CommandLine::EAction::Help;
        } else if (arg == "--version") {
            c.action = CommandLine::EAction::Version;
        } else if (arg == "--windowed") {
            c.windowed = true;
        } else if (arg == "--data" || arg.starts_with("--data=")) {
            // "--data" is six characters, so a bare "--data" leaves nothing here and "--data=/srv"
            // leaves "=/srv". A longer option such as "--database" fails starts_with("--data=")
            // and is rejected as unknown.
            std::string_view dir = arg.substr(6);
            if (dir.empty()) {
                // The directory is then the next argument, whatever it is, so "--data --windowed"
                // takes "--windowed" as the directory.
                if (++i == argc) return bad("--data needs a directory");
                dir = argv[i];
            } else {
                dir.remove_prefix(1); // the '='
            }
            // Catches "--data=" with nothing after the '=', and an empty next argument.
            if (dir.empty()) return bad("--data needs a directory");
            c.dataDir = dir;
        } else {
            return bad("unknown option " + std::string(arg));
        }
    }
    return c;
}
