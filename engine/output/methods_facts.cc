/*
 * Gathers from an analysis record the figures a description of the methods needs, each paired with
 * the path it comes from. GatherMethodsFacts fills one MethodsFacts from top to bottom: counts,
 * alpha, the other study coefficients, the ranges over pairs, the weighted blocks and, for some
 * metrics, an ICC. Later steps read earlier results: the metric picks alpha and decides on the
 * ICC, and the prevalence check compares coefficients already stored.
 */
#include "output/methods_facts.h"

#include <cmath>
#include <string>

#include "output/figure_catalogue.h"

namespace ratemark {
namespace {

using agreement::AnalysisRecord;
using agreement::Figure;

SourcedFigure Sourced(const Figure& figure, std::string source) {
    // Built before `source` is moved from in the return.
    std::string ci = source + "/ci";
    return {Presentable(figure), std::move(source), std::move(ci)};
}

// The pairs' figure at `pick`, each at "/pairs/<i>/<path>". A study may have millions of
// pairs: only the lowest, the highest and the first missing one are copied.
template <typename Pick>
PairRange RangeOverPairs(const AnalysisRecord& record, const std::string& path, Pick pick) {
    // Every pair counts in `pairs`, but one for which `pick` gives null is neither defined nor
    // missing. Estimates 0.4, none, 0.7, 0.4 give 4 pairs, 3 defined, lowest at /pairs/0, highest
    // at /pairs/2, and the reason of pair 1.
    PairRange range;
    range.pairs = record.pairs.size();
    std::optional<size_t> lowest, highest, firstMissing;
    for (size_t i = 0; i < record.pairs.size(); ++i) {
        const Figure* figure = pick(record.pairs[i]);
        if (figure == nullptr) continue;
        // A NaN or infinite estimate counts as missing; a NaN let through as the first value would
        // stay lowest and highest, since every comparison with it is false.
        if (!figure->estimate || !std::isfinite(*figure->estimate)) {
            if (!firstMissing) firstMissing = i;
            continue;
        }
        ++range.defined;
        const double value = *figure->estimate;
        // The strict comparison keeps the first pair among equals. Picking again cannot give null
        // here, because only pairs that passed the checks above are remembered.
        if (!lowest || value < *pick(record.pairs[*lowest])->estimate) lowest = i;
        if (!highest || value > *pick(record.pairs[*highest])->estimate) highest = i;
    }
    const auto sourced = [&](size_t i) { return Sourced(*pick(record.pairs[i]), "/pairs/" + std::to_string(i) + "/" + path); };
    if (lowest) range.lowest = sourced(*lowest);
    if (highest) range.highest = sourced(*highest);
    if (firstMissing) range.firstMissingReason = sourced(*firstMissing).figure.reason;
    return range;
}

std::optional<PrevalenceFacts> Prevalence(const AnalysisRecord& record, const MethodsFacts& facts) {
    const auto& po = facts.percentAgreement.figure.estimate;
    const auto& kappa = facts.fleissKappa.figure.estimate;
    // All three coefficients must be defined, though AC1 itself does not enter the gap.
    if (!po || !kappa || !facts.gwetAc1.figure.estimate) return std::nullopt;
    // Percent agreement 0.90 with kappa 0.30 gives a gap of 0.60; a gap below kPrevalenceGap is
    // not reported, one equal to it is.
    if (*po - *kappa < kPrevalenceGap) return std::nullopt;
    const auto& categories = record.study.perCategory;
    for (size_t i = 0; i < categories.size(); ++i) {
        // The first category above the threshold is taken, in the order of the per-category
        // figures; with none above it there are no prevalence facts.
        if (categories[i].share > kDominantShare) {
            const std::string source = "/study/per_category/" + std::to_string(i);
            // The share is turned into a percentage, 0.85 into 85, so its source carries the
            // prefix while the code's source is the bare path.
            return PrevalenceFacts{categories[i].code, categories[i].share * 100.0, source + "/code",
                                   kSourcePercentOf + source + "/share"};
        }
    }
    return std::nullopt;
}

}  // namespace

MethodsFacts GatherMethodsFacts(const AnalysisRecord& record) {
    MethodsFacts facts;
    const agreement::StudyFigures& study = record.study;
    facts.coders = static_cast<int32_t>(record.coderNames.size());
    facts.units = study.units;
    facts.pairableUnits = study.pairableUnits;
    facts.categories = static_cast<int64_t>(study.categories.size());
    // The first coder stands for all: units coded plus units missing give the number of rows.
    if (!record.coders.empty()) facts.rows = record.coders.front().unitsCoded + record.coders.front().unitsMissing;
    for (const agreement::CoderFigures& coder : record.coders) facts.missingCodes += coder.unitsMissing;
    // 20 rows and 3 coders make 60 possible codes; 6 missing are 10 percent. Without rows or
    // coders the division is skipped.
    facts.possibleCodes = facts.rows * facts.coders;
    if (facts.possibleCodes > 0) {
        facts.missingPercent = 100.0 * static_cast<double>(facts.missingCodes) / static_cast<double>(facts.possibleCodes);
    }
    facts.confidencePercent = record.confidence * 100.0;

    facts.bootstrap = study.bootstrap;
    facts.metric = study.bootstrap.metric;
    facts.alpha = Sourced(study.Alpha(facts.metric),
                          "/study/krippendorff_alpha/" + std::string(agreement::MetricName(facts.metric)));
    // Alpha's interval comes from the bootstrap alone: the one copied with the figure is dropped,
    // and the bootstrap's is set only beside an estimate. The source path that Sourced derived for
    // the interval is replaced to match.
    facts.alpha.figure.ci.reset();
    if (facts.alpha.figure.estimate && study.bootstrap.ci) facts.alpha.figure.ci = study.bootstrap.ci;
    facts.alpha.ciSource = "/study/alpha_bootstrap/ci";

    facts.percentAgreement = Sourced(study.percentAgreement, "/study/percent_agreement");
    facts.fleissKappa = Sourced(study.fleissKappa, "/study/fleiss_kappa");
    facts.gwetAc1 = Sourced(study.gwetAc1, "/study/gwet_ac1");
    facts.lightKappa = Sourced(study.lightKappa, "/study/light_kappa");
    facts.cohenKappa = RangeOverPairs(record, "cohen_kappa",
                                      [](const agreement::PairFigures& pair) { return &pair.cohenKappa; });

    for (size_t block = 0; block < study.weighted.size(); ++block) {
        const agreement::WeightedStudyFigures& figures = study.weighted[block];
        const std::string scheme(agreement::WeightSchemeName(figures.weights.scheme));
        WeightedFacts weighted;
        weighted.scheme = figures.weights.scheme;
        weighted.refused = figures.weights.reason;
        weighted.fleissKappa = Sourced(figures.fleissKappa, "/study/weighted/" + scheme + "/fleiss_kappa");
        weighted.gwetAc2 = Sourced(figures.gwetAc2, "/study/weighted/" + scheme + "/gwet_ac2");
        weighted.cohenKappa = RangeOverPairs(record, "weighted/" + scheme + "/cohen_kappa",
                                             [block](const agreement::PairFigures& pair) -> const Figure* {
                                                 // Blocks are matched by index, so a pair's weighted
                                                 // figures must follow the study's order of schemes.
                                                 // A pair with fewer blocks is passed over by the
                                                 // range.
                                                 return block < pair.weighted.size() ? &pair.weighted[block].cohenKappa
                                                                                     : nullptr;
                                             });
        facts.weighted.push_back(std::move(weighted));
    }

    // An ICC takes the codes as numbers: only where the chosen metric does too.
    if (facts.metric == agreement::AlphaMetric::kInterval || facts.metric == agreement::AlphaMetric::kRatio) {
        const agreement::IccForm& form = study.icc.forms[1];  // icc_2_1
        facts.icc = IccFacts{Sourced(form.figure, "/study/icc/" + std::string(form.key)), study.icc.units,
                             study.icc.droppedUnits};
    }
    // Has to come after the coefficients above, which it reads from `facts` and not from the
    // record.
    facts.prevalence = Prevalence(record, facts);
    return facts;
}

}  // namespace ratemark
