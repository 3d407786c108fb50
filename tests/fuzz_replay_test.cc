// Every saved fuzz input, the seeds and each one that ever crashed or hung, goes through the
// same checked run as under the fuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "checked_run.h"
#include "checked_table.h"

namespace {

namespace fs = std::filesystem;

// Two tests replay the files saved under the fuzz directory, one as whole runs and one as tables.
// Both gather the paths with SavedInputs, load each file with ReadBytes and expect the checker to
// return an empty string, since any other text describes a failure. An empty list of inputs fails
// the test, so that a lost corpus cannot pass unnoticed.
std::vector<fs::path> SavedInputs(std::initializer_list<const char*> folders = {"corpus", "regressions"}) {
    std::vector<fs::path> inputs;
    for (const char* folder : folders) {
        for (const auto& entry : fs::directory_iterator(fs::path(RATEMARK_FUZZ_DIR) / folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name != "README" && !name.starts_with(".")) {
                inputs.push_back(entry.path());
            }
        }
    }
    // The directory iterator promises no order, so sorting keeps the runs and their failures in
    // the same sequence each time.
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string ReadBytes(const fs::path& path) {
    // Binary mode keeps line ends and control bytes exactly as they were saved.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(FuzzReplay, EverySavedInputPassesTheCheckedRun) {
    std::string folder = (fs::temp_directory_path() / "ratemark-replay-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the string must be writable, and the report path can
    // be built only afterwards.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string reportPath = folder + "/RATEMARK_OUT.txt";

    const std::vector<fs::path> inputs = SavedInputs();
    ASSERT_FALSE(inputs.empty()) << "the seed corpus is missing";
    for (const fs::path& input : inputs) {
        // EXPECT lets the remaining inputs run after one fails. They all share one report path.
        EXPECT_EQ(ratemark::fuzzing::CheckedRun(ReadBytes(input), reportPath), "")
            << input.filename();
    }
    fs::remove_all(folder);
}

TEST(FuzzReplay, EverySavedTableWritesValidOutput) {
    const std::vector<fs::path> inputs = SavedInputs({"study-corpus", "study-regressions"});
    ASSERT_FALSE(inputs.empty()) << "the table seed corpus is missing";
    for (const fs::path& input : inputs) {
        EXPECT_EQ(ratemark::fuzzing::CheckedTable(ReadBytes(input)), "") << input.filename();
    }
}

}  // namespace
