// The command-line program: arguments, streams, report file and exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli_in_process.h"
#include "input/text_encoding.h"
#include "text/windows_1252.h"

namespace ratemark {
namespace {

namespace fs = std::filesystem;

using testing::CliOutcome;

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // Seed and test name together make the folder name, so tests of this fixture do not share
        // files; remains of an earlier run are cleared first.
        folder_ = fs::temp_directory_path() /
                  ("ratemark-cli-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    CliOutcome Cli(std::vector<std::string> args, const std::string& input = "") {
        return testing::RunCliInProcess(std::move(args), input);
    }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string ReadBack(const std::string& name) const {
        std::ifstream file(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
};

// Six of the eight rows agree; the third (3 1) and fourth (2 1) do not. X uses the codes 1, 2 and
// 3 but Y only 1 and 2, which brings up the note about differing categories.
const std::string kTwoCoders = "X Y\n1 1\n1 1\n3 1\n2 1\n2 2\n1 1\n2 2\n1 1\n";

TEST_F(CommandLine, ReadsStandardInputAndPrintsTheReportInUtf8) {
    // No input argument and a single "-" must both read standard input. The type is spelled out
    // for the first element because the braced one after it has none of its own.
    for (const std::vector<std::string>& input : {std::vector<std::string>{}, {"-"}}) {
        std::vector<std::string> args = {"--report", Path("out.txt"), "--print"};
        args.insert(args.end(), input.begin(), input.end());
        const CliOutcome outcome = Cli(args, kTwoCoders);
        EXPECT_EQ(outcome.status, kExitComputed);
        const std::string report = ReadBack("out.txt");
        // The literal is split after \xDC because a hex escape takes in all hex digits that
        // follow, and the b and e of the word are hex digits.
        EXPECT_NE(report.find("\n\xDC" "bereinstimmungen: 6\n"), std::string::npos);
        // The report file holds Windows-1252 bytes, while --print shows the same text converted to
        // UTF-8.
        EXPECT_EQ(outcome.out, Windows1252ToUtf8(report));
        EXPECT_NE(outcome.out.find("Übereinstimmungen: 6\n"), std::string::npos);
        EXPECT_EQ(outcome.err, "--> Hinweis: Anzahl der benutzen Kategorien stimmt nicht überein!\n");
    }
}

TEST_F(CommandLine, ReadsAFileByteForByteAndWritesTheDefaultReportInTheWorkingFolder) {
    // The name contains a Windows-1252 byte that is not valid UTF-8 here, and the lines end in CR
    // LF.
    Write("daten.txt", "A\xE9 B\r\n1 1\r\n2 2\r\n");
    const fs::path previous = fs::current_path();
    // Without --report the file goes to the working folder, so the run takes place inside folder_
    // and the old folder is restored right after it.
    fs::current_path(folder_);
    const CliOutcome outcome = Cli({"daten.txt"});
    fs::current_path(previous);
    EXPECT_EQ(outcome.status, kExitComputed);
    EXPECT_EQ(outcome.out, "");
    // The 17 bytes reach into the second coder line: the byte E9 comes through unchanged, and no
    // CR is left behind.
    EXPECT_EQ(ReadBack("RATEMARK_OUT.txt").substr(0, 17), "\nCodierer: A\xE9\nCod");
}

// "--report -": the report's own bytes on standard output, and no file anywhere.
TEST_F(CommandLine, ReportToStandardOutputWritesNoFile) {
    const CliOutcome toFile = Cli({"--report", Path("out.txt")}, kTwoCoders);
    // The bytes must be read before the file is removed below; the removal is what lets the later
    // check for an empty folder show that neither run wrote a file.
    const std::string fileBytes = ReadBack("out.txt");
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    fs::remove(Path("out.txt"));
    const CliOutcome toOut = Cli({"--report", "-"}, kTwoCoders);
    const CliOutcome withPrint = Cli({"--report", "-", "--print"}, kTwoCoders);
    fs::current_path(previous);

    EXPECT_EQ(toOut.status, toFile.status);
    EXPECT_EQ(toOut.err, toFile.err);
    // Unlike --print, --report - does not convert to UTF-8.
    EXPECT_EQ(toOut.out, fileBytes);
    EXPECT_NE(toOut.out.find("\n\xDC" "bereinstimmungen: 6\n"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(folder_));
    // both would write the report to standard output
    EXPECT_EQ(withPrint.status, kExitUsageError);
    EXPECT_EQ(withPrint.out, "");
}

TEST_F(CommandLine, ExitStatusFollowsTheRun) {
    const struct {
        const char* text;
        int status;
        const char* lastMessage;
    } cases[] = {
        {"", kExitRunFailed, "Fehler bei Erstellung der Kreuztabellen!\n"},
        {"A 1 2", kExitRunFailed, "Fehler bei Erstellung der Kreuztabellen!\n"},
        // some pairs computed, then a kappa failure: the run failed
        {"A B C\n1 1 2\n2 2 1\n1 1 2\n2 2 1\n", kExitRunFailed,
         "Fehler bei Erstellung der Kreuztabellen!\n"},
        {"A B C\n1 1 5\n2 2 6\n", kExitComputed,
         "Keine gemeinsamen Kategorien, keine Kreuztabelle möglich!\n"},
    };
    for (const auto& c : cases) {
        const CliOutcome outcome = Cli({"--report", Path("out.txt")}, c.text);
        EXPECT_EQ(outcome.status, c.status) << c.text;
        // Only the end is compared, since other messages may come before it.
        EXPECT_TRUE(outcome.err.ends_with(c.lastMessage)) << outcome.err;
    }
    const CliOutcome empty = Cli({"--report", Path("out.txt")}, "");
    // For empty input the full text is fixed: both reading messages come first, then the two from
    // building the tables.
    EXPECT_EQ(empty.err,
              "Keine Codierernamen vorhanden!\nFehler beim Einlesen des Inputfiles!\n"
              "Keine Variablen vorhanden!\nFehler bei Erstellung der Kreuztabellen!\n");
}

TEST_F(CommandLine, UsageErrorsAndUnreadableInput) {
    // An unknown option, two input files, a report option with no value and with an empty one, a
    // missing input file, and a folder given as input. Input that cannot be opened thus shares its
    // status with usage errors.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--bogus"}, {"a.txt", "b.txt"}, {"--report"},
          {"--report="}, {Path("missing.txt")}, {folder_.string()}}) {
        const CliOutcome outcome = Cli(args);
        EXPECT_EQ(outcome.status, kExitUsageError) << args.front();
        EXPECT_FALSE(outcome.err.empty());
        EXPECT_EQ(outcome.out, "");
    }
}

TEST_F(CommandLine, HelpAndVersion) {
    const CliOutcome help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(
        "Usage: ratemark-cli [--report PATH] [--print] [--format text|json|csv]\n"));
    EXPECT_NE(help.out.find("\n  --id-column NAME|none "), std::string::npos);
    const CliOutcome version = Cli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("ratemark-cli "));
}

