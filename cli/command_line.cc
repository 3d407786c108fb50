/*
 * Turns a command line into one run and an exit status. Option values are first collected as text,
 * then checked and written into one Options object, with the output format settled early because
 * later checks depend on it. Before input is read, clashes over the standard streams and
 * unsuitable report names are refused. Weight matrix, code book and data are then read in that
 * order, and the run goes either to the figures and methods output or to the classic report. An
 * outer wrapper turns exceptions and a failed standard output into messages and statuses.
 */
#include "command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "agreement/analysis_limits.h"
#include "analysis_output.h"
#include "data_input.h"
#include "input/text_encoding.h"
#include "text/windows_1252.h"
#include "input_choice.h"
#include "output/shown_text.h"
#include "output/json_writer.h"
#include "ratemark_engine.h"
#include "ratemark_version.h"
#include "report_file.h"
#include "standard_output.h"
#include "stream_report.h"
#include "study/study.h"
#include "text/decimal_text.h"

namespace ratemark {
namespace {

// Printed after most usage errors and at the top of --help. The option names are repeated by hand
// here, in kHelp and in the parser setup, so a new or renamed option has to be changed in all
// three.
constexpr std::string_view kUsage =
    "Usage: ratemark-cli [--report PATH] [--print] [--format text|json|csv]\n"
    "                    [--metric nominal|ordinal|interval|ratio] [--bootstrap N]\n"
    "                    [--seed S] [--confidence C] [--weights W[,W...]]\n"
    "                    [--weight-matrix FILE] [--pairs all|shared|none]\n"
    "                    [--min-shared N] [--json-version 1|2] [--list-limit N|all]\n"
    "                    [--input FORM] [table options]\n"
    "                    [--methods de|en [--methods-format plain|markdown|latex]]\n"
    "                    [--table units|coincidences|categories|specific|coders]\n"
    "                    [--max-input SIZE] [--] [FILE | -]\n";

// Defaults and limits appear here as plain words, not taken from the constants that enforce them,
// so a changed limit or default needs its sentence changed too. The table options are described in
// kInputOptionsHelp, which --help prints after this text.
constexpr std::string_view kHelp =
    "Computes inter-coder reliability (Cohen's kappa and Scott's pi for every pair of\n"
    "coders, and over all pairs) for the data text or table in FILE, or on standard input\n"
    "when FILE is '-' or absent.\n"
    "\n"
    "The data text starts with the coder names (at most 50, each at most 9 characters),\n"
    "followed by the integer codes, one row per unit and one code per coder; 999 marks a\n"
    "missing code; at most 999 rows; at most 64 MiB.\n"
    "\n"
    "Options:\n"
    "  --report PATH  write the report to PATH (default: RATEMARK_OUT.txt in the\n"
    "                 current directory); the run replaces the file whole when it\n"
    "                 ends, and '-' writes the report's Windows-1252 bytes to\n"
    "                 standard output instead of a file\n"
    "  --print        also write the report to standard output, in UTF-8\n"
    "  --format F     text (the report, the default), json or csv: every agreement\n"
    "                 figure for the study, each pair and each coder on standard\n"
    "                 output in UTF-8; no report file then unless --report asks\n"
    "  --table T      with --format csv, one table of where the coders disagree\n"
    "                 instead of the figures: units (every unit, most disagreement\n"
    "                 first, with each coder's code), coincidences (category x\n"
    "                 category), categories (kappa, share and disagreement per\n"
    "                 category), specific (specific agreement per pair and code)\n"
    "                 or coders (each coder against the others' majority)\n"
    "  --metric M     Krippendorff's alpha metric of the bootstrap and of each pair:\n"
    "                 nominal (default), ordinal, interval or ratio\n"
    "  --bootstrap N  bootstrap replicates of alpha (default 10000, 0: none)\n"
    "  --seed S       seed of the bootstrap's random numbers (default 1)\n"
    "  --confidence C confidence of the intervals, between 0 and 1 (default 0.95)\n"
    "  --weights W    weighted figures (json, csv) for each scheme named: identity,\n"
    "                 linear, quadratic, ordinal, radical, ratio, circular or\n"
    "                 bipolar, comma-separated; weights are built over the sorted\n"
    "                 codes of the whole data\n"
    "  --weight-matrix FILE\n"
    "                 weighted figures under a custom q x q matrix (block 'custom'):\n"
    "                 one row per line in ascending code order, values in [0, 1],\n"
    "                 1 on the diagonal\n"
    "  --pairs P      the pairs of coders with figures of their own (json, csv): all,\n"
    "                 shared (those that coded units in common) or none; default all\n"
    "                 up to 50 coders, beyond that shared with --min-shared 10, as\n"
    "                 the output says. Light's kappa and each coder's mean kappa\n"
    "                 always rest on every pair\n"
    "  --min-shared N with --pairs shared: only pairs that coded at least N units in\n"
    "                 common (default 1; alone it implies --pairs shared)\n"
    "  --json-version V\n"
    "                 2 (default): pair tables and coincidences as their filled\n"
    "                 cells; 1: as full squares, as before (kept for one release)\n"
    "  --list-limit N (json, csv) the lists per code and per unit keep N entries\n"
    "                 (default 1000; all: every entry): beyond N codes, each code's\n"
    "                 kappa and disagreement and each pair's specific agreement for\n"
    "                 the N codes given most often; beyond N units, the N units of\n"
    "                 most disagreement; the output says how many of how many\n"
    "  --methods L    instead of the report, a methods paragraph for a paper on\n"
    "                 standard output, in German (de) or English (en): coefficients,\n"
    "                 interval methods, units, coders, missing codes, the figures with\n"
    "                 their intervals, and APA references; no report file then\n"
    "                 unless --report asks\n"
    "  --methods-format F\n"
    "                 the paragraph as plain text (default), markdown or latex\n"
    "  --max-input SIZE\n"
    "                 the largest table read, such as 64M, 2G or 1T (default 1G);\n"
    "                 a data text is read up to 64 MiB, or SIZE where that is less\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "'-' for a file (FILE, --weight-matrix, --code-book) is standard input, for\n"
    "--report standard output; one thing may read standard input and one may write\n"
    "standard output, so --print, --report - and json, csv or methods exclude each\n"
    "other. '--' ends the options: a FILE after it may begin with '-'.\n"
    "\n"
    "Messages go to standard error, one per line; names and paths in them show control\n"
    "characters as '?'.\n"
    "Exit status: 0 when at least one pair was computed (json, csv: when the figures\n"
    "were written, and the report where --report asked for one), 1 when the run failed,\n"
    "standard output could not be written, or memory ran short, 2 for a usage error, a\n"
    "refused report name, or an input file that cannot be read or is too large.\n";

// Sets the format explicitly, so a command line without --format or --methods ends in the classic
// report whatever AnalysisCommand starts with.
AnalysisCommand TextCommand() {
    AnalysisCommand command;
    command.format = OutputFormat::kText;
    return command;
}

// Everything the command line decides, filled step by step by RunParsedCommandLine. The initial
// values are the defaults of a run without options; a field is overwritten when its option was
// given and its value accepted.
struct Options {
    std::string reportPath{kReportFileName};
    bool reportNamed = false;  // given with --report, not the default
    bool print = false;
    std::optional<std::string> inputPath;  // none, or "-", for standard input
    InputChoice input;
    AnalysisCommand analysis = TextCommand();
    std::optional<std::string> weightMatrixPath;  // "-": standard input
    // None leaves the form's own cap in force: kLargestDataText for a data text,
    // kLargestTableInput for a table.
    std::optional<size_t> maxInput;               // --max-input

