// Every number of the methods paragraph is the record's, rounded as printed: each is read
// back from the text and held against the value the JSON document of the same record gives
// at its source. No digit of the paragraph escapes that check but the years of its citations
// and the digits of fixed names (AC1, ICC(A,1), n − 1, "codes of 0 or more").
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agreement_data.h"
#include "methods_studies.h"
#include "output/json_writer.h"
#include "output/methods_facts.h"

namespace ratemark {
namespace {

using Json = nlohmann::json;
using testing::kNa;
using testing::RatingsFromUnitRows;

// Each record is rendered in all six pairings of these formats and languages, because ReadBack has
// to undo whatever grouping mark, minus sign or markup a pairing puts into a number.
constexpr MethodsFormat kFormats[] = {MethodsFormat::kPlain, MethodsFormat::kMarkdown, MethodsFormat::kLatex};
constexpr MethodsLanguage kLanguages[] = {MethodsLanguage::kGerman, MethodsLanguage::kEnglish};

// The record is written as JSON and parsed again, so the paragraph is held against what a reader
// of the JSON gets, not against the fields the text was composed from. A writer that dropped
// digits would break the exact comparison in ExpectNumbersFromRecord.
Json RecordJson(const agreement::AnalysisRecord& record) {
    std::ostringstream out;
    WriteAnalysisJson(record, out);
    return Json::parse(out.str());
}

// The pointer must lead to a number: at() throws on a path that does not exist and get<double>()
// throws on null, so an undefined figure fails the test and is never read as 0.
double At(const Json& document, const std::string& pointer) { return document.at(Json::json_pointer(pointer)).get<double>(); }

// The value a number's source names, read from the document; the derived ones recomputed
// from the document's own values.
double SourceValue(const Json& document, const std::string& source) {
    const Json& coders = document.at("coder_summary");
    double missing = 0.0;
    for (const Json& coder : coders) missing += coder.at("missing").get<double>();
    // A coder's coded and missing units add up to the rows of the data, so the first coder is
    // enough. For the rows {1,1}, {1,1}, {1,kNa} this gives 3 + 0 = 3 rows, 3 × 2 = 6 possible
    // codes and 1 missing, which is 16.7 percent.
    const double rows = coders.empty() ? 0.0 : coders[0].at("units").get<double>() + coders[0].at("missing").get<double>();
    const double possible = rows * static_cast<double>(document.at("coders").size());
    if (source == kSourceCoders) return static_cast<double>(document.at("coders").size());
    if (source == kSourceCategories) return static_cast<double>(document.at("categories").size());
    if (source == kSourceRows) return rows;
    if (source == kSourcePossibleCodes) return possible;
    if (source == kSourceMissingCodes) return missing;
    if (source == kSourceMissingPercent) return 100.0 * missing / possible;
    if (source == kSourceDegreesOfFreedom) return At(document, "/units") - 1.0;
    if (source == kSourceConfidencePercent) return 100.0 * At(document, "/confidence");
    if (source == kSourcePairs) return static_cast<double>(document.at("pairs").size());
    if (source == kSourceDefinedPairs) {
        double defined = 0.0;
        // A kappa that is not defined stands as null in the document, so the pairs with a number
        // are the defined ones.
        for (const Json& pair : document.at("pairs")) defined += pair.at("cohen_kappa").at("estimate").is_null() ? 0.0 : 1.0;
        return defined;
    }
    // Such a source is a prefix with a JSON pointer behind it. The prefix has to be cut off before
    // the lookup, and the proportion found there is scaled, so .9 is compared as 90.
    if (source.rfind(kSourcePercentOf, 0) == 0) return 100.0 * At(document, source.substr(std::strlen(kSourcePercentOf)));
    // The document leaves Fleiss' p_e out; it follows from κ = (p_o − p_e) / (1 − p_e).
    if (source == "/study/fleiss_kappa/pe") {
        // With one unit coded 1 and 2, p_o is 0 and κ is −1, so p_e = (0 + 1) / (1 + 1) = .5. The
        // division needs a κ other than 1.
        const double po = At(document, "/study/percent_agreement/estimate");
        const double kappa = At(document, "/study/fleiss_kappa/estimate");
        return (po - kappa) / (1.0 - kappa);
    }
    return At(document, source);
}

// The printed text as a number: grouping dropped, the minus sign and the leading zero back.
double ReadBack(std::string text) {
    // The bare comma has to come last: removed first, it would turn "1{,}234" into "1{}234" and
    // leave a backslash from "\,", and neither would parse.
    for (const std::string separator : {"\u202F", "{,}", "\\,", ","}) {
        for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator)) text.erase(at, separator.size());
    }
    // The sign is replaced before the zero is put back, because the last check looks for an ASCII
    // minus: "−.045" becomes "-.045" and then "-0.045".
    if (text.rfind("\u2212", 0) == 0) text.replace(0, std::strlen("\u2212"), "-");
    if (text.rfind(".", 0) == 0) text.insert(0, "0");
    if (text.rfind("-.", 0) == 0) text.insert(1, "0");
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars ignores the locale and stops at the first character that does not fit. Requiring
    // the end of the text catches a separator or a piece of markup that was not removed, which
    // would otherwise cut the number short unnoticed.
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "not a number: " << text;
    return value;
}

