#pragma once
// Fleiss' kappa (Fleiss 1971; missing codes after Gwet 2014), with its linearised se and the
// null se and z of Fleiss, Nee & Landis (1979) when every unit has the same number of codes.
#include "agreement/multirater_agreement.h"

namespace ratemark::agreement {

MultiRaterFigure FleissKappa(const UnitCounts& counts, const ObservedAgreement& observed,
                             CriticalValues& critical);

}  // namespace ratemark::agreement
