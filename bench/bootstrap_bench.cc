// The alpha bootstrap alone on texts of many categories: 10,000 replicates of interval and of
// ordinal alpha, median wall time of several runs against its target. Exits 1 when over.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "adversarial_texts.h"
#include "agreement/alpha_bootstrap.h"

namespace {

using namespace ratemark;
using namespace ratemark::agreement;

constexpr double kTargetMs = 300.0;
constexpr int kRuns = 7;

Ratings ToRatings(const testing::CodeMatrix& matrix) {
    Ratings ratings;
    for (int32_t coder = 0; coder < matrix.coders; ++coder) {
        ratings.coderNames.push_back(testing::CoderName(coder));
    }
    ratings.unitCount = matrix.rows;
    ratings.codes = matrix.codes;
    return ratings;
}

double MedianMs(const AlphaUnits& units, AlphaMetric metric) {
    BootstrapOptions options;
    options.metric = metric;
    options.replicates = 10000;
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const AlphaBootstrap result = BootstrapAlpha(units, options);
        const auto stop = std::chrono::steady_clock::now();
        if (!result.ci) std::fprintf(stderr, "no interval: %s\n", result.reason.english.c_str());
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    // The texts of make_adversarial_text: 50 coders × 999 units, codes 1..998.
    // Random codes give each unit some fifty different codes, a cost no real study has: timed
    // for information, without a target.
    const struct {
        const char* name;
        testing::CodeMatrix matrix;
        bool hasTarget;
    } texts[] = {
        {"agree 1-998", testing::MostlyAgreeingCodes(50, 999, testing::CodeRange(1, 998), 0.9, 1), true},
        {"random 1-998", testing::RandomCodes(50, 999, testing::CodeRange(1, 998), 1), false},
    };
    bool over = false;
    for (const auto& text : texts) {
        const UnitCounts counts = CountUnits(ToRatings(text.matrix));
        const AlphaUnits units = PairableUnits(counts);
        for (const AlphaMetric metric : {AlphaMetric::kInterval, AlphaMetric::kOrdinal}) {
            const double ms = MedianMs(units, metric);
            const bool ok = !text.hasTarget || ms <= kTargetMs;
            over = over || !ok;
            std::printf("bootstrap %-12s %zu categories, 10000 replicates of %-8s alpha, median of %d: "
                        "%6.1f ms %s  %s\n",
                        text.name, counts.categories.size(), MetricName(metric).data(), kRuns, ms,
                        text.hasTarget ? "(target <= 300 ms)" : "(no target)",
                        ok ? "ok" : "OVER TARGET");
        }
    }
    return over ? 1 : 0;
}
