// The weighted figures and the intraclass correlations at their largest expected sizes: every
// pair of the largest data text under quadratic weights, the study's weighted figures, and the
// six ICCs of 10,000 units × 10 coders.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "agreement/icc.h"
#include "agreement/unit_counts.h"
#include "agreement/weighted_pair.h"
#include "agreement/weighted_study.h"
#include "bench_data.h"
#include "input/data_text_reader.h"

namespace ratemark::bench {
namespace {

// Seeded scores on a 1–7 scale: each unit's level, each coder's leniency and some noise.
Ratings ScoreRatings(int32_t units, int32_t coders) {
    // One generator feeds all draws, so their order determines the scores: first a leniency per
    // coder, then for each unit its level followed by one noise value per coder.
    std::mt19937 random(kDefaultSeed);
    std::normal_distribution<double> level(4.0, 1.2);
    std::normal_distribution<double> noise(0.0, 0.8);
    Ratings ratings;
    for (int32_t coder = 0; coder < coders; ++coder) {
        ratings.coderNames.push_back("Coder" + std::to_string(coder + 1));
    }
    std::vector<double> leniency;
    // Halving the noise gives a leniency with standard deviation 0.4. It is drawn once per coder
    // and so shifts all that coder's scores the same way.
    for (int32_t coder = 0; coder < coders; ++coder) leniency.push_back(noise(random) / 2.0);
    ratings.unitCount = units;
    for (int32_t unit = 0; unit < units; ++unit) {
        const double truth = level(random);
        for (int32_t coder = 0; coder < coders; ++coder) {
            const double score = truth + leniency[static_cast<size_t>(coder)] + noise(random);
            // Rounding comes before clamping, so the tails gather at the ends of the scale: 6.9 +
            // 0.3 + 0.6 = 7.8 rounds to 8 and is stored as 7. The codes are stored unit by unit,
            // with the coders side by side. The long bounds match the return type of lround.
            ratings.codes.push_back(static_cast<int32_t>(std::clamp(std::lround(score), 1L, 7L)));
        }
    }
    return ratings;
}

// The first argument is the number of units, the second the number of coders. The ratings are
// built before the loop and stay out of the time.
void Icc(benchmark::State& state) {
    const Ratings ratings = ScoreRatings(static_cast<int32_t>(state.range(0)),
                                         static_cast<int32_t>(state.range(1)));
    for (auto _ : state) {
        const agreement::IccFigures icc = agreement::ComputeIcc(ratings, 0.95);
        // Without an interval there is nothing to read below, so this test also guards the access
        // to ci->low.
        if (!icc.forms[1].figure.ci) {
            state.SkipWithError("the ICC was not computed");
            break;
        }
        benchmark::DoNotOptimize(icc.forms[1].figure.ci->low);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The largest data text as the analysis reads it.
Ratings LargestRatings() {
    return ReadDataText(GenerateDataText(kLargest), ReaderLimits::Classic()).ratings;
}

// Categories, weights and positions are the same for every pair, so they are prepared once; the
// time covers tabulating and computing the pairs alone.
void WeightedPairs(benchmark::State& state) {
    using namespace agreement;
    const Ratings ratings = LargestRatings();
    const std::vector<int32_t> categories = UsedCategories(ratings);
    const WeightMatrix weights = BuildWeights(WeightScheme::kQuadratic, categories);
    // Unlike the ratings, the positions lie coder by coder: the spans below start at a * units, so
    // with 200 units coder 2 begins at 400.
    const std::vector<int32_t> positions = CategoryPositionsByCoder(ratings, categories);
    const auto units = static_cast<size_t>(ratings.unitCount);
    // One buffer with a slot per category serves all pairs, which spares an allocation in the
    // inner loop. It is filled with -1 only here.
    std::vector<int32_t> scratch(categories.size(), -1);
    CriticalValues critical(0.95);
    for (auto _ : state) {
        for (int32_t a = 0; a < ratings.CoderCount(); ++a) {
            // Starting after a visits each unordered pair once: 4 coders give 6 pairs.
            for (int32_t b = a + 1; b < ratings.CoderCount(); ++b) {
                const PairTable table = TabulatePair({positions.data() + a * units, units},
                                                     {positions.data() + b * units, units},
                                                     categories, scratch);
                const WeightedPairFigures figures = ComputeWeightedPair(table, weights, critical);
                benchmark::DoNotOptimize(figures.cohenKappa.estimate);
            }
        }
    }
    state.counters["pairs"] = PairCount(kLargest);
}

void WeightedStudy(benchmark::State& state) {
    using namespace agreement;
    const Ratings ratings = LargestRatings();
    const UnitCounts counts = CountUnits(ratings);
    // The weights are built from the categories of the counts, so both follow the same list in the
    // same order.
    const WeightMatrix weights = BuildWeights(WeightScheme::kQuadratic, counts.categories);
    CriticalValues critical(0.95);
    for (auto _ : state) {
        const WeightedStudyFigures figures = ComputeWeightedStudy(ratings, counts, weights, critical);
        benchmark::DoNotOptimize(figures.congerKappa.se);
    }
    // Each pass handles the whole study, so the rate reads as units per second.
    state.SetItemsProcessed(state.iterations() * ratings.unitCount);
}

// The order is units, then coders, as Icc reads its ranges.
BENCHMARK(Icc)->Args({10000, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(WeightedPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(WeightedStudy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ratemark::bench

BENCHMARK_MAIN();
