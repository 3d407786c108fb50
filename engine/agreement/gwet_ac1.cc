/*
 * Chance agreement is the sum of p(1 − p) over the category shares, divided by q − 1: shares 0.9
 * and 0.1 give 0.18. ChanceCorrected combines it with each unit's own chance term.
 */
#include "agreement/gwet_ac1.h"

namespace ratemark::agreement {

MultiRaterFigure GwetAc1(const UnitCounts& counts, const ObservedAgreement& observed,
                         CriticalValues& critical) {
    const int32_t q = counts.CategoryCount();
    // q − 1 divides both chance terms below, so a single category has to leave here.
    if (q < 2) {
        MultiRaterFigure result;
        result.observed = observed.pa;
        result.figure = Figure::NotDefined(kOneCategoryOnly);
        return result;
    }
    const double spread = q - 1.0;
    double pe = 0.0;
    for (const double p : observed.pi) pe += p * (1.0 - p);
    pe /= spread;
    std::vector<double> unitExpected(counts.UnitCount(), 0.0);
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        const double r = counts.codeCounts[i];
        for (const CodeTally& entry : counts.Entries(i)) {
            unitExpected[i] +=
                entry.count / r * (1.0 - observed.pi[static_cast<size_t>(entry.category)]) / spread;
        }
    }
    return ChanceCorrected(counts, observed, pe, unitExpected, critical);
}

}  // namespace ratemark::agreement
