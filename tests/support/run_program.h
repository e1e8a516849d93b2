// Runs one of the project's programs as a user would, from a shell, and keeps
// what it printed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "temp_dir.h"

namespace arkivo::test {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

// The program `name` of the build tree, run in `folder` with settings of its
// own under `configHome`; `prefix` goes before the command (e.g. "ulimit -f 1;").
// `stdoutTo` sends standard output elsewhere than into `out` (e.g. ">&5").
inline ProgramRun runProgram(const std::string& name, const std::string& folder,
                             const std::string& configHome, const std::vector<std::string>& args,
                             const std::string& prefix = "", const std::string& stdoutTo = "") {
    const std::string bin = ARKIVO_BUILD_DIR;
    const std::string outFile = configHome + ".stdout";
    const std::string errFile = configHome + ".stderr";
    std::string cmd = "cd " + shellQuoted(folder) + " && " + prefix + " env XDG_CONFIG_HOME=" +
                      shellQuoted(configHome) + " " + shellQuoted(bin + "/" + name);
    for (const auto& a : args) cmd += " " + shellQuoted(a);
    cmd += (stdoutTo.empty() ? " >" + shellQuoted(outFile) : " " + stdoutTo) + " 2>" + shellQuoted(errFile);
    const int raw = std::system(("/bin/sh -c " + shellQuoted(cmd)).c_str());
    ProgramRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    std::error_code ec;
    std::filesystem::remove(outFile, ec);
    std::filesystem::remove(errFile, ec);
    return r;
}

// What a script of tests/support printed, one line an entry; it is expected
// to end with status 0.
inline std::vector<std::string> supportScript(const std::string& name, const std::vector<std::string>& args) {
    TempDir scratch;
    std::string cmd = "/usr/bin/python3 " + shellQuoted(std::string(ARKIVO_SOURCE_DIR) + "/tests/support/" + name);
    for (const auto& a : args) cmd += " " + shellQuoted(a);
    cmd += " >" + shellQuoted(scratch.file("out")) + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << readFile(scratch.file("out"));
    std::vector<std::string> lines;
    std::istringstream in(readFile(scratch.file("out")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace arkivo::test
