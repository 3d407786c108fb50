// The analysis reads what was coded, never units × coders. Held against a straightforward
// computation over units × coders on random studies: every pair's table, the pairs chosen,
// Light's kappa, each coder's counts and mean kappa, Conger's kappa.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "agreement/analysis.h"
#include "agreement/cohen_kappa.h"
#include "agreement/conger_kappa.h"
#include "agreement/multirater_agreement.h"
#include "agreement_data.h"

namespace ratemark::agreement {
namespace {

// One kind of random study; the name becomes part of the test's name, so it keeps to letters,
// digits and underscores.
struct StudyShape {
    std::string name;
    int32_t coders;
    int32_t units;
    int32_t categories;  // codes 1, 4, 7, …
    double coded;        // chance that a coder codes a unit
};

// Lets GoogleTest print a failing parameter by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const StudyShape& shape) { return out << shape.name; }

// Units × coders with the missing code where a coder did not code; a few rows left empty.
Ratings RandomStudy(const StudyShape& shape, uint32_t seed) {
    // The standard fixes this engine's sequence for a seed but not how the distributions use it,
    // so another standard library may draw another study. The tests therefore compare with figures
    // worked out from the same study, not with stored numbers.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int32_t> category(0, shape.categories - 1);
    std::vector<std::vector<int32_t>> rows;
    for (int32_t unit = 0; unit < shape.units; ++unit) {
        // One code per unit that the coders lean towards, so that their agreement is above chance.
        const int32_t truth = category(random);
        std::vector<int32_t>& row = rows.emplace_back();
        for (int32_t coder = 0; coder < shape.coders; ++coder) {
            // chance lies in [0, 1), so coded = 1.0 would leave no cell missing and 0.0 would
            // leave them all missing.
            if (chance(random) >= shape.coded) {
                row.push_back(testing::kNa);
            } else {
                // A coder takes the unit's own code with chance 0.7 and otherwise draws among all
                // categories, which can hit the same code again: with 3 categories they match with
                // chance 0.7 + 0.3 / 3 = 0.8. The gaps between codes keep a code from being
                // mistaken for its position in a table.
                row.push_back(1 + 3 * (chance(random) < 0.7 ? truth : category(random)));
            }
        }
    }
    return testing::RatingsFromUnitRows(rows);
}

// The pair's counts as (code, code) → count, counted unit by unit over units × coders.
std::map<std::pair<int32_t, int32_t>, int64_t> CountedCells(const Ratings& ratings, int32_t a, int32_t b) {
    std::map<std::pair<int32_t, int32_t>, int64_t> cells;
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        // A unit counts for the pair only if both coded it: (1, 4), (1, missing), (1, 4) give {(1,
        // 4): 2}.
        if (ratings.IsMissing(unit, a) || ratings.IsMissing(unit, b)) continue;
        ++cells[{ratings.Code(unit, a), ratings.Code(unit, b)}];
    }
    return cells;
}

// Turns positions back into codes, so that two tables compare equal whatever the order of their
// cells. Counts are assigned, not added, so a cell listed twice doesn't pass as one with the sum.
std::map<std::pair<int32_t, int32_t>, int64_t> TableCells(const PairTable& table) {
    std::map<std::pair<int32_t, int32_t>, int64_t> cells;
    for (const TableCell& cell : table.cells) {
        cells[{table.codes[static_cast<size_t>(cell.row)], table.codes[static_cast<size_t>(cell.column)]}] = cell.count;
    }
    return cells;
}

// Builds the reference table from counted cells. Rows and columns share one ascending list of the
// codes either coder used: {(1, 4): 2, (7, 4): 1} gives codes 1, 4, 7, cells (0, 1) with 2 and (2,
// 1) with 1, and 3 units.
PairTable TableOf(const std::map<std::pair<int32_t, int32_t>, int64_t>& counted) {
    std::map<int32_t, int32_t> position;
    // Positions can be given only once all codes are known; the 0 is a placeholder until the next
    // loop.
    for (const auto& [codes, count] : counted) position[codes.first] = position[codes.second] = 0;
    PairTable table;
    for (auto& [code, at] : position) {
        at = static_cast<int32_t>(table.codes.size());
        table.codes.push_back(code);
    }
    for (const auto& [codes, count] : counted) {
        table.cells.push_back({position[codes.first], position[codes.second], count});
        table.units += count;
    }
    return table;
}

class CodedOnly : public ::testing::TestWithParam<StudyShape> {};

TEST_P(CodedOnly, PairsCodersAndLightKappaMatchCountingUnitsByCoders) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Ratings dense = RandomStudy(GetParam(), seed);
        const int32_t coders = dense.CoderCount();
        // With 1 every pair that shares a unit is chosen; with 4 some sharing pairs may drop out,
        // while the study's and coders' kappas must still cover all pairs.
        for (const int64_t minShared : {int64_t{1}, int64_t{4}}) {
            AnalysisOptions options;
            options.bootstrapReplicates = 0;
            options.pairs = PairSelection{PairChoice::kShared, minShared, false};
            // The analysis gets the coded-only form, while the reference below is counted from the
            // dense one.
            const AnalysisRecord record = Analyse(AsCodedOnly(dense), options);

            CriticalValues critical(0.95);
            // Position of the next expected pair in record.pairs, which has to list the pairs by
            // first coder, then by second.
            size_t held = 0;
            int64_t sharing = 0;
            double kappaSum = 0.0;
            bool everyKappa = true;
            std::vector<double> coderSums(static_cast<size_t>(coders), 0.0);
            std::vector<bool> coderEveryKappa(static_cast<size_t>(coders), true);
            for (int32_t a = 0; a < coders; ++a) {
                for (int32_t b = a + 1; b < coders; ++b) {
                    const auto counted = CountedCells(dense, a, b);
                    const PairTable table = TableOf(counted);
                    const Figure kappa = CohenKappa(table, critical);
                    // A pair without a kappa, for instance one with no unit in common, leaves
                    // Light's kappa and both coders' means undefined; it isn't left out of the
                    // average.
                    if (kappa.estimate) {
                        kappaSum += *kappa.estimate;
                        coderSums[static_cast<size_t>(a)] += *kappa.estimate;
                        coderSums[static_cast<size_t>(b)] += *kappa.estimate;
                    } else {
                        everyKappa = false;
                        coderEveryKappa[static_cast<size_t>(a)] = coderEveryKappa[static_cast<size_t>(b)] = false;
                    }
                    sharing += table.units > 0 ? 1 : 0;
                    // Pairs below the threshold are skipped only here, after the sums and the
                    // sharing count. Skipping them earlier would average the chosen pairs alone.
                    if (table.units < minShared) continue;
                    ASSERT_LT(held, record.pairs.size()) << a << " x " << b;
                    const PairFigures& pair = record.pairs[held++];
                    EXPECT_EQ(pair.firstCoder, a);
                    EXPECT_EQ(pair.secondCoder, b);
                    EXPECT_EQ(TableCells(pair.table), counted) << a << " x " << b;
                    EXPECT_EQ(pair.table.codes, table.codes);
                    EXPECT_EQ(pair.table.units, table.units);
                    // Compares optionals, so two absent estimates are equal and two present ones
                    // must match exactly.
                    EXPECT_EQ(pair.cohenKappa.estimate, kappa.estimate);
                }
            }
            // The loop finds pairs that are absent from the record; this finds surplus ones.
            EXPECT_EQ(held, record.pairs.size());
            EXPECT_EQ(record.pairsChosen, static_cast<int64_t>(held));
            EXPECT_EQ(record.pairsSharing, sharing);
            // Widened before multiplying; 40 coders make 40 · 39 / 2 = 780 pairs.
            EXPECT_EQ(record.pairsInAll, int64_t{coders} * (coders - 1) / 2);
            if (everyKappa) {
                // Exact equality holds the analysis to the order of addition used here, since
                // floating-point sums can change in the last digits with the order.
                EXPECT_EQ(record.study.lightKappa.estimate, kappaSum / static_cast<double>(record.pairsInAll));
            } else {
                EXPECT_FALSE(record.study.lightKappa.estimate);
            }
            for (int32_t coder = 0; coder < coders; ++coder) {
                const CoderFigures& figures = record.coders[static_cast<size_t>(coder)];
                int64_t coded = 0;
                for (int32_t unit = 0; unit < dense.unitCount; ++unit) coded += dense.IsMissing(unit, coder) ? 0 : 1;
                EXPECT_EQ(figures.unitsCoded, coded);
                EXPECT_EQ(figures.unitsMissing, dense.unitCount - coded);
                if (coderEveryKappa[static_cast<size_t>(coder)]) {
                    // Each coder is in coders − 1 pairs, so that is the divisor whatever the
                    // threshold.
                    EXPECT_EQ(figures.meanCohenKappa.estimate, coderSums[static_cast<size_t>(coder)] / (coders - 1.0));
                } else {
                    EXPECT_FALSE(figures.meanCohenKappa.estimate) << "coder " << coder;
                }
            }
        }
    }
}

