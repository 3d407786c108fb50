// The command line's table input: the form chosen by option or extension, table faults
// with where they are, and the classic report the same whatever form the data came in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli_in_process.h"

namespace ratemark {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string err;
    std::string report;  // the report file, empty when none was written
};

// Runs the program with its report sent to a temporary file and returns the file's bytes with the
// status and messages. The file is removed before the run, so an old report cannot pass for a new
// one, and again after reading.
Outcome RunCli(std::vector<std::string> args, const std::string& standardInput = "") {
    // The process id keeps test processes running side by side from sharing a report file.
    const fs::path report = fs::temp_directory_path() / ("ratemark-table-" + std::to_string(::getpid()) + ".txt");
    fs::remove(report);
    args.insert(args.begin(), {"--report", report.string()});
    const testing::CliOutcome run = testing::RunCliInProcess(std::move(args), standardInput);
    // If the run wrote no report, the stream fails to open and the iterators yield nothing, which
    // gives the empty string.
    std::ifstream file(report, std::ios::binary);
    std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    fs::remove(report);
    return {run.status, run.err, std::move(written)};
}

std::string Example(const std::string& name) { return std::string(RATEMARK_EXAMPLES_DIR) + "/" + name; }

TEST(CliTableInput, EveryFormOfTheExampleStudyGivesTheSameClassicReport) {
    // The data text run is the reference for the tables below. The assertions stop the test if it
    // fails, since comparing against a missing report would prove nothing.
    const Outcome text = RunCli({Example("studie.txt")});
    ASSERT_EQ(text.status, kExitComputed) << text.err;
    ASSERT_NE(text.report.find("Anzahl Datenzeilen: 10"), std::string::npos);
    for (const std::string name : {"studie.csv", "studie.tsv", "studie-lang.csv"}) {
        const Outcome table = RunCli({Example(name)});
        EXPECT_EQ(table.status, kExitComputed) << name << ": " << table.err;
        // Messages must match as well as the report, so a table may not cause an extra warning.
        EXPECT_EQ(table.err, text.err) << name;
        EXPECT_EQ(table.report, text.report) << name;
    }
}

struct FormCase {
    const char* name;
    std::vector<std::string> args;
    std::string fileName;  // empty: the content comes on standard input
    std::string content;
    int status;
    std::string inErr;     // expected within standard error
    std::string inReport;  // expected within the report
};

class CliTableForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(CliTableForm, ReadsTheChosenForm) {
    const FormCase& test = GetParam();
    std::vector<std::string> args = test.args;
    std::string standardInput = test.content;
    fs::path file;
    // With a file name the content goes into a file and standard input is emptied, so the program
    // can get the data only from the file.
    if (!test.fileName.empty()) {
        // The process id goes in front of the name, which keeps the extension intact for choosing
        // the form. Expected messages therefore begin at the fixed part, such as "lang.csv: Zeile
        // 1".
        file = fs::temp_directory_path() / (std::to_string(::getpid()) + "-" + test.fileName);
        std::ofstream(file, std::ios::binary) << test.content;
        args.push_back(file.string());
        standardInput.clear();
    }
    const Outcome outcome = RunCli(args, standardInput);
    if (!file.empty()) fs::remove(file);
    EXPECT_EQ(outcome.status, test.status) << outcome.err;
    // An empty expected string is found at position 0 of whatever was written, so a case that
    // leaves inErr or inReport empty checks nothing there.
    EXPECT_NE(outcome.err.find(test.inErr), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.report.find(test.inReport), std::string::npos) << outcome.report;
}

// A semicolon table with an id column and an empty cell for B in u2.
const std::string kWide = "id;A;B\nu1;1;1\nu2;2;\nu3;2;2\n";
// What kWide must give: id is not a coder, and the row with the empty cell still counts, hence 2
// coders and 3 rows. Joined in one string, it also fixes the order and leaves no room for a third
// coder.
const std::string kCodierer = "\nCodierer: A\nCodierer: B\nAnzahl Codierer: 2\n\nAnzahl Datenzeilen: 3";

// Names C1 to C51 and a single row of ones: one coder more than the 50 the classic report allows.
std::string FiftyOneCoders() {
    std::string text;
    for (int c = 1; c <= 51; ++c) text.append(c > 1 ? ",C" : "C").append(std::to_string(c));
    text += "\n";
    for (int c = 1; c <= 51; ++c) text += c > 1 ? ",1" : "1";
    return text + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CliTableForm,
    ::testing::Values(
        FormCase{"CsvByExtension", {}, "daten.csv", kWide, kExitComputed, "", kCodierer},
        FormCase{"ExtensionInAnyCase", {}, "DATEN.CSV", kWide, kExitComputed, "", kCodierer},
        FormCase{"StandardInputIsADataTextWithoutInput", {}, "", kWide, kExitRunFailed, "", ""},
        FormCase{"StandardInputAsTable", {"--input", "csv"}, "", kWide, kExitComputed, "", kCodierer},
        FormCase{"TextChosenForACsvFile", {"--input=text"}, "daten.csv", "A B\n1 1\n2 2\n", kExitComputed, "",
                 "Anzahl Datenzeilen: 2"},
        FormCase{"IdColumnRefused", {"--id-column", "none"}, "d.tsv", "id\tB\n1\t1\n2\t2\n", kExitComputed, "",
                 "Codierer: id\nCodierer: B\n"},
        FormCase{"LongTableByItsHeader", {}, "lang.csv", "coder,unit,code\nA,1,1\nB,1,1\nA,2,2\nB,2,2\n",
                 kExitComputed, "", "Anzahl Datenzeilen: 2"},
        FormCase{"LongTableColumnsByOption",
                 {"--input", "long", "--unit-column", "Fall", "--coder-column=Person", "--code-column", "Wert"},
                 "", "Person\tFall\tWert\nA\t1\t1\nB\t1\t1\nB\t2\t2\nA\t2\t2\n", kExitComputed, "",
                 "Anzahl Datenzeilen: 2"},
        FormCase{"ColumnOptionMakesALongTable", {"--unit-column", "Fall"}, "lang.csv",
                 "unit,coder,code\n1,A,1\n", kExitRunFailed,
                 "lang.csv: Zeile 1: keine Spalte \u201E" "Fall\u201C f\u00FCr die Einheiten\n", ""},
        FormCase{"TableFaultNamesFileLineColumnAndValue", {}, "daten.csv", "A,B\n1,1\n2,1e3\n", kExitRunFailed,
                 "daten.csv: Zeile 3, Spalte 2 (B): \u201E" "1e3\u201C ist kein ganzzahliger Code\n", ""},
        FormCase{"ClassicLimitExceeded", {"--input", "csv"}, "", FiftyOneCoders(), kExitRunFailed,
                 "Tabelle hat 51 Codierer; der klassische Bericht erlaubt h\u00F6" "chstens 50\n", ""},
        // A table is no data text: blanks and a leading digit in names, a negative first code.
        FormCase{"WhatTheDataTextCannotHold", {"--input", "csv"}, "", "Anna B,2B\n-1,-1\n2,2\n",
                 kExitComputed, "", "\nCodierer: Anna B\nCodierer: 2B\nAnzahl Codierer: 2\n"},
        FormCase{"UnknownForm", {"--input", "xls"}, "", kWide, kExitUsageError, "--input takes", ""},
        FormCase{"ColumnOptionWithoutValue", {"--unit-column"}, "", kWide, kExitUsageError, "needs a value", ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ratemark
