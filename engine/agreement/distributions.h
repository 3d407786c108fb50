#pragma once
// Quantiles of the normal and Student's t distributions, and the two ways the coefficients
// turn an estimate and its standard error into a confidence interval.
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "agreement/figure.h"

namespace ratemark::agreement {

// The p-quantile, 0 < p < 1.
double NormalQuantile(double p);
double StudentTQuantile(double degreesOfFreedom, double p);

// The two-sided critical values at one confidence. A study has a thousand pairs but few
// distinct unit counts: each t quantile is computed once.
class CriticalValues {
public:
    explicit CriticalValues(double confidence);
    double Confidence() const { return confidence_; }
    double Normal() const { return normal_; }  // z_{(1+c)/2}
    double StudentT(int64_t n);                // t_{n-1, (1+c)/2}, n ≥ 2

private:
    double confidence_;
    double normal_;
    std::unordered_map<int64_t, double> studentT_;
};

// estimate ± z_{(1+c)/2} · se, clipped to [low, high].
Interval NormalInterval(double estimate, double se, const CriticalValues& critical,
                        double low = -1.0, double high = 1.0);
// estimate ± t_{n-1, (1+c)/2} · se, clipped to [low, high]; none for n < 2.
std::optional<Interval> StudentInterval(double estimate, double se, int64_t n,
                                        CriticalValues& critical, double low = -1.0,
                                        double high = 1.0);

// √var, with a negative variance from rounding taken as 0.
double RootOfVariance(double variance);

}  // namespace ratemark::agreement
