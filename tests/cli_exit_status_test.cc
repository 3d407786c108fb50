// The exit status of every output form in every situation: JSON, CSV and the methods paragraph
// exit as the text run does wherever they are asked for the same thing (a report), and fail
// wherever standard output fails.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli_in_process.h"

namespace ratemark {
namespace {

namespace fs = std::filesystem;

// The values double as indexes into Situation::status, so their order must match the order of the
// four numbers in each situation: kText reads the first, kMethods the last.
enum Form { kText, kJson, kCsv, kMethods };
constexpr std::array<Form, 4> kForms = {kText, kJson, kCsv, kMethods};

// Returns the options that select a form. The text run is what the program does without them, so
// it gets none; the other three also pass a bootstrap count of 0.
std::vector<std::string> FormArgs(Form form) {
    switch (form) {
        case kText: return {};
        case kJson: return {"--format", "json", "--bootstrap", "0"};
        case kCsv: return {"--format", "csv", "--bootstrap", "0"};
        case kMethods: return {"--methods", "en", "--bootstrap", "0"};
    }
    // Each enumerator returns inside the switch, so this line is reached only for a value outside
    // the enum.
    return {};
}

// A data text of `coders` coders who agree on every unit but one.
std::string AgreeingText(int coders) {
    // The header is C0, C1 and so on, followed by six rows. Units 0 to 4 are coded 1, 2, 1, 2, 1
    // by all coders; in unit 5 coder C0 gives 1 and the others 2, which leaves one disagreement
    // and both codes in use.
    std::string text;
    for (int c = 0; c < coders; ++c) text.append(c > 0 ? " C" : "C").append(std::to_string(c));
    text.append("\n");
    for (int unit = 0; unit < 6; ++unit) {
        for (int c = 0; c < coders; ++c) {
            text.append(c > 0 ? " " : "").append(std::to_string(unit == 5 && c == 0 ? 1 : unit % 2 + 1));
        }
        text.append("\n");
    }
    return text;
}

// Refuses every byte, as a full disk does; a run that writes nothing does not notice.
class FailingOutput final : public std::streambuf {
protected:
    // The class sets up no buffer, so the first character written already arrives here. Returning
    // eof makes the ostream on top set its badbit, which is how the program can notice the
    // failure.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

struct Situation {
    const char* name;
    std::string input;              // standard input
    std::vector<std::string> args;  // before the form's
    std::array<int, 4> status;      // text, json, csv, methods
    bool failingOutput = false;     // standard output refuses every byte
};

class ExitStatus : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name can be the same as in an earlier run, so leftovers are removed before
        // the folder is created.
        folder_ = fs::temp_directory_path() /
                  ("ratemark-exit-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        previous_ = fs::current_path();
        fs::current_path(folder_);  // the text run's default report lands here
    }
    void TearDown() override {
        // The working folder is restored first, so that the process is not standing in the folder
        // being deleted.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    // Normal runs go through the shared in-process helper. That helper captures output in a string
    // stream of its own, so a run with failing output has to set up its streams and call
    // RunCommandLine here.
    static testing::CliOutcome Run(std::vector<std::string> args, const std::string& input, bool failingOutput) {
        if (!failingOutput) return testing::RunCliInProcess(std::move(args), input);
        // The program name must go in before the pointers are collected: inserting moves the
        // strings and would leave earlier c_str() pointers dangling.
        args.insert(args.begin(), "ratemark-cli");
        std::vector<const char*> argv;
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        std::istringstream in(input);
        FailingOutput failing;
        std::ostream out(&failing);
        std::ostringstream err;
        const int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
        // The failing buffer keeps nothing, so the captured output is reported as empty.
        return {status, "", err.str()};
    }

    fs::path folder_;
    fs::path previous_;
};

TEST_F(ExitStatus, EveryFormInEverySituation) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a run opens it. The content is 12 bytes long, well over the 4 allowed by the
    // --max-input situation.
    std::ofstream(folder_ / "wide.csv") << "A,B\n1,1\n2,2\n";
    // The table counterpart of AgreeingText(51): header C0 to C50, then a row of 51 ones and a row
    // of 51 twos.
    std::ofstream(folder_ / "wide51.csv") << [] {
        std::string csv;
        for (int row = 0; row < 3; ++row) {
            for (int c = 0; c < 51; ++c) {
                csv.append(c > 0 ? "," : "").append(row == 0 ? "C" : "").append(std::to_string(row == 0 ? c : row));
            }
            csv.append("\n");
        }
        return csv;
    }();
    // X and Y use the codes 1 and 2 equally often but differ on all four units.
    const std::string kappaFailure = "X Y\n1 2\n2 1\n1 2\n2 1\n";
    // The four numbers are the expected statuses in the order text, json, csv, methods. They
    // differ where a form needs standard output for itself: with --report - the text run exits 0,
    // while the others already write their figures there and exit 2. With --report r.txt and a
    // failing output the text run writes nothing to it and exits 0, while the others lose their
    // figures and exit 1.
    const std::vector<Situation> situations = {
        {"computed", AgreeingText(2), {}, {0, 0, 0, 0}},
        {"computed, report asked for", AgreeingText(2), {"--report", "r.txt"}, {0, 0, 0, 0}},
        {"data text unreadable", "A B\n1 x\n", {"--report", "r.txt"}, {1, 1, 1, 1}},
        // the figures need no report; the text run has nothing else to give
        {"beyond the report's limits", AgreeingText(51), {}, {1, 0, 0, 0}},
        {"beyond the report's limits, report asked for", AgreeingText(51), {"--report", "r.txt"}, {1, 1, 1, 1}},
        {"table beyond the report's limits, report asked for", "", {"--report", "r.txt", "wide51.csv"}, {1, 1, 1, 1}},
        {"no pair computed", kappaFailure, {}, {1, 0, 0, 0}},
        {"no pair computed, report asked for", kappaFailure, {"--report", "r.txt"}, {1, 1, 1, 1}},
        {"report cannot be written", AgreeingText(2), {"--report", "missing/r.txt"}, {1, 1, 1, 1}},
        {"standard output fails", AgreeingText(2), {"--print"}, {1, 2, 2, 2}, true},
        {"standard output fails, report to it", AgreeingText(2), {"--report", "-"}, {1, 2, 2, 2}, true},
        {"standard output fails, figures only", AgreeingText(2), {"--report", "r.txt"}, {0, 1, 1, 1}, true},
        {"two things on standard output", AgreeingText(2), {"--report", "-"}, {0, 2, 2, 2}},
        {"two things read standard input", AgreeingText(2), {"--weight-matrix", "-"}, {2, 2, 2, 2}},
        {"usage error", AgreeingText(2), {"--bootstrap", "-1"}, {2, 2, 2, 2}},
        {"input unreadable", "", {"missing.txt"}, {2, 2, 2, 2}},
        {"table over --max-input", "", {"--max-input", "4", "wide.csv"}, {2, 2, 2, 2}},
    };
    for (const Situation& situation : situations) {
        for (const Form form : kForms) {
            std::vector<std::string> args = FormArgs(form);
            // The situation's arguments go in front of the form's. For the usage error this gives
            // --bootstrap -1 followed by --bootstrap 0 in three forms, and status 2 is still
            // expected: a later good value does not excuse the bad one.
            args.insert(args.begin(), situation.args.begin(), situation.args.end());
            const testing::CliOutcome outcome = Run(args, situation.input, situation.failingOutput);
            EXPECT_EQ(outcome.status, situation.status[form])
                << situation.name << ", form " << form << ": " << outcome.err;
            // A failing run must also say why on standard error.
            if (outcome.status != 0) {
                EXPECT_FALSE(outcome.err.empty()) << situation.name << ", form " << form;
            }
            // Removes the report so that the next run starts without one; a run that wrote none is
            // fine, as removing a missing file is no error.
            fs::remove(folder_ / "r.txt");
        }
    }
}

}  // namespace
}  // namespace ratemark
