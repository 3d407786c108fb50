// Every published value of the weighted coefficients and the intraclass correlations, to its
// printed digits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "agreement/icc.h"
#include "agreement/pair_table.h"
#include "agreement/unit_counts.h"
#include "agreement/weighted_pair.h"
#include "agreement/weighted_study.h"
#include "agreement/weights.h"
#include "agreement_data.h"

namespace ratemark::agreement {
namespace {

using testing::RatingsFromUnitRows;

// Every source the values come from, computed once.
struct Sources {
    // Holds every scheme except the custom one, so looking that one up throws.
    std::map<WeightScheme, WeightMatrix> weightsOver123;
    WeightedStudyFigures gwetQuadratic;  // Gwet's copy of Krippendorff (2011), quadratic weights
    WeightedPairFigures altmanLinear;    // Altman (1991), Boyd et al.'s xeromammograms
    WeightedPairFigures altmanIdentity;
    // The only figures here from a matrix given by hand rather than by a named scheme.
    WeightedPairFigures fleissCohenEveritt;  // FCE (1969) with their similarity weights
    IccFigures shroutFleiss;                 // Shrout & Fleiss (1979), Table 2
};

// The first call computes everything and later calls return the same object, which lives until the
// program ends. The tables below store functions instead of numbers, so nothing is computed before
// a test asks for it.
const Sources& Computed() {
    static const Sources sources = [] {
        Sources s;
        const std::vector<int32_t> codes123 = {1, 2, 3};
        for (const WeightScheme scheme : kWeightSchemes) {
            // The custom scheme has no formula to build from; its matrix must be supplied, as is
            // done further down.
            if (scheme != WeightScheme::kCustom) s.weightsOver123[scheme] = BuildWeights(scheme, codes123);
        }
        CriticalValues critical(0.95);

        const Ratings gwet = testing::Krippendorff2011AsGwet();
        const UnitCounts counts = CountUnits(gwet);
        // The weights are built over the categories found in the data, not over a fixed list, so
        // their positions match those of the counts.
        s.gwetQuadratic = ComputeWeightedStudy(
            gwet, counts, BuildWeights(WeightScheme::kQuadratic, counts.categories), critical);

        const std::vector<int32_t> codes1234 = {1, 2, 3, 4};
        // Four rows of four counts, one row after another, 85 units in all. The diagonal holds 21
        // + 17 + 15 + 1 = 54 of them.
        const std::vector<int64_t> altman = {21, 12, 0, 0, 4, 17, 1, 0, 3, 9, 15, 2, 0, 0, 0, 1};
        const PairTable altmanTable = TableFromCounts(codes1234, altman);
        // Over four codes linear weights fall by a third per step, so the 12 units in the first
        // row's second cell earn 2/3 credit each. That lifts κ from 0.47 with identity weights to
        // 0.57.
        s.altmanLinear = ComputeWeightedPair(altmanTable, BuildWeights(WeightScheme::kLinear, codes1234), critical);
        s.altmanIdentity =
            ComputeWeightedPair(altmanTable, BuildWeights(WeightScheme::kIdentity, codes1234), critical);

        // 200 units, 140 of them on the diagonal.
        const std::vector<int64_t> fce = {106, 10, 4, 22, 28, 10, 2, 12, 6};
        // Symmetric with 1 on the diagonal, but not ordered by distance: codes 1 and 2 earn
        // nothing, while 1 and 3 earn 4/9. The weighted p_a is (140 + 6 · 4/9 + 22 · 6/9) / 200 =
        // 0.7867 and p_e is 0.5672, which gives the published κ of 0.5071.
        const std::vector<double> similarity = {1.0, 0.0, 4.0 / 9.0, 0.0, 1.0, 6.0 / 9.0,
                                                4.0 / 9.0, 6.0 / 9.0, 1.0};
        const CustomWeights custom = CustomWeightMatrix(codes123, similarity);
        s.fleissCohenEveritt = ComputeWeightedPair(TableFromCounts(codes123, fce), *custom.matrix, critical);

        // Rows are the six rated units and columns the four judges; swapping them would change
        // every mean square.
        s.shroutFleiss = ComputeIcc(RatingsFromUnitRows({{9, 2, 5, 8},
                                                         {6, 1, 3, 2},
                                                         {8, 4, 6, 8},
                                                         {7, 1, 2, 6},
                                                         {10, 5, 6, 9},
                                                         {6, 2, 4, 7}}),
                                    0.95);
        return s;
    }();
    return sources;
}

using Getter = std::function<std::optional<double>(const Sources&)>;

struct PublishedValue {
    std::string name;
    // Called only inside the test body, so an undefined figure or an exception fails just that one
    // case.
    Getter value;
    double printed;
    // How many digits after the point are compared, counted from the point even for very small
    // values.
    int decimals;
};

std::ostream& operator<<(std::ostream& out, const PublishedValue& value) { return out << value.name; }

// An absent interval becomes an empty optional, which the test reports as not defined instead of
// reading a missing bound.
std::optional<double> Low(const Figure& f) { return f.ci ? std::optional(f.ci->low) : std::nullopt; }
std::optional<double> High(const Figure& f) { return f.ci ? std::optional(f.ci->high) : std::nullopt; }
// k and l are positions from 0, so (0, 2) is the weight between the codes 1 and 3. They are
// captured by value because the returned function outlives this call.
Getter Weight(WeightScheme scheme, size_t k, size_t l) {
    return [=](const Sources& s) { return std::optional(s.weightsOver123.at(scheme).At(k, l)); };
}
// Looks the form up by key rather than by position, so the order of the forms does not matter. An
// unknown key throws, as there is no form to return a reference to.
const IccForm& Form(const Sources& s, std::string_view key) {
    for (const IccForm& form : s.shroutFleiss.forms) {
        if (form.key == key) return form;
    }
    throw std::out_of_range(std::string(key));
}
std::optional<double> Estimate(const Sources& s, std::string_view key) { return Form(s, key).figure.estimate; }
// Needs the analysis of variance to be present. Its mean squares tie the figures together:
// ICC(3,1) is (11.24 − 1.02) / (11.24 + 3 · 1.02), about 0.71.
const IccAnova& Anova(const Sources& s) { return *s.shroutFleiss.anova; }

// A row of Gwet's printed table: p_a, p_e, estimate, se, CI and p of one figure.
#define GWET_ROW(label, member, atPa, atPe, atEstimate, estimateDecimals, atSe, atLow, atHigh, atP, pDecimals)               \
    {"GwetQuadratic_" label "_Pa", [](const Sources& s) { return s.gwetQuadratic.member.pa; }, atPa, 7},          \
    {"GwetQuadratic_" label "_Pe", [](const Sources& s) { return s.gwetQuadratic.member.pe; }, atPe, 7},          \
    {"GwetQuadratic_" label, [](const Sources& s) { return s.gwetQuadratic.member.estimate; }, atEstimate,        \
     estimateDecimals},                                                                                         \
    {"GwetQuadratic_" label "_Se", [](const Sources& s) { return s.gwetQuadratic.member.se; }, atSe, 5},          \
    {"GwetQuadratic_" label "_CiLow", [](const Sources& s) { return Low(s.gwetQuadratic.member); }, atLow, 3},    \
    {"GwetQuadratic_" label "_CiHigh", [](const Sources& s) { return High(s.gwetQuadratic.member); }, atHigh, 3}, \
    {"GwetQuadratic_" label "_P", [](const Sources& s) { return s.gwetQuadratic.member.p; }, atP, pDecimals}

// Expands to three table rows: the estimate and both bounds, each to 7 decimals. The label must be
// a string literal, because it is joined to its neighbours to form the test name. The last row has
// no comma, so each use supplies one.
#define STATA_ROW(label, key, estimate, low, high)                                                   \
    {"Stata_" label, [](const Sources& s) { return Estimate(s, key); }, estimate, 7},               \
    {"Stata_" label "_CiLow", [](const Sources& s) { return Low(Form(s, key).figure); }, low, 7}, \
    {"Stata_" label "_CiHigh", [](const Sources& s) { return High(Form(s, key).figure); }, high, 7}

// Decimals follow the printed digits: 3.526377e-07 needs 13 to keep all seven of them. The upper
// bounds of 1.0 are cut off at 1: for percent agreement 0.975 + 2.201 · 0.0906 would be about
// 1.17. A printed p of 0.000 shows only that p is below 0.0005. Some figures appear twice, from
// sources that print them to different precision.
const PublishedValue kPublished[] = {
    // Gwet's documentation of his weights, over the codes 1, 2, 3.
    {"Weights123_Linear12", Weight(WeightScheme::kLinear, 0, 1), 0.5, 7},
    {"Weights123_Linear13", Weight(WeightScheme::kLinear, 0, 2), 0.0, 7},
    {"Weights123_Quadratic12", Weight(WeightScheme::kQuadratic, 0, 1), 0.75, 7},
    {"Weights123_Quadratic13", Weight(WeightScheme::kQuadratic, 0, 2), 0.0, 7},
    {"Weights123_Ordinal12", Weight(WeightScheme::kOrdinal, 0, 1), 0.6666667, 7},
    {"Weights123_Ordinal13", Weight(WeightScheme::kOrdinal, 0, 2), 0.0, 7},
    {"Weights123_Radical12", Weight(WeightScheme::kRadical, 0, 1), 0.2928932, 7},
    {"Weights123_Radical13", Weight(WeightScheme::kRadical, 0, 2), 0.0, 7},
    // Printed 3.330669e-16: the rounding of sin² at π/3 and 2π/3.
    {"Weights123_Circular12", Weight(WeightScheme::kCircular, 0, 1), 0.0, 15},
    {"Weights123_Circular13", Weight(WeightScheme::kCircular, 0, 2), 0.0, 15},
    {"Weights123_Bipolar12", Weight(WeightScheme::kBipolar, 0, 1), 0.6666667, 7},
    {"Weights123_Bipolar13", Weight(WeightScheme::kBipolar, 0, 2), 0.0, 7},
    // Gwet's copy of the Krippendorff (2011) data, quadratic weights; t(11).
    GWET_ROW("PercentAgreement", percentAgreement, 0.9753788, 0.0, 0.9753788, 7, 0.09062, 0.776, 1.0, 3.526377e-07, 13),
    GWET_ROW("Ac2", gwetAc2, 0.9753788, 0.7137044, 0.914, 3, 0.10396, 0.685, 1.0, 2.634438e-06, 12),
    GWET_ROW("Fleiss", fleissKappa, 0.9753788, 0.8177083, 0.86494, 5, 0.14603, 0.544, 1.0, 9.976081e-05, 11),
    GWET_ROW("Conger", congerKappa, 0.9753788, 0.8269638, 0.85771, 5, 0.14367, 0.541, 1.0, 9.319979e-05, 11),
    GWET_ROW("BrennanPrediger", brennanPrediger, 0.9753788, 0.75, 0.90152, 5, 0.11089, 0.657, 1.0, 5.60548e-06, 11),
    {"GwetQuadratic_Alpha_Pa", [](const Sources& s) { return s.gwetQuadratic.krippendorffAlpha.pa; }, 0.9735938, 7},
    {"GwetQuadratic_Alpha_Pe", [](const Sources& s) { return s.gwetQuadratic.krippendorffAlpha.pe; }, 0.825, 7},
    {"GwetQuadratic_Alpha", [](const Sources& s) { return s.gwetQuadratic.krippendorffAlpha.estimate; }, 0.84911, 5},
    // The interval α of the same data.
    {"GwetQuadratic_AlphaAsInterval", [](const Sources& s) { return s.gwetQuadratic.krippendorffAlpha.estimate; }, 0.849, 3},
    // Altman (1991), §14.3.
    {"Altman_Kappa", [](const Sources& s) { return s.altmanIdentity.cohenKappa.estimate; }, 0.47, 2},
    {"Altman_LinearKappa", [](const Sources& s) { return s.altmanLinear.cohenKappa.estimate; }, 0.57, 2},
    // Fleiss, Cohen & Everitt (1969), their similarity weights.
    {"FCE1969_WeightedKappa", [](const Sources& s) { return s.fleissCohenEveritt.cohenKappa.estimate; }, 0.5070603, 7},
    {"FCE1969_WeightedKappaSe", [](const Sources& s) { return s.fleissCohenEveritt.cohenKappa.se; }, 0.05699415, 8},
    {"FCE1969_WeightedKappaSe0", [](const Sources& s) { return s.fleissCohenEveritt.cohenKappa.se0; }, 0.06533570, 8},
    // Shrout & Fleiss (1979), Tables 3 and 4.
    {"ShroutFleiss_Bms", [](const Sources& s) { return std::optional(Anova(s).bms); }, 11.24, 2},
    {"ShroutFleiss_Wms", [](const Sources& s) { return std::optional(Anova(s).wms); }, 6.26, 2},
    {"ShroutFleiss_Jms", [](const Sources& s) { return std::optional(Anova(s).jms); }, 32.49, 2},
    {"ShroutFleiss_Ems", [](const Sources& s) { return std::optional(Anova(s).ems); }, 1.02, 2},
    {"ShroutFleiss_Icc11", [](const Sources& s) { return Estimate(s, "icc_1_1"); }, 0.17, 2},
    {"ShroutFleiss_Icc21", [](const Sources& s) { return Estimate(s, "icc_2_1"); }, 0.29, 2},
    {"ShroutFleiss_Icc31", [](const Sources& s) { return Estimate(s, "icc_3_1"); }, 0.71, 2},
    {"ShroutFleiss_Icc14", [](const Sources& s) { return Estimate(s, "icc_1_k"); }, 0.44, 2},
    {"ShroutFleiss_Icc24", [](const Sources& s) { return Estimate(s, "icc_2_k"); }, 0.62, 2},
    {"ShroutFleiss_Icc34", [](const Sources& s) { return Estimate(s, "icc_3_k"); }, 0.91, 2},
    // The same data in Stata's reference manual ([R] icc).
    STATA_ROW("OneWaySingle", "icc_1_1", 0.1657418, -0.1329323, 0.7225601),
    STATA_ROW("OneWayAverage", "icc_1_k", 0.4427971, -0.8844422, 0.9124154),
    STATA_ROW("AbsoluteSingle", "icc_2_1", 0.2897638, 0.0187865, 0.7610844),
    STATA_ROW("AbsoluteAverage", "icc_2_k", 0.6200505, 0.0711368, 0.9272320),
    STATA_ROW("ConsistencySingle", "icc_3_1", 0.7148407, 0.3424648, 0.9458583),
    STATA_ROW("ConsistencyAverage", "icc_3_k", 0.9093155, 0.6756747, 0.9858917),
    {"Stata_OneWayF", [](const Sources& s) { return Form(s, "icc_1_1").f; }, 1.79, 2},
    {"Stata_OneWayP", [](const Sources& s) { return Form(s, "icc_1_1").figure.p; }, 0.165, 3},
    {"Stata_TwoWayF", [](const Sources& s) { return Form(s, "icc_3_1").f; }, 11.03, 2},
    {"Stata_TwoWayP", [](const Sources& s) { return Form(s, "icc_3_1").figure.p; }, 0.000, 3},
};

class WeightedPublishedValues : public ::testing::TestWithParam<PublishedValue> {};

TEST_P(WeightedPublishedValues, AgreeToEveryPrintedDigit) {
    const PublishedValue& published = GetParam();
    const std::optional<double> value = published.value(Computed());
    // Must come before the dereference below; an undefined figure ends the test with its name.
    ASSERT_TRUE(value.has_value()) << published.name << " is not defined";
    const double scale = std::pow(10.0, published.decimals);
    // Both numbers are scaled and rounded to whole numbers, so they can be compared exactly. With
    // 2 decimals, 0.2897638 becomes 28.98 and then 29, as does the printed 0.29. Rounding the
    // printed value too removes the error of storing it in binary.
    EXPECT_EQ(std::round(*value * scale), std::round(published.printed * scale))
        << published.name << ": computed " << *value << ", printed " << published.printed;
}

// Every row becomes a test named after it, so two rows must not share a name.
INSTANTIATE_TEST_SUITE_P(Weighted, WeightedPublishedValues, ::testing::ValuesIn(kPublished),
                         [](const auto& testInfo) { return testInfo.param.name; });

// The F tests' degrees of freedom, and the interval's Satterthwaite v of absolute agreement.
TEST(ShroutFleiss, TestsHaveTheirDegreesOfFreedom) {
    const Sources& s = Computed();
    EXPECT_EQ(s.shroutFleiss.units, 6);
    EXPECT_EQ(s.shroutFleiss.raters, 4);
    for (const IccForm& form : s.shroutFleiss.forms) {
        // The one-way model does not separate the judges from the error, which changes its second
        // degrees of freedom and its interval.
        const bool oneWay = form.model == "one-way random";
        EXPECT_EQ(form.df1, 5) << form.key;
        // With 6 units and 4 judges, one-way has 6 · (4 − 1) = 18 and two-way has (6 − 1) · (4 −
        // 1) = 15.
        EXPECT_EQ(form.df2, oneWay ? 18 : 15) << form.key;
        EXPECT_EQ(form.figure.pMethod, "F") << form.key;
        // Only the two-way forms of absolute agreement carry this value; for the others it must be
        // empty, not 0.
        EXPECT_EQ(form.ciDf.has_value(), form.type == "absolute agreement" && !oneWay) << form.key;
    }
    EXPECT_EQ(Anova(s).dfBetween, 5);
    // The 18 within units split into 3 for the judges and 15 for the error.
    EXPECT_EQ(Anova(s).dfWithin, 18);
    EXPECT_EQ(Anova(s).dfJudges, 3);
    EXPECT_EQ(Anova(s).dfError, 15);
}

}  // namespace
}  // namespace ratemark::agreement
