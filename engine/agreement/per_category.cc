#include "agreement/per_category.h"

#include <algorithm>
#include <cmath>

namespace ratemark::agreement {
namespace {

// What the units say about one category j.
struct CategoryTally {
    double codes = 0.0;         // Σ_i r_ij
    double pi = 0.0;            // Σ_i r_ij / r_i, then divided by n
    double disagreeing = 0.0;   // Σ over pairable units of r_ij (r_i − r_ij) / (r_i (r_i − 1))
    int64_t pairableUnits = 0;  // pairable units with a code j
    int64_t singleUnits = 0;    // units with one code, and that code j
};

// The number m of codes of every unit, or 0 when the units differ or m < 2.
int32_t CommonCodeCount(const UnitCounts& counts) {
    const int32_t m = counts.codeCounts.front();
    if (m < 2) return 0;
    const bool same = std::all_of(counts.codeCounts.begin(), counts.codeCounts.end(),
                                  [m](int32_t r) { return r == m; });
    return same ? m : 0;
}

}  // namespace

std::vector<CategoryFigures> PerCategoryKappa(const UnitCounts& counts, CriticalValues& critical) {
    const size_t q = counts.categories.size();
    std::vector<CategoryFigures> figures(q);
    for (size_t j = 0; j < q; ++j) figures[j].code = counts.categories[j];
    if (q == 0) return figures;

    const size_t n = counts.UnitCount();
    const auto pairable = static_cast<int64_t>(counts.PairableUnitCount());
    std::vector<CategoryTally> tallies(q);
    double allCodes = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double r = counts.codeCounts[i];
        allCodes += r;
        for (const CodeTally& entry : counts.Entries(i)) {
            CategoryTally& tally = tallies[static_cast<size_t>(entry.category)];
            const double rj = entry.count;
            tally.codes += rj;
            tally.pi += rj / r;
            if (counts.codeCounts[i] >= 2) {
                tally.disagreeing += rj * (r - rj) / (r * (r - 1.0));
                ++tally.pairableUnits;
            } else {
                ++tally.singleUnits;
            }
        }
    }
    const double nd = static_cast<double>(n);
    const int32_t m = CommonCodeCount(counts);
    // Two categories "j" and "not j": the null se of Fleiss, Nee & Landis loses its skew term.
    const std::optional<double> se0 =
        m > 0 ? std::optional(std::sqrt(2.0 / (nd * m * (m - 1.0)))) : std::nullopt;

    std::vector<double> pe(q, 0.0);
    std::vector<double> kappa(q, 0.0);
    for (size_t j = 0; j < q; ++j) {
        CategoryTally& tally = tallies[j];
        figures[j].share = tally.codes / allCodes;
        tally.pi /= nd;
        if (q < 2) {
            figures[j].fleissKappa = Figure::NotDefined(kOneCategoryOnly);
            continue;
        }
        if (pairable == 0) {
            figures[j].fleissKappa = Figure::NotDefined(kNoPairableUnit);
            continue;
        }
        // A unit agrees on "j / not j" except for its pairs of a j and a non-j code.
        const double pa = 1.0 - 2.0 * tally.disagreeing / static_cast<double>(pairable);
        pe[j] = tally.pi * tally.pi + (1.0 - tally.pi) * (1.0 - tally.pi);
        if (pe[j] >= 1.0) {
            figures[j].fleissKappa = Figure::NotDefined(kNoChanceRoom);
            continue;
        }
        kappa[j] = (pa - pe[j]) / (1.0 - pe[j]);
        figures[j].fleissKappa = Figure::Estimate(kappa[j]);
        if (se0) {
            figures[j].fleissKappa.se0 = se0;
            figures[j].fleissKappa.z = kappa[j] / *se0;
        }
    }

    // Gwet's linearised se: Σ_i (g*_i − κ)² / (n (n − 1)), with g*_i of the two-category data.
    // Units without a code j all have the same g*_i, so only the units with one are visited.
    if (n < 2) {
        for (CategoryFigures& category : figures) {
            if (category.fleissKappa.Defined()) {
                category.fleissKappa.reason = kOneUnitNoSe;
            }
        }
        return figures;
    }
    const double scale = nd / static_cast<double>(pairable);
    // g*_i for a unit whose share of code j is t and whose agreement on "j / not j" is a.
    auto linearised = [&](size_t j, bool isPairable, double a, double t) {
        const double g = isPairable ? scale * (a - pe[j]) / (1.0 - pe[j]) : 0.0;
        const double pi = tallies[j].pi;
        // p_e,i − p_e = t π + (1 − t)(1 − π) − π² − (1 − π)² = (π − t)(1 − 2π)
        return g - 2.0 * (1.0 - kappa[j]) * (pi - t) * (1.0 - 2.0 * pi) / (1.0 - pe[j]);
    };
    std::vector<double> squares(q, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const double r = counts.codeCounts[i];
        const bool isPairable = counts.codeCounts[i] >= 2;
        for (const CodeTally& entry : counts.Entries(i)) {
            const auto j = static_cast<size_t>(entry.category);
            if (!figures[j].fleissKappa.Defined()) continue;
            const double rj = entry.count;
            const double a = isPairable ? 1.0 - 2.0 * rj * (r - rj) / (r * (r - 1.0)) : 0.0;
            const double d = linearised(j, isPairable, a, rj / r) - kappa[j];
            squares[j] += d * d;
        }
    }
    const auto singles = static_cast<int64_t>(n) - pairable;
    for (size_t j = 0; j < q; ++j) {
        Figure& figure = figures[j].fleissKappa;
        if (!figure.Defined()) continue;
        const double pairableWithout = static_cast<double>(pairable - tallies[j].pairableUnits);
        const double singleWithout = static_cast<double>(singles - tallies[j].singleUnits);
        const double agreeing = linearised(j, true, 1.0, 0.0) - kappa[j];
        const double lone = linearised(j, false, 0.0, 0.0) - kappa[j];
        const double sum =
            squares[j] + pairableWithout * agreeing * agreeing + singleWithout * lone * lone;
        const double se = RootOfVariance(sum / (nd * (nd - 1.0)));
        figure.se = se;
        figure.ci = StudentInterval(kappa[j], se, static_cast<int64_t>(n), critical);
    }
    return figures;
}

}  // namespace ratemark::agreement
