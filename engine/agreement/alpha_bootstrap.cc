#include "agreement/alpha_bootstrap.h"

#include "agreement/usable_cpus.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "agreement/index_draws.h"
#include "agreement/pooled_thread.h"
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

// The pairable units as the bootstrap draws them: units with the same counts per category
// weigh the same in α, so a replicate need only count how often it drew each pattern.
struct UnitPatterns {
    AlphaUnits patterns;                 // each distinct pattern once, in order of first appearance
    std::vector<uint32_t> patternOf;     // per unit, in data order
};

UnitPatterns PatternsOf(const AlphaUnits& units) {
    UnitPatterns result;
    AlphaUnits& patterns = result.patterns;
    patterns.categories = units.categories;
    patterns.firstEntry.push_back(0);
    result.patternOf.reserve(units.UnitCount());
    // Patterns by hash: the first pattern of a hash, and each pattern's next of the same hash.
    std::unordered_map<uint64_t, uint32_t> firstOfHash;
    std::vector<uint32_t> nextOfHash;
    constexpr uint32_t kNone = UINT32_MAX;
    for (size_t u = 0; u < units.UnitCount(); ++u) {
        const std::span<const CodeTally> entries = units.Entries(u);
        uint64_t hash = 0x9e3779b97f4a7c15ULL;
        for (const CodeTally& entry : entries) {
            hash = (hash ^ static_cast<uint32_t>(entry.category)) * 0x100000001b3ULL;
            hash = (hash ^ static_cast<uint32_t>(entry.count)) * 0x100000001b3ULL;
        }
        const auto [at, added] = firstOfHash.try_emplace(hash, kNone);
        uint32_t found = kNone;
        for (uint32_t p = at->second; p != kNone; p = nextOfHash[p]) {
            const std::span<const CodeTally> known = patterns.Entries(p);
            if (std::equal(known.begin(), known.end(), entries.begin(), entries.end(),
                           [](const CodeTally& a, const CodeTally& b) {
                               return a.category == b.category && a.count == b.count;
                           })) {
                found = p;
                break;
            }
        }
        if (found == kNone) {
            found = static_cast<uint32_t>(patterns.UnitCount());
            patterns.entries.insert(patterns.entries.end(), entries.begin(), entries.end());
            patterns.valueCounts.push_back(units.valueCounts[u]);
            patterns.firstEntry.push_back(patterns.entries.size());
            nextOfHash.push_back(at->second);
            at->second = found;
        }
        result.patternOf.push_back(found);
    }
    return result;
}

// Up to this many patterns a replicate counts its draws in four interleaved tallies, so that
// consecutive draws of one pattern do not wait on each other's increment.
constexpr size_t kInterleavedPatterns = 4096;

// A replicate's n′ draws counted per pattern into `drawn`; `Pattern` is the narrowest type
// that numbers them. The indices come a block at a time, computed side by side.
template <typename Pattern>
void DrawPatterns(std::span<const Pattern> patternOf, SplitMix64& random, std::vector<uint32_t>& tallies,
                  std::span<double> drawn) {
    constexpr size_t kBlock = 512;
    uint32_t indices[kBlock];
    const uint64_t n = patternOf.size();
    const size_t patterns = drawn.size();
    const bool interleaved = patterns <= kInterleavedPatterns;
    std::fill(tallies.begin(), tallies.end(), 0);
    uint32_t* lanes[4] = {tallies.data(), tallies.data(), tallies.data(), tallies.data()};
    if (interleaved) {
        for (size_t lane = 1; lane < 4; ++lane) lanes[lane] = tallies.data() + lane * patterns;
    }
    for (uint64_t done = 0; done < n;) {
        const size_t block = static_cast<size_t>(std::min<uint64_t>(kBlock, n - done));
        NextIndices(random, n, std::span(indices, block));
        size_t i = 0;
        for (; i + 4 <= block; i += 4) {
            ++lanes[0][patternOf[indices[i]]];
            ++lanes[1][patternOf[indices[i + 1]]];
            ++lanes[2][patternOf[indices[i + 2]]];
            ++lanes[3][patternOf[indices[i + 3]]];
        }
        for (; i < block; ++i) ++lanes[0][patternOf[indices[i]]];
        done += block;
    }
    for (size_t p = 0; p < patterns; ++p) {
        uint32_t count = tallies[p];
        if (interleaved) count += tallies[patterns + p] + tallies[2 * patterns + p] + tallies[3 * patterns + p];
        drawn[p] = count;
    }
}

