// The game's options: each alone and together, and what is refused.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ParseCommandLine takes argc/argv starting with the program name, so one is put in front of each
// case's arguments.
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "quarnivelte");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, OptionsAndWhatIsRefused) {
    using A = CommandLine::EAction;
    // Each row gives the arguments after the program name, then the expected action, windowed flag
    // and data directory.
    const struct {
        std::vector<const char*> args;
        A action;
        bool windowed;
        const char* data;
    } cases[] = {
        {{}, A::Run, false, ""},
        {{"--windowed"}, A::Run, true, ""},
        {{"--data", "/srv/q"}, A::Run, false, "/srv/q"},
        {{"--data=rel/dir", "--windowed"}, A::Run, true, "rel/dir"},
        {{"--help"}, A::Help, false, ""},
        {{"-h"}, A::Help, false, ""},
        {{"--version"}, A::Version, false, ""},
        {{"--data"}, A::Bad, false, ""},
        {{"--data="}, A::Bad, false, ""},
        {{"--fullscreen"}, A::Bad, false, ""},
        {{"data"}, A::Bad, false, ""},
        {{"--windowed", "-x"}, A::Bad, true, ""},
        {{"--database"}, A::Bad, false, ""},
    };
    for (const auto& c : cases) {
        const CommandLine r = Parse(c.args);
        std::string what;
        // The arguments are joined only for the failure messages.
        for (const char* a : c.args) what += std::string(a) + " ";
        EXPECT_EQ(r.action, c.action) << what;
        EXPECT_EQ(r.windowed, c.windowed) << what;
        EXPECT_EQ(r.dataDir, c.data) << what;
        // An error text is present exactly when the action is Bad.
        EXPECT_EQ(r.error.empty(), c.action != A::Bad) << what;
    }
}

} // namespace