    // Compares the bare text, so a file that is really called "-" can still be named as "./-".
    bool ReportToStandardOutput() const { return reportPath == "-"; }
};

// Whole-text numbers only, read without the locale.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    // The parse has to end exactly at the end of the text, so "12x" is refused although 12 was
    // read, and a number too large for the type comes back as an error instead of wrapping.
    // from_chars skips no blanks and takes no leading plus sign; for an unsigned type it takes no
    // minus sign either.
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Applies the analysis options' values; false with a message for a bad value.
bool ApplyAnalysisValues(const std::optional<std::string>& format, const std::optional<std::string>& metric,
                         const std::optional<std::string>& bootstrap, const std::optional<std::string>& seed,
                         const std::optional<std::string>& confidence, AnalysisCommand& command,
                         std::ostream& err) {
    // Values are written through this reference as they are accepted. When a later one is refused
    // the earlier ones stay in the command, so the caller has to give up on false and not go on
    // with a half-filled command.
    agreement::AnalysisOptions& options = command.options;
    // Returns false so that a branch can report and refuse in a single return statement.
    const auto invalid = [&](std::string_view name, const std::string& value) {
        err << "ratemark-cli: invalid value '" << ShownText(value) << "' for " << name << '\n';
        return false;
    };
    // The format comes first because the checks for --json-version, --list-limit, --methods and
    // --table, made after this function returns, read command.format.
    if (format) {
        if (*format == "text") {
            command.format = OutputFormat::kText;
        } else if (*format == "json") {
            command.format = OutputFormat::kJson;
        } else if (*format == "csv") {
            command.format = OutputFormat::kCsv;
        } else {
            return invalid("--format", *format);
        }
    }
    if (metric) {
        const auto parsed = agreement::ParseMetric(*metric);
        if (!parsed) return invalid("--metric", *metric);
        options.metric = *parsed;
    }
    if (bootstrap) {
        // Parsed as a signed number so that "-5" is recognised as a number and then refused by the
        // range test; 0 is accepted and means no replicates.
        const auto replicates = ParseNumber<int64_t>(*bootstrap);
        if (!replicates || *replicates < 0) return invalid("--bootstrap", *bootstrap);
        options.bootstrapReplicates = *replicates;
    }
    if (seed) {
        // Covers the full unsigned 64-bit range; "-1" fails to parse and does not wrap around to a
        // huge seed.
        const auto parsed = ParseNumber<uint64_t>(*seed);
        if (!parsed) return invalid("--seed", *seed);
        options.seed = *parsed;
    }
    if (confidence) {
        const auto parsed = ParseDecimal(*confidence);
        // Both ends are excluded: 0 and 1 are refused, 0.95 passes. The condition is written as a
        // negated "inside the range" so that a NaN, for which both comparisons are false, would be
        // refused as well.
        if (!parsed || !(*parsed > 0.0 && *parsed < 1.0)) return invalid("--confidence", *confidence);
        options.confidence = *parsed;
    }
    // Runs even when neither option was given, on the values now in force, and so covers the
    // defaults as well as what was typed. It has to stay after the assignments above.
    if (const auto refused = agreement::CheckAnalysisOptions(options.bootstrapReplicates, options.confidence)) {
        err << "ratemark-cli: " << *refused << '\n';
        return false;
    }
    return true;
}

// "--pairs shared --min-shared 10", "--json-version 1": which pairs, and the document's version.
bool ApplyPairValues(const std::optional<std::string>& pairs, const std::optional<std::string>& minShared,
                     const std::optional<std::string>& jsonVersion, AnalysisCommand& command, std::ostream& err) {
    agreement::AnalysisOptions& options = command.options;
    // Has to come before --min-shared, which looks at options.pairs to see whether a choice was
    // made. Without either option options.pairs stays as it was, which keeps "not chosen" apart
    // from an explicit "all".
    if (pairs) {
        const auto choice = agreement::ParsePairChoice(*pairs);
        if (!choice) {
            err << "ratemark-cli: invalid value '" << *pairs << "' for --pairs (all, shared or none)\n";
            return false;
        }
        options.pairs = agreement::PairSelection{*choice, 1, false};
    }
    if (minShared) {
        const auto parsed = ParseNumber<int64_t>(*minShared);
        if (!parsed || *parsed < 1) {
            err << "ratemark-cli: invalid value '" << *minShared << "' for --min-shared (a whole number from 1)\n";
            return false;
        }
        // "--pairs all --min-shared 5" is refused here, while "--min-shared 5" alone finds no
        // choice and passes.
        if (options.pairs && options.pairs->choice != agreement::PairChoice::kShared) {
            err << "ratemark-cli: --min-shared goes with --pairs shared\n";
            return false;
        }
        // Replaces the selection made for --pairs, whose minimum was 1. Both "--pairs shared
        // --min-shared 10" and "--min-shared 10" end as shared pairs with at least 10 common
        // units.
        options.pairs = agreement::PairSelection{agreement::PairChoice::kShared, *parsed, false};
    }
    if (jsonVersion) {
        const auto parsed = ParseNumber<int>(*jsonVersion);
        // The bounds come from the constants, but the message and the help spell out 1 and 2, so
        // they have to move together.
        if (!parsed || *parsed < kOldestJsonVersion || *parsed > kJsonVersion) {
            err << "ratemark-cli: invalid value '" << *jsonVersion << "' for --json-version (1 or 2)\n";
            return false;
        }
        // The number is checked before the format, so a bad version is reported as such even
        // without --format json. As --methods is applied later, "--methods de --json-version 2"
        // still has the text format at this point and is refused.
        if (command.format != OutputFormat::kJson) {
            err << "ratemark-cli: --json-version goes with --format json\n";
            return false;
        }
        command.jsonVersion = *parsed;
    }
    return true;
}

// "--list-limit 100", "--list-limit all".
bool ApplyListLimit(const std::optional<std::string>& value, AnalysisCommand& command, std::ostream& err) {
    if (!value) return true;
    // Without the option the defaults stay, whatever the format. With it the format has to be json
    // or csv already, so a methods paragraph, whose format is set after this call, cannot be
    // combined with a list limit.
    if (command.format != OutputFormat::kJson && command.format != OutputFormat::kCsv) {
        err << "ratemark-cli: --list-limit goes with --format json or csv\n";
        return false;
    }
    // Records that the user chose the limit, even if the number given equals the default.
    command.lists.byDefault = false;
    if (*value == "all") {
        // No number stands for no limit. Zero is not used for this; it is refused below like a
        // negative number.
        command.lists.entries = std::nullopt;
        return true;
    }
    const auto parsed = ParseNumber<int64_t>(*value);
    if (!parsed || *parsed < 1) {
        err << "ratemark-cli: invalid value '" << ShownText(*value) << "' for --list-limit (a whole number from 1, or all)\n";
        return false;
    }
    command.lists.entries = *parsed;
    return true;
}

// "--weights linear,quadratic": each scheme once, in the order given.
bool ApplyWeightSchemes(const std::string& list, agreement::AnalysisOptions& options, std::ostream& err) {
    size_t start = 0;
    // The comparison includes the end of the list, so an empty name after a trailing comma, or an
    // empty list, is still looked up as a scheme and not silently skipped.
    while (start <= list.size()) {
        // find gives npos after the last comma, and min turns that into the end of the text. For
        // "linear,quadratic" (16 characters) the first round takes positions 0 to 5 and moves
        // start to 7; the second takes 7 to 15 and sets start to 17, which ends the loop.
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        const auto scheme = agreement::ParseWeightScheme(name);
        // "custom" is a scheme the parser may know, but it has no meaning without its matrix, so
        // it is refused by name here and left to --weight-matrix.
        if (!scheme || *scheme == agreement::WeightScheme::kCustom) {
            err << "ratemark-cli: invalid value '" << ShownText(name) << "' for --weights (identity, linear, quadratic, "
                   "ordinal, radical, ratio, circular or bipolar; a custom matrix comes with --weight-matrix)\n";
            return false;
        }
        // A repeated name is dropped without a message: "linear,quadratic,linear" gives linear and
        // quadratic.
        if (std::find(options.weights.begin(), options.weights.end(), *scheme) == options.weights.end()) {
            options.weights.push_back(*scheme);
        }
        start = comma + 1;
    }
    return true;
}

// "--methods de [--methods-format latex]": the paragraph instead of the report.
bool ApplyMethodsValues(const std::optional<std::string>& language, const std::optional<std::string>& form,
                        AnalysisCommand& command, std::ostream& err) {
    // The caller comes here when either of the two options was given, so a missing language means
    // that --methods-format stood alone.
    if (!language) {
        err << "ratemark-cli: --methods-format needs --methods de|en\n";
        return false;
    }
    const auto parsedLanguage = ParseMethodsLanguage(*language);
    if (!parsedLanguage) {
        err << "ratemark-cli: invalid value '" << ShownText(*language) << "' for --methods (de or en)\n";
        return false;
    }
    // A missing form becomes plain, so an empty result below can only come from a form that was
    // given, and reading *form in the message is valid.
    const auto parsedForm = form ? ParseMethodsFormat(*form) : std::optional(MethodsFormat::kPlain);
    if (!parsedForm) {
        err << "ratemark-cli: invalid value '" << ShownText(*form) << "' for --methods-format (plain, markdown or latex)\n";
        return false;
    }
    // An explicit "--format text" is indistinguishable from the default and is accepted together
    // with --methods.
    if (command.format != OutputFormat::kText) {
        err << "ratemark-cli: --methods and --format json|csv both write to standard output; use one of them\n";
        return false;
    }
    // From here on the paragraph counts as a format of its own. The later checks on --table,
    // --print and "--report -" rely on this, so the call has to come before them.
    command.format = OutputFormat::kMethods;
    command.methods = {*parsedLanguage, *parsedForm};
    return true;
}

// The option a parse error is about, as the user wrote it ("--metric: 1 required ...").
std::string OptionOfError(const std::string& what) {
    // Keeps what stands before the first colon: "--metric: 1 required" gives "--metric". A text
    // without a colon is returned whole, so the message still says something.
    const size_t colon = what.find(':');
    return colon == std::string::npos ? what : what.substr(0, colon);
}

// Writes every message on a line of its own.
class StreamMessages final : public MessageSink {
public:
    explicit StreamMessages(std::ostream& stream) : stream_(stream) {}
    void ShowMessage(std::string_view text) override {
        // Flushed per message so that it is visible at once during a long run, even where the
        // stream is buffered.
        stream_ << text << '\n' << std::flush;
    }

private:
    std::ostream& stream_;
};

// What stands under a name that the rename at the end of the run would replace.
std::string_view KindOfSpecialFile(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return {};
}

// A report named on purpose must name a regular file (or a folder, which the run reports
// on): the run replaces the name, so a link, FIFO or device would be dropped, not written to.
std::optional<std::string> RefusedReportPath(const std::string& path) {
    struct stat status {};
    // lstat looks at the name itself and not at what a link points to, because the name is what
    // gets replaced. A name that cannot be examined, most often because the file does not exist
    // yet, is not refused here.
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    const std::string_view kind = KindOfSpecialFile(status.st_mode);
    if (kind.empty()) return std::nullopt;
    return "--report '" + ShownText(path) + "' is " + std::string(kind) +
           ", not a regular file; name a regular file, or '-' for standard output";
}

// One MiB, which bounds the memory used for printing however long the report is.
constexpr size_t kPrintChunk = size_t{1} << 20;

// This run's report from its own file, converted chunk by chunk; every byte is one
// character, so no character spans two chunks.
bool PrintReport(const ReportFile& report, std::ostream& out) {
    std::string chunk;
    // The last chunk is whatever remains: 2.5 MiB is printed as 1, 1 and 0.5 MiB. An empty report
    // skips the loop and counts as printed.
    for (uint64_t offset = 0; offset < report.Size(); offset += kPrintChunk) {
        const auto size = static_cast<size_t>(std::min<uint64_t>(kPrintChunk, report.Size() - offset));
        // False means that the report could not be read back, possibly after earlier chunks were
        // already printed. A failed write is not reported here; it stays in the stream's state,
        // which RunCommandLine checks at the end.
        if (!report.ReadAt(offset, size, chunk)) return false;
        out << Windows1252ToUtf8(chunk);
    }
    out << std::flush;
    return true;
}

// What the run writes to standard output and reads from standard input: one thing each, or a
// usage error that names the two.
std::optional<std::string> StandardStreamConflict(const Options& options) {
    const OutputFormat format = options.analysis.format;
    // The last branch also catches the text format, but the name is used only where the format is
    // not text, so there it does stand for --methods.
    const std::string_view figures = format == OutputFormat::kJson  ? "--format json"
                                     : format == OutputFormat::kCsv ? "--format csv"
                                                                    : "--methods";
    // Tested apart from the format: with --print the same report would be written twice to one
    // stream, once in UTF-8 and once in Windows-1252.
    if (options.print && options.ReportToStandardOutput()) {
        return "--print and --report - both write the report to standard output; use one of them";
    }
    if (format != OutputFormat::kText && options.ReportToStandardOutput()) {
        return std::string(figures) + " and --report - both write to standard output; name a report file, "
                                      "or leave the report out";
    }
    if (format != OutputFormat::kText && options.print) {
        return std::string(figures) + " and --print both write to standard output; name a report file "
                                      "with --report instead of --print";
    }
    // A second reader would find the stream already consumed by the first. The data count as a
    // reader also when no FILE was given, so "--weight-matrix -" needs a named data file. With
    // three readers the message names the first two.
    std::vector<std::string_view> readers;
    if (!options.inputPath || *options.inputPath == "-") readers.push_back("the data");
    if (options.weightMatrixPath == "-") readers.push_back("--weight-matrix -");
    if (options.input.codeBookPath == "-") readers.push_back("--code-book -");
    if (readers.size() > 1) {
        return std::string(readers[0]) + " and " + std::string(readers[1]) +
               " both read standard input; name a file for one of them";
    }
    return std::nullopt;
}

// Reads FILE or standard input ("-"), within `limit`.
DataInput ReadNamedInput(const std::string& path, std::istream& in, int inDescriptor, InputLimit limit) {
    return path == "-" ? ReadDataStream(in, inDescriptor, limit) : ReadDataFile(path, limit);
}

// The whole program once the streams are safe to use; `reportOnStandardOutput` tells the
// caller that the run has already reported a failing standard output itself.
int RunParsedCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                         std::ostream& err, int inDescriptor, bool& reportOnStandardOutput) {
    // The steps below depend on their order: the format is settled before the options that need
    // it, the stream conflicts are checked before anything is read, and the report name is refused
    // before time goes into reading and computing.
    Options options;
    CLI::App app("ratemark-cli");
    // Removes the library's own help flag, which frees the name for the plain flag added below;
    // asking for help then sets a bool and does not leave parse through an exception.
    app.set_help_flag();  // --help prints our own text
    bool help = false;
    bool version = false;
    // Values stay text at this stage. None means that the option was not given and its default
    // stands; conversion and the wording of errors are left to the Apply functions.
    std::optional<std::string> reportValue, format, metric, bootstrap, seed, confidence, weights, maxInput;
    std::optional<std::string> pairs, minShared, jsonVersion, listLimit;
    InputOptionValues inputValues;
    std::optional<std::string> methods, methodsFormat, tableName;
    // A list although one file is allowed, so that a second name arrives here and can be named in
    // the message below.
    std::vector<std::string> files;
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    app.add_flag("--print", options.print);
    app.add_option("--report", reportValue);
    app.add_option("--format", format);
    app.add_option("--metric", metric);
    app.add_option("--bootstrap", bootstrap);
    app.add_option("--seed", seed);
    app.add_option("--confidence", confidence);
    app.add_option("--weights", weights);
    app.add_option("--weight-matrix", options.weightMatrixPath);
    app.add_option("--pairs", pairs);
    app.add_option("--min-shared", minShared);
    app.add_option("--json-version", jsonVersion);
    app.add_option("--list-limit", listLimit);
    app.add_option("--methods", methods);
    app.add_option("--methods-format", methodsFormat);
    app.add_option("--max-input", maxInput);
    app.add_option("--table", tableName);
    app.add_option("--input", inputValues.form);
    app.add_option("--annotations", inputValues.annotations);
    app.add_option("--sheet", inputValues.sheet);
    app.add_option("--code-book,--codes", inputValues.codeBook);
    app.add_option("--id-column", inputValues.idColumn);
    app.add_option("--unit-column", inputValues.unitColumn);
    app.add_option("--coder-column", inputValues.coderColumn);
    app.add_option("--code-column", inputValues.codeColumn);
    app.add_option("file", files);
    // "-" alone names standard input; "--" ends the options.
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        // CLI11's parse for a vector takes the arguments from the back, so they have to be
        // reversed: "--metric ordinal data.txt" is handed over as data.txt, ordinal, --metric.
        std::reverse(args.begin(), args.end());
        app.parse(args);
    } catch (const CLI::ArgumentMismatch& error) {
        err << "ratemark-cli: " << ShownText(OptionOfError(error.what())) << " needs a value\n" << kUsage;
        return kExitUsageError;
    } catch (const CLI::ExtrasError& error) {
        const std::vector<std::string> extras = app.remaining();
        err << "ratemark-cli: invalid argument '" << ShownText(extras.empty() ? error.what() : extras.front())
            << "'\n" << kUsage;
        return kExitUsageError;
    } catch (const CLI::ParseError& error) {
        err << "ratemark-cli: " << ShownText(error.what()) << '\n' << kUsage;
        return kExitUsageError;
    }
    // Comes after a successful parse but before the values are checked: an unknown option beside
    // --help is still a usage error, while "--metric nonsense --help" shows the help.
    if (help) {
        out << kUsage << '\n' << kHelp << '\n' << kInputOptionsHelp;
        return kExitComputed;
    }
    if (version) {
        out << "ratemark-cli " << RATEMARK_VERSION << '\n';
        return kExitComputed;
    }
    if (files.size() > 1) {
        err << "ratemark-cli: invalid argument '" << ShownText(files[1]) << "'\n" << kUsage;
        return kExitUsageError;
    }
    if (!files.empty()) options.inputPath = files.front();
    // A name given on purpose is remembered apart from its text, because naming the default file
    // explicitly also counts: it is then checked for special files, and with json, csv or methods
    // a report is written as well.
    if (reportValue) {
        options.reportPath = *reportValue;
        options.reportNamed = true;
    }
    if (!ApplyAnalysisValues(format, metric, bootstrap, seed, confidence, options.analysis, err)) {
        err << kUsage;
        return kExitUsageError;
    }
    if (!ApplyPairValues(pairs, minShared, jsonVersion, options.analysis, err) ||
        !ApplyListLimit(listLimit, options.analysis, err)) {
        err << kUsage;
        return kExitUsageError;
    }
    if (weights && !ApplyWeightSchemes(*weights, options.analysis.options, err)) {
        err << kUsage;
        return kExitUsageError;
    }
    if ((methods || methodsFormat) && !ApplyMethodsValues(methods, methodsFormat, options.analysis, err)) {
        err << kUsage;
        return kExitUsageError;
    }
    // Checked after --methods, so "--methods de --table units" finds the methods format here and
    // is refused for lacking --format csv.
    if (tableName) {
        options.analysis.table = ParseDisagreementTable(*tableName);
        if (!options.analysis.table) {
            err << "ratemark-cli: invalid value '" << *tableName
                << "' for --table (units, coincidences, categories, specific or coders)\n" << kUsage;
            return kExitUsageError;
        }
        if (options.analysis.format != OutputFormat::kCsv) {
            err << "ratemark-cli: --table needs --format csv\n" << kUsage;
            return kExitUsageError;
        }
    }
    std::string fault;
    // Also settles the code book path, which the check for two readers of standard input looks at
    // further down.
    if (!ApplyInputValues(inputValues, options.input, fault)) {
        err << "ratemark-cli: " << ShownText(fault) << '\n' << kUsage;
        return kExitUsageError;
    }
    if (maxInput) {
        options.maxInput = ParseByteSize(*maxInput);
        if (!options.maxInput) {
            err << "ratemark-cli: invalid value '" << ShownText(*maxInput)
                << "' for --max-input (a size such as 64M, 2G or 1T)\n" << kUsage;
            return kExitUsageError;
        }
    }
    // An empty name can only come from the option, as in --report "", since the default is not
    // used once a value is given.
    if (options.reportPath.empty()) {
        err << "ratemark-cli: --report needs a file name\n" << kUsage;
        return kExitUsageError;
    }
    // Has to wait until the format, the report name and the input paths are final, and has to run
    // before the first read: a stream that has been read cannot be given back.
    if (const auto conflict = StandardStreamConflict(options)) {
        err << "ratemark-cli: " << *conflict << '\n' << kUsage;
        return kExitUsageError;
    }
    if (options.reportNamed && !options.ReportToStandardOutput()) {
        if (const auto refused = RefusedReportPath(options.reportPath)) {
            err << "ratemark-cli: " << *refused << '\n';
            return kExitUsageError;
        }
    }
    // The report replaces its file whole: never one this run reads.
    const auto replacesInput = [&](const std::optional<FileIdentity>& file, std::string_view what) {
        if (options.ReportToStandardOutput() || !file || IdentityOf(options.reportPath) != file) return false;
        err << "ratemark-cli: the report '" << ShownText(options.reportPath) << "' would replace the " << what
            << " it is computed from; name another report file\n";
        return true;
    };
    // Read before the data, so that a missing matrix or one the report would replace is refused
    // before a possibly large table is loaded.
    if (options.weightMatrixPath) {
        // A weight matrix is a few lines of numbers: anything near a megabyte is no matrix.
        const DataInput matrix =
            ReadNamedInput(*options.weightMatrixPath, in, inDescriptor, {size_t{1} << 20, "a weight matrix"});
        if (!matrix.text) {
            err << "ratemark-cli: " << matrix.error << '\n';
            return kExitUsageError;
        }
        if (replacesInput(matrix.file, "weight matrix")) return kExitUsageError;
        // Handed on as text; its numbers have not been checked at this point.
        options.analysis.options.customWeights = *matrix.text;
    }
    // A code book on standard input has to be taken in here, as bytes, while the stream is at
    // hand. For one named by path just its identity is compared with the report's.
    if (options.input.codeBookPath == "-") {
        const DataInput book = ReadDataStream(in, inDescriptor, {kLargestCodeBook, "a code book"});
        if (!book.text) {
            err << "ratemark-cli: " << book.error << '\n';
            return kExitUsageError;
        }
        options.input.codeBookBytes = *book.text;
    } else if (options.input.codeBookPath && replacesInput(IdentityOf(*options.input.codeBookPath), "code book")) {
        return kExitUsageError;
    }

