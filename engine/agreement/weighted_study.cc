/*
 * Computes the study's weighted agreement figures for any number of coders, including units that
 * some coders left out. The weights are first lined up with the categories in the counts, then
 * ObserveWeighted gives one observed agreement that all figures but alpha share. Each of those
 * adds its own chance agreement and, where that varies, a chance value per unit, and
 * ChanceCorrected turns them into estimate and error. Alpha works from the counts and weights
 * alone, through coincidences of codes. Conger's kappa alone goes back to the ratings, because it
 * needs to know who gave which code.
 */
#include "agreement/weighted_study.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "agreement/multirater_agreement.h"

namespace ratemark::agreement {
namespace {

// The weights over the study's categories, q × q row-major; none when a category has none.
std::optional<std::vector<double>> WeightsOverCategories(const UnitCounts& counts,
                                                         const WeightMatrix& weights) {
    // With equal code lists the matrix already has the right layout. Otherwise the rows and
    // columns are picked out by binary search, for which weights.codes must be ascending; codes in
    // the matrix that the study lacks are dropped.
    if (weights.codes == counts.categories) return weights.w;
    const size_t q = counts.categories.size();
    std::vector<size_t> position(q);
    for (size_t k = 0; k < q; ++k) {
        const auto found =
            std::lower_bound(weights.codes.begin(), weights.codes.end(), counts.categories[k]);
        if (found == weights.codes.end() || *found != counts.categories[k]) return std::nullopt;
        position[k] = static_cast<size_t>(found - weights.codes.begin());
    }
    std::vector<double> w(q * q);
    for (size_t k = 0; k < q; ++k) {
        for (size_t l = 0; l < q; ++l) w[k * q + l] = weights.At(position[k], position[l]);
    }
    return w;
}

// π_k as the unweighted forms have it, with each unit's weighted agreement
// a_i = Σ_k r_ik (r*_ik − 1) / (r_i (r_i − 1)), r*_ik = Σ_l w_kl r_il.
ObservedAgreement ObserveWeighted(const UnitCounts& counts, const std::vector<double>& w) {
    ObservedAgreement observed = ObserveAgreement(counts);
    // Without a unit coded at least twice there is no agreement to weigh, and the mean below would
    // divide by zero.
    if (!observed.pa) return observed;
    const size_t q = counts.categories.size();
    double agreementSum = 0.0;
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        // A unit with one code has no pair of coders, and r * (r - 1) would be 0.
        if (counts.codeCounts[i] < 2) continue;
        const double r = counts.codeCounts[i];
        const auto entries = counts.Entries(i);
        double agreeing = 0.0;
        for (const CodeTally& entry : entries) {
            double credited = 0.0;  // r*_ik
            for (const CodeTally& other : entries) {
                credited += w[static_cast<size_t>(entry.category) * q +
                              static_cast<size_t>(other.category)] *
                            other.count;
            }
            // The 1 taken off is the coder's pairing with itself, which relies on a diagonal
            // weight of 1. For codes 1, 1, 2 with w_12 = 0.5, code 1 gives 2 * (2.5 - 1) = 3 and
            // code 2 gives 1 * (2 - 1) = 1; 4 / 6 is the mean over the pairs 1, 0.5 and 0.5.
            agreeing += entry.count * (credited - 1.0);
        }
        observed.unitAgreement[i] = agreeing / (r * (r - 1.0));
        agreementSum += observed.unitAgreement[i];
    }
    // The unweighted value is replaced by the mean over pairable units; pi is kept, since the
    // category shares don't depend on the weights.
    observed.pa = agreementSum / static_cast<double>(counts.PairableUnitCount());
    return observed;
}

// Copies the observed and expected agreement into the Figure itself, where readers of
// WeightedStudyFigures look for them.
Figure WithAgreements(const MultiRaterFigure& result) {
    Figure figure = result.figure;
    figure.pa = result.observed;
    figure.pe = result.expected;
    return figure;
}

Figure WeightedFleiss(const UnitCounts& counts, const ObservedAgreement& observed,
                      const std::vector<double>& w, CriticalValues& critical) {
    const size_t q = counts.categories.size();
    // p_e = Σ_kl w_kl π_k π_l; p_e,i = ½ Σ_k π_ik (u_k + v_k), u_k = Σ_l w_kl π_l,
    // v_k = Σ_l w_lk π_l.
    std::vector<double> both(q, 0.0);  // u_k + v_k
    double pe = 0.0;
    for (size_t k = 0; k < q; ++k) {
        for (size_t l = 0; l < q; ++l) {
            const double weight = w[k * q + l];
            pe += weight * observed.pi[k] * observed.pi[l];
            // One pass over the matrix fills both sums: the weight k,l counts for u of its row and
            // for v of its column. For symmetric weights both[k] is simply 2 u_k.
            both[k] += weight * observed.pi[l];
            both[l] += weight * observed.pi[k];
        }
    }
    std::vector<double> unitExpected(counts.UnitCount(), 0.0);
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        const double r = counts.codeCounts[i];
        for (const CodeTally& entry : counts.Entries(i)) {
            // Each unit's value is the mean of (u + v) / 2 over its codes. Units with a single
            // code get one too, as their code also shapes pi.
            unitExpected[i] += entry.count / r * both[static_cast<size_t>(entry.category)] / 2.0;
        }
    }
    return WithAgreements(
        ChanceCorrected(counts, observed, ExpectedAgreementRounded(pe), unitExpected, critical));
}

