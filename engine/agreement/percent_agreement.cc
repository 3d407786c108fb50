#include "agreement/percent_agreement.h"

#include <algorithm>

namespace ratemark::agreement {

MultiRaterFigure StudyPercentAgreement(const UnitCounts& counts, const ObservedAgreement& observed,
                                       CriticalValues& critical) {
    // No chance correction: p_e = 0 for the study and every unit.
    MultiRaterFigure result = ChanceCorrected(counts, observed, 0.0, {}, critical);
    result.expected.reset();
    // A share: its interval stays within [0, 1].
    if (result.figure.ci) result.figure.ci->low = std::max(result.figure.ci->low, 0.0);
    return result;
}

}  // namespace ratemark::agreement
