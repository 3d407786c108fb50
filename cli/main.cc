#include <unistd.h>

#include <iostream>
#include <new>

#include "command_line.h"
#include "heap_setup.h"
#include "standard_output.h"

int main(int argc, char** argv) {
    ratemark::SetUpHeap();
    ratemark::TakeClosedStandardDescriptors();
    std::ios::sync_with_stdio(false);
    ratemark::DescriptorOutput outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    try {
        return ratemark::RunCommandLine(argc, argv, std::cin, out, std::cerr, STDIN_FILENO);
    } catch (...) {
        // RunCommandLine catches what the run throws; this is for its own last words.
        std::cerr << "ratemark-cli: out of memory\n";
        return ratemark::kExitRunFailed;
    }
}
