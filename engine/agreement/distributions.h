#pragma once
// Quantiles and tails of the normal, Student's t and F distributions, the two ways the
// coefficients turn an estimate and its standard error into a confidence interval, and the
// two-sided p-values of "no agreement".
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "agreement/figure.h"

namespace ratemark::agreement {

// The p-quantile, 0 < p < 1.
double NormalQuantile(double p);
double StudentTQuantile(double degreesOfFreedom, double p);
// Degrees of freedom may be fractional: an interval of the ICC needs F(n − 1, v), v real.
double FisherFQuantile(double df1, double df2, double p);

// Distribution functions: P(X ≤ x) and, without cancellation, P(X > x).
double NormalUpperTail(double z);
double StudentTCdf(double degreesOfFreedom, double t);
double StudentTUpperTail(double degreesOfFreedom, double t);
double FisherFCdf(double df1, double df2, double f);
double FisherFUpperTail(double df1, double df2, double f);

// Two-sided p of "estimate = 0": Student's t with n − 1 df on estimate / se; none for n < 2
// or se ≤ 0 (an infinite t has no p worth printing).
std::optional<double> StudentTwoSidedP(double estimate, double se, int64_t n);
// Two-sided p of a standard normal z.
double NormalTwoSidedP(double z);

// The figure's p from its estimate and se on t(n − 1), with pMethod; nothing without an se.
void AttachStudentP(Figure& figure, int64_t n);
// The figure's p from its z (κ / se0) on the standard normal, with pMethod; nothing without z.
void AttachNormalP(Figure& figure);
// The figure's p = P(F > f) on F(df1, df2), with pMethod.
void AttachFisherP(Figure& figure, double df1, double df2, double f);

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
