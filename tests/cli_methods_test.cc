// The command line's methods paragraph: --methods and --methods-format, their checks, and the
// paragraph instead of the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_in_process.h"

namespace ratemark {
namespace {

namespace fs = std::filesystem;

// Eight rows follow the header, and the paragraph is expected to say n = 8, so the row holding 999
// counts as a unit too.
const std::string kThreeCoders = "A B C\n1 1 1\n2 2 2\n3 3 2\n1 1 1\n2 999 2\n3 3 3\n1 2 1\n2 2 2\n";

// Runs in a folder of its own, so that a report written by mistake would show.
class MethodsCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the folder name, which keeps the tests of this fixture
        // apart; leftovers of an earlier run are cleared before use.
        folder_ = fs::temp_directory_path() /
                  ("ratemark-methods-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        previous_ = fs::current_path();
        // A report without a given path lands in the working folder, so the tests can look for
        // RATEMARK_OUT.txt in folder_.
        fs::current_path(folder_);
    }
    void TearDown() override {
        // Leaves the folder before deleting it.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }
    fs::path folder_;
    fs::path previous_;
};

TEST_F(MethodsCommandLine, PrintsTheParagraphInsteadOfTheReport) {
    const auto english = testing::RunCliInProcess({"--methods", "en", "--bootstrap", "200"}, kThreeCoders);
    EXPECT_EQ(english.status, 0) << english.err;
    // rfind with position 0 can match only at the very start, so this checks that the output
    // begins with the sentence.
    EXPECT_EQ(english.out.rfind("Intercoder reliability was assessed on n = 8 units coded by 3 coders", 0), 0u)
        << english.out;
    EXPECT_NE(english.out.find("\nReferences\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "RATEMARK_OUT.txt"));

    // This run joins options and values with an equals sign, where the English run passes them as
    // separate arguments; both spellings have to work. The LaTeX format shows in the math around n
    // = 8 and in the section command.
    const auto german = testing::RunCliInProcess({"--methods=de", "--methods-format=latex", "--bootstrap=200"}, kThreeCoders);
    EXPECT_EQ(german.status, 0) << german.err;
    EXPECT_EQ(german.out.rfind("Die Intercoder-Reliabilität wurde an $n = 8$ Einheiten", 0), 0u) << german.out;
    EXPECT_NE(german.out.find("\\section*{Literatur}"), std::string::npos);
}

TEST_F(MethodsCommandLine, WritesTheReportOnlyWhenAskedFor) {
    // An explicit --report brings the report back beside the paragraph. The bootstrap count of 0
    // has to be visible in the paragraph's wording.
    const auto outcome = testing::RunCliInProcess({"--methods", "en", "--bootstrap", "0", "--report", "bericht.txt"}, kThreeCoders);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(folder_ / "bericht.txt"));
    EXPECT_NE(outcome.out.find("(bootstrap not requested)"), std::string::npos);
}

TEST_F(MethodsCommandLine, RefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Covers an unknown language, an unknown format, a format without a language, two outputs
    // competing for standard output, and a missing value.
    const std::vector<Case> cases = {
        {{"--methods", "fr"}, "invalid value 'fr' for --methods (de or en)"},
        {{"--methods", "en", "--methods-format", "html"}, "invalid value 'html' for --methods-format"},
        {{"--methods-format", "markdown"}, "--methods-format needs --methods de|en"},
        {{"--methods", "en", "--format", "json"}, "--methods and --format json|csv both write to standard output"},
        {{"--methods"}, "--methods needs a value"},
    };
    for (const Case& c : cases) {
        const auto outcome = testing::RunCliInProcess(c.args, kThreeCoders);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // A refused command line must leave standard output untouched, so that a caller who
        // redirects it gets no partial paragraph.
        EXPECT_TRUE(outcome.out.empty());
    }
    // Checked once after the loop: a default report left by one of the cases would still be here.
    EXPECT_FALSE(fs::exists(folder_ / "RATEMARK_OUT.txt"));
}

}  // namespace
}  // namespace ratemark
