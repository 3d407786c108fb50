#include "command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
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
#include "ratemark_engine.h"
#include "ratemark_version.h"
#include "report_file.h"
#include "stream_report.h"
#include "study/study.h"
#include "text/decimal_text.h"

namespace ratemark {
namespace {

constexpr std::string_view kUsage =
    "Usage: ratemark-cli [--report PATH] [--print] [--format text|json|csv]\n"
    "                    [--metric nominal|ordinal|interval|ratio] [--bootstrap N]\n"
    "                    [--seed S] [--confidence C] [--weights W[,W...]]\n"
    "                    [--weight-matrix FILE] [--input FORM] [table options]\n"
    "                    [--methods de|en [--methods-format plain|markdown|latex]]\n"
    "                    [FILE | -]\n";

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
    "  --methods L    instead of the report, a methods paragraph for a paper on\n"
    "                 standard output, in German (de) or English (en): coefficients,\n"
    "                 interval methods, units, coders, missing codes, the figures with\n"
    "                 their intervals, and APA references; no report file then\n"
    "                 unless --report asks\n"
    "  --methods-format F\n"
    "                 the paragraph as plain text (default), markdown or latex\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Messages go to standard error, one per line.\n"
    "Exit status: 0 when at least one pair was computed (json, csv: when the figures\n"
    "were written), 1 when the run failed, 2 for a usage error, a refused report name,\n"
    "or an input file that cannot be read or is too large.\n";

struct Options {
    std::string reportPath{kReportFileName};
    bool reportNamed = false;  // given with --report, not the default
    bool print = false;
    std::optional<std::string> inputPath;  // none, or "-", for standard input
    InputChoice input;
    AnalysisCommand analysis{OutputFormat::kText, {}, std::nullopt, {}};

    bool ReportToStandardOutput() const { return reportPath == "-"; }
};

// Whole-text numbers only, read without the locale.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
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
    agreement::AnalysisOptions& options = command.options;
    const auto invalid = [&](std::string_view name, const std::string& value) {
        err << "ratemark-cli: invalid value '" << value << "' for " << name << '\n';
        return false;
    };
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
        const auto replicates = ParseNumber<int64_t>(*bootstrap);
        if (!replicates || *replicates < 0) return invalid("--bootstrap", *bootstrap);
        options.bootstrapReplicates = *replicates;
    }
    if (seed) {
        const auto parsed = ParseNumber<uint64_t>(*seed);
        if (!parsed) return invalid("--seed", *seed);
        options.seed = *parsed;
    }
    if (confidence) {
        const auto parsed = ParseDecimal(*confidence);
        if (!parsed || !(*parsed > 0.0 && *parsed < 1.0)) return invalid("--confidence", *confidence);
        options.confidence = *parsed;
    }
    if (const auto refused = agreement::CheckAnalysisOptions(options.bootstrapReplicates, options.confidence)) {
        err << "ratemark-cli: " << *refused << '\n';
        return false;
    }
    return true;
}

// "--weights linear,quadratic": each scheme once, in the order given.
bool ApplyWeightSchemes(const std::string& list, agreement::AnalysisOptions& options, std::ostream& err) {
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        const auto scheme = agreement::ParseWeightScheme(name);
        if (!scheme || *scheme == agreement::WeightScheme::kCustom) {
            err << "ratemark-cli: invalid value '" << name << "' for --weights (identity, linear, quadratic, "
                   "ordinal, radical, ratio, circular or bipolar; a custom matrix comes with --weight-matrix)\n";
            return false;
        }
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
    if (!language) {
        err << "ratemark-cli: --methods-format needs --methods de|en\n";
        return false;
    }
    const auto parsedLanguage = ParseMethodsLanguage(*language);
    if (!parsedLanguage) {
        err << "ratemark-cli: invalid value '" << *language << "' for --methods (de or en)\n";
        return false;
    }
    const auto parsedForm = form ? ParseMethodsFormat(*form) : std::optional(MethodsFormat::kPlain);
    if (!parsedForm) {
        err << "ratemark-cli: invalid value '" << *form << "' for --methods-format (plain, markdown or latex)\n";
        return false;
    }
    if (command.format != OutputFormat::kText) {
        err << "ratemark-cli: --methods and --format json|csv both write to standard output; use one of them\n";
        return false;
    }
    command.format = OutputFormat::kMethods;
    command.methods = {*parsedLanguage, *parsedForm};
    return true;
}