    const bool fromStandardInput = !options.inputPath || *options.inputPath == "-";
    // Standard input has no file name to offer, so the form is then chosen without a path.
    const InputForm form =
        ChosenForm(options.input, fromStandardInput ? std::nullopt : options.inputPath);
    InputLimit limit;
    if (form == InputForm::kText) {
        // A data text keeps its own cap; --max-input may only lower it.
        limit.bytes = std::min(kLargestDataText, options.maxInput.value_or(kLargestDataText));
    } else {
        limit = {options.maxInput.value_or(kLargestTableInput), "a table"};
        // The same limit travels on with the input options, so the table reader works with the
        // value the user set and not with a default of its own.
        options.input.largestTable = limit.bytes;
    }
    const DataInput input = ReadNamedInput(options.inputPath.value_or("-"), in, inDescriptor, limit);
    if (!input.text) {
        err << "ratemark-cli: " << input.error;
        // The hint is left out for a data text, whose cap --max-input cannot raise.
        if (input.tooLarge && form != InputForm::kText) err << "; --max-input SIZE raises the limit";
        err << '\n';
        return kExitUsageError;
    }
    if (replacesInput(input.file, form == InputForm::kText ? "data text" : "table")) return kExitUsageError;

    // A table's messages name it: the path shown, its control characters as "?".
    const std::string inputName = fromStandardInput ? "" : ShownText(*options.inputPath) + ": ";
    // Figures and methods paragraph leave from this branch; what follows it is the classic report
    // alone.
    if (options.analysis.format != OutputFormat::kText) {
        // Without --report the path stays unset and no report file is asked for, although
        // options.reportPath still holds the default name.
        if (options.reportNamed) options.analysis.reportPath = options.reportPath;
        AnalysisSource source{*input.text, std::nullopt};
        if (form != InputForm::kText) {
            TableReading table = ReadTableInput(*input.text, form, options.input, ReaderLimits::Unlimited());
            // A table that was read but cannot be understood counts as a failed run (1), unlike a
            // file that could not be read at all (2).
            if (!table.ok()) {
                err << inputName << table.error->message << '\n';
                return kExitRunFailed;
            }
            // Alphabetical numbering would put "low" between "high" and "medium", so a distance
            // between such codes would mean nothing. A nominal metric without weights compares
            // codes for equality and is let through.
            if (agreement::ReadsCodeOrder(options.analysis.options) && table.ratings.CodeOrderArbitrary()) {
                err << "ratemark-cli: the codes are words, numbered alphabetically; an ordinal, interval or "
                       "ratio metric and weights need their order: give it with --code-book FILE\n";
                return kExitRunFailed;
            }
            source.table = std::move(table.ratings);
        }
        return RunAnalysisOutput(options.analysis, source, out, err);
    }

