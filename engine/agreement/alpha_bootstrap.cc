#include "agreement/alpha_bootstrap.h"

#include "agreement/usable_cpus.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "agreement/splitmix64.h"

namespace ratemark::agreement {
namespace {

// Below this many draws in all, a second thread costs more than it saves.
constexpr int64_t kDrawsPerThread = 200000;

// Progress is told, and the cancel flag read, once per this many replicates of a thread.
constexpr int64_t kReplicatesPerReport = 250;

// The replicates all threads have finished, for the control.
struct SharedProgress {
    RunControl* control = nullptr;
    int64_t total = 0;
    std::atomic<int64_t> done = 0;

    // Adds a thread's finished replicates; false once the run is to stop.
    bool Add(int64_t replicates) {
        if (control == nullptr) return true;
        const int64_t now = done.fetch_add(replicates) + replicates;
        control->Report({RunStage::kReplicates, now, total});
        return !control->Cancelled();
    }
};

struct ReplicateResult {
    double alpha = 0.0;
    bool valid = false;
};

// Replicates [first, last): replicate r takes draws r·n′ … (r+1)·n′ − 1 of the seed's
// sequence, so it is the same whichever thread computes it.
void RunReplicates(const AlphaUnits& units, const BootstrapOptions& options, int64_t first,
                   int64_t last, std::span<ReplicateResult> results, SharedProgress& progress) {
    AlphaComputer computer(units, options.metric);
    const uint64_t n = units.UnitCount();
    std::vector<double> weights(n, 0.0);
    for (int64_t r = first; r < last; ++r) {
        SplitMix64 random = SplitMix64::AfterDraws(options.seed, static_cast<uint64_t>(r) * n);
        for (uint64_t draw = 0; draw < n; ++draw) weights[random.NextIndex(n)] += 1.0;
        const std::optional<double> alpha = computer.Alpha(weights);
        results[static_cast<size_t>(r)] = {alpha.value_or(0.0), alpha.has_value()};
        std::fill(weights.begin(), weights.end(), 0.0);
        const int64_t finished = r + 1 - first;
        if ((finished % kReplicatesPerReport == 0 || r + 1 == last) &&
            !progress.Add(finished % kReplicatesPerReport == 0 ? kReplicatesPerReport
                                                              : finished % kReplicatesPerReport)) {
            return;
        }
    }
}

int32_t ThreadCount(const BootstrapOptions& options, uint64_t units) {
    const int64_t draws = options.replicates * static_cast<int64_t>(units);
    int32_t threads = options.threads > 0
                          ? options.threads
                          : UsableCpuCount();
    threads = static_cast<int32_t>(
        std::min<int64_t>({threads, std::max<int64_t>(1, draws / kDrawsPerThread),
                           options.replicates}));
    return std::max(threads, 1);
}

}  // namespace

double Type7Quantile(std::span<const double> sorted, double p) {
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const double below = std::floor(h);
    const auto lo = static_cast<size_t>(below);
    if (lo + 1 >= sorted.size()) return sorted.back();
    return sorted[lo] + (h - below) * (sorted[lo + 1] - sorted[lo]);
}

AlphaBootstrap BootstrapAlpha(const AlphaUnits& units, const BootstrapOptions& options) {
    AlphaBootstrap result;
    result.metric = options.metric;
    result.replicates = std::max<int64_t>(options.replicates, 0);
    result.seed = options.seed;
    if (result.replicates == 0) {
        result.reason = kBootstrapNotRequested;
        return result;
    }
    if (const auto why = MetricNotApplicable(units.categories, options.metric)) {
        result.reason = *why;
        return result;
    }
    if (units.UnitCount() == 0) {
        result.reason = kNoPairableUnit;
        return result;
    }

    std::vector<ReplicateResult> results(static_cast<size_t>(result.replicates));
    SharedProgress progress{options.control, result.replicates};
    const int32_t threads = ThreadCount(options, units.UnitCount());
    std::vector<std::thread> workers;
    const int64_t perThread = (result.replicates + threads - 1) / threads;
    for (int32_t t = 1; t < threads; ++t) {
        const int64_t first = t * perThread;
        const int64_t last = std::min(result.replicates, first + perThread);
        if (first >= last) break;
        workers.emplace_back(RunReplicates, std::cref(units), std::cref(options), first, last,
                             std::span<ReplicateResult>(results), std::ref(progress));
    }
    RunReplicates(units, options, 0, std::min(result.replicates, perThread), results, progress);
    for (std::thread& worker : workers) worker.join();
    if (options.control != nullptr && options.control->Cancelled()) {
        result.cancelled = true;
        result.reason = kCancelled;
        return result;
    }

    std::vector<double> alphas;
    alphas.reserve(results.size());
    for (const ReplicateResult& replicate : results) {
        if (replicate.valid) alphas.push_back(replicate.alpha);
    }
    result.valid = static_cast<int64_t>(alphas.size());
    if (alphas.empty()) {
        result.reason = kNoValidReplicate;
        return result;
    }
    std::sort(alphas.begin(), alphas.end());
    result.ci = Interval{Type7Quantile(alphas, (1.0 - options.confidence) / 2.0),
                         Type7Quantile(alphas, (1.0 + options.confidence) / 2.0)};
    const auto shareBelow = [&](double threshold) {
        const auto below = std::lower_bound(alphas.begin(), alphas.end(), threshold) - alphas.begin();
        return static_cast<double>(below) / static_cast<double>(alphas.size());
    };
    result.belowPoint8 = shareBelow(0.8);
    result.belowPoint7 = shareBelow(0.7);
    result.belowPoint667 = shareBelow(0.667);
    return result;
}

}  // namespace ratemark::agreement