Figure WeightedGwetAc2(const UnitCounts& counts, const ObservedAgreement& observed,
                       double totalWeight, CriticalValues& critical) {
    const auto q = static_cast<double>(counts.CategoryCount());
    // Needs at least two categories, which ComputeWeightedStudy checks before the call.
    const double spread = totalWeight / (q * (q - 1.0));
    double pe = 0.0;
    for (const double p : observed.pi) pe += p * (1.0 - p);
    // With identity weights over three categories spread is 3 / 6 = 0.5, so shares 0.5, 0.3 and
    // 0.2 give (0.25 + 0.21 + 0.16) * 0.5 = 0.31.
    pe *= spread;
    std::vector<double> unitExpected(counts.UnitCount(), 0.0);
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        const double r = counts.codeCounts[i];
        for (const CodeTally& entry : counts.Entries(i)) {
            unitExpected[i] +=
                entry.count / r * (1.0 - observed.pi[static_cast<size_t>(entry.category)]);
        }
        unitExpected[i] *= spread;
    }
    return WithAgreements(
        ChanceCorrected(counts, observed, ExpectedAgreementRounded(pe), unitExpected, critical));
}

// Conger's chance agreement from each coder's own shares p_gk, with the linearisation
// p_e,i = p_e + ½ Σ_g (n / n_g) Σ_k D_gk (d_igk − p_gk e_ig) for its se.
Figure WeightedConger(const Ratings& ratings, const UnitCounts& counts,
                      const ObservedAgreement& observed, const std::vector<double>& w,
                      CriticalValues& critical) {
    if (!observed.pa) return Figure::NotDefined(kNoPairableUnit);
    const size_t q = counts.categories.size();
    const auto coders = static_cast<size_t>(ratings.CoderCount());
    const CategoryIndex position(counts.categories);
    const CoderTallies tallies = TallyCoders(ratings, counts.categories);
    std::vector<double> shares(coders * q, 0.0);  // p_gk, coder-major
    std::vector<double> coded(coders, 0.0);       // n_g
    for (size_t g = 0; g < coders; ++g) {
        coded[g] = static_cast<double>(tallies.coded[g]);
        for (const CodeTally& entry : tallies.Entries(g)) {
            // The raw count goes in here; the loop below divides it by the coder's total once that
            // coder is known to have coded something.
            shares[g * q + static_cast<size_t>(entry.category)] = entry.count;
        }
    }
    std::vector<double> sums(q, 0.0);  // S_l = Σ_g p_gl
    double r = 0.0;
    for (size_t g = 0; g < coders; ++g) {
        // A coder without codes has no shares and would divide by zero, so r counts just the
        // coders who coded. The later loop over coders must skip the same ones.
        if (coded[g] == 0.0) continue;
        r += 1.0;
        for (size_t k = 0; k < q; ++k) {
            shares[g * q + k] /= coded[g];
            sums[k] += shares[g * q + k];
        }
    }
    if (r < 2.0) return Figure::NotDefined(kFewerThanTwoCodersWithCodes);
    // The number of ordered pairs of coders, matching a sum that takes g,h and h,g apart.
    const double pairs = r * (r - 1.0);
    // Σ_{g≠h} p_gᵀ W p_h = Sᵀ W S − Σ_g p_gᵀ W p_g; T_k = Σ_l (w_kl + w_lk) S_l.
    double across = 0.0;
    std::vector<double> symmetric(q, 0.0);
    for (size_t k = 0; k < q; ++k) {
        for (size_t l = 0; l < q; ++l) {
            // Starts with the product over all coders at once, own pairs included; these are taken
            // off below. The work then grows with the number of coders, not with its square.
            across += w[k * q + l] * sums[k] * sums[l];
            symmetric[k] += (w[k * q + l] + w[l * q + k]) * sums[l];
        }
    }
    std::vector<double> derivative(coders * q, 0.0);  // D_gk
    std::vector<double> centre(coders, 0.0);          // Σ_k D_gk p_gk
    for (size_t g = 0; g < coders; ++g) {
        if (coded[g] == 0.0) continue;
        const double* p = shares.data() + g * q;
        for (size_t k = 0; k < q; ++k) {
            double own = 0.0;  // Σ_l (w_kl + w_lk) p_gl, and p_gᵀ W p_g on the way
            for (size_t l = 0; l < q; ++l) {
                // A zero share adds nothing to either sum, and coders often use few of the
                // categories.
                if (p[l] == 0.0) continue;
                own += (w[k * q + l] + w[l * q + k]) * p[l];
                across -= w[k * q + l] * p[k] * p[l];
            }
            // How fast pe changes with this coder's share of category k: the weights against the
            // other coders' shares, since the coder's own part is taken off.
            derivative[g * q + k] = (symmetric[k] - own) / pairs;
            centre[g] += derivative[g * q + k] * p[k];
        }
    }
    // With identity weights and shares (0.5, 0.5) and (0.8, 0.2), the full product is 1.3² + 0.7²
    // = 2.18 and the own parts are 0.5 and 0.68. That leaves 1.0, and over 2 ordered pairs pe is
    // 0.5, the same as 0.5 * 0.8 + 0.5 * 0.2.
    const double pe = across / pairs;
    const double n = static_cast<double>(counts.UnitCount());
    std::vector<double> unitExpected(counts.UnitCount(), pe);
    // unit walks the ratings and i the counts. i moves on only after a unit with codes, so both
    // must list the units in the same order for the expected values to meet the right observed
    // ones.
    for (int32_t unit = 0, i = 0; unit < ratings.unitCount; ++unit) {
        const std::span<const CodedCell> cells = ratings.UnitCells(unit);
        if (cells.empty()) continue;  // UnitCounts leaves out units without codes
        double change = 0.0;
        for (const CodedCell& cell : cells) {
            const auto g = static_cast<size_t>(cell.coder);
            // n / coded[g] makes up for units the coder skipped. Less centre[g], a coder's terms
            // sum to 0 over the units they coded, so the mean of unitExpected stays pe.
            change += n / coded[g] * (derivative[g * q + static_cast<size_t>(position(cell.code))] - centre[g]);
        }
        unitExpected[static_cast<size_t>(i++)] += change / 2.0;
    }
    return WithAgreements(
        ChanceCorrected(counts, observed, ExpectedAgreementRounded(pe), unitExpected, critical));
}

