#pragma once
// Conger's kappa (Conger 1980): Fleiss' observed agreement against a chance agreement built
// from each coder's own category shares. No standard error.
#include "agreement/multirater_agreement.h"

namespace ratemark::agreement {

MultiRaterFigure CongerKappa(const Ratings& ratings, const UnitCounts& counts,
                             const ObservedAgreement& observed);

}  // namespace ratemark::agreement
