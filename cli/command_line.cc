#include "command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis_output.h"
#include "data_input.h"
#include "input/text_encoding.h"
#include "input_choice.h"
#include "ratemark_engine.h"
#include "ratemark_version.h"
#include "report_file.h"
#include "stream_report.h"

namespace ratemark {
namespace {

constexpr std::string_view kUsage =
    "Usage: ratemark-cli [--report PATH] [--print] [--format text|json|csv]\n"
    "                    [--metric nominal|ordinal|interval|ratio] [--bootstrap N]\n"
    "                    [--seed S] [--confidence C] [--input FORM] [table options]\n"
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
    AnalysisCommand analysis{OutputFormat::kText, {}, std::nullopt};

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

// Takes "--name VALUE" or "--name=VALUE"; the value, or none when `arg` is another option.
std::optional<std::string_view> OptionValue(std::string_view name,
                                            const std::vector<std::string_view>& args, size_t& i,
                                            bool& missingValue) {
    const std::string_view arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            missingValue = true;
            return std::nullopt;
        }
        return args[++i];
    }
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        return arg.substr(name.size() + 1);
    }
    return std::nullopt;
}

// Applies one analysis option; false with a message for a bad value.
bool ApplyAnalysisOption(std::string_view name, std::string_view value, AnalysisCommand& command,
                         std::ostream& err) {
    agreement::AnalysisOptions& options = command.options;
    bool ok = true;
    if (name == "--format") {
        if (value == "text") {
            command.format = OutputFormat::kText;
        } else if (value == "json") {
            command.format = OutputFormat::kJson;
        } else if (value == "csv") {
            command.format = OutputFormat::kCsv;
        } else {
            ok = false;
        }
    } else if (name == "--metric") {
        const auto metric = agreement::ParseMetric(value);
        if (metric) options.metric = *metric;
        ok = metric.has_value();
    } else if (name == "--bootstrap") {
        const auto replicates = ParseNumber<int64_t>(value);
        ok = replicates && *replicates >= 0;
        if (ok) options.bootstrapReplicates = *replicates;
    } else if (name == "--seed") {
        const auto seed = ParseNumber<uint64_t>(value);
        ok = seed.has_value();
        if (ok) options.seed = *seed;
    } else if (name == "--confidence") {
        const auto confidence = ParseNumber<double>(value);
        ok = confidence && *confidence > 0.0 && *confidence < 1.0;
        if (ok) options.confidence = *confidence;
    }
    if (!ok) err << "ratemark-cli: invalid value '" << value << "' for " << name << '\n';
    return ok;
}

constexpr std::string_view kAnalysisOptions[] = {"--format", "--metric", "--bootstrap", "--seed",
                                                 "--confidence"};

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
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << kUsage << '\n' << kHelp << '\n' << kInputOptionsHelp;
            return kExitComputed;
        }
        if (arg == "--version") {
            out << "ratemark-cli " << RATEMARK_VERSION << '\n';
            return kExitComputed;
        }
        std::string fault;
        const OptionUse inputOption = TakeInputOption(args, i, options.input, fault);
        if (inputOption == OptionUse::kFaulty) {
            err << "ratemark-cli: " << fault << '\n' << kUsage;
            return kExitUsageError;
        }
        if (inputOption == OptionUse::kTaken) continue;
        bool analysisOption = false;
        for (const std::string_view name : kAnalysisOptions) {
            bool missingValue = false;
            const auto value = OptionValue(name, args, i, missingValue);
            if (missingValue) {
                err << "ratemark-cli: " << name << " needs a value\n" << kUsage;
                return kExitUsageError;
            }
            if (!value) continue;
            if (!ApplyAnalysisOption(name, *value, options.analysis, err)) {
                err << kUsage;
                return kExitUsageError;
            }
            analysisOption = true;
            break;
        }
        if (analysisOption) continue;
        if (arg == "--print") {
            options.print = true;
        } else if (arg == "--report" && i + 1 < args.size()) {
            options.reportPath = std::string(args[++i]);
            options.reportNamed = true;
        } else if (arg.starts_with("--report=")) {
            options.reportPath = std::string(arg.substr(9));
            options.reportNamed = true;
        } else if ((arg == "-" || !arg.starts_with("-")) && !options.inputPath) {
            options.inputPath = std::string(arg);
        } else {
            err << "ratemark-cli: invalid argument '" << arg << "'\n" << kUsage;
            return kExitUsageError;
        }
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
    const auto run = [&](ReportSink& report) {
        return classicInput.ratings ? RunReliability(*classicInput.ratings, messages, report)
                                    : RunReliability(classicInput.dataText, messages, report);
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
