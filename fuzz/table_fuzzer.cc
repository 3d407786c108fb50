// libFuzzer entry: the first byte picks a table form, the rest is the file (see
// checked_table_read.h); workbooks, statistics files and annotation exports alike.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "checked_table_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string fault =
        ratemark::fuzzing::CheckedTableRead(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "checked table read failed: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
