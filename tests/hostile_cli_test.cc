// ratemark-cli run as a hostile user would: standard output that fails, streams asked for twice,
// options beyond their bounds, numbers beyond 32 bits, controls in names and paths, more
// coders than memory. Each case ends in its message and its exit status, never in an abort,
// a cut output passed off as success, or a control character on the terminal.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <utility>
#include <vector>

#include "cli_process.h"

namespace {

using namespace ratemark::testing;

// A case describes one run of the command line program: its arguments, input, files and kind of
// standard output, and the exit status and texts it must end in. The one parameterized test writes
// the files, starts the program, waits for it and compares the outcome. The groups below it supply
// the cases, with small generators for tables too large to write out. Designated initializers must
// follow the order of the fields, so moving a field means reordering the cases that name it.
struct HostileCase {
    const char* name;
    std::vector<std::string> args;
    std::string standardInput{};  // empty: the fixture's data text
    std::vector<std::pair<std::string, std::string>> files{};  // written in the folder first
    // A large file made only when its case runs: its name, its maker and the maker's count.
    const char* madeFile = nullptr;
    // Must be set whenever madeFile is, since the test calls it without checking. Holding a
    // function instead of the text keeps large tables from being built just to list the tests.
    std::string (*make)(int) = nullptr;
    int count = 0;
    CliOutput output = CliOutput::kFile;
    bool ignoreBrokenPipe = false;
    int status = 0;
    std::string message{};    // standard error starts with it
    std::string printed{};    // standard output holds it
    std::string mentioned{};  // standard error holds it
};

// GoogleTest finds this through the namespace of HostileCase. Without it a failure would show the
// case as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
// GoogleTest takes this as part of the test's name, so a case name must be unique in its group and
// hold only letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<HostileCase>& c) { return c.param.name; }

// The process fixture already brings the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring that base in a second time.
class HostileInput : public CliProcessTest, public ::testing::WithParamInterface<HostileCase> {};

// The message tells what failed in one line, and nothing a terminal would obey gets through.
TEST_P(HostileInput, EndsInItsMessageAndExitStatus) {
    const HostileCase& c = GetParam();
    // The files must be in place before the program starts. They go into the folder handed to
    // Start, so the arguments can name them without a path.
    for (const auto& [name, bytes] : c.files) WriteBytes(root_ / name, bytes);
    if (c.madeFile != nullptr) WriteBytes(root_ / c.madeFile, c.make(c.count));
    CliStart start;
    start.Output(c.output);
    if (c.ignoreBrokenPipe) start.IgnoringBrokenPipe();
    // The text goes through a file that becomes standard input. Cases that leave it empty keep the
    // input the fixture sets up.
    if (!c.standardInput.empty()) {
        WriteBytes(root_ / "standard-input", c.standardInput);
        start.Input(root_ / "standard-input");
    }
    // The limit is generous for the cases with very large tables, and still ends a run that hangs.
    const CliOutcome outcome = Wait(Start(root_, c.args, start), "run", std::chrono::seconds(120));
    // Statuses 120 to 123 stand for a child that failed before the program ran. Stopping here
    // keeps such a failure from being read as the program's own answer. An end by signal, 128 plus
    // its number, lies outside that range.
    ASSERT_TRUE(outcome.exitStatus < 120 || outcome.exitStatus > 123) << "the child could not be set up";
    EXPECT_EQ(outcome.exitStatus, c.status) << outcome.err;
    // An empty expectation matches any text here and in the next two checks, so a case tests only
    // the texts it names. The program's error output is attached to show what came instead.
    EXPECT_TRUE(outcome.err.starts_with(c.message)) << outcome.err;
    EXPECT_NE(outcome.out.find(c.printed), std::string::npos) << outcome.out.substr(0, 200);
    EXPECT_NE(outcome.err.find(c.mentioned), std::string::npos) << outcome.err;
    // Escape is the byte that starts terminal sequences, so both streams are searched for it in
    // every case, whatever texts the case itself expects.
    for (const std::string& stream : {outcome.err, outcome.out}) {
        EXPECT_EQ(stream.find('\x1B'), std::string::npos) << stream;
    }
    EXPECT_FALSE(fs::exists(root_ / "-")) << "'-' is standard output, never a file";
}

// The end of this line is the system's own text for a full device, while the closed output below
// has wording of the program's own.
const std::string kNoSpace = "ratemark-cli: cannot write to standard output: No space left on device\n";
const std::string kClosed = "ratemark-cli: cannot write to standard output: it is closed\n";
// Zero replicates switch the bootstrap off, which keeps the many JSON cases short.
const std::vector<std::string> kJson = {"--format", "json", "--bootstrap", "0"};

// The common options go in front and the case's own arguments follow, so Json({"wide.csv"})
// becomes --format json --bootstrap 0 wide.csv.
std::vector<std::string> Json(std::vector<std::string> more) {
    more.insert(more.begin(), kJson.begin(), kJson.end());
    return more;
}

// A wide table of `columns` coders and three units.
std::string WideCsv(int columns) {
    std::string csv;
    // Row 0 is the header with coder0, coder1 and so on, and rows 1 to 3 are the units.
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0) csv.push_back(',');
            if (row == 0) csv.append("coder");
            // Codes run from 1 to 3, shifted by one per coder and unit: with three coders the
            // first unit reads 2,3,1. No code is missing, so all pairs share units, and 10000
            // coders make 10000 * 9999 / 2 = 49995000 pairs, the number the refusal must name.
            // With 100000 coders the count is 4999950000, more than 32 bits can hold.
            csv.append(std::to_string(row == 0 ? c : 1 + (c + row) % 3));
        }
        csv.push_back('\n');
    }
    return csv;
}

