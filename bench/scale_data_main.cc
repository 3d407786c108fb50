// Writes one of the scale benchmark's tables, for timing the command-line program on it:
//   ratemark-scale-data long UNITS CODERS PER_UNIT CATEGORIES FILE
//   ratemark-scale-data many-codes UNITS FILE
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>

#include "scale_data.h"

namespace {

// Exit status 2 marks a wrong command line, apart from the 1 for a file that could not be written.
int Usage() {
    std::cerr << "Usage: ratemark-scale-data long UNITS CODERS PER_UNIT CATEGORIES FILE\n"
                 "       ratemark-scale-data many-codes UNITS FILE\n";
    return 2;
}

// Accepts a decimal whole number from 1 upwards and nothing else. The end test refuses trailing
// text such as "12x", from_chars itself reports empty or overflowing input, and "0" or "-5" fail
// the last test.
std::optional<int64_t> Number(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ratemark::bench;
    if (argc < 2) return Usage();
    const std::string_view kind = argv[1];
    const char* path = nullptr;
    std::ofstream file;
    if (kind == "long" && argc == 7) {
        const auto units = Number(argv[2]), coders = Number(argv[3]), perUnit = Number(argv[4]),
                   categories = Number(argv[5]);
        // The long table redraws until a unit's coders differ, so the pool must not be smaller
        // than the number asked for per unit.
        if (!units || !coders || !perUnit || !categories || *perUnit > *coders) return Usage();
        path = argv[6];
        file.open(path, std::ios::binary);
        // The seed is fixed, so the same arguments give the same table on each run.
        WriteLongTable({*units, static_cast<int32_t>(*coders), static_cast<int32_t>(*perUnit),
                        static_cast<int32_t>(*categories)},
                       20240501, file);
    } else if (kind == "many-codes" && argc == 4) {
        const auto units = Number(argv[2]);
        if (!units) return Usage();
        path = argv[3];
        file.open(path, std::ios::binary);
        WriteTwoCoderManyCodes(static_cast<int32_t>(*units), 20240501, file);
    } else {
        return Usage();
    }
    // Closing flushes the last buffered bytes, so a full disk may show only now. The stream keeps
    // its failed state, which lets the one test below catch a failed open, write or close.
    file.close();
    if (!file) {
        std::cerr << "ratemark-scale-data: cannot write '" << path << "'\n";
        return 1;
    }
    return 0;
}
