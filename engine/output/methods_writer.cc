/*
 * Builds the methods text by appending to a single document in the format chosen at construction.
 * Words pass through an escaper, ready-made markup goes in unchanged, and a figure is fully formed
 * before Number stores its byte offset and length and appends it. Text must therefore not be
 * inserted ahead of a recorded figure afterwards, or its offset no longer fits. For LaTeX,
 * OpenMath and CloseMath share one flag, so that nested calls yield a single pair of dollar signs.
 */
#include "output/methods_writer.h"


#include "output/methods_facts.h"
#include "text/decimal_text.h"

namespace ratemark {
namespace {

constexpr std::string_view kNarrowSpace = "\u202F";  // no break, narrower than a blank
constexpr std::string_view kMinus = "\u2212";

// `value` rounded to `decimals` places in the C locale's form ("-0.125"); -0 becomes 0.
std::string Fixed(double value, int decimals) {
    std::string text;
    AppendFixedDecimals(text, value, decimals);
    // At three places -0.0004 comes out as "-0.000"; when only sign, zeros and point are present
    // the sign is dropped. Any other character, as in "-0.001", keeps it.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::string EscapeLatex(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&': case '%': case '$': case '#': case '_': case '{': case '}':
                out += '\\';
                out += c;
                break;
            // The empty braces end the command name, so that a letter or blank after it is neither
            // read as part of the name nor swallowed.
            case '~': out += "\\textasciitilde{}"; break;
            case '^': out += "\\textasciicircum{}"; break;
            case '\\': out += "\\textbackslash{}"; break;
            default:
                // an en dash (page ranges) as LaTeX writes it
                if (text.substr(i, 3) == "\u2013") {
                    out += "--";
                    // The dash takes three bytes in UTF-8: two are skipped here, the third by the
                    // loop's own step.
                    i += 2;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string EscapeMarkdown(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The backslash is escaped too, or one in the words would act on the character after it.
        if (c == '\\' || c == '*' || c == '_' || c == '`') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

void MethodsWriter::Text(std::string_view text) {
    switch (options_.format) {
        case MethodsFormat::kPlain: document_.text += text; break;
        case MethodsFormat::kMarkdown: document_.text += EscapeMarkdown(text); break;
        case MethodsFormat::kLatex: document_.text += EscapeLatex(text); break;
    }
}

void MethodsWriter::Markup(std::string_view plain, std::string_view markdown, std::string_view latex) {
    switch (options_.format) {
        case MethodsFormat::kPlain: document_.text += plain; break;
        case MethodsFormat::kMarkdown: document_.text += markdown; break;
        case MethodsFormat::kLatex: document_.text += latex; break;
    }
}

void MethodsWriter::Italic(std::string_view text) {
    Markup("", "*", "\\textit{");
    Text(text);
    Markup("", "*", "}");
}

// Returns true only to the call that wrote the opening dollar sign. A caller hands that result to
// CloseMath, so an inner call within a formula leaves the outer one open.
bool MethodsWriter::OpenMath() {
    if (options_.format != MethodsFormat::kLatex || inMath_) return false;
    document_.text += '$';
    inMath_ = true;
    return true;
}

void MethodsWriter::CloseMath(bool opened) {
    if (!opened) return;
    document_.text += '$';
    inMath_ = false;
}

// The LaTeX forms such as \kappa and p_o are valid only in math mode, hence the bracket around the
// switch; inside Statistic it has no effect, as math is already open.
void MethodsWriter::Symbol(StatSymbol symbol) {
    const bool opened = OpenMath();
    switch (symbol) {
        case StatSymbol::kN: Markup("n", "*n*", "n"); break;
        case StatSymbol::kNPrime: Markup("n\u2032", "*n*\u2032", "n'"); break;
        case StatSymbol::kKappa: Markup("\u03BA", "\u03BA", "\\kappa"); break;
        case StatSymbol::kAlpha: Markup("\u03B1", "\u03B1", "\\alpha"); break;
        case StatSymbol::kPo: Markup("p\u2092", "*p*<sub>o</sub>", "p_o"); break;
        case StatSymbol::kPe: Markup("p\u2091", "*p*<sub>e</sub>", "p_e"); break;
        case StatSymbol::kT: Markup("t", "*t*", "t"); break;
        case StatSymbol::kF: Markup("F", "*F*", "F"); break;
    }
    CloseMath(opened);
}

void MethodsWriter::Number(const std::string& source, double value, int decimals, std::string text) {
    // The offset is taken before the append. Math signs, percent signs and brackets are written by
    // the callers, so they stay outside the recorded range.
    document_.numbers.push_back({source, value, decimals, document_.text.size(), text.size()});
    document_.text += text;
}

void MethodsWriter::Coefficient(const std::string& source, double value) {
    std::string text = Fixed(value, 3);
    const bool negative = text.front() == '-';
    // The sign comes off first so that the leading zero stands at the front: -0.125 becomes
    // "0.125", then ".125", and gets its minus back below. 1.000 keeps its digit.
    if (negative) text.erase(0, 1);
    if (text.compare(0, 2, "0.") == 0) text.erase(0, 1);
    // LaTeX sets a minus only in math; the other forms take the Unicode minus sign.
    const bool opened = negative && OpenMath();
    if (negative) text = std::string(options_.format == MethodsFormat::kLatex ? "-" : kMinus) + text;
    Number(source, value, 3, std::move(text));
    CloseMath(opened);
}

void MethodsWriter::Statistic(StatSymbol symbol, const std::string& source, double value, std::string_view relation) {
    // One math group spans symbol, relation and value, giving "$\kappa = .410$". The relation is
    // written unescaped, so it must suit all three formats.
    const bool opened = OpenMath();
    Symbol(symbol);
    document_.text += ' ';
    document_.text += relation;
    document_.text += ' ';
    Coefficient(source, value);
    CloseMath(opened);
}

void MethodsWriter::Count(const std::string& source, int64_t value) {
    const std::string digits = std::to_string(value);
    std::string_view separator;
    if (!German()) {
        // In math mode TeX puts a space after a bare comma; the braces prevent that.
        separator = options_.format == MethodsFormat::kLatex && inMath_ ? "{,}" : ",";
    } else {
        separator = options_.format == MethodsFormat::kLatex ? "\\," : kNarrowSpace;
    }
    std::string text;
    const size_t first = digits.front() == '-' ? 1 : 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t left = digits.size() - i;
        // A separator goes before a digit when a multiple of three digits remains: in 12345 that
        // is at the 3, with three left. The test against first keeps -123 from getting one right
        // after its sign.
        if (i > first && left % 3 == 0) text += separator;
        text += digits[i];
    }
    Number(source, static_cast<double>(value), 0, std::move(text));
}

void MethodsWriter::CountStatistic(StatSymbol symbol, const std::string& source, int64_t value) {
    const bool opened = OpenMath();
    Symbol(symbol);
    document_.text += " = ";
    Count(source, value);
    CloseMath(opened);
}

void MethodsWriter::DegreesOfFreedom(const std::string& source, int64_t value) {
    const bool opened = OpenMath();
    Symbol(StatSymbol::kN);
    // LaTeX takes the ASCII hyphen, which math mode sets as a minus.
    Markup(" \u2212 1 = ", " \u2212 1 = ", " - 1 = ");
    Count(source, value);
    CloseMath(opened);
}

void MethodsWriter::Identifier(const std::string& source, uint64_t value) {
    // The text is made from the integer, so a seed above 2^53 prints in full even where the
    // recorded double can only approximate it.
    Number(source, static_cast<double>(value), 0, std::to_string(value));
}

void MethodsWriter::Code(const std::string& source, int32_t value) {
    Number(source, value, 0, std::to_string(value));
}

void MethodsWriter::Percent(const std::string& source, double percent) {
    Number(source, percent, 1, Fixed(percent, 1));
    PercentSign();
}

void MethodsWriter::PercentSign() {
    if (German()) {
        Markup("\u202F%", "\u202F%", "\\,\\%");
    } else {
        Markup("%", "%", "\\%");
    }
}

void MethodsWriter::Level(double confidencePercent) {
    // Two places first, then trailing zeros and a bare point go: 95.00 becomes "95", 97.50 becomes
    // "97.5". The point stops the zero loop, so 100.00 stays "100". The record keeps 2 decimals
    // either way.
    std::string level = Fixed(confidencePercent, 2);
    while (level.back() == '0') level.pop_back();
    if (level.back() == '.') level.pop_back();
    Number(kSourceConfidencePercent, confidencePercent, 2, std::move(level));
    PercentSign();
}

void MethodsWriter::Interval(double confidencePercent, const std::string& source, const agreement::Interval& interval) {
    Level(confidencePercent);
    Say("-KI ", " CI ");
    // Math opens only after the level and its label, which are words; both ends then share one
    // group, and a negative end adds no dollar signs of its own.
    const bool opened = OpenMath();
    document_.text += '[';
    Coefficient(source + "/0", interval.low);
    document_.text += ", ";
    Coefficient(source + "/1", interval.high);
    document_.text += ']';
    CloseMath(opened);
}

}  // namespace ratemark