// A long table of `rows` codes, each from a coder of its own on a unit of its own.
std::string LongCsvOfStrangers(int rows) {
    // The lines run u0,c0,1 then u1,c1,2 and so on. Since no unit has two coders, no pair has
    // anything to tally, however many coders there are. The number of coders alone must therefore
    // not lead to a refusal, and the last name, c199999 for 200000 rows, shows that the table was
    // read to its end.
    std::string csv = "unit,coder,code\n";
    for (int row = 0; row < rows; ++row) {
        const std::string number = std::to_string(row);
        csv.append("u").append(number).append(",c").append(number).append(",");
        csv.append(std::to_string(1 + row % 3)).append("\n");
    }
    return csv;
}

// Each way of writing to standard output meets an output that fails. Short text such as the help
// may sit in a buffer until the end, so the failure may show only when it is flushed, and the exit
// status has to take that into account. A report sent to standard output fails with the report's
// own German message instead of the program's English one. With SIGPIPE ignored, the write returns
// an error, and the program itself must report it and end in status 1.
INSTANTIATE_TEST_SUITE_P(
    Output, HostileInput,
    ::testing::Values(
        HostileCase{.name = "JsonToAFullDisk", .args = kJson, .output = CliOutput::kFull, .status = 1, .message = kNoSpace},
        HostileCase{.name = "CsvToAClosedOutput", .args = {"--format", "csv", "--bootstrap", "0"},
                    .output = CliOutput::kClosed, .status = 1, .message = kClosed},
        HostileCase{.name = "MethodsToAFullDisk", .args = {"--methods", "de", "--bootstrap", "0"},
                    .output = CliOutput::kFull, .status = 1, .message = kNoSpace},
        HostileCase{.name = "PrintToAFullDisk", .args = {"--print"}, .output = CliOutput::kFull, .status = 1,
                    .message = kNoSpace},
        HostileCase{.name = "ReportToAClosedOutput", .args = {"--report", "-"}, .output = CliOutput::kClosed,
                    .status = 1,
                    .message = "Fehler: Out-File kann nicht geschrieben werden: Standardausgabe (Schreibfehler)\n"},
        HostileCase{.name = "HelpToAFullDisk", .args = {"--help"}, .output = CliOutput::kFull, .status = 1,
                    .message = kNoSpace},
        // the usual end of a program whose reader went away: killed by SIGPIPE, never status 0
        HostileCase{.name = "JsonIntoABrokenPipe", .args = kJson, .output = CliOutput::kBrokenPipe,
                    .status = 128 + SIGPIPE},
        HostileCase{.name = "JsonIntoABrokenPipeWithSigpipeIgnored", .args = kJson,
                    .output = CliOutput::kBrokenPipe, .ignoreBrokenPipe = true, .status = 1,
                    .message = "ratemark-cli: cannot write to standard output: Broken pipe\n"}),
    CaseName);

