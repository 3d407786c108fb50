#include "agreement/conger_kappa.h"

#include <algorithm>

namespace ratemark::agreement {

MultiRaterFigure CongerKappa(const Ratings& ratings, const UnitCounts& counts,
                             const ObservedAgreement& observed) {
    MultiRaterFigure result;
    result.observed = observed.pa;
    if (!observed.pa) {
        result.figure = Figure::NotDefined(kNoPairableUnit);
        return result;
    }
    if (counts.CategoryCount() < 2) {
        result.figure = Figure::NotDefined(kOneCategoryOnly);
        return result;
    }
    const auto q = static_cast<size_t>(counts.CategoryCount());
    // p_gk for every coder who coded at least one unit; a coder without codes has no shares.
    std::vector<std::vector<double>> shares;
    for (int32_t coder = 0; coder < ratings.CoderCount(); ++coder) {
        std::vector<double> coderShares(q, 0.0);
        double coded = 0.0;
        for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
            const int32_t code = ratings.Code(unit, coder);
            if (code == kMissingCode) continue;
            const auto k = std::lower_bound(counts.categories.begin(), counts.categories.end(), code) -
                           counts.categories.begin();
            coderShares[static_cast<size_t>(k)] += 1.0;
            coded += 1.0;
        }
        if (coded == 0.0) continue;
        for (double& share : coderShares) share /= coded;
        shares.push_back(std::move(coderShares));
    }
    const double r = static_cast<double>(shares.size());
    if (shares.size() < 2) {
        result.figure = Figure::NotDefined(kFewerThanTwoCodersWithCodes);
        return result;
    }
    double pe = 0.0;
    for (size_t k = 0; k < q; ++k) {
        double mean = 0.0;
        for (const auto& coderShares : shares) mean += coderShares[k];
        mean /= r;
        double variance = 0.0;
        for (const auto& coderShares : shares) {
            variance += (coderShares[k] - mean) * (coderShares[k] - mean);
        }
        variance /= r - 1.0;
        pe += mean * mean - variance / r;
    }
    result.expected = pe;
    if (pe >= 1.0) {
        result.figure = Figure::NotDefined(kNoChanceRoom);
        return result;
    }
    result.figure = Figure::Estimate((*observed.pa - pe) / (1.0 - pe));
    return result;
}

}  // namespace ratemark::agreement
