#include <iostream>

#include <unistd.h>

#include "command_line.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return ratemark::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr, STDIN_FILENO);
}