    const ClassicInput classicInput = PrepareClassicInput(std::move(*input.text), form, options.input);
    if (classicInput.error) {
        err << inputName << *classicInput.error << '\n';
        return kExitRunFailed;
    }

    StreamMessages messages(err);
    StudyOptions study;
    // The classic report needs no further analysis, so that part of the study is switched off and
    // the sink for it below stays null.
    study.analysis = false;
    const StudyInput studyInput = classicInput.ratings ? StudyInput::Table(*classicInput.ratings)
                                                       : StudyInput::DataText(classicInput.dataText);
    // Shared by both report targets, so the file and standard output receive the same run and
    // differ only in the sink.
    const auto run = [&](ReportSink& report) {
        return *RunStudy(studyInput, study, StudySinks{&report, &messages, nullptr}).classic;
    };
    if (options.ReportToStandardOutput()) {
        // Set before the run starts, so that the caller knows about it even if the run ends in an
        // exception.
        reportOnStandardOutput = true;
        StreamReport report(out);
        return run(report).Succeeded() ? kExitComputed : kExitRunFailed;
    }
    ReportFile report(options.reportPath);
    const RunResult result = run(report);
    // Printing reads back the file just written, so it needs both a report that was written and
    // the ReportFile object still alive. If reading back fails the status is 1, although the pairs
    // were computed.
    if (options.print && result.reportWritten && !PrintReport(report, out)) {
        err << "ratemark-cli: cannot read the report back from '" << ShownText(options.reportPath) << "'\n";
        return kExitRunFailed;
    }
    return result.Succeeded() ? kExitComputed : kExitRunFailed;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, int inDescriptor) {
    // Passed by reference because the exit status alone cannot tell whether a failed standard
    // output has already been reported.
    bool reportOnStandardOutput = false;
    int status = kExitRunFailed;
    // Whatever is thrown ends in a message and an exit status; the report in progress goes with
    // its own file, and the target stays as it was.
    try {
        status = RunParsedCommandLine(argc, argv, in, out, err, inDescriptor, reportOnStandardOutput);
    } catch (const std::bad_alloc&) {
        err << "ratemark-cli: out of memory; the data need more memory than this machine can give\n";
        status = kExitRunFailed;
    } catch (const std::exception& error) {
        err << "ratemark-cli: internal error: " << ShownText(error.what()) << '\n';
        status = kExitRunFailed;
    }
    // Output that did not reach standard output in full is no result, whatever was computed.
    out.flush();
    if (out.fail()) {
        if (!reportOnStandardOutput) {
            err << "ratemark-cli: cannot write to standard output: " << OutputFailureText(out) << '\n';
        }
        // Only success is turned into failure: --help into a full disk ends with 1, while a usage
        // error keeps its 2.
        if (status == kExitComputed) status = kExitRunFailed;
    }
    return status;
}

}  // namespace ratemark