// The replicates finished between two reports to the control (and checks of its cancel flag):
// 250, fewer where a replicate has millions of draws.
constexpr int64_t kDrawsPerReport = int64_t{1} << 25;

int64_t ReplicatesPerReport(uint64_t units) {
    return std::clamp<int64_t>(kDrawsPerReport / static_cast<int64_t>(std::max<uint64_t>(units, 1)), 1,
                               kReplicatesPerReport);
}

// Replicates [first, last): replicate r takes draws r·n′ … (r+1)·n′ − 1 of the seed's
// sequence, so it is the same whichever thread computes it.
template <typename Pattern>
void RunReplicates(const UnitPatterns& units, std::span<const Pattern> patternOf, const BootstrapOptions& options,
                   int64_t first, int64_t last, std::span<ReplicateResult> results, SharedProgress& progress) {
    AlphaComputer computer(units.patterns, options.metric, AlphaComputer::kManyReplicates);
    const uint64_t n = patternOf.size();
    const size_t patterns = units.patterns.UnitCount();
    std::vector<double> drawn(patterns, 0.0);
    std::vector<uint32_t> tallies(patterns <= kInterleavedPatterns ? 4 * patterns : patterns);
    const int64_t perReport = ReplicatesPerReport(n);
    for (int64_t r = first; r < last; ++r) {
        SplitMix64 random = SplitMix64::AfterDraws(options.seed, static_cast<uint64_t>(r) * n);
        DrawPatterns(patternOf, random, tallies, drawn);
        const std::optional<double> alpha = computer.Alpha(drawn);
        results[static_cast<size_t>(r)] = {alpha.value_or(0.0), alpha.has_value()};
        const int64_t finished = r + 1 - first;
        if ((finished % perReport == 0 || r + 1 == last) &&
            !progress.Add(finished % perReport == 0 ? perReport : finished % perReport)) {
            return;
        }
    }
}

// The pattern numbers in the narrowest type that holds them: the draws read them at random.
template <typename Pattern>
std::vector<Pattern> Narrowed(const std::vector<uint32_t>& patternOf) {
    return std::vector<Pattern>(patternOf.begin(), patternOf.end());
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
    const UnitPatterns patterns = PatternsOf(units);
    const int32_t threads = ThreadCount(options, units.UnitCount());
    const auto runAll = [&]<typename Pattern>(const std::vector<Pattern>& patternOf) {
        const std::span<const Pattern> drawnFrom(patternOf);
        std::vector<PooledThread> workers;
        const int64_t perThread = (result.replicates + threads - 1) / threads;
        const auto run = [&](int64_t first, int64_t last) {
            RunReplicates<Pattern>(patterns, drawnFrom, options, first, last, results, progress);
        };
        for (int32_t t = 1; t < threads; ++t) {
            const int64_t first = t * perThread;
            const int64_t last = std::min(result.replicates, first + perThread);
            if (first >= last) break;
            workers.emplace_back([&run, first, last] { run(first, last); });
        }
        run(0, std::min(result.replicates, perThread));
        for (PooledThread& worker : workers) worker.join();
    };
    const size_t patternCount = patterns.patterns.UnitCount();
    if (patternCount <= UINT8_MAX + 1) {
        runAll(Narrowed<uint8_t>(patterns.patternOf));
    } else if (patternCount <= UINT16_MAX + 1) {
        runAll(Narrowed<uint16_t>(patterns.patternOf));
    } else {
        runAll(patterns.patternOf);
    }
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
