#pragma once
// ratemark-cli [--report PATH] [--print] [FILE | -]
#include <iosfwd>

namespace ratemark {

enum ExitStatus : int {
    kExitComputed = 0,     // the pair loop computed at least one pair
    kExitRunFailed = 1,    // the run's messages say why
    kExitUsageError = 2,   // bad arguments, or an input file that cannot be read
};

// The whole program, with its streams passed in so that tests can run it in-process.
// `inDescriptor` is the descriptor behind `in` where there is one (-1: none), so that a
// report that would replace its own input is refused.
int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, int inDescriptor = -1);

}  // namespace ratemark
