#pragma once
// The steps of a classic run, in the order the run takes them. Each computes a record and
// the events it raises; none writes text. The run (classic_run.cc) hands the records to the
// report formatter and the events to the message sink.
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "agreement/pair_table.h"
#include "classic/classic_records.h"
#include "pair_index.h"
#include "ratemark_engine.h"
#include "ratings.h"

namespace ratemark {

// One coder's categories: its codes in the order of first appearance down the rows, and
// where each code stands in that order.
class CoderCategories {
public:
    std::span<const int32_t> Codes() const { return codes_; }
    // Position of `code` in Codes(), or -1.
    int32_t Find(int32_t code) const {
        if (codes_.size() > kLinearLimit) return FindInMap(code);
        for (size_t i = 0; i < codes_.size(); ++i) {
            if (codes_[i] == code) return static_cast<int32_t>(i);
        }
        return -1;
    }
    void Add(int32_t code);

private:
    int32_t FindInMap(int32_t code) const;

    // Few codes are searched in the list; beyond, the map keeps their positions.
    static constexpr size_t kLinearLimit = 16;
    std::vector<int32_t> codes_;
    std::unordered_map<int32_t, int32_t> positions_;
};

// What the pairs of one run share: the data, each coder's categories (collected by the first
// pair that needs them), the run's category list, and the pairs' counts.
class PairSteps {
public:
    explicit PairSteps(const Ratings& ratings, CountedPairs counted = {});

    const Ratings& ratings() const { return ratings_; }
    const CategoryList& categories() const { return categories_; }
    CategoryList& categories() { return categories_; }
    const CoderCategories& CategoriesOf(int32_t coder);
    // The units both coders coded, over code pairs: the study's count where it has one,
    // otherwise counted here. Rows are the lower coder, columns the higher; valid until
    // the next call.
    const agreement::PairTable& TableOf(CoderPair pair);

private:
    const Ratings& ratings_;
    std::vector<std::optional<CoderCategories>> coderCategories_;
    CategoryList categories_;
    CountedPairs counted_;
    // Counting here: the data's categories and each coder's positions in them, made when the
    // first pair is counted.
    bool countingReady_ = false;
    std::vector<int32_t> dataCategories_;
    std::vector<int32_t> positions_;
    std::vector<int32_t> scratch_;
    agreement::PairTable ownTable_;
};

struct CrossTableResult {
    std::optional<CrossTable> table;  // none: no common category, the pair is dropped
    std::vector<RunEvent> events;     // hints, or the reason the pair was dropped
};

// The pair's cross table from the pair's counts: the common categories first on both axes,
// then each coder's own.
CrossTableResult CrossTabulatePair(PairSteps& steps, PairIdentity pair);

// Cohen's kappa over the common categories and Scott's pi over all units. The pair's codes
// join the run's category list; when it is full, the pair's additions are undone.
PairCoefficients ComputePairKappa(const CrossTable& table, CategoryList& categories);

// Cohen's kappa and Scott's pi over two or more computed pairs, after Hubert.
HubertSummary ComputeOverallKappa(std::span<const ClassicPair> pairs, const CategoryList& categories);

}  // namespace ratemark
