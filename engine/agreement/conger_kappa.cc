#include "agreement/conger_kappa.h"

#include <algorithm>

namespace ratemark::agreement {
namespace {

// Up to this many coders × categories the shares are laid out in full, each category's
// variance added coder by coder; beyond, the coders without a code in a category are added
// as one group.
constexpr size_t kFullShares = size_t{1} << 24;

// Σ_k (p̄_k² − s_k² / r) over the shares of the r coders with codes, in coder order.
double ExpectedFromFullShares(const CoderTallies& tallies, size_t q) {
    std::vector<std::vector<double>> shares;
    for (size_t g = 0; g < tallies.coded.size(); ++g) {
        if (tallies.coded[g] == 0) continue;
        std::vector<double> coderShares(q, 0.0);
        for (const CodeTally& entry : tallies.Entries(g)) {
            coderShares[static_cast<size_t>(entry.category)] =
                static_cast<double>(entry.count) / static_cast<double>(tallies.coded[g]);
        }
        shares.push_back(std::move(coderShares));
    }
    const double r = static_cast<double>(shares.size());
    double pe = 0.0;
    for (size_t k = 0; k < q; ++k) {
        double mean = 0.0;
        for (const auto& coderShares : shares) mean += coderShares[k];
        mean /= r;
        double variance = 0.0;
        for (const auto& coderShares : shares) {
            variance += (coderShares[k] - mean) * (coderShares[k] - mean);
        }
        variance /= r - 1.0;
        pe += mean * mean - variance / r;
    }
    return pe;
}

// The same from each category's coders with a share in it; the others add (0 − p̄_k)² each.
double ExpectedFromSharesGiven(const CoderTallies& tallies, size_t q, double r) {
    std::vector<size_t> start(q + 1, 0);
    for (const CodeTally& entry : tallies.entries) ++start[static_cast<size_t>(entry.category) + 1];
    for (size_t k = 0; k < q; ++k) start[k + 1] += start[k];
    std::vector<double> byCategory(tallies.entries.size());
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t g = 0; g < tallies.coded.size(); ++g) {
        for (const CodeTally& entry : tallies.Entries(g)) {
            byCategory[next[static_cast<size_t>(entry.category)]++] =
                static_cast<double>(entry.count) / static_cast<double>(tallies.coded[g]);
        }
    }
    double pe = 0.0;
    for (size_t k = 0; k < q; ++k) {
        double mean = 0.0;
        for (size_t i = start[k]; i < start[k + 1]; ++i) mean += byCategory[i];
        mean /= r;
        double variance = 0.0;
        for (size_t i = start[k]; i < start[k + 1]; ++i) {
            variance += (byCategory[i] - mean) * (byCategory[i] - mean);
        }
        variance += (r - static_cast<double>(start[k + 1] - start[k])) * mean * mean;
        variance /= r - 1.0;
        pe += mean * mean - variance / r;
    }
    return pe;
}

}  // namespace

MultiRaterFigure CongerKappa(const Ratings& ratings, const UnitCounts& counts,
                             const ObservedAgreement& observed) {
    if (!ratings.CodedOnly()) return CongerKappa(AsCodedOnly(ratings), counts, observed);
    MultiRaterFigure result;
    result.observed = observed.pa;
    if (!observed.pa) {
        result.figure = Figure::NotDefined(kNoPairableUnit);
        return result;
    }
    if (counts.CategoryCount() < 2) {
        result.figure = Figure::NotDefined(kOneCategoryOnly);
        return result;
    }
    const auto q = static_cast<size_t>(counts.CategoryCount());
    // p_gk for every coder who coded at least one unit; a coder without codes has no shares.
    const CoderTallies tallies = TallyCoders(ratings, counts.categories);
    const auto withCodes = static_cast<size_t>(
        std::count_if(tallies.coded.begin(), tallies.coded.end(), [](int64_t coded) { return coded > 0; }));
    if (withCodes < 2) {
        result.figure = Figure::NotDefined(kFewerThanTwoCodersWithCodes);
        return result;
    }
    const double pe = withCodes * q <= kFullShares
                          ? ExpectedFromFullShares(tallies, q)
                          : ExpectedFromSharesGiven(tallies, q, static_cast<double>(withCodes));
    result.expected = pe;
    if (pe >= 1.0) {
        result.figure = Figure::NotDefined(kNoChanceRoom);
        return result;
    }
    result.figure = Figure::Estimate((*observed.pa - pe) / (1.0 - pe));
    return result;
}

}  // namespace ratemark::agreement
