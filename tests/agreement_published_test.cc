// Every published value of the agreement coefficients, to its printed digits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "agreement/analysis.h"
#include "agreement/brennan_prediger.h"
#include "agreement/conger_kappa.h"
#include "agreement/fleiss_kappa.h"
#include "agreement/gwet_ac1.h"
#include "agreement/percent_agreement.h"
#include "agreement_data.h"

namespace ratemark::agreement {
namespace {

using testing::RatingsFromTable;

// The analysis of one data set, with the multi-coder figures' expected agreements beside it.
struct Analysed {
    AnalysisRecord record;
    // These come from calling the coefficient functions directly. The table reads observed and
    // expected agreement from them, and takes estimates, standard errors and intervals from the
    // record.
    MultiRaterFigure percentAgreement, fleiss, ac1, brennanPrediger, conger;
    double pairableValues = 0.0;  // Σ m_u over the units with two values or more
};

// Takes one set of ratings along two routes: the complete Analyse, and the separate coefficient
// functions, which share one set of unit counts and one observed agreement. No value in the table
// comes from the bootstrap, so 0 replicates are asked for.
Analysed AnalyseData(const Ratings& ratings) {
    AnalysisOptions options;
    options.bootstrapReplicates = 0;
    // The initialiser goes by position: the record, five empty figures, then the sum at 0. A field
    // added to Analysed or moved within it has to be matched here.
    Analysed analysed{Analyse(ratings, options), {}, {}, {}, {}, {}, 0.0};
    const UnitCounts counts = CountUnits(ratings);
    const ObservedAgreement observed = ObserveAgreement(counts);
    // This level reaches only the figures computed below. The interval ends in the table come from
    // the record, whose confidence is the default of AnalysisOptions.
    CriticalValues critical(0.95);
    analysed.percentAgreement = StudyPercentAgreement(counts, observed, critical);
    analysed.fleiss = FleissKappa(counts, observed, critical);
    analysed.ac1 = GwetAc1(counts, observed, critical);
    analysed.brennanPrediger = BrennanPrediger(counts, observed, critical);
    // Conger's chance agreement is built from each coder's own distribution of categories, which
    // counts per unit no longer show, so this call needs the ratings themselves too.
    analysed.conger = CongerKappa(ratings, counts, observed);
    // A value alone in its unit has no partner to be compared with and is left out: units with 3,
    // 1 and 2 values would add 3 + 2 = 5.
    for (const int32_t values : PairableUnits(counts).valueCounts) analysed.pairableValues += values;
    return analysed;
}

// Hands out a reference into a map that lives until the program ends, so callers may keep it. The
// first call analyses all nine data sets, later calls only look one up.
const Analysed& DataSet(const std::string& name) {
    // As a local static the map is built when a test first asks for it, so an exception from an
    // analysis fails that test instead of ending the program before main. The cells of a two-coder
    // table are numbers of units: Gwet2014Table has 13 + 20 + 56 = 89 of 100 on its diagonal, the
    // 0.89 expected below.
    static const std::map<std::string, Analysed> dataSets = {
        {"Krippendorff2011", AnalyseData(testing::Krippendorff2011())},
        {"Krippendorff2011AsGwet", AnalyseData(testing::Krippendorff2011AsGwet())},
        {"Wikipedia", AnalyseData(testing::WikipediaAlphaExample())},
        {"Fleiss1971", AnalyseData(testing::Fleiss1971())},
        {"Gwet2014", AnalyseData(testing::Gwet2014Counts())},
        {"Gwet2014Table", AnalyseData(RatingsFromTable({{13, 0, 0}, {0, 20, 7}, {0, 4, 56}}))},
        {"PackageTable", AnalyseData(RatingsFromTable({{0, 4, 1}, {0, 8, 0}, {0, 1, 5}}))},
        {"FleissCohenEveritt1969",
         AnalyseData(RatingsFromTable({{106, 10, 4}, {22, 28, 10}, {2, 12, 6}}))},
        {"Cohen1968", AnalyseData(RatingsFromTable({{88, 14, 18}, {10, 40, 10}, {2, 6, 12}}))},
    };
    // A name missing from the map makes at() throw, so a misspelt data set in the table below
    // fails its test.
    return dataSets.at(name);
}

using Getter = std::function<std::optional<double>(const Analysed&)>;

struct PublishedValue {
    // Becomes the last part of the test's full name, so googletest requires it to be unique in the
    // table and made of letters, digits and underscores.
    std::string name;  // test name: data set and figure
    std::string dataSet;
    Getter value;
    double printed;
    // Kept beside the number because a double drops trailing zeros: 0.430 is checked to 3 digits
    // and 0.0537110 to 7.
    int decimals;
};

// googletest prints a failing parameter through this operator; without it the message would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PublishedValue& value) { return out << value.name; }

const StudyFigures& Study(const Analysed& a) { return a.record.study; }
// front() needs at least one pair. The table uses this only for the two-coder data sets, where the
// first pair is the only one.
const PairFigures& Pair(const Analysed& a) { return a.record.pairs.front(); }
// An absent interval becomes an empty value, so the test fails with its message and does not read
// through an empty optional.
std::optional<double> Low(const Figure& f) { return f.ci ? std::optional(f.ci->low) : std::nullopt; }
std::optional<double> High(const Figure& f) { return f.ci ? std::optional(f.ci->high) : std::nullopt; }
std::optional<double> AlphaOf(const Analysed& a, AlphaMetric metric) {
    return Study(a).Alpha(metric).estimate;
}

// Rows of one data set can be checked against each other. For Gwet_Ac1, (0.8181818 − 0.1903212) /
// (1 − 0.1903212) = 0.77544. Its interval ends at 1: the lower end 0.461 lies 0.314 below the
// estimate, and the same distance above would reach 1.090. PackageTable_Z is the estimate over
// se0, 0.4842 / 0.1484 or about 3.26, not over se.
const PublishedValue kPublished[] = {
    // Krippendorff 2011
    {"K2011_AlphaNominal", "Krippendorff2011", [](auto& a) { return AlphaOf(a, AlphaMetric::kNominal); }, 0.743, 3},
    {"K2011_AlphaOrdinal", "Krippendorff2011", [](auto& a) { return AlphaOf(a, AlphaMetric::kOrdinal); }, 0.815, 3},
    {"K2011_AlphaInterval", "Krippendorff2011", [](auto& a) { return AlphaOf(a, AlphaMetric::kInterval); }, 0.849, 3},
    {"K2011_AlphaRatio", "Krippendorff2011", [](auto& a) { return AlphaOf(a, AlphaMetric::kRatio); }, 0.797, 3},
    {"K2011_PairableValues", "Krippendorff2011", [](auto& a) { return std::optional(a.pairableValues); }, 40, 0},
    // Gwet's copy of the same data
    {"Gwet_PercentAgreement", "Krippendorff2011AsGwet", [](auto& a) { return Study(a).percentAgreement.estimate; }, 0.8181818, 7},
    {"Gwet_PercentAgreementSe", "Krippendorff2011AsGwet", [](auto& a) { return Study(a).percentAgreement.se; }, 0.12561, 5},
    {"Gwet_Ac1", "Krippendorff2011AsGwet", [](auto& a) { return Study(a).gwetAc1.estimate; }, 0.77544, 5},
    {"Gwet_Ac1Se", "Krippendorff2011AsGwet", [](auto& a) { return Study(a).gwetAc1.se; }, 0.14295, 5},
    {"Gwet_Ac1Pe", "Krippendorff2011AsGwet", [](auto& a) { return a.ac1.expected; }, 0.1903212, 7},
    {"Gwet_Ac1CiLow", "Krippendorff2011AsGwet", [](auto& a) { return Low(Study(a).gwetAc1); }, 0.461, 3},
    {"Gwet_Ac1CiHigh", "Krippendorff2011AsGwet", [](auto& a) { return High(Study(a).gwetAc1); }, 1.0, 3},
    {"Gwet_Fleiss", "Krippendorff2011AsGwet", [](auto& a) { return Study(a).fleissKappa.estimate; }, 0.76117, 5},
    {"Gwet_FleissSe", "Krippendorff2011AsGwet", [](auto& a) { return Study(a).fleissKappa.se; }, 0.15302, 5},
    {"Gwet_FleissPe", "Krippendorff2011AsGwet", [](auto& a) { return a.fleiss.expected; }, 0.2387153, 7},
    {"Gwet_Conger", "Krippendorff2011AsGwet", [](auto& a) { return Study(a).congerKappa.estimate; }, 0.76282, 5},
    {"Gwet_CongerPe", "Krippendorff2011AsGwet", [](auto& a) { return a.conger.expected; }, 0.2334252, 7},
    {"Gwet_BrennanPrediger", "Krippendorff2011AsGwet", [](auto& a) { return Study(a).brennanPrediger.estimate; }, 0.77273, 5},
    {"Gwet_BrennanPredigerSe", "Krippendorff2011AsGwet", [](auto& a) { return Study(a).brennanPrediger.se; }, 0.14472, 5},
    {"Gwet_Alpha", "Krippendorff2011AsGwet", [](auto& a) { return AlphaOf(a, AlphaMetric::kNominal); }, 0.74342, 5},
    // Wikipedia
    {"Wikipedia_AlphaNominal", "Wikipedia", [](auto& a) { return AlphaOf(a, AlphaMetric::kNominal); }, 0.691, 3},
    {"Wikipedia_AlphaInterval", "Wikipedia", [](auto& a) { return AlphaOf(a, AlphaMetric::kInterval); }, 0.811, 3},
    // Fleiss 1971
    {"Fleiss1971_Kappa", "Fleiss1971", [](auto& a) { return Study(a).fleissKappa.estimate; }, 0.4302445, 7},
    {"Fleiss1971_KappaShort", "Fleiss1971", [](auto& a) { return Study(a).fleissKappa.estimate; }, 0.430, 3},
    {"Fleiss1971_Z", "Fleiss1971", [](auto& a) { return Study(a).fleissKappa.z; }, 17.65183, 5},
    // Gwet 2014, 15 × 6
    {"Gwet15_Ac1", "Gwet2014", [](auto& a) { return Study(a).gwetAc1.estimate; }, 0.4448007, 7},
    {"Gwet15_Ac1Se", "Gwet2014", [](auto& a) { return Study(a).gwetAc1.se; }, 0.08418757, 8},
    {"Gwet15_PercentAgreement", "Gwet2014", [](auto& a) { return a.ac1.observed; }, 0.5511111, 7},
    {"Gwet15_Ac1Pe", "Gwet2014", [](auto& a) { return a.ac1.expected; }, 0.1914815, 7},
    {"Gwet15_Fleiss", "Gwet2014", [](auto& a) { return Study(a).fleissKappa.estimate; }, 0.4139265, 7},
    {"Gwet15_FleissSe", "Gwet2014", [](auto& a) { return Study(a).fleissKappa.se; }, 0.08119291, 8},
    {"Gwet15_FleissPe", "Gwet2014", [](auto& a) { return a.fleiss.expected; }, 0.2340741, 7},
    {"Gwet15_AlphaNominal", "Gwet2014", [](auto& a) { return AlphaOf(a, AlphaMetric::kNominal); }, 0.4204384, 7},
    {"Gwet15_BrennanPrediger", "Gwet2014", [](auto& a) { return Study(a).brennanPrediger.estimate; }, 0.4388889, 7},
    {"Gwet15_BrennanPredigerSe", "Gwet2014", [](auto& a) { return Study(a).brennanPrediger.se; }, 0.08312142, 8},
    // Two coders: Gwet 2014
    {"GwetTable_Cohen", "Gwet2014Table", [](auto& a) { return Pair(a).cohenKappa.estimate; }, 0.7964094, 7},
    {"GwetTable_CohenSe", "Gwet2014Table", [](auto& a) { return Pair(a).cohenKappa.se; }, 0.05891072, 8},
    {"GwetTable_Ac1", "Gwet2014Table", [](auto& a) { return Pair(a).gwetAc1.estimate; }, 0.8493305, 7},
    {"GwetTable_Ac1Se", "Gwet2014Table", [](auto& a) { return Pair(a).gwetAc1.se; }, 0.04321747, 8},
    {"GwetTable_BrennanPrediger", "Gwet2014Table", [](auto& a) { return Pair(a).brennanPrediger.estimate; }, 0.835, 3},
    {"GwetTable_BrennanPredigerSe", "Gwet2014Table", [](auto& a) { return Pair(a).brennanPrediger.se; }, 0.04693346, 8},
    {"GwetTable_PercentAgreement", "Gwet2014Table", [](auto& a) { return Pair(a).percentAgreement.estimate; }, 0.89, 2},
    {"GwetTable_PercentAgreementSe", "Gwet2014Table", [](auto& a) { return Pair(a).percentAgreement.se; }, 0.03128898, 8},
    {"GwetTable_Alpha", "Gwet2014Table", [](auto& a) { return Pair(a).krippendorffAlpha.estimate; }, 0.7972585, 7},
    {"GwetTable_StudyAlpha", "Gwet2014Table", [](auto& a) { return AlphaOf(a, AlphaMetric::kNominal); }, 0.7972585, 7},
    // Two coders: a statistics package's example
    {"PackageTable_Kappa", "PackageTable", [](auto& a) { return Pair(a).cohenKappa.estimate; }, 0.4842, 4},
    {"PackageTable_Se", "PackageTable", [](auto& a) { return Pair(a).cohenKappa.se; }, 0.1380, 4},
    {"PackageTable_CiLow", "PackageTable", [](auto& a) { return Low(Pair(a).cohenKappa); }, 0.2137, 4},
    {"PackageTable_CiHigh", "PackageTable", [](auto& a) { return High(Pair(a).cohenKappa); }, 0.7547, 4},
    {"PackageTable_Se0", "PackageTable", [](auto& a) { return Pair(a).cohenKappa.se0; }, 0.1484, 4},
    {"PackageTable_Z", "PackageTable", [](auto& a) { return Pair(a).cohenKappa.z; }, 3.2626, 4},
    // Two coders: Fleiss, Cohen & Everitt 1969; Cohen 1968
    {"FCE1969_Kappa", "FleissCohenEveritt1969", [](auto& a) { return Pair(a).cohenKappa.estimate; }, 0.429, 3},
    {"FCE1969_Se", "FleissCohenEveritt1969", [](auto& a) { return Pair(a).cohenKappa.se; }, 0.0537110, 7},
    {"FCE1969_CiLow", "FleissCohenEveritt1969", [](auto& a) { return Low(Pair(a).cohenKappa); }, 0.3233, 4},
    {"FCE1969_CiHigh", "FleissCohenEveritt1969", [](auto& a) { return High(Pair(a).cohenKappa); }, 0.5338, 4},
    {"Cohen1968_Kappa", "Cohen1968", [](auto& a) { return Pair(a).cohenKappa.estimate; }, 0.492, 3},
};

class PublishedValues : public ::testing::TestWithParam<PublishedValue> {};

TEST_P(PublishedValues, AgreeToEveryPrintedDigit) {
    const PublishedValue& published = GetParam();
    const std::optional<double> value = published.value(DataSet(published.dataSet));
    ASSERT_TRUE(value.has_value()) << published.name << " is not defined";
    const double scale = std::pow(10.0, published.decimals);
    // Both sides are scaled and rounded to whole numbers, so exact equality works. With 3 decimals
    // a computed 0.74342 becomes 743.42 and then 743; the printed 0.743 is rounded as well because
    // its product with 1000 may be off in the last bits.
    EXPECT_EQ(std::round(*value * scale), std::round(published.printed * scale))
        << published.name << ": computed " << *value << ", printed " << published.printed;
}

// Names each test after its row, for example
// Agreement/PublishedValues.AgreeToEveryPrintedDigit/Gwet_Ac1, so that a filter can pick it; the
// default would be a running index.
INSTANTIATE_TEST_SUITE_P(Agreement, PublishedValues, ::testing::ValuesIn(kPublished),
                         [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace ratemark::agreement
