/*
 * Builds the coincidence matrix from the unit tallies and splits observed and expected
 * disagreement over its categories. CountCoincidences picks one of two builders by the number of
 * categories; both return the filled cells in ascending key order, which it unpacks into rows and
 * columns. Units with fewer than two codes are left out of cells, totals and n alike, so the three
 * agree. CategoryDisagreements then weights the cells and the totals with the same squared
 * distances.
 */
#include "agreement/coincidences.h"

#include <algorithm>

namespace ratemark::agreement {
namespace {
// Up to this many study categories the cells are added up in a full square.
constexpr size_t kSquareCategories = 64;

struct KeyedCell {
    uint64_t key;  // row · q + column, in study category positions
    double count;
};

// A unit's part of o_ck: its c–k value pairs over m_u − 1 (c = k: pairs of two different c's).
double UnitCoincidence(const CodeTally& c, const CodeTally& k, double pairing) {
    // A code cannot pair with itself, hence the − 1 on the diagonal. A unit coded A, A, B has
    // pairing 2 and gives A–A 2 · 1 / 2 = 1, A–B 1, B–A 1 and B–B 0: together 3, the unit's number
    // of codes.
    const double others = c.category == k.category ? k.count - 1.0 : k.count;
    return c.count * others / pairing;
}

// Few categories: every unit's pairs added up in a full square.
std::vector<KeyedCell> CellsInSquare(const UnitCounts& counts) {
    const size_t q = counts.categories.size();
    std::vector<double> square(q * q, 0.0);
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        // One code makes no pair, and its pairing of 0 would divide by zero.
        if (counts.codeCounts[i] < 2) continue;
        const double pairing = counts.codeCounts[i] - 1.0;
        const auto entries = counts.Entries(i);
        for (const CodeTally& c : entries) {
            for (const CodeTally& k : entries) {
                square[static_cast<size_t>(c.category) * q + static_cast<size_t>(k.category)] +=
                    UnitCoincidence(c, k, pairing);
            }
        }
    }
    std::vector<KeyedCell> filled;
    // Scanning the square by key yields rows in order with columns ascending, the order CellsByRow
    // has to match.
    for (uint64_t key = 0; key < square.size(); ++key) {
        if (square[key] > 0.0) filled.push_back({key, square[key]});
    }
    return filled;
}

// Many categories: row by row, from the units that hold the row's category, the row's cells
// added in a scratch row. Costs the units' pairs; no q² and no list of all pairs.
std::vector<KeyedCell> CellsByRow(const UnitCounts& counts) {
    const size_t q = counts.categories.size();
    // The pairable units of each category, in unit order.
    std::vector<size_t> firstUnit(q + 1, 0);
    // Counts are stored one position up, so that the running sum turns them into start offsets:
    // categories held by 2, 0 and 1 units give 0, 2, 2, 3. Category c then owns the slots from
    // firstUnit[c] up to firstUnit[c + 1].
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        if (counts.codeCounts[i] < 2) continue;
        for (const CodeTally& entry : counts.Entries(i)) {
            ++firstUnit[static_cast<size_t>(entry.category) + 1];
        }
    }
    for (size_t c = 0; c < q; ++c) firstUnit[c + 1] += firstUnit[c];
    std::vector<size_t> unitsOf(firstUnit[q]);
    // Write positions, advanced as the slots fill; firstUnit itself must stay intact for the row
    // loop.
    std::vector<size_t> next(firstUnit.begin(), firstUnit.end() - 1);
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        // Must skip the same units as the counting loop, or the slots would not fit.
        if (counts.codeCounts[i] < 2) continue;
        for (const CodeTally& entry : counts.Entries(i)) {
            unitsOf[next[static_cast<size_t>(entry.category)]++] = i;
        }
    }
    std::vector<KeyedCell> filled;
    std::vector<double> row(q, 0.0);
    std::vector<int32_t> touched;
    for (size_t c = 0; c < q; ++c) {
        touched.clear();
        for (size_t slot = firstUnit[c]; slot < firstUnit[c + 1]; ++slot) {
            const size_t i = unitsOf[slot];
            const double pairing = counts.codeCounts[i] - 1.0;
            const auto entries = counts.Entries(i);
            // The search always succeeds, because a unit is listed under c only when it has an
            // entry for c.
            const CodeTally& own = *std::find_if(entries.begin(), entries.end(), [c](const CodeTally& e) {
                return static_cast<size_t>(e.category) == c;
            });
            for (const CodeTally& other : entries) {
                const double count = UnitCoincidence(own, other, pairing);
                // A category given once in a unit has no pair with itself. Letting the 0 through
                // would leave the cell at 0, and a later unit would list the column in touched a
                // second time.
                if (count == 0.0) continue;
                double& cell = row[static_cast<size_t>(other.category)];
                if (cell == 0.0) touched.push_back(other.category);
                cell += count;
            }
        }
        // Columns were noted in the order the units brought them up; sorting restores ascending
        // keys.
        std::sort(touched.begin(), touched.end());
        for (const int32_t k : touched) {
            filled.push_back({static_cast<uint64_t>(c) * q + static_cast<uint64_t>(k),
                              row[static_cast<size_t>(k)]});
            // Clearing just the touched cells readies the scratch row for the next category
            // without a sweep over all q.
            row[static_cast<size_t>(k)] = 0.0;
        }
    }
    return filled;
}

}  // namespace

