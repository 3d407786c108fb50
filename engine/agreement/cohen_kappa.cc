/*
 * Computes kappa, its two standard errors, z, p and interval from one pair's table in two passes
 * over the cells. The first pass gathers each coder's category shares and the observed agreement,
 * which yield chance agreement and kappa. The second needs the finished shares and kappa, since
 * every variance term uses them. Degenerate tables leave early with a reason instead of an
 * estimate. Counts 20, 5, 10, 15 over 50 units give po = 0.7, pe = 0.5 and kappa 0.4.
 */
#include "agreement/cohen_kappa.h"

#include "agreement/category_sums.h"

namespace ratemark::agreement {

Figure CohenKappa(const PairTable& table, CriticalValues& critical) {
    if (table.units == 0) return Figure::NotDefined(kNoUnitBothCoded);
    const size_t q = table.CategoryCount();
    if (q < 2) return Figure::NotDefined(kOneCategoryOnly);
    const double n = static_cast<double>(table.units);
    CategorySums rows(q, 0.0);
    CategorySums columns(q, 0.0);
    double po = 0.0;
    for (const TableCell& cell : table.cells) {
        const double p = static_cast<double>(cell.count) / n;
        rows[static_cast<size_t>(cell.row)] += p;
        columns[static_cast<size_t>(cell.column)] += p;
        if (cell.row == cell.column) po += p;
    }
    double pe = 0.0;
    double nullSum = 0.0;
    for (size_t i = 0; i < q; ++i) {
        pe += rows[i] * columns[i];
        nullSum += rows[i] * columns[i] * (rows[i] + columns[i]);
    }
    // pe reaches 1 when both coders put every unit in the same category; dividing by 1 − pe would
    // then fail.
    if (pe >= 1.0) return Figure::NotDefined(kNoChanceRoom);
    const double kappa = (po - pe) / (1.0 - pe);
    Figure figure = Figure::Estimate(kappa);

    double diagonal = 0.0;
    double offDiagonal = 0.0;
    for (const TableCell& cell : table.cells) {
        const double p = static_cast<double>(cell.count) / n;
        const auto i = static_cast<size_t>(cell.row);
        const auto j = static_cast<size_t>(cell.column);
        if (i == j) {
            const double term = 1.0 - (rows[i] + columns[i]) * (1.0 - kappa);
            diagonal += p * term * term;
        } else {
            // The shares are crossed: the column coder's share of the row's category plus the row
            // coder's share of the column's.
            const double term = columns[i] + rows[j];
            offDiagonal += p * term * term;
        }
    }
    const double scale = n * (1.0 - pe) * (1.0 - pe);
    const double bias = kappa - pe * (1.0 - kappa);
    const double se = RootOfVariance(
        (diagonal + (1.0 - kappa) * (1.0 - kappa) * offDiagonal - bias * bias) / scale);
    const double se0 = RootOfVariance((pe + pe * pe - nullSum) / scale);
    figure.se = se;
    figure.se0 = se0;
    // se0 is 0 when, say, one coder always gives the first code and the other always the second:
    // pe and nullSum are both 0. Kappa stays, but without z AttachNormalP adds no p.
    if (se0 > 0.0) {
        figure.z = kappa / se0;
    } else {
        figure.reason = kZeroNullSe;
    }
    figure.ci = NormalInterval(kappa, se, critical);
    AttachNormalP(figure);
    return figure;
}

}  // namespace ratemark::agreement
