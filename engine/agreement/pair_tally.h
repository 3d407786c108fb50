#pragma once
// The tables of the pairs of coders who coded units in common, counted from what each coder
// coded: a pair that shares no unit costs nothing, so thousands of coders who each code a few
// units of a large pool cost their codes, not the square of their number.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "agreement/pair_table.h"
#include "agreement/pooled_thread.h"
#include "ratings.h"

namespace ratemark::agreement {

// A pair (first, second) that shares units; its table where the caller wanted it.
struct TalliedPair {
    int32_t second = 0;
    int64_t shared = 0;  // units both coded
    std::optional<PairTable> table;
};

class SharedPairTally {
public:
    // Whether the pair (first, second) that shares `shared` units needs its table.
    using Wanted = std::function<bool(int32_t first, int32_t second, int64_t shared)>;

    // Each thread's room for counting, used again from first coder to first coder.
    struct Scratch {
        struct Item {
            int32_t second;
            int32_t row;     // the first coder's category
            int32_t column;  // the second coder's
        };
        std::vector<Item> items;
        std::vector<int32_t> grid;
        std::vector<int32_t> position;  // per category: its place in a table, -1 when unused
        std::vector<int32_t> used;
    };

    // `ratings` in the coded-only form; `categories` all its codes, ascending. Both must
    // outlive the tally.
    SharedPairTally(const Ratings& ratings, std::span<const int32_t> categories);

    int32_t CoderCount() const { return coders_; }
    // The codes other coders gave on the units `first` coded, after `first`: the pair
    // incidences that coder's pairs are counted from.
    int64_t Incidences(int32_t first) const { return incidences_[static_cast<size_t>(first)]; }
    int64_t AllIncidences() const { return allIncidences_; }

    // The pairs (first, second > first) that share a unit, second ascending.
    void TallyFirst(int32_t first, const Wanted& wanted, Scratch& scratch, std::vector<TalliedPair>& out) const;

private:
    struct CellOfCoder {
        int32_t unit;
        int32_t offset;  // the coder's cell in the unit
    };

    void FromGrid(int32_t first, const Wanted& wanted, Scratch& scratch, std::vector<TalliedPair>& out) const;
    void FromItems(int32_t first, const Wanted& wanted, Scratch& scratch, std::vector<TalliedPair>& out) const;
    PairTable TableOf(std::span<const Scratch::Item> items, Scratch& scratch) const;

    const Ratings& ratings_;
    std::span<const int32_t> categories_;
    int32_t coders_ = 0;
    std::vector<int32_t> cellCategory_;  // per cell of the ratings
    std::vector<size_t> coderStart_;     // coder c's cells: [coderStart_[c], coderStart_[c + 1])
    std::vector<CellOfCoder> coderCells_;
    std::vector<int64_t> incidences_;
    int64_t allIncidences_ = 0;
};

// Runs `work(first, pairs, thread)` for every first coder on up to `threads` threads, then
// `merge(first, result)` on the calling thread in first-coder order: the pairs reach the merge
// in pair order whatever the threads. `work` returns a Result. Stops between blocks of first
// coders once `stopped()`.
template <typename Result, typename Work, typename Merge, typename Stopped>
void ForEachFirstCoder(const SharedPairTally& tally, int32_t threads, Work work, Merge merge, Stopped stopped) {
    // A block of first coders is counted side by side, then merged; blocks keep the results
    // held at once small.
    constexpr int64_t kIncidencesPerBlock = int64_t{1} << 21;
    constexpr int32_t kMostCodersPerBlock = 4096;
    const int32_t coders = tally.CoderCount();
    threads = std::max(threads, 1);
    std::vector<SharedPairTally::Scratch> scratch(static_cast<size_t>(threads));
    std::vector<Result> results;
    for (int32_t begin = 0; begin < coders && !stopped();) {
        int32_t end = begin;
        for (int64_t incidences = 0;
             end < coders && end - begin < kMostCodersPerBlock && incidences < kIncidencesPerBlock; ++end) {
            incidences += tally.Incidences(end);
        }
        results.assign(static_cast<size_t>(end - begin), Result{});
        std::atomic<int32_t> next = begin;
        const auto run = [&](size_t thread) {
            std::vector<TalliedPair> pairs;
            for (int32_t first = next++; first < end; first = next++) {
                results[static_cast<size_t>(first - begin)] = work(first, scratch[thread], pairs, thread);
            }
        };
        const auto used = static_cast<size_t>(std::min<int32_t>(threads, end - begin));
        std::vector<PooledThread> helpers;
        for (size_t t = 1; t < used; ++t) helpers.emplace_back([&run, t] { run(t); });
        run(0);
        for (PooledThread& helper : helpers) helper.join();
        for (int32_t first = begin; first < end; ++first) merge(first, results[static_cast<size_t>(first - begin)]);
        begin = end;
    }
}

}  // namespace ratemark::agreement
