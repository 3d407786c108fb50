#pragma once
// Percent agreement over all coders: the mean share of agreeing code pairs in a unit.
#include "agreement/multirater_agreement.h"

namespace ratemark::agreement {

MultiRaterFigure StudyPercentAgreement(const UnitCounts& counts, const ObservedAgreement& observed,
                                       CriticalValues& critical);

}  // namespace ratemark::agreement
