/*
 * Splits alpha's observed disagreement over the units and ranks the units by their own mean
 * disagreement. A first pass collects category totals from units with two or more codes; these
 * give the distances and the expected disagreement, which must exist before the second pass can
 * compute each unit's figures. Records are then either filled in place for every data row or, with
 * `rankedUpTo`, built at the end for the top ranks only. Both ways return units in data order,
 * with the rank as a field.
 */
#include "agreement/unit_disagreement.h"

#include <algorithm>
#include <numeric>

#include "agreement/coincidences.h"
#include "agreement/metric_distance.h"

namespace ratemark::agreement {
namespace {

// δ² summed over the unit's ordered pairs of codes: Σ_{c≠k} r_c r_k δ²_ck.
double UnitPairDistances(std::span<const CodeTally> entries, double m,
                         const SquaredDistances& distances) {
    if (entries.size() < 2) return 0.0;  // one category: the codes agree exactly
    // Saves the double loop for metrics that place categories on a line. Points 1, 1, 4 have the
    // mean 2 and the spread 1 + 1 + 4 = 6, so the result is 2 · 3 · 6 = 36, the same as four
    // ordered pairs at squared distance 9.
    if (const auto points = distances.LinePoints(); !points.empty()) {
        // Σ_{c≠k} r_c r_k (x_c − x_k)² = 2m Σ_c r_c (x_c − x̄)²
        double mean = 0.0;
        for (const CodeTally& entry : entries) {
            mean += entry.count * points[static_cast<size_t>(entry.category)];
        }
        mean /= m;
        double spread = 0.0;
        for (const CodeTally& entry : entries) {
            const double d = points[static_cast<size_t>(entry.category)] - mean;
            spread += entry.count * d * d;
        }
        return 2.0 * m * spread;
    }
    if (distances.Metric() == AlphaMetric::kNominal) {
        double agreeing = 0.0;
        for (const CodeTally& entry : entries) agreeing += static_cast<double>(entry.count) * entry.count;
        // All m² ordered combinations less those within one category, each code with itself
        // included: counts 2 and 1 give 9 − 5 = 4 differing ordered pairs.
        return m * m - agreeing;
    }
    double sum = 0.0;
    for (size_t a = 0; a < entries.size(); ++a) {
        for (size_t b = a + 1; b < entries.size(); ++b) {
            // Each unordered pair is visited once and doubled to stand for both orders.
            sum += 2.0 * entries[a].count * entries[b].count *
                   distances(static_cast<size_t>(entries[a].category),
                             static_cast<size_t>(entries[b].category));
        }
    }
    return sum;
}

}  // namespace

UnitDisagreements DisagreementPerUnit(const Ratings& ratings, const UnitCounts& counts,
                                      AlphaMetric metric, std::optional<int64_t> rankedUpTo) {
    if (!ratings.CodedOnly()) return DisagreementPerUnit(AsCodedOnly(ratings), counts, metric, rankedUpTo);
    UnitDisagreements result;
    result.metric = metric;
    result.rows = ratings.unitCount;
    // Ids are used only when there is one for each row; otherwise the row number counted from 1
    // stands in.
    const bool named = ratings.unitIds.size() == static_cast<size_t>(ratings.unitCount);
    const bool everyRow = !rankedUpTo.has_value();
    const auto blankUnit = [&](int32_t row) {
        UnitDisagreement unit;
        unit.unit = named ? ratings.unitIds[static_cast<size_t>(row)] : std::to_string(row + 1);
        unit.row = row;
        unit.reason = &kFewerThanTwoCodes;
        return unit;
    };
    // Each unit written once, not cleared first: with millions of units, touching the memory
    // is most of the cost.
    if (everyRow) result.units.reserve(static_cast<size_t>(ratings.unitCount));
    // The rows that have a code, in the order of `counts`.
    std::vector<int32_t> rows;
    rows.reserve(counts.UnitCount());
    for (int32_t row = 0; row < ratings.unitCount; ++row) {
        if (everyRow) result.units.push_back(blankUnit(row));
        // Must skip exactly the rows CountUnits skips: rows[i] is the data row of unit i in
        // `counts`, and a mismatch would put figures on the wrong units.
        if (!ratings.UnitCells(row).empty()) rows.push_back(row);
    }
    // n_c: the coincidence totals, i.e. the codes of the pairable units.
    std::vector<double> totals(counts.categories.size(), 0.0);
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        if (everyRow) result.units[static_cast<size_t>(rows[i])].codes = counts.codeCounts[i];
        // A lone code forms no pair, so it enters neither the totals nor n.
        if (counts.codeCounts[i] < 2) continue;
        for (const CodeTally& entry : counts.Entries(i)) {
            totals[static_cast<size_t>(entry.category)] += entry.count;
        }
    }
    const double n = std::accumulate(totals.begin(), totals.end(), 0.0);

