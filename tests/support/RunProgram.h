// Running one of our command-line tools from a test: its exit status and everything it printed.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testsupport {

struct ProgramResult {
    int status;      // the exit status; -1 when the program did not exit normally (a signal, a failed start)
    std::string out; // standard output and standard error, interleaved
};

// Runs the command line through the shell.
inline ProgramResult RunProgram(const std::string& commandLine) {
    ProgramResult r{-1, ""};
    FILE* p = popen((commandLine + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    const int s = pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

} // namespace testsupport