// Cells that are not stored come out as 0. Memory grows with the square of the codes: 5000 codes
// take 25 million doubles.
std::vector<double> Coincidences::DenseCounts() const {
    std::vector<double> dense(codes.size() * codes.size(), 0.0);
    for (const CoincidenceCell& cell : cells) {
        dense[static_cast<size_t>(cell.row) * codes.size() + static_cast<size_t>(cell.column)] =
            cell.count;
    }
    return dense;
}

Coincidences CountCoincidences(const UnitCounts& counts) {
    const size_t q = counts.categories.size();
    const std::vector<KeyedCell> filled =
        q <= kSquareCategories ? CellsInSquare(counts) : CellsByRow(counts);
    Coincidences coincidences;
    coincidences.codes = counts.categories;
    coincidences.cells.reserve(filled.size());
    for (const KeyedCell& cell : filled) {
        coincidences.cells.push_back({static_cast<int32_t>(cell.key / q),
                                      static_cast<int32_t>(cell.key % q), cell.count});
    }
    // n_c = Σ_k o_ck is the number of c codes in the pairable units: counted, it is exact.
    coincidences.totals.assign(coincidences.codes.size(), 0.0);
    // Adding up the cells instead would sum fractions such as 1/3 and pick up rounding errors.
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        if (counts.codeCounts[i] < 2) continue;
        for (const CodeTally& entry : counts.Entries(i)) {
            coincidences.totals[static_cast<size_t>(entry.category)] += entry.count;
        }
        coincidences.n += counts.codeCounts[i];
    }
    return coincidences;
}

std::vector<double> ExpectedDisagreementByCategory(std::span<const double> totals,
                                                   const SquaredDistances& distances) {
    const size_t q = totals.size();
    std::vector<double> expected(q, 0.0);
    double n = 0.0;
    for (const double total : totals) n += total;
    // Needs n ≥ 2; at 0 or 1 the divisor is 0.
    const double pairs = n * (n - 1.0);
    if (const auto points = distances.LinePoints(); !points.empty()) {
        // Σ_k n_k (x_c − x_k)² = n (x_c − x̄)² + Σ_k n_k (x_k − x̄)², free of cancellation.
        double mean = 0.0;
        for (size_t c = 0; c < q; ++c) mean += totals[c] * points[c];
        mean /= n;
        double spread = 0.0;
        // Totals 2, 1, 1 at points 1, 2, 4 have mean 2 and spread 6. The first category gets 2 ·
        // (4 · 1 + 6) / 12 = 5/3, the same as summing its pairs: 2 · (1 + 9) / 12.
        for (size_t c = 0; c < q; ++c) spread += totals[c] * (points[c] - mean) * (points[c] - mean);
        for (size_t c = 0; c < q; ++c) {
            if (totals[c] == 0.0) continue;
            const double d = points[c] - mean;
            expected[c] = totals[c] * (n * d * d + spread) / pairs;
        }
    } else if (distances.Metric() == AlphaMetric::kNominal) {
        // Every other code is at distance 1, so the inner sum is n − n_c: totals 3 and 2 give 3 ·
        // 2 / 20 = 0.3 for each.
        for (size_t c = 0; c < q; ++c) expected[c] = totals[c] * (n - totals[c]) / pairs;
    } else {
        // The ratio distance does not split into sums over categories: all pairs of used ones.
        std::vector<size_t> used;
        for (size_t c = 0; c < q; ++c) {
            if (totals[c] > 0.0) used.push_back(c);
        }
        for (const size_t c : used) {
            double sum = 0.0;
            for (const size_t k : used) sum += totals[k] * distances(c, k);
            expected[c] = totals[c] * sum / pairs;
        }
    }
    return expected;
}

// When a reason is set, the sums stay empty and there are no categories, so callers must test
// before reading them.
DisagreementByCategory CategoryDisagreements(const Coincidences& coincidences, AlphaMetric metric) {
    DisagreementByCategory split;
    split.metric = metric;
    if (const auto why = MetricNotApplicable(coincidences.codes, metric)) {
        split.reason = *why;
        return split;
    }
    // Without pairable codes both divisions below would be by zero.
    if (coincidences.n == 0.0) {
        split.reason = kNoPairableUnit;
        return split;
    }
    const SquaredDistances distances(metric, coincidences.codes, coincidences.totals);
    const std::vector<double> expected =
        ExpectedDisagreementByCategory(coincidences.totals, distances);
    std::vector<double> observed(coincidences.codes.size(), 0.0);
    // Each cell is charged to its row. As the matrix is symmetric, a disagreement between two
    // codes falls half on each of them.
    for (const CoincidenceCell& cell : coincidences.cells) {
        observed[static_cast<size_t>(cell.row)] +=
            cell.count * distances(static_cast<size_t>(cell.row), static_cast<size_t>(cell.column));
    }
    // The sums are optional and must hold a value before the loop adds to them through the
    // dereference.
    split.observed = 0.0;
    split.expected = 0.0;
    for (size_t c = 0; c < coincidences.codes.size(); ++c) {
        const CategoryDisagreement category{coincidences.codes[c], observed[c] / coincidences.n,
                                            expected[c]};
        split.categories.push_back(category);
        *split.observed += category.observed;
        *split.expected += category.expected;
    }
    return split;
}

}  // namespace ratemark::agreement