// Held or computed as they are visited, all pairs or those in common: the same figures.
TEST_P(CodedOnly, VisitedPairsEqualHeldPairs) {
    const Ratings dense = RandomStudy(GetParam(), 3);
    for (const PairChoice choice : {PairChoice::kAll, PairChoice::kShared, PairChoice::kNone}) {
        AnalysisOptions options;
        options.bootstrapReplicates = 0;
        options.weights = {WeightScheme::kLinear};
        options.pairs = PairSelection{choice, 2, false};
        const AnalysisRecord held = Analyse(dense, options);
        // The only option that differs between the two runs.
        options.holdPairs = false;
        const AnalysisRecord visited = Analyse(dense, options);
        std::vector<PairFigures> walked;
        // The pairs arrive in spans, gathered here in order of arrival; the comparison by index
        // below requires that to be the order of the held pairs.
        VisitPairs(visited, [&](std::span<const PairFigures> pairs) { walked.insert(walked.end(), pairs.begin(), pairs.end()); });
        ASSERT_EQ(walked.size(), held.pairs.size());
        EXPECT_EQ(static_cast<int64_t>(walked.size()), visited.pairsChosen);
        for (size_t i = 0; i < walked.size(); ++i) {
            EXPECT_EQ(walked[i].firstCoder, held.pairs[i].firstCoder);
            EXPECT_EQ(walked[i].secondCoder, held.pairs[i].secondCoder);
            EXPECT_EQ(walked[i].table.codes, held.pairs[i].table.codes);
            EXPECT_EQ(TableCells(walked[i].table), TableCells(held.pairs[i].table));
            EXPECT_EQ(walked[i].cohenKappa.estimate, held.pairs[i].cohenKappa.estimate);
            EXPECT_EQ(walked[i].cohenKappa.se, held.pairs[i].cohenKappa.se);
            EXPECT_EQ(walked[i].krippendorffAlpha.estimate, held.pairs[i].krippendorffAlpha.estimate);
            // One weighting scheme was asked for, so one entry is due; checked before it is
            // indexed.
            ASSERT_EQ(walked[i].weighted.size(), 1u);
            EXPECT_EQ(walked[i].weighted[0].cohenKappa.estimate, held.pairs[i].weighted[0].cohenKappa.estimate);
            EXPECT_EQ(walked[i].specificAgreement.size(), held.pairs[i].specificAgreement.size());
        }
        EXPECT_EQ(visited.study.lightKappa.estimate, held.study.lightKappa.estimate);
    }
}

