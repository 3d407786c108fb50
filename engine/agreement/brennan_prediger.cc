/*
 * Sets chance agreement to 1/q for q categories and leaves the rest to ChanceCorrected.
 */
#include "agreement/brennan_prediger.h"

namespace ratemark::agreement {

MultiRaterFigure BrennanPrediger(const UnitCounts& counts, const ObservedAgreement& observed,
                                 CriticalValues& critical) {
    const int32_t q = counts.CategoryCount();
    // With one category chance agreement would be 1, leaving nothing to correct; the observed
    // agreement is still reported.
    if (q < 2) {
        MultiRaterFigure result;
        result.observed = observed.pa;
        result.figure = Figure::NotDefined(kOneCategoryOnly);
        return result;
    }
    return ChanceCorrected(counts, observed, 1.0 / q, {}, critical);
}

}  // namespace ratemark::agreement