// Krippendorff's α with δ²_ck = 1 − (w_ck + w_kc) / 2 over the coincidences of the pairable
// units, and the agreements p_a, p_e that give α = (p_a − p_e) / (1 − p_e).
Figure WeightedAlpha(const UnitCounts& counts, const std::vector<double>& w) {
    const size_t q = counts.categories.size();
    // Averaging both directions makes the distance symmetric even for custom weights that aren't.
    // It is 0 for a code with itself, as the diagonal weight is 1.
    const auto distance = [&](size_t c, size_t k) {
        return 1.0 - (w[c * q + k] + w[k * q + c]) / 2.0;
    };
    std::vector<double> totals(q, 0.0);  // n_c
    double values = 0.0;                 // n..
    double observed = 0.0;               // n.. D_o
    for (size_t i = 0; i < counts.UnitCount(); ++i) {
        // A single code has nothing to coincide with, so it stays out of the totals as well as the
        // disagreement.
        if (counts.codeCounts[i] < 2) continue;
        const auto entries = counts.Entries(i);
        double disagreeing = 0.0;
        for (const CodeTally& a : entries) {
            totals[static_cast<size_t>(a.category)] += a.count;
            for (const CodeTally& b : entries) {
                if (a.category == b.category) continue;
                disagreeing +=
                    static_cast<double>(a.count) * b.count *
                    distance(static_cast<size_t>(a.category), static_cast<size_t>(b.category));
            }
        }
        // The loops count ordered pairs, r - 1 for each value, so this division lets each value
        // weigh 1 whatever the number of coders.
        observed += disagreeing / (counts.codeCounts[i] - 1.0);
        values += counts.codeCounts[i];
    }
    if (values == 0.0) return Figure::NotDefined(kNoPairableUnit);
    double expected = 0.0;  // n.. (n.. − 1) D_e
    int32_t filled = 0;
    for (size_t c = 0; c < q; ++c) {
        if (totals[c] == 0.0) continue;
        ++filled;
        for (size_t k = 0; k < q; ++k) expected += totals[c] * totals[k] * distance(c, k);
    }
    // Counted over pairable units, so this can hold even where the study has more categories, if
    // the others occur just in units coded once. Past this point values is at least 2 and values -
    // 1 isn't 0.
    if (filled < 2) return Figure::NotDefined(kOneCategoryOnly);
    const double disagreementObserved = observed / values;
    const double disagreementExpected = expected / (values * (values - 1.0));
    Figure figure;
    // The two agreements carry a small-sample term so that they lead to the same α. With 10
    // values, D_o = 0.2 and D_e = 0.5, pa is 0.9 * 0.8 + 0.1 = 0.82 and pe is 1 - 0.45 = 0.55;
    // 0.27 / 0.45 = 0.6, as is 1 - 0.2 / 0.5.
    figure.pa = (1.0 - 1.0 / values) * (1.0 - disagreementObserved) + 1.0 / values;
    figure.pe = 1.0 - disagreementExpected * (values - 1.0) / values;
    // Possible with two used categories when the weights between them are 1: no disagreement can
    // then occur, and α would be 0 / 0. The agreements are still reported.
    if (!(expected > 0.0)) {
        figure.reason = kNoChanceRoom;
        return figure;
    }
    figure.estimate = 1.0 - disagreementObserved / disagreementExpected;
    return figure;
}

}  // namespace

