#pragma once
// The methods paragraph of a study, ready to paste into a paper: the coefficients and their
// sources, the interval methods, the units, coders and missing codes, the figures with their
// intervals, and an APA 7 reference list of the works it cites. German or English; plain
// text, Markdown or LaTeX.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agreement/analysis.h"

namespace ratemark {

enum class MethodsLanguage { kGerman, kEnglish };
enum class MethodsFormat { kPlain, kMarkdown, kLatex };

struct MethodsOptions {
    MethodsLanguage language = MethodsLanguage::kEnglish;
    MethodsFormat format = MethodsFormat::kPlain;
};

std::optional<MethodsLanguage> ParseMethodsLanguage(std::string_view name);  // "de", "en"
std::optional<MethodsFormat> ParseMethodsFormat(std::string_view name);      // "plain", "markdown", "latex"

// One number as the text shows it, and where it came from: `source` is the JSON pointer of
// the value in the analysis document of the same record (WriteAnalysisJson), or, for a
// number the document holds only in parts, a name starting with "=" (see methods_facts.h).
struct PrintedNumber {
    std::string source;
    double value = 0.0;  // the unrounded value
    int decimals = 0;    // the text is the value rounded to this many decimals
    size_t offset = 0;   // the text's bytes in MethodsDocument::text
    size_t length = 0;
};

struct MethodsDocument {
    std::string text;
    std::vector<PrintedNumber> numbers;  // every figure, count and percentage, in text order
    size_t referencesOffset = 0;         // where the reference list begins
};

MethodsDocument ComposeMethods(const agreement::AnalysisRecord& record, const MethodsOptions& options);

// ComposeMethods' text alone.
std::string MethodsText(const agreement::AnalysisRecord& record, const MethodsOptions& options);

}  // namespace ratemark
