/*
 * Carries the outcome of a classic run over into the analysis' own figures, giving each value that
 * is missing a reason in words. ClassicFiguresOf takes the summary first and then the pairs, and
 * copes with a run that stopped partway. BeyondClassicLimits looks only at the ratings and needs
 * no run.
 */
#include "classic_figures.h"

#include <algorithm>

#include "input/text_encoding.h"

namespace ratemark {

using agreement::Figure;

agreement::ClassicFigures ClassicFiguresOf(const RunResult& result) {
    agreement::ClassicFigures classic;
    const ClassicRun& run = result.run;
    // Any event that is not a hint counts as a stop. This matters only where the summary is
    // missing, to tell an aborted run from one with too few pairs.
    const bool stopped = std::any_of(run.events.begin(), run.events.end(), [](const RunEvent& event) {
        return !IsHint(event.kind);
    });
    const std::string stopReason = "the classic run stopped before this figure";
    if (run.summary) {
        const HubertSummary& summary = *run.summary;
        classic.hubertCohenKappa = Figure::Estimate(summary.kappaCohen);
        classic.hubertCohenKappa.se0 = summary.deviationCohen;
        classic.hubertCohenKappa.z = summary.zCohen;
        classic.hubertScottPi = Figure::Estimate(summary.kappaScott);
        // The estimate of pi stands either way; without a shared category only se0 and z stay
        // unset, and the reason explains their absence, not that of the value.
        if (summary.sharedCategories) {
            classic.hubertScottPi.se0 = summary.deviationScott;
            classic.hubertScottPi.z = summary.zScott;
        } else {
            classic.hubertScottPi.reason = "no category heads the columns of two pairs: no se0";
        }
    } else {
        const std::string reason = stopped ? stopReason : "the classic summary needs two pairs";
        classic.hubertCohenKappa = Figure::NotDefined(reason);
        classic.hubertScottPi = Figure::NotDefined(reason);
    }
    for (const ClassicPair& pair : run.pairs) {
        agreement::ClassicPairKappa kappa;
        // The column coder becomes the first and the row coder the second; whoever looks up a pair
        // must use this order.
        kappa.firstCoder = pair.coders.columnCoder;
        kappa.secondCoder = pair.coders.rowCoder;
        kappa.kappa = pair.coefficients.cohen
                          ? Figure::Estimate(pair.coefficients.cohen->kappa.kappa)
                          : Figure::NotDefined("no unit in the categories both coders used");
        classic.pairKappas.push_back(std::move(kappa));
    }
    // Set even after a complete run; it is meant for pairs that have no entry in pairKappas.
    classic.missingPairReason = stopReason;
    return classic;
}

std::optional<std::string> BeyondClassicLimits(const Ratings& ratings) {
    constexpr ReaderLimits kClassic = ReaderLimits::Classic();
    const bool longName = std::any_of(ratings.coderNames.begin(), ratings.coderNames.end(),
                                      [&](const std::string& name) {
                                          // Length is counted in characters, not bytes:
                                          // "Schneidär" has 9 characters but takes 10 bytes in
                                          // UTF-8, and still fits.
                                          return Utf8Length(name) > kClassic.maxNameLength;
                                      });
    // The limits themselves are allowed: 50 coders pass, 51 do not.
    if (ratings.CoderCount() > kClassic.maxCoders || ratings.unitCount > kClassic.maxUnits ||
        longName) {
        return "beyond the classic report's limits (50 coders, 999 rows, names of 9 characters)";
    }
    return std::nullopt;
}

}  // namespace ratemark
