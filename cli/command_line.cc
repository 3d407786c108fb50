#include "command_line.h"

#include <array>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ratemark_engine.h"
#include "report_file.h"
#include "input/text_encoding.h"
#include "ratemark_version.h"

namespace ratemark {
namespace {

constexpr std::string_view kUsage =
    "Usage: ratemark-cli [--report PATH] [--print] [FILE | -]\n";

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
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Messages go to standard error, one per line.\n"
    "Exit status: 0 when at least one pair was computed, 1 when the run failed,\n"
    "2 for a usage error or an input file that cannot be read.\n";

struct Options {
    std::string reportPath{kReportFileName};
    bool print = false;
    std::optional<std::string> inputPath;  // none, or "-", for standard input
};

// Writes every message on a line of its own, converted for the terminal.
class StreamMessages final : public MessageSink {
public:
    explicit StreamMessages(std::ostream& stream) : stream_(stream) {}
    void ShowMessage(std::string_view text) override {
        stream_ << Windows1252ToUtf8(text) << '\n' << std::flush;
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
        if (arg == "--print") {
            options.print = true;
        } else if (arg == "--report" && i + 1 < args.size()) {
            options.reportPath = std::string(args[++i]);
        } else if (arg.starts_with("--report=")) {
            options.reportPath = std::string(arg.substr(9));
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