// The option a parse error is about, as the user wrote it ("--metric: 1 required ...").
std::string OptionOfError(const std::string& what) {
    const size_t colon = what.find(':');
    return colon == std::string::npos ? what : what.substr(0, colon);
}

// Writes every message on a line of its own.
class StreamMessages final : public MessageSink {
public:
    explicit StreamMessages(std::ostream& stream) : stream_(stream) {}
    void ShowMessage(std::string_view text) override {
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
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    const std::string_view kind = KindOfSpecialFile(status.st_mode);
    if (kind.empty()) return std::nullopt;
    return "--report '" + path + "' is " + std::string(kind) +
           ", not a regular file; name a regular file, or '-' for standard output";
}

constexpr size_t kPrintChunk = size_t{1} << 20;

// This run's report from its own file, converted chunk by chunk; every byte is one
// character, so no character spans two chunks.
bool PrintReport(const ReportFile& report, std::ostream& out) {
    std::string chunk;
    for (uint64_t offset = 0; offset < report.Size(); offset += kPrintChunk) {
        const auto size = static_cast<size_t>(std::min<uint64_t>(kPrintChunk, report.Size() - offset));
        if (!report.ReadAt(offset, size, chunk)) return false;
        out << Windows1252ToUtf8(chunk);
    }
    out << std::flush;
    return true;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, int inDescriptor) {
    Options options;
    CLI::App app("ratemark-cli");
    app.set_help_flag();  // --help prints our own text
    bool help = false;
    bool version = false;
    std::optional<std::string> reportValue, format, metric, bootstrap, seed, confidence, weights, weightMatrix;
    InputOptionValues inputValues;
    std::optional<std::string> methods, methodsFormat;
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
    app.add_option("--weight-matrix", weightMatrix);
    app.add_option("--methods", methods);
    app.add_option("--methods-format", methodsFormat);
    app.add_option("--input", inputValues.form);
    app.add_option("--annotations", inputValues.annotations);
    app.add_option("--sheet", inputValues.sheet);
    app.add_option("--code-book", inputValues.codeBook);
    app.add_option("--id-column", inputValues.idColumn);
    app.add_option("--unit-column", inputValues.unitColumn);
    app.add_option("--coder-column", inputValues.coderColumn);
    app.add_option("--code-column", inputValues.codeColumn);
    app.add_option("file", files);
    // "-" alone names standard input; "--" ends the options.
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        std::reverse(args.begin(), args.end());
        app.parse(args);
    } catch (const CLI::ArgumentMismatch& error) {
        err << "ratemark-cli: " << OptionOfError(error.what()) << " needs a value\n" << kUsage;
        return kExitUsageError;
    } catch (const CLI::ExtrasError& error) {
        const std::vector<std::string> extras = app.remaining();
        err << "ratemark-cli: invalid argument '" << (extras.empty() ? error.what() : extras.front())
            << "'\n" << kUsage;
        return kExitUsageError;
    } catch (const CLI::ParseError& error) {
        err << "ratemark-cli: " << error.what() << '\n' << kUsage;
        return kExitUsageError;
    }
    if (help) {
        out << kUsage << '\n' << kHelp << '\n' << kInputOptionsHelp;
        return kExitComputed;
    }
    if (version) {
        out << "ratemark-cli " << RATEMARK_VERSION << '\n';
        return kExitComputed;
    }
    if (files.size() > 1) {
        err << "ratemark-cli: invalid argument '" << files[1] << "'\n" << kUsage;
        return kExitUsageError;
    }
    if (!files.empty()) options.inputPath = files.front();
    if (reportValue) {
        options.reportPath = *reportValue;
        options.reportNamed = true;
    }
    if (!ApplyAnalysisValues(format, metric, bootstrap, seed, confidence, options.analysis, err)) {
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
    if (weightMatrix) {
        // A weight matrix is a few lines of numbers: anything near a megabyte is no matrix.
        const DataInput matrix = ReadDataFile(*weightMatrix, size_t{1} << 20);
        if (!matrix.text) {
            err << "ratemark-cli: " << matrix.error << '\n';
            return kExitUsageError;
        }
        options.analysis.options.customWeights = *matrix.text;
    }
    std::string fault;
    if (!ApplyInputValues(inputValues, options.input, fault)) {
        err << "ratemark-cli: " << fault << '\n' << kUsage;
        return kExitUsageError;
    }
    if (options.reportPath.empty()) {
        err << "ratemark-cli: --report needs a file name\n" << kUsage;
        return kExitUsageError;
    }
    if (options.print && options.ReportToStandardOutput()) {
        err << "ratemark-cli: --print and --report - both write the report to standard output; "
               "use one of them\n" << kUsage;
        return kExitUsageError;
    }
    if (options.reportNamed && !options.ReportToStandardOutput()) {
        if (const auto refused = RefusedReportPath(options.reportPath)) {
            err << "ratemark-cli: " << *refused << '\n';
            return kExitUsageError;
        }
    }

    const bool fromStandardInput = !options.inputPath || *options.inputPath == "-";
    const DataInput input = fromStandardInput ? ReadDataStream(in, inDescriptor)
                                              : ReadDataFile(*options.inputPath);
    if (!input.text) {
        err << "ratemark-cli: " << input.error << '\n';
        return kExitUsageError;
    }
    if (!options.ReportToStandardOutput() && input.file &&
        IdentityOf(options.reportPath) == input.file) {
        err << "ratemark-cli: the report '" << options.reportPath
            << "' would replace the data text it is computed from; name another report file\n";
        return kExitUsageError;
    }

    const InputForm form =
        ChosenForm(options.input, fromStandardInput ? std::nullopt : options.inputPath);
    if (options.analysis.format != OutputFormat::kText) {
        if (options.reportNamed) options.analysis.reportPath = options.reportPath;
        AnalysisSource source{*input.text, std::nullopt};
        if (form != InputForm::kText) {
            TableReading table = ReadTableInput(*input.text, form, options.input, ReaderLimits::Unlimited());
            if (!table.ok()) {
                if (!fromStandardInput) err << *options.inputPath << ": ";
                err << table.error->message << '\n';
                return kExitRunFailed;
            }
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
        if (!fromStandardInput) err << *options.inputPath << ": ";
        err << *classicInput.error << '\n';
        return kExitRunFailed;
    }

    StreamMessages messages(err);
    StudyOptions study;
    study.analysis = false;
    const StudyInput studyInput = classicInput.ratings ? StudyInput::Table(*classicInput.ratings)
                                                       : StudyInput::DataText(classicInput.dataText);
    const auto run = [&](ReportSink& report) {
        return *RunStudy(studyInput, study, StudySinks{&report, &messages, nullptr}).classic;
    };
    if (options.ReportToStandardOutput()) {
        StreamReport report(out);
        return run(report).Succeeded() ? kExitComputed : kExitRunFailed;
    }
    ReportFile report(options.reportPath);
    const RunResult result = run(report);
    if (options.print && result.reportWritten && !PrintReport(report, out)) {
        err << "ratemark-cli: cannot read the report back from '" << options.reportPath << "'\n";
        return kExitRunFailed;
    }
    return result.Succeeded() ? kExitComputed : kExitRunFailed;
}

}  // namespace ratemark