// A writer that fails (a full disk) while the next batch is being computed: the failure
// reaches the caller, and no thread is left running.
TEST(VisitedPairs, AVisitorsFailureReachesTheCaller) {
    const Ratings dense = RandomStudy({"many_pairs", 60, 40, 4, 0.7}, 5);
    AnalysisOptions options;
    options.bootstrapReplicates = 0;
    options.holdPairs = false;
    options.pairs = PairSelection{PairChoice::kAll, 1, false};
    const AnalysisRecord record = Analyse(dense, options);
    // 60 coders make 60 · 59 / 2 = 1770 pairs, too many for this to pass on a small study by
    // accident.
    ASSERT_GT(record.pairsChosen, 1000);
    int visits = 0;
    EXPECT_THROW(VisitPairs(record,
                            [&](std::span<const PairFigures>) {
                                // Counted before the throw, so the failing call is included and
                                // the 1 below means that no call follows it.
                                ++visits;
                                throw std::runtime_error("no space left on device");
                            }),
                 std::runtime_error);
    EXPECT_EQ(visits, 1);
}

// The shapes differ in how much pairs overlap: the dense one shares about 60 · 0.9² ≈ 49 units a
// pair, the sparse one about 80 · 0.08² ≈ 0.5, so many of its pairs have no unit in common.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CodedOnly,
    ::testing::Values(StudyShape{"few_coders_dense", 4, 60, 3, 0.9},
                      StudyShape{"many_coders_sparse", 40, 80, 4, 0.08},
                      StudyShape{"many_categories", 9, 70, 45, 0.6},
                      StudyShape{"lone_coders", 12, 15, 5, 0.15}),
    [](const ::testing::TestParamInfo<StudyShape>& param) { return param.param.name; });

// More coders than the default writes all pairs for: only pairs with ten units in common.
TEST(PairSelection, DefaultFollowsTheNumberOfCoders) {
    EXPECT_EQ(DefaultPairSelection(kAllPairsUpToCoders).choice, PairChoice::kAll);
    const PairSelection crowd = DefaultPairSelection(kAllPairsUpToCoders + 1);
    EXPECT_EQ(crowd.choice, PairChoice::kShared);
    EXPECT_EQ(crowd.minShared, kDefaultMinShared);
    EXPECT_TRUE(crowd.byDefault);

    // One coder past the limit, with options.pairs left unset so that the default decides. A pair
    // shares about 400 · 0.3² = 36 units, which leaves pairs to choose.
    const Ratings dense = RandomStudy({"crowd", kAllPairsUpToCoders + 1, 400, 3, 0.3}, 5);
    AnalysisOptions options;
    options.bootstrapReplicates = 0;
    const AnalysisRecord record = Analyse(dense, options);
    EXPECT_EQ(record.pairSelection.choice, PairChoice::kShared);
    // Without a chosen pair the loop below would pass with nothing checked.
    EXPECT_GT(record.pairsChosen, 0);
    for (const PairFigures& pair : record.pairs) EXPECT_GE(pair.table.units, kDefaultMinShared);
}

