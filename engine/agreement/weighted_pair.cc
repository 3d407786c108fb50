/*
 * Turns a pair's table of code counts and a weight matrix into five agreement figures. WeighTable
 * first gathers the weights of the pair's codes, the marginal shares and the weighted agreement,
 * and the figures then read that one table without changing it. GwetType holds the estimate,
 * variance and interval that four of them share; each hands it a chance agreement and a function
 * for the chance share of one cell. Cohen's kappa goes its own way because it also needs a
 * standard error under the null hypothesis. Input that can't be weighed puts the same reason in
 * all five.
 */
#include "agreement/weighted_pair.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace ratemark::agreement {
namespace {

// The pair's table over the codes it used, with their weights from the whole data's matrix:
// the sums below cost the pair's codes, not the study's.
struct WeightedTable {
    size_t size = 0;              // codes of the pair
    double n = 0.0;               // units both coded
    std::vector<double> w;        // size × size, row-major
    std::vector<double> rows;     // p_k.
    std::vector<double> columns;  // p_.l
    std::vector<double> pi;       // (p_k. + p_.k) / 2
    double pa = 0.0;              // Σ w_kl p_kl

    double W(size_t k, size_t l) const { return w[k * size + l]; }
    double Share(const TableCell& cell) const { return static_cast<double>(cell.count) / n; }
};

// Maps each code of the pair to its place in the study's matrix and copies those weights into a
// smaller matrix. The binary search needs weights.codes in ascending order. A code the matrix
// lacks ends the work with nullopt, since its agreement would have no weight. table.units must be
// above 0, because each share is divided by it.
std::optional<WeightedTable> WeighTable(const PairTable& table, const WeightMatrix& weights) {
    WeightedTable t;
    t.size = table.CategoryCount();
    t.n = static_cast<double>(table.units);
    std::vector<size_t> position(t.size);
    for (size_t a = 0; a < t.size; ++a) {
        const auto found =
            std::lower_bound(weights.codes.begin(), weights.codes.end(), table.codes[a]);
        if (found == weights.codes.end() || *found != table.codes[a]) return std::nullopt;
        position[a] = static_cast<size_t>(found - weights.codes.begin());
    }
    t.w.resize(t.size * t.size);
    for (size_t a = 0; a < t.size; ++a) {
        for (size_t b = 0; b < t.size; ++b) {
            t.w[a * t.size + b] = weights.At(position[a], position[b]);
        }
    }
    t.rows.assign(t.size, 0.0);
    t.columns.assign(t.size, 0.0);
    for (const TableCell& cell : table.cells) {
        const double p = t.Share(cell);
        const auto k = static_cast<size_t>(cell.row);
        const auto l = static_cast<size_t>(cell.column);
        t.rows[k] += p;
        t.columns[l] += p;
        // Cells with no units add nothing to the sums, so walking the filled cells is enough. With
        // identity weights this adds up just the diagonal, the plain share of agreement.
        t.pa += t.W(k, l) * p;
    }
    t.pi.resize(t.size);
    for (size_t k = 0; k < t.size; ++k) t.pi[k] = (t.rows[k] + t.columns[k]) / 2.0;
    return t;
}

// γ = (p_a − p_e) / (1 − p_e) with Gwet's (2008) variance
// [Σ p_kl (w_kl − 2(1 − γ) p_e,kl)² − (p_a − 2(1 − γ) p_e)²] / (n (1 − p_e)²),
// a Student-t interval within [low, 1] and its p.
template <typename CellExpected>
Figure GwetType(const PairTable& table, const WeightedTable& t, double pe,
                CellExpected cellExpected, CriticalValues& critical, double low = -1.0) {
    pe = ExpectedAgreementRounded(pe);
    Figure figure;
    figure.pa = t.pa;
    figure.pe = pe;
    // At pe = 1 the divisor 1 - pe is 0, so the figure keeps pa and pe and gives a reason in place
    // of an estimate.
    if (pe >= 1.0) {
        figure.reason = kNoChanceRoom;
        return figure;
    }
    const double gamma = (t.pa - pe) / (1.0 - pe);
    figure.estimate = gamma;
    // The estimate moves with pa and with pe, and lift carries the second part into each cell's
    // term. With pa = 0.8 and pe = 0.5, gamma is 0.3 / 0.5 = 0.6 and lift is 0.8.
    const double lift = 2.0 * (1.0 - gamma);
    double sum = 0.0;
    for (const TableCell& cell : table.cells) {
        const auto k = static_cast<size_t>(cell.row);
        const auto l = static_cast<size_t>(cell.column);
        const double term = t.W(k, l) - lift * cellExpected(k, l);
        sum += t.Share(cell) * term * term;
    }
    // This is the mean of the terms above when cellExpected averages to pe over the cells, so sum
    // - centre² is their variance. A new caller must pass a function with that property.
    const double centre = t.pa - lift * pe;
    figure.se = RootOfVariance((sum - centre * centre) / (t.n * (1.0 - pe) * (1.0 - pe)));
    figure.ci = StudentInterval(gamma, *figure.se, table.units, critical, low, 1.0);
    if (!figure.ci) figure.reason = kOneUnitNoInterval;
    AttachStudentP(figure, table.units);
    return figure;
}

// Weighted Cohen's kappa with two standard errors: se, from the observed cells, carries the
// interval, and se0, from the marginals under independence, carries the z test.
Figure WeightedCohenKappa(const WeightedTable& t, const PairTable& table,
                          CriticalValues& critical) {
    // w̄_k. = Σ_j p_.j w_kj and w̄_.l = Σ_i p_i. w_il.
    std::vector<double> rowMeans(t.size, 0.0);
    std::vector<double> columnMeans(t.size, 0.0);
    double pe = 0.0;
    for (size_t k = 0; k < t.size; ++k) {
        for (size_t l = 0; l < t.size; ++l) {
            rowMeans[k] += t.columns[l] * t.W(k, l);
            columnMeans[l] += t.rows[k] * t.W(k, l);
            pe += t.W(k, l) * t.rows[k] * t.columns[l];
        }
    }
    pe = ExpectedAgreementRounded(pe);
    Figure figure;
    figure.pa = t.pa;
    figure.pe = pe;
    if (pe >= 1.0) {
        figure.reason = kNoChanceRoom;
        return figure;
    }
    const double kappa = (t.pa - pe) / (1.0 - pe);
    figure.estimate = kappa;
    double sum = 0.0;
    for (const TableCell& cell : table.cells) {
        const auto k = static_cast<size_t>(cell.row);
        const auto l = static_cast<size_t>(cell.column);
        const double term = t.W(k, l) - (rowMeans[k] + columnMeans[l]) * (1.0 - kappa);
        sum += t.Share(cell) * term * term;
    }
    // If the coders were independent, cell k,l would hold the share rows[k] * columns[l], which
    // can be positive where no unit was seen. The null variance therefore runs over the full
    // square, not over table.cells.
    double nullSum = 0.0;
    for (size_t k = 0; k < t.size; ++k) {
        for (size_t l = 0; l < t.size; ++l) {
            const double term = t.W(k, l) - (rowMeans[k] + columnMeans[l]);
            nullSum += t.rows[k] * t.columns[l] * term * term;
        }
    }
    const double scale = t.n * (1.0 - pe) * (1.0 - pe);
    // The centre of the terms for se. At kappa = 0 it becomes -pe, whose square is the pe * pe
    // taken off for se0.
    const double bias = kappa - pe * (1.0 - kappa);
    const double se0 = RootOfVariance((nullSum - pe * pe) / scale);
    figure.se = RootOfVariance((sum - bias * bias) / scale);
    figure.se0 = se0;
    // A null standard error of 0 would make z a division by zero, so z stays unset; the estimate
    // and its interval are still given.
    if (se0 > 0.0) {
        figure.z = kappa / se0;
    } else {
        figure.reason = kZeroNullSe;
    }
    figure.ci = NormalInterval(kappa, *figure.se, critical);
    AttachNormalP(figure);
    return figure;
}

Figure WeightedScottPi(const WeightedTable& t, const PairTable& table, CriticalValues& critical) {
    // u_m = Σ_b w_mb π_b and v_m = Σ_a w_am π_a.
    std::vector<double> u(t.size, 0.0);
    std::vector<double> v(t.size, 0.0);
    double pe = 0.0;
    for (size_t a = 0; a < t.size; ++a) {
        for (size_t b = 0; b < t.size; ++b) {
            u[a] += t.W(a, b) * t.pi[b];
            v[b] += t.W(a, b) * t.pi[a];
            pe += t.W(a, b) * t.pi[a] * t.pi[b];
        }
    }
    // A cell's chance share is the mean of (u + v) / 2 for its row code and its column code.
    // Averaged over the cells this gives pe again, also for weights that aren't symmetric.
    return GwetType(
        table, t, pe, [&](size_t k, size_t l) { return (u[k] + v[k] + u[l] + v[l]) / 4.0; },
        critical);
}

}  // namespace

