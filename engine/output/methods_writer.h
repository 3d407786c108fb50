#pragma once
// The methods paragraph's typesetting: words, statistical symbols and numbers in plain text,
// Markdown or LaTeX, and every number written through one place that rounds it, keeps "." as
// its decimal point whatever the locale, and records what it printed.
#include <cstdint>
#include <string>
#include <string_view>

#include "agreement/figure.h"
#include "output/methods_text.h"

namespace ratemark {

// n, n′, p_o, p_e, t and F are Latin letters: italic. κ and α are Greek: upright, as APA has it.
enum class StatSymbol { kN, kNPrime, kKappa, kAlpha, kPo, kPe, kT, kF };

class MethodsWriter {
public:
    explicit MethodsWriter(const MethodsOptions& options) : options_(options) {}

    bool German() const { return options_.language == MethodsLanguage::kGerman; }
    MethodsFormat Format() const { return options_.format; }

    // Words (escaped for Markdown and LaTeX); of a pair, the first in German, the second in English.
    void Text(std::string_view text);
    void Say(std::string_view german, std::string_view english) { Text(German() ? german : english); }
    // Markup written as it stands, in the given format only.
    void Markup(std::string_view plain, std::string_view markdown, std::string_view latex);
    void Italic(std::string_view text);
    void Symbol(StatSymbol symbol);

    // A coefficient, proportion or share, to three decimals. APA drops the leading zero of a
    // value that cannot exceed 1 ("κ = .41"); so does German typesetting ("p = ,315" in
    // comma-writing texts), so both languages write ".41".
    void Coefficient(const std::string& source, double value);
    // "<symbol> = <coefficient>", or another relation ("<").
    void Statistic(StatSymbol symbol, const std::string& source, double value, std::string_view relation = "=");
    // A whole number grouped by thousands: "12,345" in English (APA), "12 345" with a narrow
    // space in German (a point would read as a decimal point here).
    void Count(const std::string& source, int64_t value);
    // "<symbol> = <count>".
    void CountStatistic(StatSymbol symbol, const std::string& source, int64_t value);
    // "n − 1 = <count>".
    void DegreesOfFreedom(const std::string& source, int64_t value);
    // A seed: its digits as they are.
    void Identifier(const std::string& source, uint64_t value);
    // A category's code: a label, its digits as they are.
    void Code(const std::string& source, int32_t value);
    // A percentage to one decimal, with its sign: "3.9%" in English, "3.9 %" in German.
    void Percent(const std::string& source, double percent);
    void PercentSign();
    // The confidence level as few digits as it needs, with its sign: "95%", "97.5 %".
    void Level(double confidencePercent);
    // "95% CI [.650, .830]" / "95 %-KI [.650, .830]", the level printed as few digits as it
    // needs; the ends at `source` + "/0" and "/1".
    void Interval(double confidencePercent, const std::string& source, const agreement::Interval& interval);
    // Why a figure is not defined, in the text's language.
    void Reason(const agreement::Reason& reason) { Text(German() ? reason.german : reason.english); }

    // Ends the paragraph (drops the blank after its last sentence); the references follow.
    void EndParagraph() {
        while (!document_.text.empty() && document_.text.back() == ' ') document_.text.pop_back();
        document_.referencesOffset = document_.text.size();
    }
    MethodsDocument Finish() { return std::move(document_); }

private:
    void Number(const std::string& source, double value, int decimals, std::string text);
    // LaTeX: enters math mode unless already in it; true when it did.
    bool OpenMath();
    void CloseMath(bool opened);

    MethodsOptions options_;
    MethodsDocument document_;
    bool inMath_ = false;
};

}  // namespace ratemark
