#include "agreement/coder_vs_rest.h"

#include <algorithm>

#include "agreement/cohen_kappa.h"
#include "agreement/pair_agreement.h"

namespace ratemark::agreement {
namespace {

// Up to this many coders × categories² cells, each coder's table is counted in a full square.
constexpr size_t kDenseCells = size_t{1} << 20;

// The two categories with the most codes on a unit (second: −1 when there is one category).
struct Leaders {
    int32_t first = -1;
    int32_t firstCount = 0;
    int32_t second = -1;
    int32_t secondCount = 0;
};

Leaders LeadersOf(std::span<const CodeTally> entries) {
    Leaders leaders;
    for (const CodeTally& entry : entries) {
        if (entry.count > leaders.firstCount) {
            leaders.second = leaders.first;
            leaders.secondCount = leaders.firstCount;
            leaders.first = entry.category;
            leaders.firstCount = entry.count;
        } else if (entry.count > leaders.secondCount) {
            leaders.second = entry.category;
            leaders.secondCount = entry.count;
        }
    }
    return leaders;
}

// The others' strict majority category when the coder's own code (category `own`) is taken
// out of the unit's m codes, or −1. Only the two leading categories can hold one: a third with
// more than (m − 1)/2 of the others' codes would leave the second fewer than one.
int32_t MajorityOfOthers(const Leaders& leaders, int32_t m, int32_t own) {
    const int32_t others = m - 1;
    for (const auto& [category, count] :
         {std::pair{leaders.first, leaders.firstCount}, std::pair{leaders.second, leaders.secondCount}}) {
        if (category < 0) continue;
        const int32_t left = count - (category == own ? 1 : 0);
        if (2 * left > others) return category;
    }
    return -1;
}

// The table over the codes either side used, from cells keyed row · q + column in study
// category positions, sorted by key.
PairTable TableFromKeyedCounts(std::span<const std::pair<uint64_t, int64_t>> keyed,
                               std::span<const int32_t> categories, std::vector<int32_t>& scratch) {
    const uint64_t q = categories.size();
    PairTable table;
    std::vector<int32_t> used;
    for (const auto& [key, count] : keyed) {
        for (const uint64_t category : {key / q, key % q}) {
            if (scratch[category] < 0) {
                scratch[category] = 0;
                used.push_back(static_cast<int32_t>(category));
            }
        }
    }
    std::sort(used.begin(), used.end());
    for (size_t i = 0; i < used.size(); ++i) {
        scratch[static_cast<size_t>(used[i])] = static_cast<int32_t>(i);
        table.codes.push_back(categories[static_cast<size_t>(used[i])]);
    }
    for (const auto& [key, count] : keyed) {
        table.cells.push_back({scratch[key / q], scratch[key % q], count});
        table.units += count;
    }
    for (const int32_t category : used) scratch[static_cast<size_t>(category)] = -1;
    return table;
}

}  // namespace

std::vector<CoderVersusRest> CodersVersusRest(const Ratings& ratings, const UnitCounts& counts,
                                              CriticalValues& critical) {
    if (!ratings.CodedOnly()) return CodersVersusRest(AsCodedOnly(ratings), counts, critical);
    const auto coderCount = static_cast<size_t>(ratings.CoderCount());
    const size_t q = counts.categories.size();
    std::vector<CoderVersusRest> coders(coderCount);
    const bool dense = q * q <= kDenseCells / std::max<size_t>(coderCount, 1);
    std::vector<int64_t> squares(dense ? coderCount * q * q : 0, 0);
    std::vector<std::vector<uint64_t>> keys(dense ? 0 : coderCount);
    std::vector<double> disagreeing(coderCount, 0.0);

    const CategoryIndex positionOf(counts.categories);
    size_t i = 0;  // the unit in `counts`: rows without a code are not there
    for (int32_t row = 0; row < ratings.unitCount; ++row) {
        const std::span<const CodedCell> cells = ratings.UnitCells(row);
        if (cells.empty()) continue;
        const int32_t m = counts.codeCounts[i];
        const auto entries = counts.Entries(i);
        ++i;
        if (m < 2) continue;  // no other coder's code
        const Leaders leaders = LeadersOf(entries);
        for (const CodedCell& cell : cells) {
            const auto coder = static_cast<size_t>(cell.coder);
            // The unit's entries are in category order.
            const int32_t own = positionOf(cell.code);
            const auto entry = std::lower_bound(entries.begin(), entries.end(), own,
                                                [](const CodeTally& e, int32_t category) { return e.category < category; });
            disagreeing[coder] += (m - entry->count) / (m - 1.0);
            const int32_t majority = MajorityOfOthers(leaders, m, own);
            if (majority < 0) continue;
            const uint64_t key = static_cast<uint64_t>(own) * q + static_cast<uint64_t>(majority);
            if (dense) {
                ++squares[coder * q * q + key];
            } else {
                keys[coder].push_back(key);
            }
        }
    }

    double allDisagreeing = 0.0;
    for (const double d : disagreeing) allDisagreeing += d;
    // counted once: a crowd has as many coders as units
    const Reason noneDisagree = counts.PairableUnitCount() == 0 ? kNoPairableUnit : kNoDisagreement;
    std::vector<int32_t> scratch(q, -1);
    std::vector<std::pair<uint64_t, int64_t>> keyed;
    for (size_t coder = 0; coder < coderCount; ++coder) {
        CoderVersusRest& figures = coders[coder];
        figures.coder = static_cast<int32_t>(coder);
        keyed.clear();
        if (dense) {
            const int64_t* square = squares.data() + coder * q * q;
            for (uint64_t key = 0; key < q * q; ++key) {
                if (square[key] > 0) keyed.emplace_back(key, square[key]);
            }
        } else {
            std::vector<uint64_t>& own = keys[coder];
            std::sort(own.begin(), own.end());
            for (size_t a = 0; a < own.size();) {
                size_t b = a;
                while (b < own.size() && own[b] == own[a]) ++b;
                keyed.emplace_back(own[a], static_cast<int64_t>(b - a));
                a = b;
            }
            std::vector<uint64_t>().swap(own);
        }
        figures.table = TableFromKeyedCounts(keyed, counts.categories, scratch);
        figures.units = figures.table.units;
        if (figures.units == 0) {
            figures.percentAgreement = Figure::NotDefined(kNoMajorityUnit);
            figures.cohenKappa = Figure::NotDefined(kNoMajorityUnit);
        } else {
            figures.percentAgreement = PairPercentAgreement(figures.table, critical);
            figures.cohenKappa = CohenKappa(figures.table, critical);
        }
        if (allDisagreeing > 0.0) {
            figures.disagreementShare = Figure::Estimate(disagreeing[coder] / allDisagreeing);
        } else {
            figures.disagreementShare = Figure::NotDefined(noneDisagree);
        }
    }
    return coders;
}

}  // namespace ratemark::agreement
