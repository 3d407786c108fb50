#pragma once
// Light's kappa (Light 1971): the mean of the pairwise Cohen's kappas.
#include <span>

#include "agreement/figure.h"

namespace ratemark::agreement {

// Not defined when any pair's kappa is not, nor without a pair.
Figure LightKappa(std::span<const Figure> pairKappas);

}  // namespace ratemark::agreement
