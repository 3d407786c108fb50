#include "command_line.h"

#include <array>
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis_output.h"
#include "ratemark_engine.h"
#include "report_file.h"
#include "input/text_encoding.h"

#ifndef RATEMARK_VERSION
#define RATEMARK_VERSION "unknown"
#endif

namespace ratemark {
namespace {

constexpr std::string_view kUsage =
    "Usage: ratemark-cli [--report PATH] [--print] [--format text|json|csv]\n"
    "                    [--metric nominal|ordinal|interval|ratio] [--bootstrap N]\n"
    "                    [--seed S] [--confidence C] [FILE | -]\n";

constexpr std::string_view kHelp =
    "Computes inter-coder reliability (Cohen's kappa and Scott's pi for every pair of\n"
    "coders, and over all pairs) for the data text in FILE, or on standard input when FILE\n"
    "is '-' or absent.\n"
    "\n"
    "The data text starts with the coder names (at most 50, each at most 9 characters),\n"
    "followed by the integer codes, one row per unit and one code per coder; 999 marks a\n"
    "missing code; at most 999 rows.\n"
    "\n"
    "Options:\n"
    "  --report PATH  write the report to PATH (default: RATEMARK_OUT.txt in the\n"
    "                 current directory)\n"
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
    "were written), 1 when the run failed, 2 for a usage error or an input file that\n"
    "cannot be read.\n";

struct Options {
    std::string reportPath{kReportFileName};
    bool reportGiven = false;
    bool print = false;
    std::optional<std::string> inputPath;  // none, or "-", for standard input
    AnalysisCommand analysis{OutputFormat::kText, {}, std::nullopt};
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

constexpr size_t kChunkSize = size_t{1} << 16;

// Hands the stream's bytes to `consume` chunk by chunk. False on a read error (a directory
// opens like a file and fails only when read): a short text must never pass for the whole.
template <typename Consume>
bool ReadChunks(std::istream& stream, Consume consume) {
    std::array<char, kChunkSize> chunk;
    while (stream.read(chunk.data(), chunk.size()) || stream.gcount() > 0) {
        consume(std::string_view(chunk.data(), static_cast<size_t>(stream.gcount())));
    }
    return !stream.bad();
}

std::optional<std::string> ReadAll(std::istream& stream) {
    std::string text;
    if (!ReadChunks(stream, [&](std::string_view bytes) { text.append(bytes); })) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return ReadAll(file);
}

// The report converted chunk by chunk, so that a report of gigabytes needs no more memory
// than a chunk; every byte is one character, so no character spans two chunks.
bool PrintReport(const std::string& path, std::ostream& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    const bool read = ReadChunks(file, [&](std::string_view bytes) {
        out << Windows1252ToUtf8(bytes);
    });
    out << std::flush;
    return read;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    Options options;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << kUsage << '\n' << kHelp;
            return kExitComputed;
        }
        if (arg == "--version") {
            out << "ratemark-cli " << RATEMARK_VERSION << '\n';
            return kExitComputed;
        }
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
            options.reportGiven = true;
        } else if (arg.starts_with("--report=")) {
            options.reportPath = std::string(arg.substr(9));
            options.reportGiven = true;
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

    const bool fromStandardInput = !options.inputPath || *options.inputPath == "-";
    const std::optional<std::string> dataText =
        fromStandardInput ? ReadAll(in) : ReadFile(*options.inputPath);
    if (!dataText) {
        err << "ratemark-cli: cannot read "
            << (fromStandardInput ? std::string("standard input") : "'" + *options.inputPath + "'")
            << '\n';
        return kExitUsageError;
    }

    if (options.analysis.format != OutputFormat::kText) {
        if (options.reportGiven) options.analysis.reportPath = options.reportPath;
        return RunAnalysisOutput(options.analysis, *dataText, out, err);
    }

    StreamMessages messages(err);
    RunResult result;
    {
        ReportFile report(options.reportPath);
        result = RunReliability(*dataText, messages, report);
    }  // the report file is closed before it is read back

    if (options.print && result.reportWritten && !PrintReport(options.reportPath, out)) {
        err << "ratemark-cli: cannot read the report back from '" << options.reportPath << "'\n";
        return kExitRunFailed;
    }
    return result.Succeeded() ? kExitComputed : kExitRunFailed;
}

}  // namespace ratemark
