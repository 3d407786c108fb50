#pragma once
// The steps of a classic run, in the order the run takes them. Each computes a record and
// the events it raises; none writes text. The run (classic_run.cc) hands the records to the
// report formatter and the events to the message sink.
#include <cstdint>
#include <span>
#include <vector>

#include "classic/classic_records.h"
#include "ratings.h"

namespace ratemark {

// One coder's categories: its codes in the order of first appearance down the rows, and
// for every row the position of that row's code in this list (-1 for the missing code).
struct CoderCategories {
    std::vector<int32_t> codes;
    std::vector<int32_t> positionInRow;
};

// What the pairs of one run share: the data, each coder's categories (collected by the first
// pair that needs them) and the run's category list.
class PairSteps {
public:
    explicit PairSteps(const Ratings& ratings);

    const Ratings& ratings() const { return ratings_; }
    const CategoryList& categories() const { return categories_; }
    CategoryList& categories() { return categories_; }
    const CoderCategories& CategoriesOf(int32_t coder);

private:
    const Ratings& ratings_;
    std::vector<CoderCategories> coderCategories_;
    CategoryList categories_;
};

struct CrossTableResult {
    std::optional<CrossTable> table;  // none: no common category, the pair is dropped
    std::vector<RunEvent> events;     // hints, or the reason the pair was dropped
};

// The pair's cross table: the common categories first on both axes, then each coder's own.
CrossTableResult CrossTabulatePair(PairSteps& steps, PairIdentity pair);

// Cohen's kappa over the common categories and Scott's pi over all units. The pair's codes
// join the run's category list; when it is full, the pair's additions are undone.
PairCoefficients ComputePairKappa(const CrossTable& table, CategoryList& categories);

// Cohen's kappa and Scott's pi over two or more computed pairs, after Hubert.
HubertSummary ComputeOverallKappa(std::span<const ClassicPair> pairs, const CategoryList& categories);

}  // namespace ratemark
