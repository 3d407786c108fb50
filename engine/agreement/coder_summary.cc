/*
 * Gathers the kappas of coder pairs into running sums, one over all pairs and one per coder, and
 * turns them into means at the end. Add must have been called for the pairs before either result
 * is asked for. A mean is given only when every pair it covers had a kappa.
 */
#include "agreement/coder_summary.h"

#include "pair_index.h"

namespace ratemark::agreement {

PairKappaSummary::PairKappaSummary(int32_t coders)
    : coders_(coders), sums_(static_cast<size_t>(std::max(coders, 0)), 0.0),
      defined_(static_cast<size_t>(std::max(coders, 0)), 0) {}

void PairKappaSummary::Add(int32_t first, int32_t second, const std::optional<double>& kappa) {
    if (!kappa) {
        anyUndefined_ = true;
        return;
    }
    ++pairsWithKappa_;
    sum_ += *kappa;
    // The kappa counts for both coders of the pair.
    for (const int32_t coder : {first, second}) {
        sums_[static_cast<size_t>(coder)] += *kappa;
        ++defined_[static_cast<size_t>(coder)];
    }
}

Figure PairKappaSummary::LightKappa() const {
    const int64_t pairs = PairCount(coders_);
    if (pairs == 0) return Figure::NotDefined(kFewerThanTwoCoders);
    // The count also catches pairs that were never added: 4 coders have 6 pairs, so 5 kappas are
    // not enough.
    if (anyUndefined_ || pairsWithKappa_ < pairs) return Figure::NotDefined(kSomePairKappaUndefined);
    return Figure::Estimate(sum_ / static_cast<double>(pairs));
}

std::vector<CoderFigures> PairKappaSummary::Coders(const std::vector<int64_t>& unitsCoded, int64_t units) const {
    std::vector<CoderFigures> coders(static_cast<size_t>(coders_));
    for (size_t coder = 0; coder < coders.size(); ++coder) {
        CoderFigures& figures = coders[coder];
        figures.coder = static_cast<int32_t>(coder);
        // unitsCoded needs an entry for each coder, in coder order.
        figures.unitsCoded = unitsCoded[coder];
        figures.unitsMissing = units - figures.unitsCoded;
        if (coders_ < 2) {
            figures.meanCohenKappa = Figure::NotDefined(kNoOtherCoder);
        } else if (defined_[coder] < coders_ - 1) {
            figures.meanCohenKappa = Figure::NotDefined(kCoderPairKappaUndefined);
        } else {
            figures.meanCohenKappa = Figure::Estimate(sums_[coder] / (coders_ - 1.0));
        }
    }
    return coders;
}

}  // namespace ratemark::agreement
