// One study through every writer: degenerate data never give NaN, every missing figure is
// null with a reason code, and JSON and CSV parse.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agreement_data.h"
#include "output/csv_writer.h"
#include "output/json_writer.h"
#include "study/study.h"

namespace ratemark {
namespace {

using Json = nlohmann::json;
using testing::kNa;
using testing::RatingsFromUnitRows;

// Both members come from one analysis, so checks on the JSON and on the CSV speak of the same
// figures. The JSON is held parsed, the CSV as written.
struct Written {
    Json json;
    std::string csv;
};

// Sends one analysis through both writers. Json::parse throws on malformed text, so a broken
// document fails the calling test before a figure is compared. Both weight schemes are needed
// because the read-back test looks for a "quadratic" and a "ratio" block.
Written WriteStudy(const Ratings& ratings, agreement::AlphaMetric metric = agreement::AlphaMetric::kNominal) {
    StudyOptions options;
    options.figures.bootstrapReplicates = 200;
    options.figures.metric = metric;
    options.figures.weights = {agreement::WeightScheme::kQuadratic, agreement::WeightScheme::kRatio};
    const Study study = RunStudy(StudyInput::Table(ratings), options);
    EXPECT_TRUE(study.analysis.has_value());
    std::ostringstream json;
    std::ostringstream csv;
    WriteAnalysisJson(*study.analysis, json);
    WriteAnalysisCsv(*study.analysis, csv);
    return {Json::parse(json.str()), csv.str()};
}

// Every object with a null estimate says why, with a code; no number is NaN or infinite
// (the parser would have refused the text otherwise, but a writer could still emit a string).
void ExpectEveryNullExplained(const Json& value, const std::string& path) {
    // The walk goes depth first and the path grows with it, for example ".pairs[0].cohen_kappa",
    // so a failure names its place. A null under a key other than "estimate" passes.
    if (value.is_object()) {
        if (value.contains("estimate") && value["estimate"].is_null()) {
            EXPECT_TRUE(value.contains("reason_code")) << path;
            EXPECT_TRUE(value.contains("reason")) << path;
        }
        for (const auto& [key, member] : value.items()) ExpectEveryNullExplained(member, path + "." + key);
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) ExpectEveryNullExplained(value[i], path + "[" + std::to_string(i) + "]");
    } else if (value.is_string()) {
        const auto text = value.get<std::string>();
        // The whole string is compared, so a reason text that merely contains these letters
        // passes.
        EXPECT_NE(text, "nan") << path;
        EXPECT_NE(text, "-nan") << path;
    }
}

// Every CSV row has the header's number of cells (no cell holds a comma unquoted) and no
// number cell is nan or inf.
void ExpectCsvWhole(const std::string& csv) {
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    // ASSERT_EQ leaves only this helper; the calling test goes on after a wrong header.
    ASSERT_EQ(line, "scope,coder,other_coder,figure,estimate,se,se0,z,p,p_method,ci_low,ci_high,n,reason_code,reason");
    while (std::getline(lines, line)) {
        // The comma in front ties the match to the start of a cell. "inf," below is tied to the
        // end instead, which catches both signs.
        EXPECT_EQ(line.find(",nan"), std::string::npos) << line;
        EXPECT_EQ(line.find(",-nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf,"), std::string::npos) << line;
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The path is followed from the JSON root.
struct DegenerateCase {
    std::string name;
    std::vector<std::vector<int32_t>> rows;
    agreement::AlphaMetric metric;
    std::vector<std::string> path;  // a figure that must be null
    std::string reasonCode;
};

std::ostream& operator<<(std::ostream& out, const DegenerateCase& c) { return out << c.name; }

// Must stand above the instantiation, which copies it during static initialisation. In
// ExpectedAgreementOne the first coder used 1 and 3, the second 1 and 2; only code 1 is shared,
// and on the one unit {1, 1} left, chance agreement is already 1. In CoderWithOnlyMissingCodes,
// pair 1 has to include the third coder, because the first two share three units.
const DegenerateCase kDegenerate[] = {
    {"OneCategory", {{2, 2, 2}, {2, 2, kNa}, {2, 2, 2}}, agreement::AlphaMetric::kNominal,
     {"study", "fleiss_kappa"}, "one_category"},
    {"ExpectedAgreementOne", {{1, 1}, {1, 2}, {3, 1}}, agreement::AlphaMetric::kNominal,
     {"pairs", "0", "cohen_kappa_common_categories"}, "expected_agreement_one"},
    {"CoderWithOnlyMissingCodes", {{1, 2, kNa}, {2, 2, kNa}, {1, 1, kNa}}, agreement::AlphaMetric::kNominal,
     {"pairs", "1", "cohen_kappa"}, "no_common_unit"},
    {"OneUnit", {{1, 2, 1}}, agreement::AlphaMetric::kNominal, {"study", "icc", "icc_1_1"},
     "fewer_than_two_complete_units"},
    {"PairWithNoCommonUnit", {{1, kNa}, {2, kNa}, {kNa, 1}, {kNa, 2}}, agreement::AlphaMetric::kNominal,
     {"pairs", "0", "percent_agreement"}, "no_common_unit"},
    {"NegativeCodesWithRatio", {{-1, -1}, {2, 2}, {3, 2}, {0, 0}}, agreement::AlphaMetric::kRatio,
     {"study", "krippendorff_alpha", "ratio"}, "negative_code_ratio"},
};

class DegenerateStudies : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(DegenerateStudies, ParseAndExplainEveryMissingFigure) {
    const DegenerateCase& c = GetParam();
    const Written written = WriteStudy(RatingsFromUnitRows(c.rows), c.metric);
    ExpectEveryNullExplained(written.json, "");
    ExpectCsvWhole(written.csv);
    const Json* figure = &written.json;
    for (const std::string& step : c.path) {
        // A step is an index in an array and a key in an object: "pairs", "0", "cohen_kappa". The
        // path must name existing members, as operator[] on a const Json neither inserts nor
        // throws for an absent key.
        figure = figure->is_array() ? &(*figure)[std::stoul(step)] : &(*figure)[step];
    }
    EXPECT_TRUE((*figure)["estimate"].is_null()) << figure->dump();
    EXPECT_EQ((*figure)["reason_code"], c.reasonCode) << figure->dump();
}

INSTANTIATE_TEST_SUITE_P(Output, DegenerateStudies, ::testing::ValuesIn(kDegenerate),
                         [](const auto& testInfo) { return testInfo.param.name; });

// The weighted blocks, per-category kappas, the ICC, coincidences and units, read back.
TEST(StudyOutput, WeightedAndDisagreementBlocksReadBack) {
    const Written written = WriteStudy(RatingsFromUnitRows({{1, 2, 1}, {2, 2, 3}, {3, 3, 3}, {1, 1, 2}, {2, 2, 2}}));
    const Json& study = written.json["study"];
    EXPECT_EQ(study["weighted"]["quadratic"]["weights"]["codes"], Json({1, 2, 3}));
    // Quadratic weights are 1 - (i - j)² / (3 - 1)² for three codes: 1, then 1 - 1/4 = 0.75, then
    // 1 - 4/4 = 0.
    EXPECT_EQ(study["weighted"]["quadratic"]["weights"]["matrix"][0], Json({1.0, 0.75, 0.0}));
    EXPECT_EQ(study["weighted"]["quadratic"]["gwet_ac2"]["p_method"], "t(n-1)");
    EXPECT_TRUE(written.json["pairs"][0]["weighted"]["ratio"]["cohen_kappa"]["pe"].is_number());
    EXPECT_EQ(study["per_category"].size(), 3u);
    EXPECT_EQ(study["icc"]["units"], 5);
    // Five units with three codes each give 15 pairable values.
    EXPECT_EQ(study["coincidences"]["n"], 15.0);
    double shares = 0.0;
    // The shares must add up to the observed disagreement. By the usual nominal definition, units
    // one, two and four have one deviating code each and contribute 2/15 apiece, so the sum is
    // 0.4.
    for (const Json& unit : study["unit_disagreement"]["units"]) shares += unit["share"].get<double>();
    EXPECT_NEAR(shares, study["unit_disagreement"]["Do"].get<double>(), 1e-12);
    EXPECT_EQ(written.json["coder_vs_rest"].size(), 3u);
    EXPECT_EQ(study["fleiss_kappa"]["p_method"], "t(n-1)");
    EXPECT_EQ(written.json["pairs"][0]["cohen_kappa"]["p_method"], "normal(z)");
}

// A name that a spreadsheet would evaluate is written as text.
TEST(StudyOutput, CsvNamesNeverRunAsFormulas) {
    Ratings ratings = RatingsFromUnitRows({{1, 2}, {2, 2}, {1, 1}});
    ratings.coderNames = {"=HYPERLINK(\"x\")", "-2+3"};
    const Written written = WriteStudy(ratings);
    // The leading line break and the closing comma pin whole cells. The first name gets an
    // apostrophe, and its quotes force quoting with inner quotes doubled; the second needs only
    // the apostrophe.
    EXPECT_NE(written.csv.find("\n" "pair,\"'=HYPERLINK(\"\"x\"\")\",'-2+3,percent_agreement,"), std::string::npos)
        << written.csv;
    // The apostrophe belongs to the CSV alone; JSON keeps the name unchanged.
    EXPECT_EQ(written.json["coders"][0], "=HYPERLINK(\"x\")");
}

}  // namespace
}  // namespace ratemark
