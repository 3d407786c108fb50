// Writes one of the benchmark's data texts, for timing the command-line program on it.
#include <fstream>
#include <iostream>
#include <string_view>

#include "bench_data.h"

namespace {

// Status 2 marks wrong arguments, 1 a failed write.
int Usage() {
    std::cerr << "Usage: ratemark-bench-data small|typical|largest [FILE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) return Usage();
    const auto shape = ratemark::bench::FindShape(argv[1]);
    if (!shape) return Usage();
    const std::string text = ratemark::bench::GenerateDataText(*shape);
    if (argc == 2) {
        // Flushing first lets a write error reach the stream state tested next.
        std::cout << text << std::flush;
        return std::cout ? 0 : 1;
    }
    // Binary mode keeps line ends as "\n" on every platform.
    std::ofstream file(argv[2], std::ios::binary);
    file << text;
    // Closing flushes the last buffer, so the check below catches failed opens, writes and flushes
    // alike.
    file.close();
    if (!file) {
        std::cerr << "ratemark-bench-data: cannot write '" << argv[2] << "'\n";
        return 1;
    }
    return 0;
}
