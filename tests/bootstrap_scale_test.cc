// The bootstrap at scale: unit indices computed side by side are the generator's own, ratio
// alpha over units equals ratio alpha over categories, and a bootstrap of many units stops
// when told.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "agreement/alpha_bootstrap.h"
#include "agreement/index_draws.h"
#include "run_control.h"

namespace ratemark::agreement {
namespace {

TEST(IndexDraws, SideBySideEqualOneByOne) {
    for (const uint64_t n : {uint64_t{1}, uint64_t{7}, uint64_t{1000}, uint64_t{1} << 20, (uint64_t{1} << 31) - 1}) {
        for (const size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{5}, size_t{1001}}) {
            SplitMix64 bulk = SplitMix64::AfterDraws(1234567, n * 3);
            SplitMix64 single = bulk;
            std::vector<uint32_t> fromBulk(count), fromSingle(count);
            NextIndices(bulk, n, fromBulk);
            NextIndicesOneByOne(single, n, fromSingle);
            EXPECT_EQ(fromBulk, fromSingle) << "n " << n << ", " << count << " draws";
            EXPECT_EQ(bulk.Next(), single.Next()) << "both generators go on alike";
        }
    }
}

// Units of few patterns: m codes of up to four categories.
AlphaUnits PatternedUnits(size_t count, int32_t categories, uint32_t seed) {
    std::mt19937 random(seed);
    AlphaUnits units;
    for (int32_t c = 0; c < categories; ++c) units.categories.push_back(1 + 2 * c);
    units.firstEntry.push_back(0);
    for (size_t u = 0; u < count; ++u) {
        const int32_t m = 2 + static_cast<int32_t>(random() % 3);
        std::vector<int32_t> tally(static_cast<size_t>(categories), 0);
        const auto truth = static_cast<int32_t>(random() % static_cast<uint32_t>(categories));
        for (int32_t i = 0; i < m; ++i) {
            ++tally[random() % 4 == 0 ? random() % static_cast<uint32_t>(categories) : static_cast<uint32_t>(truth)];
        }
        for (int32_t c = 0; c < categories; ++c) {
            if (tally[static_cast<size_t>(c)] > 0) units.entries.push_back({c, tally[static_cast<size_t>(c)]});
        }
        units.valueCounts.push_back(m);
        units.firstEntry.push_back(units.entries.size());
    }
    return units;
}

// Ratio alpha of many categories and few units reads the units' table of distances: the same
// alpha as over every pair of categories.
TEST(RatioAlpha, OverUnitsEqualsOverCategories) {
    AlphaUnits units = PatternedUnits(40, 200, 3);
    std::mt19937 random(4);
    std::vector<double> weights(units.UnitCount());
    for (int replicate = 0; replicate < 20; ++replicate) {
        for (double& weight : weights) weight = static_cast<double>(random() % 3);
        AlphaComputer overUnits(units, AlphaMetric::kRatio, AlphaComputer::kManyReplicates);
        AlphaComputer overCategories(units, AlphaMetric::kRatio, AlphaComputer::kOnce);
        const std::optional<double> a = overUnits.Alpha(weights);
        const std::optional<double> b = overCategories.Alpha(weights);
        ASSERT_EQ(a.has_value(), b.has_value());
        if (a) {
            EXPECT_NEAR(*a, *b, 1e-12);
        }
    }
}

// Hundreds of thousands of units: progress comes sooner than every 250 replicates, and a cancel
// stops the bootstrap there.
TEST(BootstrapOfManyUnits, StopsSoonAfterACancel) {
    const AlphaUnits units = PatternedUnits(300000, 5, 5);
    int64_t lastDone = 0;
    int64_t reports = 0;
    RunControl* control = nullptr;
    RunControl cancelling([&](const RunProgress& progress) {
        lastDone = progress.done;
        ++reports;
        control->Cancel();
    });
    control = &cancelling;
    BootstrapOptions options;
    options.replicates = 10000;
    options.threads = 1;
    options.control = control;
    const AlphaBootstrap result = BootstrapAlpha(units, options);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ci.has_value());
    EXPECT_EQ(reports, 1);
    EXPECT_GE(lastDone, 1);
    EXPECT_LT(lastDone, 250);
}

}  // namespace
}  // namespace ratemark::agreement
