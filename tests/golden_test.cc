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
            // Tables are no data texts: cli_table_test holds their reports to the data text's.
            const fs::path extension = entry.path().extension();
            if (extension == ".csv" || extension == ".tsv") continue;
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

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.input.filename().string(); }

// The first differing line says enough; a full diff of a large report takes minutes.
void ExpectGolden(const std::string& actual, const fs::path& golden) {
    ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: make golden";
    const std::string expected = ReadBytes(golden);
    if (actual == expected) return;
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const size_t lineStart = expected.rfind('\n', at == 0 ? 0 : at - 1) + 1;
    const auto lineAt = [&](const std::string& text) {
        return text.substr(lineStart, text.find('\n', lineStart) - lineStart);
    };
    ADD_FAILURE() << "differs from " << golden.filename() << " at byte " << at << ", line "
                  << std::count(expected.begin(), expected.begin() + static_cast<long>(lineStart), '\n') + 1
                  << "\n  expected: " << lineAt(expected) << "\n  actual:   " << lineAt(actual);
}

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, ReportAndMessagesAreUnchanged) {
    const std::string actual = testing::GoldenText(ReadBytes(GetParam().input));
    if (std::getenv("RATEMARK_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(GetParam().golden, std::ios::binary) << actual;
        return;
    }
    ExpectGolden(actual, GetParam().golden);
}

// Inside a study the classic report is made from the pair tables the analysis counted.
TEST_P(GoldenTest, StudyMakesTheSameReportFromTheAnalysisCounts) {
    if (std::getenv("RATEMARK_UPDATE_GOLDEN") != nullptr) return;
    for (const bool holdPairs : {true, false}) {
        SCOPED_TRACE(holdPairs ? "pairs held" : "pairs tallied");
        ExpectGolden(testing::StudyGoldenText(ReadBytes(GetParam().input), holdPairs), GetParam().golden);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, GoldenTest, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace ratemark