// Counts the characters behind the point in the text as printed, trailing zeros included: "-1.000"
// gives 3 and a text without a point gives 0.
int FractionDigits(const std::string& text) {
    const size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// Compared with whole runs of digits, so "1960" matches only as a year, while "ICC(A,1)"
// contributes the run "1". A newly cited work needs its year here, or the digit scan below reports
// it.
const std::set<std::string> kLiteralDigits = {"0",    "1",    "2",    "1960", "1968", "1969", "1971",
                                               "1979", "1990", "1996", "2004", "2007", "2008", "2011", "2014"};

// Checks one rendering in two directions: each recorded number must match its text and its source,
// and each digit left over must be a known literal. Offsets count bytes, as the text holds
// multi-byte characters. A failed ASSERT leaves only this function, so the caller goes on with its
// next rendering.
void ExpectNumbersFromRecord(const agreement::AnalysisRecord& record, const MethodsOptions& options,
                             const std::string& label) {
    SCOPED_TRACE(label);
    const MethodsDocument document = ComposeMethods(record, options);
    const Json json = RecordJson(record);
    // The reference list is cut off because its years, volumes and pages are not numbers of the
    // record.
    const std::string paragraph = document.text.substr(0, document.referencesOffset);
    std::vector<bool> covered(paragraph.size(), false);
    size_t previousEnd = 0;
    for (const PrintedNumber& number : document.numbers) {
        // Numbers must be recorded in the order of the text and must not overlap. This and the
        // next check also keep substr and the marking of covered bytes inside the paragraph.
        ASSERT_GE(number.offset, previousEnd) << number.source;
        ASSERT_LE(number.offset + number.length, paragraph.size()) << number.source;
        previousEnd = number.offset + number.length;
        const std::string text = paragraph.substr(number.offset, number.length);
        for (size_t i = number.offset; i < previousEnd; ++i) covered[i] = true;

        // the text is the value, rounded to the decimals it shows
        EXPECT_LE(std::abs(ReadBack(text) - number.value), 0.5 * std::pow(10.0, -number.decimals) * (1.0 + 1e-12))
            << number.source << ": " << text << " for " << number.value;
        // The number of digits shown is not held for two decimals; there only the distance to the
        // value counts.
        if (number.decimals != 2) {
            EXPECT_EQ(FractionDigits(text), number.decimals) << text;
        }
        // APA: no leading zero where a value cannot exceed 1
        if (number.decimals == 3) {
            // Three decimals mark the bounded figures here. A value of exactly −1 still passes as
            // "−1.000", since only a zero before the point is refused.
            EXPECT_NE(text.rfind("0.", 0), 0u) << text;
            EXPECT_EQ(text.find("\u22120."), std::string::npos) << text;
            EXPECT_EQ(text.find("-0."), std::string::npos) << text;
        }

        // the value is the record's
        if (number.source == kSourceThreshold) {
            // The threshold is not a value of the document, so it is held against the two levels
            // the text may name.
            EXPECT_TRUE(number.value == 0.8 || number.value == 0.667) << number.value;
        } else if (number.source.front() == '/' && json.contains(Json::json_pointer(number.source))) {
            EXPECT_EQ(number.value, SourceValue(json, number.source)) << number.source;
        } else {
            EXPECT_NEAR(number.value, SourceValue(json, number.source), 1e-12) << number.source;
        }
    }
    // every other digit is a year of a citation or part of a fixed name
    for (size_t i = 0; i < paragraph.size();) {
        // A digit inside a recorded number has already been checked, so only a run that begins
        // outside one is looked up.
        if (!std::isdigit(static_cast<unsigned char>(paragraph[i])) || covered[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < paragraph.size() && std::isdigit(static_cast<unsigned char>(paragraph[end]))) ++end;
        const std::string run = paragraph.substr(i, end - i);
        // The message shows up to 40 bytes before the run, with the start held at 0 so that the
        // subtraction cannot wrap around.
        EXPECT_TRUE(kLiteralDigits.count(run)) << "unrecorded number " << run << " in: …"
                                               << paragraph.substr(i < 40 ? 0 : i - 40, 80) << "…";
        i = end;
    }
    // An undefined figure has to be put into words; a NaN or infinity that reached the formatter
    // would show up here as letters, which the digit scan passes over.
    EXPECT_EQ(paragraph.find("nan"), std::string::npos);
    EXPECT_EQ(paragraph.find("inf"), std::string::npos);
}

// The analysis does not depend on the rendering, so it runs once per study and its record serves
// all six.
TEST(MethodsNumbers, EveryNumberOfTheGoldenStudiesIsTheRecords) {
    for (const testing::MethodsStudy& study : testing::MethodsStudies()) {
        const agreement::AnalysisRecord record = testing::AnalyseMethodsStudy(study);
        for (const MethodsLanguage language : kLanguages) {
            for (const MethodsFormat format : kFormats) {
                ExpectNumbersFromRecord(record, {language, format},
                                        study.name + " " + testing::LanguageName(language) +
                                            testing::FormatExtension(format));
            }
        }
    }
}

// The reference list holds exactly the works the paragraph cites.
TEST(MethodsNumbers, ReferencesAreTheWorksCited) {
    // Checked both ways: each listed work must be cited with its surname and year, and each year
    // that closes a citation must be in the list.
    for (const testing::MethodsStudy& study : testing::MethodsStudies()) {
        for (const MethodsLanguage language : kLanguages) {
            SCOPED_TRACE(study.name + " " + testing::LanguageName(language));
            const MethodsDocument document =
                ComposeMethods(testing::AnalyseMethodsStudy(study), {language, MethodsFormat::kPlain});
            const std::string paragraph = document.text.substr(0, document.referencesOffset);
            std::istringstream lines(document.text.substr(document.referencesOffset));
            std::string line;
            std::set<std::string> listedYears;
            while (std::getline(lines, line)) {
                if (line.find(" (") == std::string::npos) continue;  // the blank line and the heading
                // A line such as "Cohen, J. (1960). …" yields the surname up to the first comma
                // and the four characters after the opening bracket.
                const std::string surname = line.substr(0, line.find(','));
                const std::string year = line.substr(line.find(" (") + 2, 4);
                listedYears.insert(year);
                EXPECT_NE(paragraph.find(surname), std::string::npos) << line;
                // No bracket may stand between surname and year, so the two must belong to the
                // same citation and not to two separate ones.
                EXPECT_TRUE(std::regex_search(paragraph, std::regex(surname + "[^()]*, " + year))) << line;
            }
            // The closing bracket in the pattern picks out years that end a citation. It is part
            // of the match, so only the first four characters are looked up.
            const std::regex citedYear("(19|20)[0-9][0-9]\\)");
            for (auto it = std::sregex_iterator(paragraph.begin(), paragraph.end(), citedYear); it != std::sregex_iterator();
                 ++it) {
                EXPECT_TRUE(listedYears.count(it->str().substr(0, 4))) << it->str();
            }
        }
    }
}

// The expected phrases are those of the plain format; the other formats are checked only for their
// numbers. An empty list of weights asks for no weighted figure.
struct UndefinedCase {
    std::string name;
    std::vector<std::vector<int32_t>> rows;
    std::vector<agreement::WeightScheme> weights;
    std::string english;  // what the paragraph must say, in words
    std::string german;
};

// Studies where figures are not defined: the paragraph says so with the reason, in its
// language, and still every number it prints is the record's.
TEST(MethodsNumbers, UndefinedFiguresAreSaidInWords) {
    const std::vector<UndefinedCase> cases = {
        {"one category", {{1, 1}, {1, 1}, {1, kNa}}, {agreement::WeightScheme::kLinear},
         "Fleiss' κ is not defined (only one category in the data)",
         "Fleiss' κ ist nicht definiert (nur eine Kategorie in den Daten)"},
        {"one coder", {{1}, {2}, {1}}, {},
         "Cohen's κ is not defined (fewer than two coders)", "Cohens κ ist nicht definiert (weniger als zwei Codierer)"},
        {"no pairable unit", {{1, kNa}, {kNa, 2}, {3, kNa}}, {},
         "Krippendorff's α is not defined (no unit with two or more codes)",
         "Krippendorffs α ist nicht definiert (keine Einheit mit zwei oder mehr Codes)"},
        {"negative codes under ratio weights", {{-1, -1}, {1, 2}, {2, 2}}, {agreement::WeightScheme::kRatio},
         "Under ratio weights no weighted figure is defined (ratio weights need codes of 0 or more)",
         "Mit Verhältnisgewichten ist keine gewichtete Kennzahl definiert (Verhältnis-Gewichte brauchen Codes ab 0)"},
        {"one unit", {{1, 2}}, {},
         "Fleiss' κ = \u22121.000 (pₑ = .500; one unit only: no standard error)",
         "Fleiss' κ = \u22121.000 (pₑ = .500; nur eine Einheit: kein Standardfehler)"},
    };
    for (const UndefinedCase& c : cases) {
        StudyOptions options;
        options.figures.bootstrapReplicates = 100;
        options.figures.weights = c.weights;
        const Ratings ratings = RatingsFromUnitRows(c.rows);
        // The record is held by value because the result of RunStudy is gone at the end of this
        // line.
        const agreement::AnalysisRecord record = *RunStudy(StudyInput::Table(ratings), options).analysis;
        for (const MethodsLanguage language : kLanguages) {
            const std::string text = MethodsText(record, {language, MethodsFormat::kPlain});
            const std::string& expected = language == MethodsLanguage::kGerman ? c.german : c.english;
            EXPECT_NE(text.find(expected), std::string::npos) << c.name << ":\n" << text;
            for (const MethodsFormat format : kFormats) {
                ExpectNumbersFromRecord(record, {language, format}, c.name);
            }
        }
    }
}

struct PrevalenceCase {
    std::string name;
    std::vector<std::vector<int32_t>> rows;
    bool sentence;
};

// The prevalence sentence needs both: one category with more than half of all codes, and
// kappa at least .2 below the observed agreement.
TEST(MethodsNumbers, PrevalenceSentenceNeedsADominantCategoryAndAWideGap) {
    // 19 units hold 38 codes, 34 of them category 1, which is the 89.5% expected below. Agreement
    // is 17/19 = .895 and chance agreement (34² + 4²) / 38² = .812, so κ is about .44 and the gap
    // about .45.
    std::vector<std::vector<int32_t>> dominant(16, {1, 1});
    dominant.push_back({1, 2});
    dominant.push_back({2, 1});
    dominant.push_back({2, 2});
    // 50 % each, agreement .6: κ = .2, a gap of .4, but no category holds most codes
    std::vector<std::vector<int32_t>> balanced = {{1, 1}, {1, 1}, {1, 1}, {2, 2}, {2, 2}, {2, 2}, {1, 2}, {2, 1}, {1, 2}, {2, 1}};
    // 90 % in one category and perfect agreement: κ = 1, no gap
    std::vector<std::vector<int32_t>> perfect(9, {1, 1});
    perfect.push_back({2, 2});
    const std::vector<PrevalenceCase> cases = {
        {"dominant category, wide gap", dominant, true},
        {"balanced categories, wide gap", balanced, false},
        {"dominant category, no gap", perfect, false},
    };
    for (const PrevalenceCase& c : cases) {
        StudyOptions options;
        options.figures.bootstrapReplicates = 0;
        const Ratings ratings = RatingsFromUnitRows(c.rows);
        const agreement::AnalysisRecord record = *RunStudy(StudyInput::Table(ratings), options).analysis;
        const MethodsFacts facts = GatherMethodsFacts(record);
        // The gathered fact and the printed sentence are checked separately, which tells a wrong
        // condition from a sentence that was not written.
        EXPECT_EQ(facts.prevalence.has_value(), c.sentence) << c.name;
        const std::string text = MethodsText(record, {MethodsLanguage::kEnglish, MethodsFormat::kPlain});
        EXPECT_EQ(text.find("prevalence") != std::string::npos, c.sentence) << c.name;
        if (c.sentence) {
            EXPECT_EQ(facts.prevalence->code, 1);
            EXPECT_NE(text.find("With 89.5% of all codes in category 1, κ ("), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace ratemark
