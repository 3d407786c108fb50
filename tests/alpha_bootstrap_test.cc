// The bootstrap of alpha: its random numbers, its published contract, and figures that do
// not depend on the number of threads.
#include <gtest/gtest.h>

#include <vector>

#include "agreement/alpha_bootstrap.h"
#include "agreement/splitmix64.h"
#include "agreement_data.h"

namespace ratemark::agreement {
namespace {

// Alpha compares values within a unit, so units with fewer than two are dropped; the bootstrap and
// the direct calls below both get their data this way.
AlphaUnits Units(const Ratings& ratings) { return PairableUnits(CountUnits(ratings)); }

TEST(SplitMix64, FirstOutputForSeed1234567) {
    SplitMix64 random(1234567);
    EXPECT_EQ(random.Next(), 6457827717110365317ULL);
}

// The generator's state moves by a fixed step per draw, so a jump needs no loop; being off by one
// draw would make the next outputs differ.
TEST(SplitMix64, JumpingAheadMeetsTheSequence) {
    SplitMix64 walked(1);
    for (int i = 0; i < 1000; ++i) walked.Next();
    SplitMix64 jumped = SplitMix64::AfterDraws(1, 1000);
    EXPECT_EQ(walked.Next(), jumped.Next());
}

TEST(AlphaBootstrap, PublishedContract) {
    BootstrapOptions options;
    options.replicates = 2000;
    options.seed = 1;
    options.confidence = 0.95;
    const AlphaBootstrap result = BootstrapAlpha(Units(testing::Krippendorff2011()), options);
    ASSERT_TRUE(result.ci.has_value()) << result.reason.english;
    EXPECT_EQ(result.replicates, 2000);
    EXPECT_EQ(result.valid, 2000);
    // The comparison is exact: with seed and replicate count fixed, a change in the order of the
    // draws or in the quantile rule can move these values. The 0.6995 below is 1399 of 2000
    // replicates.
    EXPECT_EQ(result.ci->low, 0.4243196821468918);
    EXPECT_EQ(result.ci->high, 0.9382962962962961);
    EXPECT_EQ(*result.belowPoint8, 0.6995);
}

// Replicates with a single value have no alpha: they are dropped and counted.
TEST(AlphaBootstrap, DropsReplicatesWithoutAlpha) {
    // Nine units agree on 1, one unit holds 1 and 2: most replicates miss that unit.
    std::vector<std::vector<int32_t>> rows(9, {1, 1});
    // Ten draws with replacement miss this unit with probability 0.9^10, about 0.35, so among 500
    // replicates some are dropped and some remain under practically any seed.
    rows.push_back({1, 2});
    BootstrapOptions options;
    options.replicates = 500;
    const AlphaBootstrap result = BootstrapAlpha(Units(testing::RatingsFromUnitRows(rows)), options);
    EXPECT_GT(result.valid, 0);
    EXPECT_LT(result.valid, 500);
    EXPECT_EQ(result.replicates, 500);
}

class ThreadCounts : public ::testing::TestWithParam<AlphaMetric> {};

TEST_P(ThreadCounts, GiveTheSameFigures) {
    const AlphaUnits units = Units(testing::Fleiss1971());
    BootstrapOptions options;
    options.metric = GetParam();
    // 3001 leaves a remainder of 1 for 2 and 3 threads and of 5 for 7, so an even split would lose
    // replicates.
    options.replicates = 3001;  // not a multiple of the thread counts
    options.threads = 1;
    const AlphaBootstrap single = BootstrapAlpha(units, options);
    for (const int32_t threads : {2, 3, 7}) {
        options.threads = threads;
        const AlphaBootstrap several = BootstrapAlpha(units, options);
        ASSERT_TRUE(several.ci.has_value());
        EXPECT_EQ(several.valid, single.valid);
        EXPECT_EQ(several.ci->low, single.ci->low) << threads << " threads";
        EXPECT_EQ(several.ci->high, single.ci->high) << threads << " threads";
        EXPECT_EQ(several.belowPoint667, single.belowPoint667) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Metrics, ThreadCounts, ::testing::ValuesIn(kAlphaMetrics),
                         [](const auto& testInfo) { return std::string(MetricName(testInfo.param)); });

// A replicate counts a unit drawn twice twice: the weighted sums must give the α of the
// data with that unit written out twice.
TEST(AlphaBootstrap, WeightsActAsRepeatedUnits) {
    const Ratings ratings = testing::Krippendorff2011();
    const AlphaUnits units = Units(ratings);
    const std::vector<double> weights = {2, 0, 1, 3, 0, 1, 1, 0, 2, 1, 1};
    ASSERT_EQ(weights.size(), units.UnitCount());
    Ratings repeated = ratings;
    repeated.codes.clear();
    repeated.unitCount = 0;
    int32_t pairable = 0;
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        int32_t coded = 0;
        for (int32_t coder = 0; coder < ratings.CoderCount(); ++coder) coded += !ratings.IsMissing(unit, coder);
        // AlphaUnits leaves such units out, so they have no weight: pairable does not advance and
        // keeps pointing at the weight of the next pairable unit.
        if (coded < 2) continue;
        // Weight 0 leaves the unit out, weight 3 writes it three times; the weights add up to 12
        // units.
        for (int32_t copy = 0; copy < weights[static_cast<size_t>(pairable)]; ++copy) {
            for (int32_t coder = 0; coder < ratings.CoderCount(); ++coder) {
                // Missing codes are copied too, because codes holds a full row of coders for each
                // unit.
                repeated.codes.push_back(ratings.Code(unit, coder));
            }
            ++repeated.unitCount;
        }
        ++pairable;
    }
    for (const AlphaMetric metric : kAlphaMetrics) {
        AlphaComputer computer(units, metric);
        const std::optional<double> weighted = computer.Alpha(weights);
        const std::optional<double> written = KrippendorffAlpha(Units(repeated), metric).estimate;
        ASSERT_TRUE(weighted && written);
        // The two routes may add the same terms in a different order, so the last bits can differ.
        EXPECT_NEAR(*weighted, *written, 1e-12) << MetricName(metric);
    }
}

TEST(Type7Quantile, InterpolatesBetweenOrderStatistics) {
    const std::vector<double> sorted = {1.0, 2.0, 4.0, 8.0};
    EXPECT_EQ(Type7Quantile(sorted, 0.0), 1.0);
    EXPECT_EQ(Type7Quantile(sorted, 0.5), 3.0);
    EXPECT_EQ(Type7Quantile(sorted, 1.0), 8.0);
    // The position is 0.9 × 3 = 2.7, so the result is 4 + 0.7 × (8 − 4) = 6.8; 0.9 has no exact
    // binary form, hence the small tolerance.
    EXPECT_DOUBLE_EQ(Type7Quantile(sorted, 0.9), 6.8);
}

}  // namespace
}  // namespace ratemark::agreement
