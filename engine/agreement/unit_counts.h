#pragma once
// The data of a study as the multi-coder coefficients read it: the categories used anywhere,
// and for each unit how many of its codes fall in each category.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ratings.h"

namespace ratemark::agreement {

struct CodeTally {
    int32_t category;  // position in UnitCounts::categories
    int32_t count;     // r_ik
};

struct UnitCounts {
    std::vector<int32_t> categories;  // every code used, ascending
    // Only units with at least one code, in data order.
    std::vector<int32_t> codeCounts;  // r_i
    std::vector<size_t> firstEntry;   // unit i's entries are [firstEntry[i], firstEntry[i + 1])
    std::vector<CodeTally> entries;

    size_t UnitCount() const { return codeCounts.size(); }  // n
    size_t PairableUnitCount() const;                       // n′: units with two codes or more
    int32_t CategoryCount() const { return static_cast<int32_t>(categories.size()); }  // q
    std::span<const agreement::CodeTally> Entries(size_t unit) const {
        return {entries.data() + firstEntry[unit], entries.data() + firstEntry[unit + 1]};
    }
};

// Every code in the ratings except the missing code, each once, ascending.
std::vector<int32_t> UsedCategories(const Ratings& ratings);

// A code's position among ascending categories: looked up in a table where the codes span a
// small range, searched for otherwise. Every code asked for must be among them.
class CategoryIndex {
public:
    explicit CategoryIndex(std::span<const int32_t> categories);
    int32_t operator()(int32_t code) const {
        if (!table_.empty()) return table_[static_cast<size_t>(static_cast<int64_t>(code) - lowest_)];
        return static_cast<int32_t>(std::lower_bound(categories_.begin(), categories_.end(), code) -
                                    categories_.begin());
    }

private:
    std::span<const int32_t> categories_;
    int64_t lowest_ = 0;
    std::vector<int32_t> table_;
};

UnitCounts CountUnits(const Ratings& ratings);

// Each coder's codes per category, coder by coder, categories ascending: what a coder's own
// shares are read from, without a coders × categories square.
struct CoderTallies {
    std::vector<size_t> firstEntry;  // coder g's entries are [firstEntry[g], firstEntry[g + 1])
    std::vector<CodeTally> entries;
    std::vector<int64_t> coded;      // codes each coder gave

    std::span<const CodeTally> Entries(size_t coder) const {
        return {entries.data() + firstEntry[coder], entries.data() + firstEntry[coder + 1]};
    }
};

// `ratings` in the coded-only form; `categories` all its codes, ascending.
CoderTallies TallyCoders(const Ratings& ratings, std::span<const int32_t> categories);

// Each coder's codes as positions in `categories`, -1 where missing: coder-major, so that a
// pair reads two contiguous rows.
std::vector<int32_t> CategoryPositionsByCoder(const Ratings& ratings,
                                              std::span<const int32_t> categories);

}  // namespace ratemark::agreement
