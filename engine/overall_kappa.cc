// Cohen's kappa and Scott's pi over all computed pairs, as weighted averages of the pairs.
#include <cmath>
#include <string>
#include <vector>

#include "float_store.h"
#include "number_format.h"
#include "steps.h"

namespace ratemark {
namespace {

constexpr std::string_view kHeadingStart = "\n \n \n=== Alle ";
constexpr std::string_view kHeadingEnd = " Paare === \n";
// The umlauts are single Latin-1 bytes. The literal is split after each one because a hex escape
// runs on as long as hex digits follow, and the "b" would be taken into it. The leading blanks
// line up the equals signs of the block.
constexpr std::string_view kCohenObserved =
    "\n          \xDC" "bereinstimmung (p0(Cohen)) \xFC" "ber alle Paare = ";
constexpr std::string_view kCohenExpected =
    "\nErwartete \xDC" "bereinstimmung (pe(Cohen)) \xFC" "ber alle Paare = ";
constexpr std::string_view kCohenKappa = "\n\n                        kappa (Cohen) \xFC" "ber alle Paare = ";
constexpr std::string_view kDeviation = "\n                                   Standardabweichung = ";
constexpr std::string_view kZValue = "\n                                     z-Wert (kappa=0) = ";
constexpr std::string_view kCategoriesLine = "\n \nSaemtliche Kategorien: ";
constexpr std::string_view kFrequenciesLine = "\nGlobale Haeufigkeiten: ";
constexpr std::string_view kObservationsLine = "\nSumme aller paarweisen Beobachtungen: ";
constexpr std::string_view kUnsharedHint =
    "\n--> Hinweis: Kategorien aller Paare verschieden, kappa (Scott) wird gemittelt!";
constexpr std::string_view kScottSeparator = "\n  ";
constexpr std::string_view kScottObserved =
    "\n          \xDC" "bereinstimmung (p0(Scott)) \xFC" "ber alle Paare = ";
constexpr std::string_view kScottExpected =
    "\nErwartete \xDC" "bereinstimmung (pe(Scott)) \xFC" "ber alle Paare = ";
constexpr std::string_view kScottKappa = "\n\n                        kappa (Scott) \xFC" "ber alle Paare = ";
constexpr std::string_view kPercent = "%";

// Takes a proportion, not a percentage: 0.8125 prints as "81.25%", with at most six significant
// digits.
void AppendPercent(std::string& out, float agreement) {
    AppendGeneral(out, F32(double{agreement} * 100));
    out.append(kPercent);
}

// Whether some category heads the columns of two or more pairs. Only the column coders'
// categories take part: a code that only row coders give never makes the pairs share.
bool PairsShareCategories(std::span<const PairRecord> pairs, const CategoryList& categories) {
    // Positions in the list count from 1, so slot 0 stays unused and the array needs one more than
    // the count.
    std::vector<char> marked(static_cast<size_t>(categories.Count()) + 1, 0);
    bool shared = false;
    for (size_t k = 0; k < pairs.size(); ++k) {
        for (const int32_t code : pairs[k].table.ColumnCodes()) {
            const auto position = categories.Find(code);
            if (!position) continue;
            char& mark = marked[static_cast<size_t>(*position)];
            // A mark left by an earlier pair means sharing: columns 1, 2 and then 2, 3 share the
            // 2, while 1, 2 and then 3, 4 share nothing. With a single pair the result is false.
            if (k > 0 && mark) shared = true;
            mark = 1;
        }
    }
    return shared;
}

// How often either coder of any pair gave each category, in the list's order.
std::vector<int32_t> GlobalFrequencies(std::span<const PairRecord> pairs,
                                       const CategoryList& categories) {
    std::vector<int32_t> frequencies(static_cast<size_t>(categories.Count()) + 1, 0);
    // Codes the list does not hold are left out of the counts.
    const auto add = [&](int32_t code, int32_t count) {
        if (const auto position = categories.Find(code)) {
            frequencies[static_cast<size_t>(*position)] += count;
        }
    };
    for (const PairRecord& pair : pairs) {
        const CrossTable& t = pair.table;
        // Column sums are one coder's codes and row sums the other's, so a unit counted in a
        // pair's table adds two. A coder who takes part in several pairs is counted once per pair.
        for (int32_t c = 1; c <= t.ColumnCount(); ++c) add(t.ColumnCode(c), t.ColumnSum(c));
        for (int32_t r = 1; r <= t.RowCount(); ++r) add(t.RowCode(r), t.RowSum(r));
    }
    frequencies.erase(frequencies.begin());  // positions count from 1
    return frequencies;
}

float StandardDeviation(float variance) { return F32(std::sqrt(double{variance})); }

}  // namespace

// Needs at least one pair, as the category list is taken from the first and used for all of them.
// Sums are worked out in double but stored as float after each step, so regrouping or reordering
// them can change the last printed digits. Returns 1 in every case.
int32_t ComputeOverallKappa(RunContext& context, std::span<const PairRecord> pairs) {
    const CategoryList& categories = *pairs.front().categories;

    // Two separate weights: sumN totals the pairs' counted units and serves Scott's pi, sumM
    // totals the units in common categories and serves Cohen's kappa.
    float sumN = 0.0f;
    float sumM = 0.0f;
    for (const PairRecord& pair : pairs) {
        sumN = F32(double{sumN} + pair.pairTotal);
        sumM = F32(double{sumM} + pair.table.CommonTotal());
    }

    // A pair without units in its common categories weighs 0 and adds nothing to the sums
    // (its own agreements are 0/0).
    float p0C = 0.0f;
    float peC = 0.0f;
    float u = 0.0f;
    for (const PairRecord& pair : pairs) {
        if (pair.table.CommonTotal() == 0) continue;
        // With 40 and 60 common units the weights are .4 and .6, so observed agreements of .8 and
        // .9 average to .86.
        const float weight = F32(pair.table.CommonTotal() / double{sumM});
        p0C = F32(double{p0C} + double{weight} * pair.p0Cohen);
        peC = F32(double{peC} + double{weight} * pair.peCohen);
        const float term = F32((double{pair.peCohen} * weight) * (1 - double{pair.peCohen}));
        u = F32(double{u} + term);
    }
    u = F32(double{u} / sumM);
    // Kappa is formed from the averaged agreements, not by averaging the pairs' kappas: .86
    // observed and .5 expected give .72. If no pair has common units, both averages are still 0
    // and so is kappa.
    const float kappaC = F32((double{p0C} - peC) / (1 - double{peC}));

    std::string block;
    block.append(kHeadingStart);
    AppendInteger(block, static_cast<int32_t>(pairs.size()));
    block.append(kHeadingEnd).append(kCohenObserved);
    AppendPercent(block, p0C);
    block.append(kCohenExpected);
    AppendPercent(block, peC);
    block.append(kCohenKappa);
    AppendGeneral(block, kappaC);

    const float varianceC = F32((1 / ((1 - double{u}) * (1 - double{u}))) * u);
    const float deviationC = StandardDeviation(varianceC);
    const float zC = F32(double{kappaC} / deviationC);
    block.append(kDeviation);
    AppendGeneral(block, deviationC);
    block.append(kZValue);
    AppendGeneral(block, zC);

    // Decides how the expected agreement for Scott is found: from pooled frequencies when pairs
    // share a category, otherwise as a weighted average of the pairs' own values.
    const bool shared = PairsShareCategories(pairs, categories);
    float p0S = 0.0f;
    float peS = 0.0f;
    float g3 = 0.0f;
    // Adds one pair's observed agreement and returns its weight, which only the averaging branch
    // uses. Callers must skip pairs with a total of 0 first.
    const auto addScottObserved = [&](const PairRecord& pair) {
        const float weight = F32(pair.pairTotal / double{sumN});
        p0S = F32(double{p0S} + double{weight} * pair.p0Scott);
        return weight;
    };
    if (shared) {
        const std::vector<int32_t> frequencies = GlobalFrequencies(pairs, categories);
        block.append(kCategoriesLine);
        // Codes and frequencies use the same field of four, so each frequency stands under its
        // code as long as neither takes more than three characters.
        for (const int32_t code : categories.Codes()) AppendIntegerField(block, code);
        block.append(kFrequenciesLine);
        for (const int32_t frequency : frequencies) AppendIntegerField(block, frequency);

        // A pair without counted units weighs 0; its own agreements are 0/0.
        for (const PairRecord& pair : pairs) {
            if (pair.pairTotal != 0) addScottObserved(pair);
        }
        block.append(kObservationsLine);
        // Each unit of a pair carries two codes, hence twice sumN: 50 units give 200 only if sumN
        // is 100, and 100 if it is 50.
        AppendGeneral(block, double{sumN} + sumN);

        float g2 = 0.0f;
        for (const int32_t g : frequencies) {
            // The products are taken in double because a frequency above 46340 would overflow a
            // 32-bit integer when squared.
            g2 = F32(double{g2} + double(g) * g);
            g3 = F32(double{g3} + double{F32(double(g) * g * g / 8)});
        }
        // This is (2 * sumN) squared, so peS is the sum of the squared shares. Frequencies 60 and
        // 40 with sumN 50 give 5200 / 10000 = .52.
        const float denominator = F32(double{sumN} * 4 * sumN);
        peS = F32(double{g2} / denominator);
    } else {
        block.append(kUnsharedHint);
        for (const PairRecord& pair : pairs) {
            if (pair.pairTotal == 0) continue;
            const float weight = addScottObserved(pair);
            peS = F32(double{peS} + double{weight} * pair.peScott);
        }
    }

    const float kappaS = F32((double{p0S} - peS) / (1 - double{peS}));
    block.append(kScottSeparator).append(kScottObserved);
    AppendPercent(block, p0S);
    block.append(kScottExpected);
    AppendPercent(block, peS);
    block.append(kScottKappa);
    AppendGeneral(block, kappaS);

    // Only pooled frequencies fill g3, so the averaged form ends without a deviation and z value.
    if (shared) {
        // Turns the sum of cubes into a sum of cubed shares and must come before the variance. For
        // 60 and 40, g3 is 35000 / 125000 = .28; the variance is then (.52 - .56 + .2704) / (50 *
        // .48 * .48) = .02, and the deviation about .1414.
        g3 = F32(double{g3} / ((double{sumN} * sumN) * sumN));
        const float varianceS =
            F32((1 / ((double{sumN} * (1 - double{peS})) * (1 - double{peS}))) *
                ((double{peS} - double{g3} * 2) + double{peS} * peS));
        const float deviationS = StandardDeviation(varianceS);
        const float zS = F32(double{kappaS} / deviationS);
        block.append(kDeviation);
        AppendGeneral(block, deviationS);
        block.append(kZValue);
        AppendGeneral(block, zS);
    }

    block.append(kReferenceLine);
    // The report receives the whole block in one append; nothing is written to it earlier in this
    // function.
    context.report.Append(block);
    return 1;
}

}  // namespace ratemark