// Two outputs on one stream would mix, and two inputs would compete for the same bytes, so such
// pairs are refused with status 2. Data come from standard input when no file is named, which is
// why --weight-matrix - alone already collides. Once two.txt or words.csv is named, standard input
// is free and the same option works. The ordinal case lists schlecht before gut, the reverse of
// the alphabet. After the double dash, -x.txt is a file and not an option.
INSTANTIATE_TEST_SUITE_P(
    Streams, HostileInput,
    ::testing::Values(
        HostileCase{.name = "JsonAndTheReportOnStandardOutput", .args = Json({"--report", "-"}), .status = 2,
                    .message = "ratemark-cli: --format json and --report - both write to standard output; "
                               "name a report file, or leave the report out\n"},
        HostileCase{.name = "CsvAndPrint", .args = {"--format", "csv", "--print"}, .status = 2,
                    .message = "ratemark-cli: --format csv and --print both write to standard output; "
                               "name a report file with --report instead of --print\n"},
        HostileCase{.name = "MethodsAndTheReportOnStandardOutput", .args = {"--methods", "en", "--report", "-"},
                    .status = 2, .message = "ratemark-cli: --methods and --report - both write to standard output"},
        HostileCase{.name = "WeightMatrixAndDataFromStandardInput", .args = Json({"--weight-matrix", "-"}),
                    .status = 2,
                    .message = "ratemark-cli: the data and --weight-matrix - both read standard input; "
                               "name a file for one of them\n"},
        HostileCase{.name = "CodeBookAndDataFromStandardInput", .args = Json({"--code-book", "-", "--input", "csv"}),
                    .status = 2, .message = "ratemark-cli: the data and --code-book - both read standard input"},
        HostileCase{.name = "WeightMatrixFromStandardInput",
                    .args = Json({"--weight-matrix", "-", "two.txt"}), .standardInput = "1 0\n0 1\n",
                    .files = {{"two.txt", "A B\n1 1\n2 2\n1 2\n2 2\n"}}, .status = 0, .printed = "\"custom\""},
        HostileCase{.name = "CodeBookFromStandardInput",
                    .args = Json({"--code-book", "-", "words.csv"}), .standardInput = "gut\nschlecht\n",
                    .files = {{"words.csv", "A,B\ngut,gut\nschlecht,gut\ngut,gut\nschlecht,schlecht\n"}},
                    .status = 0, .printed = "\"schlecht\""},
        // words with an order only where the code book is read
        HostileCase{.name = "CodeBookByItsShortName",
                    .args = Json({"--codes", "book.txt", "--metric", "ordinal", "words.csv"}),
                    .files = {{"book.txt", "schlecht\ngut\n"},
                              {"words.csv", "A,B\ngut,gut\nschlecht,gut\ngut,gut\nschlecht,schlecht\n"}},
                    .status = 0, .printed = "\"schlecht\""},
        HostileCase{.name = "DoubleDashBeforeAFileNamedLikeAnOption", .args = {"--report", "r.txt", "--", "-x.txt"},
                    .files = {{"-x.txt", "A B\n1 1\n2 2\n1 2\n2 2\n"}}, .status = 0}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Bounds, HostileInput,
    ::testing::Values(
        HostileCase{.name = "BootstrapOfAMillionMillion", .args = {"--bootstrap", "1000000000000"}, .status = 2,
                    .message = "ratemark-cli: the number of bootstrap replicates must be between 0 and 10000000, "
                               "not 1000000000000\n"},
        HostileCase{.name = "BootstrapOfTheLargestInteger", .args = {"--bootstrap", "9223372036854775807"},
                    .status = 2, .message = "ratemark-cli: the number of bootstrap replicates must be between"},
        HostileCase{.name = "ConfidenceOfSixteenNines", .args = {"--confidence", "0.9999999999999999"}, .status = 2,
                    .message = "ratemark-cli: the confidence must be between 0.000001 and 0.999999, "
                               "not 0.9999999999999999\n"},
        HostileCase{.name = "RowStartBeyond32Bits", .args = {"--report", "r.txt"},
                    .standardInput = "A B\n1 1\n2 2\n2147483648 1\n", .status = 1,
                    .message = "Code ist keine 32-Bit-Zahl! (Datenzeile 3: \u201E2147483648\u201C)\n"},
        HostileCase{.name = "RowStartOfTwentyDigits", .args = kJson,
                    .standardInput = "A B\n1 1\n2 2\n12345678901234567890 1\n", .status = 1,
                    .message = "Code ist keine 32-Bit-Zahl! (Datenzeile 3: \u201E12345678901234567890\u201C)\n"},
        HostileCase{.name = "TableOverMaxInput", .args = {"--max-input", "1K", "big.csv"},
                    .madeFile = "big.csv", .make = WideCsv, .count = 300, .status = 2,
                    .message = "ratemark-cli: 'big.csv' is larger than 1 KiB, too large for a table; "
                               "--max-input SIZE raises the limit\n"},
        HostileCase{.name = "TableWithinARaisedMaxInput", .args = Json({"--max-input", "2G", "small.csv"}),
                    .madeFile = "small.csv", .make = WideCsv, .count = 3, .status = 0, .printed = "\"coder2\""},
        HostileCase{.name = "MaxInputMistyped", .args = {"--max-input", "64Q"}, .status = 2,
                    .message = "ratemark-cli: invalid value '64Q' for --max-input (a size such as 64M, 2G or 1T)\n"},
        HostileCase{.name = "TenThousandCodersInACsv", .args = Json({"wide.csv"}),
                    .madeFile = "wide.csv", .make = WideCsv, .count = 10000, .status = 1,
                    .message = "ratemark-cli: the analysis of 10000 coders and 49995000 pairs would tally up to "
                               "49995000 pairs that share units, more than the 20000000 of one run\n"}),
    CaseName);

// Each control character becomes one question mark and the printable rest stays: A, escape, [2J is
// shown as A?[2J. A line feed in a name would otherwise split its line in the report and look like
// a further entry. The same replacement is expected for file names, report paths and option values
// quoted in messages. When adding a case, note that a hex escape in a C++ literal swallows all hex
// digits after it, so a following letter from a to f needs a split literal.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileInput,
    ::testing::Values(
        HostileCase{.name = "EscapeSequenceInACoderName", .args = {"--print", "esc.csv"},
                    .files = {{"esc.csv", "\"A\x1B[2J\",B\n1,1\n2,2\n1,1\n"}}, .status = 0,
                    .printed = "\nCodierer: A?[2J\nCodierer: B\n"},
        HostileCase{.name = "LineFeedInACoderName", .args = {"--print", "lf.csv"},
                    .files = {{"lf.csv", "\"A\nB\",C\n1,1\n2,2\n1,1\n"}}, .status = 0,
                    .printed = "\nCodierer: A?B\nCodierer: C\n"},
        HostileCase{.name = "ControlsInAFileName", .args = {"no\nsuch\x1B]0;x\x07.txt"}, .status = 2,
                    .message = "ratemark-cli: cannot read 'no?such?]0;x?.txt'\n"},
        HostileCase{.name = "ControlsInAReportName", .args = {"--report", "a\nb/\x1B.txt"}, .status = 1,
                    .message = "Fehler: Out-File kann nicht geschrieben werden: a?b/?.txt (Verzeichnis nicht vorhanden)\n"},
        HostileCase{.name = "ControlsInAnOptionValue", .args = {"--format", "js\x1Bon"}, .status = 2,
                    .message = "ratemark-cli: invalid value 'js?on' for --format\n"}),
    CaseName);

// Large data: each takes seconds, under the sanitizers more.
INSTANTIATE_TEST_SUITE_P(
    Slow, HostileInput,
    ::testing::Values(
        // Coders by the hundred thousand, each on a unit of its own: a code for every unit and
        // coder would take 160 GB; what was coded takes a few megabytes, and no pair shares a unit.
        // A hundred thousand coders of three units each would tally billions of pairs: refused
        // with the count.
        HostileCase{.name = "TwoHundredThousandCodersInALongTable", .args = Json({"strangers.csv"}),
                    .madeFile = "strangers.csv", .make = LongCsvOfStrangers, .count = 200'000, .status = 0,
                    .printed = "\"c199999\""},
        HostileCase{.name = "HundredThousandColumns", .args = Json({"wide.csv"}),
                    .madeFile = "wide.csv", .make = WideCsv, .count = 100'000, .status = 1,
                    .message = "ratemark-cli: the analysis of 100000 coders and 4999950000 pairs would tally up to "
                               "4999950000 pairs that share units, more than the 20000000 of one run\n"}),
    CaseName);

}  // namespace
