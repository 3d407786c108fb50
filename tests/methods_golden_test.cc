// The methods paragraph of three studies in both languages, and of one in Markdown and LaTeX,
// against stored golden files. After a deliberate change of the text, regenerate them with
// RATEMARK_UPDATE_GOLDEN=1 and review the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "methods_studies.h"

namespace ratemark {
namespace {

struct GoldenCase {
    testing::MethodsStudy study;
    MethodsOptions options;
};

std::vector<GoldenCase> GoldenCases() {
    std::vector<GoldenCase> cases;
    for (const testing::MethodsStudy& study : testing::MethodsStudies()) {
        for (const MethodsLanguage language : {MethodsLanguage::kGerman, MethodsLanguage::kEnglish}) {
            cases.push_back({study, {language, MethodsFormat::kPlain}});
        }
    }
    const testing::MethodsStudy& weighted = testing::MethodsStudies()[1];
    cases.push_back({weighted, {MethodsLanguage::kEnglish, MethodsFormat::kMarkdown}});
    cases.push_back({weighted, {MethodsLanguage::kGerman, MethodsFormat::kLatex}});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<GoldenCase>& info) {
    std::string name = testing::MethodsGolden(info.param.study, info.param.options).filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class MethodsGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(MethodsGoldenTest, TextIsUnchanged) {
    const GoldenCase& c = GetParam();
    const std::string actual = MethodsText(testing::AnalyseMethodsStudy(c.study), c.options);
    const auto golden = testing::MethodsGolden(c.study, c.options);
    if (std::getenv("RATEMARK_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing: run with RATEMARK_UPDATE_GOLDEN=1";
    EXPECT_EQ(actual, testing::ReadWhole(golden)) << golden.filename();
}

INSTANTIATE_TEST_SUITE_P(Studies, MethodsGoldenTest, ::testing::ValuesIn(GoldenCases()), CaseName);

}  // namespace
}  // namespace ratemark
