#pragma once
// Gwet's AC1 (Gwet 2008) over all coders, with its linearised se and Student-t interval.
#include "agreement/multirater_agreement.h"

namespace ratemark::agreement {

MultiRaterFigure GwetAc1(const UnitCounts& counts, const ObservedAgreement& observed,
                         CriticalValues& critical);

}  // namespace ratemark::agreement
