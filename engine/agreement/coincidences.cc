#include "agreement/coincidences.h"

#include <algorithm>

namespace ratemark::agreement {
namespace {
// Up to this many study categories the cells are added up in a full square.
constexpr size_t kDenseCategories = 64;

struct KeyedPairs {
    uint64_t key;  // row · q + column, in study category positions
    double count;
};

// Every filled cell of the study categories' square, row by row.
template <typename Visit>
void VisitUnitPairs(const UnitCounts& counts, Visit&& visit) {
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        if (counts.codeCounts[i] < 2) continue;
        const double pairing = counts.codeCounts[i] - 1.0;
        const auto entries = counts.Entries(i);
        for (const CodeTally& a : entries) {
            for (const CodeTally& b : entries) {
                const double others = a.category == b.category ? b.count - 1.0 : b.count;
                if (others > 0.0) visit(a.category, b.category, a.count * others / pairing);
            }
        }
    }
}

}  // namespace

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
    std::vector<KeyedPairs> filled;
    if (q <= kDenseCategories) {
        std::vector<double> square(q * q, 0.0);
        VisitUnitPairs(counts, [&](int32_t c, int32_t k, double count) {
            square[static_cast<size_t>(c) * q + static_cast<size_t>(k)] += count;
        });
        for (uint64_t key = 0; key < square.size(); ++key) {
            if (square[key] > 0.0) filled.push_back({key, square[key]});
        }
    } else {
        // Many codes: the units' pairs sorted by cell, each cell's run added in unit order.
        std::vector<KeyedPairs> pairs;
        VisitUnitPairs(counts, [&](int32_t c, int32_t k, double count) {
            pairs.push_back({static_cast<uint64_t>(c) * q + static_cast<uint64_t>(k), count});
        });
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const KeyedPairs& a, const KeyedPairs& b) { return a.key < b.key; });
        for (const KeyedPairs& pair : pairs) {
            if (!filled.empty() && filled.back().key == pair.key) {
                filled.back().count += pair.count;
            } else {
                filled.push_back(pair);
            }
        }
    }
    // Keep the categories that occur in the cells, renumbered in ascending order.
    std::vector<int32_t> position(q, -1);
    for (const KeyedPairs& cell : filled) position[cell.key / q] = 0;
    Coincidences coincidences;
    for (size_t c = 0; c < q; ++c) {
        if (position[c] < 0) continue;
        position[c] = static_cast<int32_t>(coincidences.codes.size());
        coincidences.codes.push_back(counts.categories[c]);
    }
    coincidences.cells.reserve(filled.size());
    for (const KeyedPairs& cell : filled) {
        coincidences.cells.push_back(
            {position[cell.key / q], position[cell.key % q], cell.count});
    }
    // n_c = Σ_k o_ck is the number of c codes in the pairable units: counted, it is exact.
    coincidences.totals.assign(coincidences.codes.size(), 0.0);
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        if (counts.codeCounts[i] < 2) continue;
        for (const CodeTally& entry : counts.Entries(i)) {
            coincidences.totals[static_cast<size_t>(position[static_cast<size_t>(entry.category)])] +=
                entry.count;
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
    const double pairs = n * (n - 1.0);
    if (const auto points = distances.LinePoints(); !points.empty()) {
        // Σ_k n_k (x_c − x_k)² = n (x_c − x̄)² + Σ_k n_k (x_k − x̄)², free of cancellation.
        double mean = 0.0;
        for (size_t c = 0; c < q; ++c) mean += totals[c] * points[c];
        mean /= n;
        double spread = 0.0;
        for (size_t c = 0; c < q; ++c) spread += totals[c] * (points[c] - mean) * (points[c] - mean);
        for (size_t c = 0; c < q; ++c) {
            if (totals[c] == 0.0) continue;
            const double d = points[c] - mean;
            expected[c] = totals[c] * (n * d * d + spread) / pairs;
        }
    } else if (distances.Metric() == AlphaMetric::kNominal) {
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

DisagreementByCategory CategoryDisagreements(const Coincidences& coincidences, AlphaMetric metric) {
    DisagreementByCategory split;
    split.metric = metric;
    if (const auto why = MetricNotApplicable(coincidences.codes, metric)) {
        split.reason = std::string(*why);
        return split;
    }
    if (coincidences.codes.empty()) {
        split.reason = kNoPairableUnit;
        return split;
    }
    const SquaredDistances distances(metric, coincidences.codes, coincidences.totals);
    const std::vector<double> expected =
        ExpectedDisagreementByCategory(coincidences.totals, distances);
    std::vector<double> observed(coincidences.codes.size(), 0.0);
    for (const CoincidenceCell& cell : coincidences.cells) {
        observed[static_cast<size_t>(cell.row)] +=
            cell.count * distances(static_cast<size_t>(cell.row), static_cast<size_t>(cell.column));
    }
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
