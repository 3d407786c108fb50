/*
 * Averages the pairwise kappas with equal weight per pair, and gives up at the first one without
 * an estimate instead of averaging the rest.
 */
#include "agreement/light_kappa.h"

namespace ratemark::agreement {

Figure LightKappa(std::span<const Figure> pairKappas) {
    if (pairKappas.empty()) return Figure::NotDefined(kFewerThanTwoCoders);
    double sum = 0.0;
    for (const Figure& kappa : pairKappas) {
        if (!kappa.estimate) return Figure::NotDefined(kSomePairKappaUndefined);
        sum += *kappa.estimate;
    }
    return Figure::Estimate(sum / static_cast<double>(pairKappas.size()));
}

}  // namespace ratemark::agreement
