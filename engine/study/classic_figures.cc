/*
 * Turns a finished classic run into figures that each hold either an estimate or the reason there
 * is none, so that NaN and infinity stop here. RunStudy first asks BeyondClassicLimits about the
 * ratings. If that names a reason, ClassicFiguresMissing spreads it over the figures; otherwise
 * ClassicFiguresOf converts the run's summary and pairs. Nothing is kept between calls.
 */
#include "study/classic_figures.h"

#include <algorithm>
#include <cmath>

#include "agreement/distributions.h"
#include "input/text_encoding.h"

namespace ratemark {
namespace {

using agreement::Figure;
using agreement::Reason;

// The classic arithmetic divides 0 by 0 where every unit agrees by chance alone (p_e = 1):
// such a figure is not defined, never NaN.
Figure ClassicEstimate(double value, float expected) {
    if (std::isfinite(value)) return Figure::Estimate(value);
    // An expected agreement of exactly 1 leaves the divisor 1 - p_e at 0, which explains the
    // failure; with p_e = 0.8 a non-finite value gets the general reason instead.
    return Figure::NotDefined(expected >= 1.0f ? agreement::kNoChanceRoom : agreement::kNotFinite);
}

std::optional<double> Finite(double value) {
    if (std::isfinite(value)) return value;
    return std::nullopt;
}

// se0 and z beside an estimate; a missing one says why.
void AddNullTest(Figure& figure, double deviation, double z) {
    // Returning here keeps the reason that ClassicEstimate has already given.
    if (!figure.estimate) return;
    figure.se0 = Finite(deviation);
    figure.z = Finite(z);
    // The estimate itself stays. With a deviation of 0 and an infinite z, se0 holds 0, z is empty
    // and the reason tells why.
    if (!figure.se0 || !figure.z) figure.reason = agreement::kZeroNullSe;
    agreement::AttachNormalP(figure);
}

}  // namespace

agreement::ClassicFigures ClassicFiguresOf(const RunResult& result) {
    agreement::ClassicFigures classic;
    const ClassicRun& run = result.run;
    // Hints do not count as a stop, since the run goes on after them.
    const bool stopped = std::any_of(run.events.begin(), run.events.end(), [](const RunEvent& event) {
        return !IsHint(event.kind);
    });
    if (run.summary) {
        const HubertSummary& summary = *run.summary;
        classic.hubertCohenKappa = ClassicEstimate(summary.kappaCohen, summary.peCohen);
        AddNullTest(classic.hubertCohenKappa, summary.deviationCohen, summary.zCohen);
        classic.hubertScottPi = ClassicEstimate(summary.kappaScott, summary.peScott);
        if (summary.sharedCategories) {
            AddNullTest(classic.hubertScottPi, summary.deviationScott, summary.zScott);
        } else if (classic.hubertScottPi.estimate) {
            // Pi keeps its value here but gets neither se0 nor z.
            classic.hubertScottPi.reason = agreement::kClassicNoSharedColumnCategory;
        }
    } else {
        const Reason& reason = stopped ? agreement::kClassicRunStopped : agreement::kClassicNeedsTwoPairs;
        classic.hubertCohenKappa = Figure::NotDefined(reason);
        classic.hubertScottPi = Figure::NotDefined(reason);
    }
    classic.pairKappas.reserve(run.pairs.size());
    for (const ClassicPair& pair : run.pairs) {
        agreement::ClassicPairKappa kappa;
        kappa.firstCoder = pair.coders.columnCoder;
        kappa.secondCoder = pair.coders.rowCoder;
        const std::optional<AgreementBlock>& cohen = pair.coefficients.cohen;
        // The pair keeps its entry even without a Cohen block, so pairKappas matches run.pairs in
        // length and order.
        kappa.kappa = cohen ? ClassicEstimate(cohen->kappa.kappa, cohen->pe)
                            : Figure::NotDefined(agreement::kClassicNoCommonUnit);
        classic.pairKappas.push_back(std::move(kappa));
    }
    // Set for complete runs too, independently of `stopped`.
    classic.missingPairReason = agreement::kClassicRunStopped;
    return classic;
}

agreement::ClassicFigures ClassicFiguresMissing(const Reason& why) {
    agreement::ClassicFigures classic;
    classic.hubertCohenKappa = Figure::NotDefined(why);
    classic.hubertScottPi = Figure::NotDefined(why);
    classic.missingPairReason = why;
    return classic;
}

std::optional<Reason> BeyondClassicLimits(const Ratings& ratings) {
    constexpr ReaderLimits kClassic = ReaderLimits::Classic();
    const bool longName = std::any_of(ratings.coderNames.begin(), ratings.coderNames.end(),
                                      [&](const std::string& name) {
                                          return Utf8Length(name) > kClassic.maxNameLength;
                                      });
    // The limits are inclusive: a study with exactly maxCoders coders still passes.
    if (ratings.CoderCount() > kClassic.maxCoders || ratings.unitCount > kClassic.maxUnits ||
        longName) {
        return agreement::kBeyondClassicLimits;
    }
    return std::nullopt;
}

}  // namespace ratemark
