// Every example and every fuzz seed, run whole: the report and the messages must equal the
// stored golden files byte for byte. After a deliberate change of the report, regenerate them
// with `make golden` and review the difference before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "golden_run.h"

namespace ratemark {
namespace {

namespace fs = std::filesystem;

struct GoldenCase {
    std::string name;  // a readable test name: folder and file stem, letters and digits only
    fs::path input;
    fs::path golden;
};

std::string TestName(const fs::path& folder, const fs::path& file) {
    std::string name = folder.filename().string() + "_" + file.stem().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

std::vector<GoldenCase> GoldenCases() {
    const fs::path source(RATEMARK_SOURCE_DIR);
    std::vector<GoldenCase> cases;
    for (const fs::path& folder :
         {source / "examples", source / "fuzz" / "corpus", source / "tests" / "golden" / "inputs"}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = TestName(folder, entry.path());
            cases.push_back({name, entry.path(), source / "tests" / "golden" / (name + ".golden")});
        }
    }
    std::sort(cases.begin(), cases.end(),
              [](const GoldenCase& a, const GoldenCase& b) { return a.name < b.name; });
    return cases;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, ReportAndMessagesAreUnchanged) {
    const std::string actual = testing::GoldenText(ReadBytes(GetParam().input));
    if (std::getenv("RATEMARK_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(GetParam().golden, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(fs::exists(GetParam().golden)) << GetParam().golden << " is missing: make golden";
    EXPECT_EQ(actual, ReadBytes(GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(Inputs, GoldenTest, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace ratemark
