#pragma once
// Brennan & Prediger's coefficient over all coders: chance agreement 1/q.
#include "agreement/multirater_agreement.h"

namespace ratemark::agreement {

MultiRaterFigure BrennanPrediger(const UnitCounts& counts, const ObservedAgreement& observed,
                                 CriticalValues& critical);

}  // namespace ratemark::agreement
