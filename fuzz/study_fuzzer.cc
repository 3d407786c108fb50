// libFuzzer entry: any bytes are a CSV or TSV table; the study of whatever reads is written and checked.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "checked_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string fault =
        ratemark::fuzzing::CheckedTable(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "checked study failed: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
