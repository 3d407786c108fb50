// ratemark-cli itself, run as a separate process, where the report cannot be written or the
// input cannot be read: a clear message and the right exit status, never an old report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_process.h"

namespace {

using namespace ratemark::testing;

constexpr const char* kOldReport = "an old report that must never be shown as this run's\n";
constexpr const char* kNotWritten = "Fehler: Out-File kann nicht geschrieben werden: ";

// A string literal with every byte, NUL bytes included.
template <size_t N>
std::string_view Bytes(const char (&literal)[N]) {
    return std::string_view(literal, N - 1);
}

// The desktop program's Compute in a folder it may not write: the old report stays on disk,
// and nothing of it is passed off as this run's result.
TEST_F(CliProcessTest, ReadOnlyFolderWithAnOldReport) {
    const fs::path folder = root_ / "read-only";
    fs::create_directory(folder);
    WriteBytes(folder / "RATEMARK_OUT.txt", kOldReport);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);

    const CliOutcome outcome = Run(folder, {"--print", "-"}, /*unprivileged=*/true);
    ASSERT_LT(outcome.exitStatus, 120) << "the child could not be set up";
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              std::string(kNotWritten) + "RATEMARK_OUT.txt (keine Schreibberechtigung)\n");
    EXPECT_EQ(ReadBytes(folder / "RATEMARK_OUT.txt"), kOldReport);
}

TEST_F(CliProcessTest, ReportPathThatCannotBeWritten) {
    fs::create_directory(root_ / "a-folder");
    struct Case {
        std::string reportPath;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {(root_ / "a-folder").string(), "ein Verzeichnis trägt diesen Namen"},
        {(root_ / "missing" / "RATEMARK_OUT.txt").string(), "Verzeichnis nicht vorhanden"},
        {(root_ / "data.txt" / "RATEMARK_OUT.txt").string(), "Verzeichnis nicht vorhanden"},
    };
    for (const Case& c : cases) {
        const CliOutcome outcome = Run(root_, {"--report", c.reportPath, "--print"});
        EXPECT_EQ(outcome.exitStatus, 1) << c.reportPath;
        EXPECT_EQ(outcome.out, "") << c.reportPath;
        EXPECT_EQ(outcome.err, std::string(kNotWritten) + c.reportPath + " (" + c.reason + ")\n")
            << c.reportPath;
    }
}

// A folder opens like a file and fails only when read; that is an unreadable input.
TEST_F(CliProcessTest, InputThatIsAFolder) {
    const CliOutcome outcome = Run(root_, {root_.string()});
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err, "ratemark-cli: cannot read '" + root_.string() + "'\n");
    EXPECT_FALSE(fs::exists(root_ / "RATEMARK_OUT.txt"));
}

// Names are Windows-1252 bytes: on the terminal every byte becomes its character. The five
// bytes that code page leaves open read as C1 controls, and a NUL byte is one too: the report
// shows each as "?", so that neither the file nor the terminal receives a control.
TEST_F(CliProcessTest, NamesWithHighBytesPrintAsUtf8) {
    WriteBytes(root_ / "data.txt", Bytes("\x80\x81\xE4 \xFF\x00x\n1 1\n2 2\n"));
    const CliOutcome outcome = Run(root_, {"--print"});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_TRUE(outcome.out.starts_with(
        Bytes("\nCodierer: \xE2\x82\xAC?\xC3\xA4\nCodierer: \xC3\xBF?x\n")))
        << outcome.out;
    EXPECT_TRUE(ReadBytes(root_ / "RATEMARK_OUT.txt")
                    .starts_with(Bytes("\nCodierer: \x80?\xE4\nCodierer: \xFF?x\n")));
}

}  // namespace
