// Cohen's kappa and Scott's pi over all computed pairs, as weighted averages of the pairs.
#include <cmath>
#include <vector>

#include "classic/float_store.h"
#include "classic/steps.h"

namespace ratemark {
namespace {

// Whether some category heads the columns of two or more pairs. Only the column coders'
// categories take part: a code that only row coders give never makes the pairs share.
bool PairsShareCategories(std::span<const ClassicPair> pairs, const CategoryList& categories) {
    // Positions in the list count from 1, so slot 0 stays unused.
    std::vector<char> marked(static_cast<size_t>(categories.Count()) + 1, 0);
    bool shared = false;
    for (size_t k = 0; k < pairs.size(); ++k) {
        for (const int32_t code : pairs[k].table.ColumnCodes()) {
            const auto position = categories.Find(code);
            if (!position) continue;
            char& mark = marked[static_cast<size_t>(*position)];
            // This relies on a code standing only once among a pair's columns: a mark met here
            // then comes from an earlier pair. With columns {1, 2} in the first pair and {2, 3} in
            // the second, code 2 is already marked.
            if (k > 0 && mark) shared = true;
            mark = 1;
        }
    }
    return shared;
}

// How often either coder of any pair gave each category, in the list's order.
std::vector<int32_t> GlobalFrequencies(std::span<const ClassicPair> pairs,
                                       const CategoryList& categories) {
    std::vector<int32_t> frequencies(static_cast<size_t>(categories.Count()) + 1, 0);
    const auto add = [&](int32_t code, int32_t count) {
        if (const auto position = categories.Find(code)) {
            frequencies[static_cast<size_t>(*position)] += count;
        }
    };
    for (const ClassicPair& pair : pairs) {
        const CrossTable& t = pair.table;
        // A category that both coders use gets its column sum and its row sum, 5 and 7 giving 12,
        // so a unit counts twice, once per coder.
        for (int32_t c = 1; c <= t.ColumnCount(); ++c) add(t.ColumnCode(c), t.ColumnSum(c));
        for (int32_t r = 1; r <= t.RowCount(); ++r) add(t.RowCode(r), t.RowSum(r));
    }
    frequencies.erase(frequencies.begin());  // positions count from 1
    return frequencies;
}

float StandardDeviation(float variance) { return F32(std::sqrt(double{variance})); }

}  // namespace

// Cohen's figures weight a pair by its units in common categories, Scott's by all its counted
// units, hence two separate totals. A pair that ended as kTooManyCategories has neither block
// filled and must not be passed in.
HubertSummary ComputeOverallKappa(std::span<const ClassicPair> pairs, const CategoryList& categories) {
    HubertSummary s;
    s.pairCount = static_cast<int32_t>(pairs.size());

    // Both totals are rounded after each pair, so the order of the pairs can change the last
    // digits.
    float sumN = 0.0f;
    float sumM = 0.0f;
    for (const ClassicPair& pair : pairs) {
        sumN = F32(double{sumN} + pair.coefficients.scott.total);
        sumM = F32(double{sumM} + pair.table.CommonTotal());
    }

    // A pair without units in its common categories weighs 0 and adds nothing to the sums
    // (its own agreements are 0/0).
    float p0C = 0.0f;
    float peC = 0.0f;
    float u = 0.0f;
    for (const ClassicPair& pair : pairs) {
        if (pair.table.CommonTotal() == 0) continue;
        // ComputePairKappa sets cohen only when the common total is above 0; without the skip
        // above, this would dereference an empty optional.
        const AgreementBlock& cohen = *pair.coefficients.cohen;
        // Common totals of 30 and 10 give the weights 0.75 and 0.25.
        const float weight = F32(pair.table.CommonTotal() / double{sumM});
        p0C = F32(double{p0C} + double{weight} * cohen.p0);
        peC = F32(double{peC} + double{weight} * cohen.pe);
        const float term = F32((double{cohen.pe} * weight) * (1 - double{cohen.pe}));
        u = F32(double{u} + term);
    }
    // If all pairs were skipped, sumM is 0 and this 0/0 makes the deviation and z NaN, while kappa
    // stays 0.
    u = F32(double{u} / sumM);
    s.p0Cohen = p0C;
    s.peCohen = peC;
    s.kappaCohen = F32((double{p0C} - peC) / (1 - double{peC}));
    const float varianceC = F32((1 / ((1 - double{u}) * (1 - double{u}))) * u);
    s.deviationCohen = StandardDeviation(varianceC);
    s.zCohen = F32(double{s.kappaCohen} / s.deviationCohen);

    s.sharedCategories = PairsShareCategories(pairs, categories);
    float p0S = 0.0f;
    float peS = 0.0f;
    float g3 = 0.0f;
    // Returns the weight so that the branch without shared categories can reuse it for pe. Callers
    // must leave out pairs with a total of 0, whose NaN would spoil the sum.
    const auto addScottObserved = [&](const ClassicPair& pair) {
        const AgreementBlock& scott = pair.coefficients.scott;
        const float weight = F32(scott.total / double{sumN});
        p0S = F32(double{p0S} + double{weight} * scott.p0);
        return weight;
    };
    // With shared categories the chance agreement comes from the frequencies pooled over the
    // pairs, otherwise from averaging the pairs' own pe.
    if (s.sharedCategories) {
        s.categories.assign(categories.Codes().begin(), categories.Codes().end());
        s.frequencies = GlobalFrequencies(pairs, categories);

        // A pair without counted units weighs 0; its own agreements are 0/0.
        for (const ClassicPair& pair : pairs) {
            if (pair.coefficients.scott.total != 0) addScottObserved(pair);
        }
        s.observationTotal = double{sumN} + sumN;

        float g2 = 0.0f;
        for (const int32_t g : s.frequencies) {
            // Multiplied in double, because the square of a count above 46340 no longer fits 32
            // bits.
            g2 = F32(double{g2} + double(g) * g);
            g3 = F32(double{g3} + double{F32(double(g) * g * g / 8)});
        }
        // The frequencies add up to twice sumN, so this is the square of their total. Frequencies
        // 12 and 8 over 10 units give 208 / 400 = 0.52.
        const float denominator = F32(double{sumN} * 4 * sumN);
        peS = F32(double{g2} / denominator);
    } else {
        for (const ClassicPair& pair : pairs) {
            if (pair.coefficients.scott.total == 0) continue;
            const float weight = addScottObserved(pair);
            peS = F32(double{peS} + double{weight} * pair.coefficients.scott.pe);
        }
    }
    s.p0Scott = p0S;
    s.peScott = peS;
    s.kappaScott = F32((double{p0S} - peS) / (1 - double{peS}));

    // Without shared categories the deviation and z keep the values HubertSummary starts with.
    if (s.sharedCategories) {
        // The division by 8 above turned each frequency into the cube of its half: 12 and 8 give
        // 216 + 64, and 280 / 1000 = 0.28.
        g3 = F32(double{g3} / ((double{sumN} * sumN) * sumN));
        // The same formula as for a single pair's Scott variance, with sumN in place of n.
        const float varianceS =
            F32((1 / ((double{sumN} * (1 - double{peS})) * (1 - double{peS}))) *
                ((double{peS} - double{g3} * 2) + double{peS} * peS));
        s.deviationScott = StandardDeviation(varianceS);
        s.zScott = F32(double{s.kappaScott} / s.deviationScott);
    }
    return s;
}

}  // namespace ratemark
