/*
 * Builds a chance-corrected coefficient in two steps. ObserveAgreement passes once over the units
 * for p_a, the agreement of each unit and the category shares; ChanceCorrected combines the first
 * two with a p_e supplied by the caller. Both steps need the same counts, because units are
 * matched by index.
 */
#include "agreement/multirater_agreement.h"

#include "agreement/distributions.h"

namespace ratemark::agreement {

ObservedAgreement ObserveAgreement(const UnitCounts& counts) {
    ObservedAgreement observed;
    const size_t n = counts.UnitCount();
    observed.unitAgreement.assign(n, 0.0);
    observed.pi.assign(counts.categories.size(), 0.0);
    double agreementSum = 0.0;
    size_t pairable = 0;
    for (size_t i = 0; i < n; ++i) {
        const double r = counts.codeCounts[i];
        double agreeing = 0.0;
        for (const CodeTally& entry : counts.Entries(i)) {
            const double rk = entry.count;
            // Ordered pairs of equal codes: tallies of 3 and 1 give 3·2 + 1·0 = 6 of the 4·3 = 12
            // pairs, so a_i = 0.5.
            agreeing += rk * (rk - 1.0);
            // A unit with one code still counts here, though it is left out of p_a.
            observed.pi[static_cast<size_t>(entry.category)] += rk / r;
        }
        if (counts.codeCounts[i] >= 2) {
            observed.unitAgreement[i] = agreeing / (r * (r - 1.0));
            agreementSum += observed.unitAgreement[i];
            ++pairable;
        }
    }
    for (double& share : observed.pi) share /= static_cast<double>(n);
    if (pairable > 0) observed.pa = agreementSum / static_cast<double>(pairable);
    return observed;
}

MultiRaterFigure ChanceCorrected(const UnitCounts& counts, const ObservedAgreement& observed,
                                 double pe, const std::vector<double>& unitExpected,
                                 CriticalValues& critical) {
    MultiRaterFigure result;
    result.observed = observed.pa;
    result.expected = pe;
    if (!observed.pa) {
        result.figure = Figure::NotDefined(kNoPairableUnit);
        return result;
    }
    if (pe >= 1.0) {
        result.figure = Figure::NotDefined(kNoChanceRoom);
        return result;
    }
    const double pa = *observed.pa;
    const double gamma = (pa - pe) / (1.0 - pe);
    result.figure.estimate = gamma;

    const size_t n = counts.UnitCount();
    // The variance divides by n − 1, so one unit keeps its estimate but gets no se, interval or p.
    if (n < 2) {
        result.figure.reason = kOneUnitNoSe;
        return result;
    }
    const double nd = static_cast<double>(n);
    // p_a averages over pairable units, the loop below over all n. Scaling by n / pairable (10 / 8
    // = 1.25) makes the g values average to gamma.
    const double share = nd / static_cast<double>(counts.PairableUnitCount());
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double g = counts.codeCounts[i] >= 2
                             ? share * (observed.unitAgreement[i] - pe) / (1.0 - pe)
                             : 0.0;
        const double pei = unitExpected.empty() ? pe : unitExpected[i];
        // The second term carries the variation of p_e between units; it vanishes when
        // unitExpected is empty.
        const double gStar = g - 2.0 * (1.0 - gamma) * (pei - pe) / (1.0 - pe);
        sum += (gStar - gamma) * (gStar - gamma);
    }
    const double se = RootOfVariance(sum / (nd * (nd - 1.0)));
    result.figure.se = se;
    result.figure.ci = StudentInterval(gamma, se, static_cast<int64_t>(n), critical);
    AttachStudentP(result.figure, static_cast<int64_t>(n));
    return result;
}

}  // namespace ratemark::agreement