TEST_F(CommandLine, UnwritableReportFailsAndNeverShowsAnOldOne) {
    // a folder stands where the report should go: it cannot be opened for writing
    fs::create_directories(Path("RATEMARK_OUT.txt"));
    // If the program fell back to an existing report, this old text could show up; the empty
    // output below rules that out.
    Write("RATEMARK_OUT.txt/old", "Codierer: ALT\n");
    const CliOutcome outcome = Cli({"--report", Path("RATEMARK_OUT.txt"), "--print"}, kTwoCoders);
    EXPECT_EQ(outcome.status, kExitRunFailed);
    EXPECT_EQ(outcome.out, "");
    // Start and end are checked separately because the path between them depends on the temporary
    // folder.
    EXPECT_TRUE(outcome.err.starts_with("Fehler: Out-File kann nicht geschrieben werden: "))
        << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with("RATEMARK_OUT.txt (ein Verzeichnis trägt diesen Namen)\n"))
        << outcome.err;
}

TEST_F(CommandLine, ConvertsEveryWindows1252ByteToUtf8) {
    std::string all;
    // Byte 0 is left out, so the string holds the 255 bytes from 0x01 to 0xFF.
    for (int byte = 1; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    const std::string utf8 = Windows1252ToUtf8(all);
    EXPECT_NE(utf8.find("\xE2\x82\xAC"), std::string::npos);  // 0x80 is the euro sign
    EXPECT_NE(utf8.find("\xC3\x9C"), std::string::npos);      // 0xDC is Ü
    EXPECT_NE(utf8.find("\xC2\x81"), std::string::npos);      // undefined 0x81 is kept
    // The bytes 84 and 93 are the low and high double quotation marks and become three bytes each,
    // while plain letters stay as they are. The literal is split so that a and b are not read as
    // part of the escape.
    EXPECT_EQ(Windows1252ToUtf8("\x84" "ab\x93"), "\xE2\x80\x9E" "ab\xE2\x80\x9C");
}

}  // namespace
}  // namespace ratemark