// Beyond a million coders × categories Conger's kappa adds up the coders without a code in a
// category as one group: the same figure as coder by coder.
TEST(CongerKappaOfACrowd, MatchesTheSharesOfEveryCoder) {
    // 1100 · 1000 = 1,100,000 lies just above 2^20 = 1,048,576, so at least 954 of the 1000
    // categories must turn up for the product to exceed it.
    constexpr int32_t kCoders = 1100;
    constexpr int32_t kCategories = 1000;
    std::mt19937 random(9);
    std::uniform_int_distribution<int32_t> pickCoder(0, kCoders - 1);
    std::uniform_int_distribution<int32_t> pickCode(1001, 1000 + kCategories);  // clear of the missing code
    Ratings ratings;
    for (int32_t coder = 0; coder < kCoders; ++coder) ratings.coderNames.push_back("c" + std::to_string(coder));
    // Starts with 0 and gains the running cell count after each unit, so a unit's cells run from
    // its own entry up to the next one: 4001 entries for 4000 units.
    ratings.unitStart.push_back(0);
    for (int32_t unit = 0; unit < 4000; ++unit) {
        // Keyed by coder, so the cells come out in coder order and no coder appears twice on a
        // unit. A coder picked again overwrites the earlier code, which leaves one to three cells
        // a unit.
        std::map<int32_t, int32_t> cells;
        const int32_t truth = pickCode(random);
        for (int32_t i = 0; i < 3; ++i) cells[pickCoder(random)] = i < 2 ? truth : pickCode(random);
        for (const auto& [coder, code] : cells) ratings.cells.push_back({coder, code});
        ratings.unitStart.push_back(ratings.cells.size());
    }
    ratings.unitCount = 4000;
    const UnitCounts counts = CountUnits(ratings);
    // Asserted on the categories that were found, since a smaller product would not reach the case
    // under test.
    ASSERT_GT(static_cast<size_t>(kCoders) * counts.categories.size(), size_t{1} << 20);
    const ObservedAgreement observed = ObserveAgreement(counts);
    const MultiRaterFigure conger = CongerKappa(ratings, counts, observed);

    // p_e = Σ_k (p̄_k² − s_k² / r) over the coders with codes, every share laid out.
    const Ratings dense = AsUnitsByCoders(ratings);
    const size_t q = counts.categories.size();
    std::vector<std::vector<double>> shares;
    for (int32_t coder = 0; coder < kCoders; ++coder) {
        std::vector<double> own(q, 0.0);
        double coded = 0.0;
        for (int32_t unit = 0; unit < dense.unitCount; ++unit) {
            if (dense.IsMissing(unit, coder)) continue;
            // Gives the code's column; this relies on the categories being sorted and containing
            // each code in the data.
            const auto k = std::lower_bound(counts.categories.begin(), counts.categories.end(), dense.Code(unit, coder)) -
                           counts.categories.begin();
            own[static_cast<size_t>(k)] += 1.0;
            coded += 1.0;
        }
        // Coders without codes have no shares: they would divide by 0 here, and r below must not
        // count them.
        if (coded == 0.0) continue;
        for (double& share : own) share /= coded;
        shares.push_back(std::move(own));
    }
    const double r = static_cast<double>(shares.size());
    double pe = 0.0;
    for (size_t k = 0; k < q; ++k) {
        double mean = 0.0;
        for (const auto& own : shares) mean += own[k];
        mean /= r;
        double variance = 0.0;
        for (const auto& own : shares) variance += (own[k] - mean) * (own[k] - mean);
        // The sum of squares over r − 1 is s_k², then divided by r. Two coders with shares 1 and 0
        // have mean 0.5 and s_k² = 0.5, so the term is 0.25 − 0.25 = 0, the product of their
        // shares.
        pe += mean * mean - variance / (r - 1.0) / r;
    }
    // Both optionals are dereferenced below, so the test stops here if either is absent.
    ASSERT_TRUE(conger.expected && conger.figure.estimate);
    // A tolerance, not equality, because adding coders as a group rounds differently from adding
    // them one by one.
    EXPECT_NEAR(*conger.expected, pe, 1e-15);
    EXPECT_NEAR(*conger.figure.estimate, (*observed.pa - pe) / (1.0 - pe), 1e-14);
}

}  // namespace
}  // namespace ratemark::agreement
