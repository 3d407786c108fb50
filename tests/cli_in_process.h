/*
 * Puts a program name in front of the arguments, hands them with string streams to RunCommandLine,
 * and returns its status together with what it wrote to both outputs.
 */
#pragma once
// Runs the command-line program in this process, with its streams in memory.
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"

namespace ratemark::testing {

struct CliOutcome {
    int status;
    std::string out;
    std::string err;
};

inline CliOutcome RunCliInProcess(std::vector<std::string> args, const std::string& standardInput = "") {
    args.insert(args.begin(), "ratemark-cli");
    std::vector<const char*> argv;
    // The pointers stay valid because args is not changed after this loop.
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::istringstream in(standardInput);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace ratemark::testing
