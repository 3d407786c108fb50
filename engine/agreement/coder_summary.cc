#include "agreement/coder_summary.h"

namespace ratemark::agreement {

std::vector<CoderFigures> SummariseCoders(const Ratings& ratings,
                                          std::span<const PairFigures> pairs) {
    const int32_t coderCount = ratings.CoderCount();
    std::vector<CoderFigures> coders(static_cast<size_t>(coderCount));
    for (int32_t coder = 0; coder < coderCount; ++coder) {
        CoderFigures& figures = coders[static_cast<size_t>(coder)];
        figures.coder = coder;
        for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
            if (!ratings.IsMissing(unit, coder)) ++figures.unitsCoded;
        }
        figures.unitsMissing = ratings.unitCount - figures.unitsCoded;
    }
    std::vector<double> sums(coders.size(), 0.0);
    std::vector<int32_t> undefined(coders.size(), 0);
    for (const PairFigures& pair : pairs) {
        for (const int32_t coder : {pair.firstCoder, pair.secondCoder}) {
            if (pair.cohenKappa.estimate) {
                sums[static_cast<size_t>(coder)] += *pair.cohenKappa.estimate;
            } else {
                ++undefined[static_cast<size_t>(coder)];
            }
        }
    }
    for (size_t coder = 0; coder < coders.size(); ++coder) {
        if (coderCount < 2) {
            coders[coder].meanCohenKappa = Figure::NotDefined(kNoOtherCoder);
        } else if (undefined[coder] > 0) {
            coders[coder].meanCohenKappa =
                Figure::NotDefined(kCoderPairKappaUndefined);
        } else {
            coders[coder].meanCohenKappa = Figure::Estimate(sums[coder] / (coderCount - 1.0));
        }
    }
    return coders;
}

}  // namespace ratemark::agreement
