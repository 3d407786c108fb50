// Every saved table-fuzz input, the seeds and each one that ever crashed or hung, goes through
// the same checked reading as under the fuzzer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "checked_table_read.h"

namespace {

namespace fs = std::filesystem;

TEST(TableFuzzReplay, EverySavedInputPassesTheCheckedReading) {
    int seen = 0;
    for (const char* folder : {"table-corpus", "table-regressions"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(RATEMARK_FUZZ_DIR) / folder)) {
            if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            EXPECT_EQ(ratemark::fuzzing::CheckedTableRead(bytes), "") << entry.path().filename();
            ++seen;
        }
    }
    EXPECT_GT(seen, 0) << "the table seed corpus is missing";
}

}  // namespace