    const Reason* studyReason = nullptr;
    if (MetricNotApplicable(counts.categories, metric)) {
        studyReason = &kNegativeCodeRatio;
    } else if (n == 0.0) {
        studyReason = &kNoPairableUnit;
    }
    if (studyReason != nullptr) {
        result.reason = *studyReason;
        // Units with fewer than two codes keep their own reason, which would hold whatever the
        // study's data. With `rankedUpTo` the list is still empty here and is returned so.
        for (UnitDisagreement& unit : result.units) {
            if (unit.codes >= 2) unit.reason = studyReason;
        }
        return result;
    }

    const SquaredDistances distances(metric, counts.categories, totals);
    const std::vector<double> expected = ExpectedDisagreementByCategory(totals, distances);
    const double de = std::accumulate(expected.begin(), expected.end(), 0.0);
    double observed = 0.0;
    struct Ranked {
        double disagreement;
        double share;
        int32_t row;
        int32_t codes;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(counts.UnitCount());
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        if (counts.codeCounts[i] < 2) continue;
        const double m = counts.codeCounts[i];
        const double pairs = UnitPairDistances(counts.Entries(i), m, distances);
        // m is at least 2 here, so neither division is by 0. With m = 3, pairs = 4 and n = 10, the
        // disagreement is 4/6 and the share 4/2/10 = 0.2, which is m · d_u / n.
        const double disagreement = pairs / (m * (m - 1.0));
        const double share = pairs / (m - 1.0) / n;
        observed += share;
        if (everyRow) {
            UnitDisagreement& unit = result.units[static_cast<size_t>(rows[i])];
            unit.disagreement = disagreement;
            unit.share = share;
            unit.reason = de > 0.0 ? nullptr : &kNoExpectedDisagreement;
            if (de > 0.0) unit.relative = disagreement / de;
        }
        // Without expected disagreement nothing is ranked, so a call with `rankedUpTo` then lists
        // no units.
        if (de > 0.0) ranked.push_back({disagreement, share, rows[i], counts.codeCounts[i]});
    }
    result.observed = observed;
    result.expected = de;
    // By d_u, which orders as d_u / D_e does without the ties that dividing could round into.
    const auto before = [](const Ranked& a, const Ranked& b) {
        // The row settles ties, so equal units rank in data order although std::sort is not
        // stable.
        return a.disagreement != b.disagreement ? a.disagreement > b.disagreement : a.row < b.row;
    };
    if (everyRow) {
        std::sort(ranked.begin(), ranked.end(), before);
        for (size_t r = 0; r < ranked.size(); ++r) {
            result.units[static_cast<size_t>(ranked[r].row)].rank = static_cast<int32_t>(r + 1);
        }
        return result;
    }
    // A negative limit lists nothing, and one beyond the ranked units lists them all.
    const auto listed = static_cast<size_t>(std::clamp<int64_t>(*rankedUpTo, 0, static_cast<int64_t>(ranked.size())));
    // Only the first `listed` places are put in order; the remaining units are not read again.
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(listed), ranked.end(), before);
    for (size_t r = 0; r < listed; ++r) {
        UnitDisagreement unit = blankUnit(ranked[r].row);
        unit.codes = ranked[r].codes;
        unit.disagreement = ranked[r].disagreement;
        unit.share = ranked[r].share;
        unit.relative = ranked[r].disagreement / de;
        unit.rank = static_cast<int32_t>(r + 1);
        unit.reason = nullptr;
        result.units.push_back(std::move(unit));
    }
    // Back from rank order to data order: ranks 1, 2, 3 on rows 7, 2, 5 come out as rows 2, 5, 7
    // with ranks 2, 3, 1.
    std::sort(result.units.begin(), result.units.end(),
              [](const UnitDisagreement& a, const UnitDisagreement& b) { return a.row < b.row; });
    return result;
}

}  // namespace ratemark::agreement
