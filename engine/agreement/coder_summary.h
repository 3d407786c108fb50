#pragma once
// Each coder at a glance: how much they coded and how well they agree with the others.
#include <span>
#include <vector>

#include "agreement/analysis.h"

namespace ratemark::agreement {

std::vector<CoderFigures> SummariseCoders(const Ratings& ratings,
                                          std::span<const PairFigures> pairs);

}  // namespace ratemark::agreement