WeightedStudyFigures ComputeWeightedStudy(const Ratings& ratings, const UnitCounts& counts,
                                          const WeightMatrix& weights, CriticalValues& critical) {
    // Ratings that hold more than codes are reduced first, because WeightedConger looks up the
    // category of each cell it meets. The counts are passed on as they are.
    if (!ratings.CodedOnly()) return ComputeWeightedStudy(AsCodedOnly(ratings), counts, weights, critical);
    WeightedStudyFigures figures;
    figures.weights = weights;
    const auto all = [&](const Reason& why) {
        for (Figure* figure :
             {&figures.percentAgreement, &figures.gwetAc2, &figures.brennanPrediger,
              &figures.fleissKappa, &figures.congerKappa, &figures.krippendorffAlpha}) {
            *figure = Figure::NotDefined(why);
        }
        return figures;
    };
    // The checks run from the general to the particular, so the first one that fails names the
    // reason. They also protect the divisions by q and q - 1 further down.
    if (!weights.Defined()) return all(weights.reason);
    if (counts.UnitCount() == 0) return all(kNoCodes);
    if (counts.CategoryCount() < 2) return all(kOneCategoryOnly);
    const std::optional<std::vector<double>> w = WeightsOverCategories(counts, weights);
    if (!w) return all(kCodeWithoutWeights);

    const ObservedAgreement observed = ObserveWeighted(counts, *w);
    // Chance agreement is 0 for each unit here, so no values per unit are passed.
    MultiRaterFigure percent = ChanceCorrected(counts, observed, 0.0, {}, critical);
    // A share: its interval stays within [0, 1].
    if (percent.figure.ci) percent.figure.ci->low = std::max(percent.figure.ci->low, 0.0);
    figures.percentAgreement = WithAgreements(percent);

    const auto q = static_cast<double>(counts.CategoryCount());
    // T_w over the study's categories, which are the weights' codes unless a caller gave more.
    double total = 0.0;
    for (const double weight : *w) total += weight;
    figures.gwetAc2 = WeightedGwetAc2(counts, observed, total, critical);
    // The chance agreement is the mean weight, which depends on no rating, so there is again
    // nothing per unit to pass.
    figures.brennanPrediger = WithAgreements(ChanceCorrected(
        counts, observed, ExpectedAgreementRounded(total / (q * q)), {}, critical));
    figures.fleissKappa = WeightedFleiss(counts, observed, *w, critical);
    figures.congerKappa = WeightedConger(ratings, counts, observed, *w, critical);
    figures.krippendorffAlpha = WeightedAlpha(counts, *w);
    return figures;
}

}  // namespace ratemark::agreement
