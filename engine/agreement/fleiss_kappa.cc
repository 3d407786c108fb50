/*
 * Computes Fleiss' kappa from the pooled category shares and adds a null standard error where the
 * design allows one. FleissKappa sums the squared shares into chance agreement, works out each
 * unit's own expected agreement and hands both to ChanceCorrected for the estimate. Only a defined
 * estimate then gets se0, z and pZ, in that order, as each is derived from the one before.
 */
#include "agreement/fleiss_kappa.h"

#include <algorithm>
#include <cmath>

namespace ratemark::agreement {
namespace {

// se0 needs one number m ≥ 2 of codes per unit; none otherwise.
std::optional<double> NullStandardError(const UnitCounts& counts) {
    // front() needs at least one unit.
    const int32_t m = counts.codeCounts.front();
    if (m < 2 || std::any_of(counts.codeCounts.begin(), counts.codeCounts.end(),
                             [m](int32_t r) { return r != m; })) {
        return std::nullopt;
    }
    std::vector<double> shares(counts.categories.size(), 0.0);
    for (const CodeTally& entry : counts.entries) {
        shares[static_cast<size_t>(entry.category)] += entry.count;
    }
    const double n = static_cast<double>(counts.UnitCount());
    const double codes = n * m;
    double s = 0.0;
    double skew = 0.0;
    for (double& p : shares) {
        p /= codes;
        const double q = 1.0 - p;
        s += p * q;
        skew += p * q * (q - p);
    }
    // With 25 units, two codes each and shares of 0.5 and 0.5, s is 0.5 and skew 0, which gives
    // se0 = 0.2.
    const double root = s * s - skew;
    // s is 0 when one category holds every code, and a negative root would make the result NaN.
    if (s <= 0.0 || root < 0.0) return std::nullopt;
    return std::sqrt(2.0) * std::sqrt(root) / (s * std::sqrt(n * m * (m - 1.0)));
}

}  // namespace

MultiRaterFigure FleissKappa(const UnitCounts& counts, const ObservedAgreement& observed,
                             CriticalValues& critical) {
    if (counts.CategoryCount() < 2) {
        MultiRaterFigure result;
        result.observed = observed.pa;
        result.figure = Figure::NotDefined(kOneCategoryOnly);
        return result;
    }
    double pe = 0.0;
    for (const double p : observed.pi) pe += p * p;
    std::vector<double> unitExpected(counts.UnitCount(), 0.0);
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        const double r = counts.codeCounts[i];
        for (const CodeTally& entry : counts.Entries(i)) {
            // The mean pooled share over the unit's codes: with shares 0.6 and 0.4, a unit coded
            // A, A, B gets 2/3 · 0.6 + 1/3 · 0.4 ≈ 0.53.
            unitExpected[i] += entry.count / r * observed.pi[static_cast<size_t>(entry.category)];
        }
    }
    MultiRaterFigure result = ChanceCorrected(counts, observed, pe, unitExpected, critical);
    if (result.figure.estimate) {
        result.figure.se0 = NullStandardError(counts);
        if (result.figure.se0) {
            result.figure.z = *result.figure.estimate / *result.figure.se0;
            // A zero se0 makes z infinite or NaN, and pZ then stays empty.
            if (std::isfinite(*result.figure.z)) {
                result.figure.pZ = NormalTwoSidedP(*result.figure.z);
            }
        }
    }
    return result;
}

}  // namespace ratemark::agreement
