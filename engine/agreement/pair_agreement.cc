/*
 * Computes two-coder figures from the filled cells of a pair's table. SharesOf reduces the table
 * to n, the observed agreement and the averaged marginals, from which the chance-corrected
 * coefficients take p_a and, except for Brennan–Prediger, their p_e. PairAlpha instead passes the
 * table to AlphaComputer as weighted units. Each public function turns away a table without units
 * first, which keeps SharesOf from dividing by zero.
 */
#include "agreement/pair_agreement.h"

#include <vector>

#include "agreement/category_sums.h"
#include "agreement/distributions.h"

namespace ratemark::agreement {
namespace {

struct Shares {
    double n = 0.0;
    double pa = 0.0;
    CategorySums pi;  // (p_k. + p_.k) / 2
};

Shares SharesOf(const PairTable& table) {
    Shares shares;
    shares.n = static_cast<double>(table.units);
    shares.pi.assign(table.CategoryCount(), 0.0);
    for (const TableCell& cell : table.cells) {
        const double p = static_cast<double>(cell.count) / shares.n;
        // Each cell gives half its share to either coder's category, so the shares sum to 1.
        // Counts of 6 at (0, 0), 2 at (0, 1) and 2 at (1, 1) give 0.7 and 0.3, with pa = 0.8.
        shares.pi[static_cast<size_t>(cell.row)] += p / 2.0;
        shares.pi[static_cast<size_t>(cell.column)] += p / 2.0;
        if (cell.row == cell.column) shares.pa += p;
    }
    return shares;
}

}  // namespace

Figure PairPercentAgreement(const PairTable& table, CriticalValues& critical) {
    if (table.units == 0) return Figure::NotDefined(kNoUnitBothCoded);
    const Shares shares = SharesOf(table);
    Figure figure = Figure::Estimate(shares.pa);
    figure.se = RootOfVariance(shares.pa * (1.0 - shares.pa) / shares.n);
    figure.ci = StudentInterval(shares.pa, *figure.se, table.units, critical, 0.0, 1.0);
    // The estimate and se stay when no interval could be formed; the reason explains only the gap.
    if (!figure.ci) figure.reason = kOneUnitNoInterval;
    AttachStudentP(figure, table.units);
    return figure;
}

Figure ScottPi(const PairTable& table) {
    if (table.units == 0) return Figure::NotDefined(kNoUnitBothCoded);
    if (table.CategoryCount() < 2) return Figure::NotDefined(kOneCategoryOnly);
    const Shares shares = SharesOf(table);
    double pe = 0.0;
    for (const double p : shares.pi) pe += p * p;
    // TableFromCounts keeps codes without any units, so two categories can still have shares 1 and
    // 0, where the division below would be by zero.
    if (pe >= 1.0) return Figure::NotDefined(kNoChanceRoom);
    return Figure::Estimate((shares.pa - pe) / (1.0 - pe));
}

Figure PairGwetAc1(const PairTable& table, CriticalValues& critical) {
    if (table.units == 0) return Figure::NotDefined(kNoUnitBothCoded);
    const size_t q = table.CategoryCount();
    if (q < 2) return Figure::NotDefined(kOneCategoryOnly);
    const Shares shares = SharesOf(table);
    const double spread = static_cast<double>(q) - 1.0;
    double pe = 0.0;
    for (size_t k = 0; k < q; ++k) pe += shares.pi[k] * (1.0 - shares.pi[k]);
    // The sum is at most (q − 1) / q, so p_e is at most 1 / q and 1 − p_e at least one half: no
    // check for p_e = 1 is needed.
    pe /= spread;
    double diagonal = 0.0;
    double cells = 0.0;
    // Both sums are weighted by the cell's share, so empty cells would add nothing and can be
    // skipped.
    for (const TableCell& cell : table.cells) {
        const double p = static_cast<double>(cell.count) / shares.n;
        const double piK = shares.pi[static_cast<size_t>(cell.row)];
        const double piL = shares.pi[static_cast<size_t>(cell.column)];
        if (cell.row == cell.column) diagonal += p * (1.0 - piK);
        const double term = 1.0 - (piK + piL) / 2.0;
        cells += p * term * term;
    }
    diagonal /= spread;
    // Squared because each cell's term entered squared, whereas the diagonal sum is linear in its
    // term.
    cells /= spread * spread;
    const double pa = shares.pa;
    const double ac1 = (pa - pe) / (1.0 - pe);
    const double variance = (pa * (1.0 - pa) - 4.0 * (1.0 - ac1) * (diagonal - pa * pe) +
                             4.0 * (1.0 - ac1) * (1.0 - ac1) * (cells - pe * pe)) /
                            (shares.n * (1.0 - pe) * (1.0 - pe));
    Figure figure = Figure::Estimate(ac1);
    figure.se = RootOfVariance(variance);
    figure.ci = StudentInterval(ac1, *figure.se, table.units, critical);
    if (!figure.ci) figure.reason = kOneUnitNoInterval;
    AttachStudentP(figure, table.units);
    return figure;
}

Figure PairBrennanPrediger(const PairTable& table, CriticalValues& critical) {
    if (table.units == 0) return Figure::NotDefined(kNoUnitBothCoded);
    const size_t q = table.CategoryCount();
    if (q < 2) return Figure::NotDefined(kOneCategoryOnly);
    const Shares shares = SharesOf(table);
    // q counts the codes in this table, not those of the study. With 4 codes and pa = 0.7 the
    // coefficient is (0.7 − 0.25) / 0.75 = 0.6.
    const double pe = 1.0 / static_cast<double>(q);
    Figure figure = Figure::Estimate((shares.pa - pe) / (1.0 - pe));
    // p_e is fixed: the variance is that of p_a, scaled.
    figure.se = RootOfVariance(shares.pa * (1.0 - shares.pa) / shares.n) / (1.0 - pe);
    figure.ci = StudentInterval(*figure.estimate, *figure.se, table.units, critical);
    if (!figure.ci) figure.reason = kOneUnitNoInterval;
    AttachStudentP(figure, table.units);
    return figure;
}

Figure PairAlpha(const PairTable& table, AlphaMetric metric) {
    if (table.units == 0) return Figure::NotDefined(kNoUnitBothCoded);
    if (const auto why = MetricNotApplicable(table.codes, metric)) {
        return Figure::NotDefined(*why);
    }
    std::vector<double> weights;
    // Fills weights too, so it must run before Alpha. The computer keeps a reference to units,
    // which therefore has to outlive it.
    const AlphaUnits units = TableUnits(table, weights);
    AlphaComputer computer(units, metric);
    const std::optional<double> alpha = computer.Alpha(weights);
    // One-category tables are not turned away earlier as in the coefficients above; they show up
    // here as a missing α.
    if (!alpha) return Figure::NotDefined(kOneCategoryOnly);
    return Figure::Estimate(*alpha);
}

}  // namespace ratemark::agreement