WeightedPairFigures ComputeWeightedPair(const PairTable& table, const WeightMatrix& weights,
                                        CriticalValues& critical) {
    const auto all = [](const Reason& why) {
        const Figure none = Figure::NotDefined(why);
        return WeightedPairFigures{none, none, none, none, none};
    };
    if (!weights.Defined()) return all(weights.reason);
    // This must come before WeighTable, which divides by the number of units.
    if (table.units == 0) return all(kNoUnitBothCoded);
    const std::optional<WeightedTable> weighed = WeighTable(table, weights);
    if (!weighed) return all(kCodeWithoutWeights);
    const WeightedTable& t = *weighed;
    // q counts the study's categories, not the pair's, so a category this pair never used still
    // lowers the chance agreement.
    const auto q = static_cast<double>(weights.CategoryCount());

    WeightedPairFigures figures;
    // With no chance agreement gamma is pa itself, and the variance shrinks to (Σ p w² - pa²) / n.
    // The lower bound 0 replaces the default -1 because a share can't be negative.
    figures.percentAgreement = GwetType(
        table, t, 0.0, [](size_t, size_t) { return 0.0; }, critical, 0.0);
    figures.cohenKappa = WeightedCohenKappa(t, table, critical);

    // AC2: p_e,kl is the study form's p_e,i for a unit coded k and l.
    const double spread = weights.total / (q * (q - 1.0));
    double disagreement = 0.0;
    for (const double p : t.pi) disagreement += p * (1.0 - p);
    figures.gwetAc2 = GwetType(
        table, t, spread * disagreement,
        [&](size_t k, size_t l) { return spread * ((1.0 - t.pi[k]) + (1.0 - t.pi[l])) / 2.0; },
        critical);

    // The mean of all q² weights: the agreement expected if both coders picked each category
    // equally often. Identity weights over four categories give 4 / 16 = 0.25.
    const double uniform = weights.total / (q * q);
    figures.brennanPrediger = GwetType(
        table, t, uniform, [&](size_t, size_t) { return uniform; }, critical);
    figures.scottPi = WeightedScottPi(t, table, critical);
    return figures;
}

}  // namespace ratemark::agreement
