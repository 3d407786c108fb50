#pragma once
// Quantiles of the normal and Student's t distributions, and the two ways the coefficients
// turn an estimate and its standard error into a confidence interval.
#include <cstdint>
#include <optional>

#include "agreement/figure.h"

namespace ratemark::agreement {

// The p-quantile, 0 < p < 1.
double NormalQuantile(double p);
double StudentTQuantile(double degreesOfFreedom, double p);

// estimate ± z_{(1+c)/2} · se, clipped to [low, high].
Interval NormalInterval(double estimate, double se, double confidence, double low = -1.0,
                        double high = 1.0);
// estimate ± t_{n-1, (1+c)/2} · se, clipped to [low, high]; none for n < 2.
std::optional<Interval> StudentInterval(double estimate, double se, int64_t n, double confidence,
                                        double low = -1.0, double high = 1.0);

// √var, with a negative variance from rounding taken as 0.
double RootOfVariance(double variance);

}  // namespace ratemark::agreement
