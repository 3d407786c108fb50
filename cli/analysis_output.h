#pragma once
// The analysis path of the command line: the data read without the classic limits,
// every figure computed, and JSON, CSV or the methods paragraph written to standard output.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "agreement/analysis.h"
#include "output/disagreement_csv.h"
#include "output/list_limits.h"
#include "output/methods_text.h"
#include "ratings.h"

namespace ratemark {

enum class OutputFormat { kText, kJson, kCsv, kMethods };

struct AnalysisCommand {
    OutputFormat format = OutputFormat::kJson;
    agreement::AnalysisOptions options;
    // The classic report is written only when asked for.
    std::optional<std::string> reportPath;
    MethodsOptions methods;  // the language and form of the methods paragraph
    // CSV: one table of where the coders disagree instead of the figures.
    std::optional<DisagreementTable> table = std::nullopt;
    int jsonVersion = 2;     // the JSON document's version (1: pair tables as full squares)
    // The per-code and per-unit lists of the JSON and CSV figures are cut beyond this many
    // entries; none: all of them.
    ListLimit lists;
};

// What the figures are computed from: a data text's bytes, or a table already read.
struct AnalysisSource {
    std::string_view dataBytes;
    std::optional<Ratings> table;
};

// Exit status: 0 written, 1 when the data text cannot be read (its message on `err`) or an
// asked-for report fails as the text run would (not written, beyond its limits, no pair).
int RunAnalysisOutput(const AnalysisCommand& command, const AnalysisSource& source,
                      std::ostream& out, std::ostream& err);

}  // namespace ratemark
