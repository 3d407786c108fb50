/*
 * Ties each statistical figure's names and labels to a function that reads it from an analysis
 * record, in constant tables, one table per kind of record part. Writers walk a table, call each
 * entry's function on their record, block or pair, and use its field flags to decide which
 * uncertainty values to write. The overview builder draws on the same tables, adds the interval
 * and headings that depend on the record, and returns one flat list in display order. Values on
 * their way to that list pass through a filter that removes NaN and infinity. Nothing here changes
 * a record or keeps state between calls.
 */
#include "output/figure_catalogue.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace ratemark {
namespace {

using agreement::AlphaMetric;
using agreement::AnalysisRecord;
using agreement::CoderFigures;
using agreement::Figure;
using agreement::PairFigures;

// These three fill the entries' n pointer, so the count shown beside a figure is what that figure
// rests on: pairs of coders for Light's kappa, pairable units for the alphas, all units for the
// rest.
int64_t Units(const AnalysisRecord& record) { return record.study.units; }
int64_t PairableUnits(const AnalysisRecord& record) { return record.study.pairableUnits; }
int64_t Pairs(const AnalysisRecord& record) { return record.pairsInAll; }

// The metric is a template argument because an entry holds a plain function pointer: each metric
// needs a function of its own, and a lambda that captured the metric would not convert.
template <AlphaMetric metric>
const Figure& Alpha(const AnalysisRecord& record) {
    return record.study.Alpha(metric);
}

// Table order is the order of the JSON keys, since the writer fills an ordered object from it. An
// entry with a jsonGroup goes one level deeper: the ordinal alpha lands under
// "krippendorff_alpha", then "ordinal", while its id stays flat for the CSV. The lambdas spell out
// the reference return type because a deduced one would return a copy and no longer fit the
// pointer.
constexpr std::array kStudy = {
    StudyFigureEntry{"percent_agreement", "", "", "Prozentuale Übereinstimmung", "Percent agreement", kSeCi | kP,
                     [](const AnalysisRecord& r) -> const Figure& { return r.study.percentAgreement; }, Units},
    StudyFigureEntry{"fleiss_kappa", "", "", "kappa (Fleiss)", "Fleiss' kappa", kAllFields | kP | kPz,
                     [](const AnalysisRecord& r) -> const Figure& { return r.study.fleissKappa; }, Units},
    StudyFigureEntry{"gwet_ac1", "", "", "AC1 (Gwet)", "Gwet's AC1", kSeCi | kP,
                     [](const AnalysisRecord& r) -> const Figure& { return r.study.gwetAc1; }, Units},
    StudyFigureEntry{"brennan_prediger", "", "", "Brennan–Prediger", "Brennan–Prediger", kSeCi | kP,
                     [](const AnalysisRecord& r) -> const Figure& { return r.study.brennanPrediger; }, Units},
    StudyFigureEntry{"conger_kappa", "", "", "kappa (Conger)", "Conger's kappa", kEstimateOnly,
                     [](const AnalysisRecord& r) -> const Figure& { return r.study.congerKappa; }, Units},
    StudyFigureEntry{"light_kappa", "", "", "kappa (Light)", "Light's kappa", kEstimateOnly,
                     [](const AnalysisRecord& r) -> const Figure& { return r.study.lightKappa; }, Pairs},
    StudyFigureEntry{"hubert_cohen_kappa", "", "", "kappa (Cohen) über alle Paare (Hubert)",
                     "Cohen's kappa over all pairs (Hubert)", kNullTest | kP,
                     [](const AnalysisRecord& r) -> const Figure& { return r.study.hubertCohenKappa; }, Units},
    StudyFigureEntry{"hubert_scott_pi", "", "", "kappa (Scott) über alle Paare (Hubert)",
                     "Scott's pi over all pairs (Hubert)", kNullTest | kP,
                     [](const AnalysisRecord& r) -> const Figure& { return r.study.hubertScottPi; }, Units},
    StudyFigureEntry{"krippendorff_alpha_nominal", "krippendorff_alpha", "nominal", "alpha (Krippendorff, nominal)",
                     "Krippendorff's alpha (nominal)", kEstimateOnly, Alpha<AlphaMetric::kNominal>, PairableUnits},
    StudyFigureEntry{"krippendorff_alpha_ordinal", "krippendorff_alpha", "ordinal", "alpha (Krippendorff, ordinal)",
                     "Krippendorff's alpha (ordinal)", kEstimateOnly, Alpha<AlphaMetric::kOrdinal>, PairableUnits},
    StudyFigureEntry{"krippendorff_alpha_interval", "krippendorff_alpha", "interval",
                     "alpha (Krippendorff, intervall)", "Krippendorff's alpha (interval)", kEstimateOnly,
                     Alpha<AlphaMetric::kInterval>, PairableUnits},
    StudyFigureEntry{"krippendorff_alpha_ratio", "krippendorff_alpha", "ratio", "alpha (Krippendorff, verhältnis)",
                     "Krippendorff's alpha (ratio)", kEstimateOnly, Alpha<AlphaMetric::kRatio>, PairableUnits},
};

// The two booleans are inOverview and namedByMetric, in that order. Krippendorff's alpha is the
// one entry named by metric, because a pair holds a single alpha and not one per metric as the
// study does; its JSON key remains the bare id.
constexpr std::array kPair = {
    PairFigureEntry{"percent_agreement", "Übereinstimmung", "Percent agreement", kSeCi | kP, true, false,
                    [](const PairFigures& p) -> const Figure& { return p.percentAgreement; }},
    PairFigureEntry{"cohen_kappa", "kappa (Cohen)", "Cohen's kappa", kAllFields | kP, true, false,
                    [](const PairFigures& p) -> const Figure& { return p.cohenKappa; }},
    PairFigureEntry{"scott_pi", "pi (Scott)", "Scott's pi", kEstimateOnly, true, false,
                    [](const PairFigures& p) -> const Figure& { return p.scottPi; }},
    PairFigureEntry{"gwet_ac1", "AC1 (Gwet)", "Gwet's AC1", kSeCi | kP, true, false,
                    [](const PairFigures& p) -> const Figure& { return p.gwetAc1; }},
    PairFigureEntry{"brennan_prediger", "Brennan–Prediger", "Brennan–Prediger", kSeCi | kP, false, false,
                    [](const PairFigures& p) -> const Figure& { return p.brennanPrediger; }},
    PairFigureEntry{"krippendorff_alpha", "alpha (Krippendorff)", "Krippendorff's alpha", kEstimateOnly, false, true,
                    [](const PairFigures& p) -> const Figure& { return p.krippendorffAlpha; }},
    PairFigureEntry{"cohen_kappa_common_categories", "kappa (Cohen), gemeinsame Kategorien (Bericht)",
                    "Cohen's kappa over the common categories (report)", kEstimateOnly, true, false,
                    [](const PairFigures& p) -> const Figure& { return p.cohenKappaCommonCategories; }},
};

constexpr std::array kCoder = {
    CoderFigureEntry{"mean_cohen_kappa", "mittleres kappa (Cohen)", "Mean Cohen's kappa", kEstimateOnly,
                     [](const CoderFigures& c) -> const Figure& { return c.meanCohenKappa; }},
};

using agreement::WeightedPairFigures;
using agreement::WeightedStudyFigures;

// Se, interval, p and both agreements, but neither se0 nor z: 1 + 8 + 16 + 32 = 57. A writer
// testing kSe0 (2) or kZ (4) against 57 gets zero and leaves those keys out entirely, which
// differs from writing null.
constexpr unsigned kWeightedFields = kSe | kCi | kP | kPaPe;

// Some ids repeat those of the unweighted study table. They do not collide in the JSON because
// each block is nested under its scheme's name. The order here is also the order within each
// weighted group of the overview.
constexpr std::array kWeightedStudy = {
    WeightedStudyEntry{"percent_agreement", "Prozentuale Übereinstimmung, gewichtet", "Weighted percent agreement",
                       kWeightedFields, [](const WeightedStudyFigures& w) -> const Figure& { return w.percentAgreement; }},
    WeightedStudyEntry{"gwet_ac2", "AC2 (Gwet)", "Gwet's AC2", kWeightedFields,
                       [](const WeightedStudyFigures& w) -> const Figure& { return w.gwetAc2; }},
    WeightedStudyEntry{"brennan_prediger", "Brennan–Prediger, gewichtet", "Weighted Brennan–Prediger", kWeightedFields,
                       [](const WeightedStudyFigures& w) -> const Figure& { return w.brennanPrediger; }},
    WeightedStudyEntry{"fleiss_kappa", "kappa (Fleiss), gewichtet", "Weighted Fleiss' kappa", kWeightedFields,
                       [](const WeightedStudyFigures& w) -> const Figure& { return w.fleissKappa; }},
    WeightedStudyEntry{"conger_kappa", "kappa (Conger), gewichtet", "Weighted Conger's kappa", kWeightedFields,
                       [](const WeightedStudyFigures& w) -> const Figure& { return w.congerKappa; }},
    WeightedStudyEntry{"krippendorff_alpha", "alpha (Krippendorff), gewichtet", "Weighted Krippendorff's alpha", kPaPe,
                       [](const WeightedStudyFigures& w) -> const Figure& { return w.krippendorffAlpha; }},
};

// Weighted Cohen's kappa is the one weighted figure that also has a null standard error and z,
// hence kAllFields in place of the shared set.
constexpr std::array kWeightedPair = {
    WeightedPairEntry{"cohen_kappa", "kappa (Cohen), gewichtet", "Weighted Cohen's kappa", kAllFields | kP | kPaPe,
                      [](const WeightedPairFigures& w) -> const Figure& { return w.cohenKappa; }},
    WeightedPairEntry{"percent_agreement", "Übereinstimmung, gewichtet", "Weighted percent agreement", kWeightedFields,
                      [](const WeightedPairFigures& w) -> const Figure& { return w.percentAgreement; }},
    WeightedPairEntry{"gwet_ac2", "AC2 (Gwet)", "Gwet's AC2", kWeightedFields,
                      [](const WeightedPairFigures& w) -> const Figure& { return w.gwetAc2; }},
    WeightedPairEntry{"brennan_prediger", "Brennan–Prediger, gewichtet", "Weighted Brennan–Prediger", kWeightedFields,
                      [](const WeightedPairFigures& w) -> const Figure& { return w.brennanPrediger; }},
    WeightedPairEntry{"scott_pi", "pi (Scott), gewichtet", "Weighted Scott's pi", kWeightedFields,
                      [](const WeightedPairFigures& w) -> const Figure& { return w.scottPi; }},
};

// A missing value passes: absence is a legitimate state that writers show as null, and only a NaN
// or an infinity that is present has to be removed.
bool Finite(const std::optional<double>& value) { return !value || std::isfinite(*value); }

}  // namespace

// The spans view arrays with static storage, so they and references to their entries stay valid
// for the whole run.
std::span<const StudyFigureEntry> StudyFigureCatalogue() { return kStudy; }
std::span<const PairFigureEntry> PairFigureCatalogue() { return kPair; }
std::span<const CoderFigureEntry> CoderFigureCatalogue() { return kCoder; }
std::span<const WeightedStudyEntry> WeightedStudyCatalogue() { return kWeightedStudy; }
std::span<const WeightedPairEntry> WeightedPairCatalogue() { return kWeightedPair; }

// Entries without the flag ignore the metric, so "cohen_kappa" stays the same under each one.
std::string PairFigureName(const PairFigureEntry& entry, AlphaMetric metric) {
    std::string name(entry.id);
    if (entry.namedByMetric) {
        name += '_';
        name += agreement::MetricName(metric);
    }
    return name;
}

// The list opens with seven fixed figures, then adds six per weighting scheme: two schemes give 7
// + 12 = 19 before any ICC forms. ICC rows keep a pointer into the record, so the record must
// outlive the returned vector and a temporary must not be passed.
std::vector<OverviewFigure> OverviewStudyFigures(const AnalysisRecord& record) {
    const agreement::AlphaBootstrap& bootstrap = record.study.bootstrap;
    // Alpha is copied because its interval is replaced below, and the record must stay as it is.
    Figure alpha = record.study.Alpha(bootstrap.metric);
    alpha.ci.reset();
    // An interval without an estimate would have nothing to surround, so an undefined alpha gets
    // none. This precedes the Presentable call, which therefore checks the bootstrap's bounds too.
    if (alpha.estimate && bootstrap.ci) alpha.ci = bootstrap.ci;
    OverviewFigure alphaShown{"alpha (Krippendorff, ", "Krippendorff's alpha (", Presentable(alpha)};
    for (const StudyFigureEntry& entry : kStudy) {
        // The labels are found by comparing jsonKey with the metric's name, so the keys in the
        // study table must be spelled exactly as MetricName returns them.
        if (entry.jsonGroup == "krippendorff_alpha" && entry.jsonKey == agreement::MetricName(bootstrap.metric)) {
            alphaShown.german = std::string(entry.german);
            alphaShown.english = std::string(entry.english);
        }
    }
    const auto figure = [&](std::string_view id) {
        for (const StudyFigureEntry& entry : kStudy) {
            if (entry.id == id) {
                return OverviewFigure{std::string(entry.german), std::string(entry.english),
                                      Presentable(entry.figure(record))};
            }
        }
        // An id that is not in the table gives an entry with empty labels instead of an error.
        // Renaming an id in the study table therefore means renaming it in the list below as well.
        return OverviewFigure{};
    };
    std::vector<OverviewFigure> shown = {figure("percent_agreement"), alphaShown,
                                         figure("fleiss_kappa"),      figure("gwet_ac1"),
                                         figure("brennan_prediger"),  figure("hubert_cohen_kappa"),
                                         figure("hubert_scott_pi")};
    for (const agreement::WeightedStudyFigures& block : record.study.weighted) {
        // Every row of a block carries the same heading text, which is what marks the rows as one
        // group in the flat list.
        const std::string section = WeightedSectionGerman(block.weights);
        for (const WeightedStudyEntry& entry : kWeightedStudy) {
            shown.push_back({std::string(entry.german), std::string(entry.english), Presentable(entry.figure(block)),
                             section});
        }
    }
    // Intraclass correlations read the codes as measurements: shown where the metric does too.
    if (record.metric == AlphaMetric::kInterval || record.metric == AlphaMetric::kRatio) {
        const agreement::IccFigures& icc = record.study.icc;
        // With 40 units used and 3 dropped, the heading reads "ICC, Codes als Zahlen (40
        // vollständige Einheiten, 3 mit fehlendem Code ausgelassen)".
        const std::string section = "ICC, Codes als Zahlen (" + std::to_string(icc.units) + " vollständige Einheiten, " +
                                    std::to_string(icc.droppedUnits) + " mit fehlendem Code ausgelassen)";
        // The loop variable has to be a reference: its address is stored in the row, and a copy
        // would be gone after each turn.
        for (const agreement::IccForm& form : icc.forms) {
            shown.push_back({std::string(IccFormGerman(form.key)), std::string(form.key), Presentable(form.figure),
                             section, &form});
        }
    }
    return shown;
}

std::string_view WeightSchemeGerman(agreement::WeightScheme scheme) {
    using agreement::WeightScheme;
    // There is no default case, so compilers that check enum switches can point out a scheme added
    // without a label. The empty text after the switch covers values outside the enumerators.
    switch (scheme) {
    case WeightScheme::kIdentity: return "ungewichtet (Identität)";
    case WeightScheme::kLinear: return "linear";
    case WeightScheme::kQuadratic: return "quadratisch";
    case WeightScheme::kOrdinal: return "ordinal";
    case WeightScheme::kRadical: return "Wurzel (radical)";
    case WeightScheme::kRatio: return "verhältnis";
    case WeightScheme::kCircular: return "zirkulär";
    case WeightScheme::kBipolar: return "bipolar";
    case WeightScheme::kCustom: return "eigene Matrix";
    }
    return "";
}

std::string WeightedSectionGerman(const agreement::WeightMatrix& weights) {
    return "gewichtet: " + std::string(WeightSchemeGerman(weights.scheme));
}

std::string_view IccFormGerman(std::string_view key) {
    // The array is local, but the views in it point to string literals, so a returned label
    // outlives the call.
    constexpr std::pair<std::string_view, std::string_view> kForms[] = {
        {"icc_1_1", "ICC(1) = ICC(1,1): einfaktoriell zufällig, Einzelwert"},
        {"icc_2_1", "ICC(A,1) = ICC(2,1): zweifaktoriell zufällig, absolute Übereinstimmung, Einzelwert"},
        {"icc_3_1", "ICC(C,1) = ICC(3,1): zweifaktoriell gemischt, Konsistenz, Einzelwert"},
        {"icc_1_k", "ICC(k) = ICC(1,k): einfaktoriell zufällig, Mittel der Codierer"},
        {"icc_2_k", "ICC(A,k) = ICC(2,k): zweifaktoriell zufällig, absolute Übereinstimmung, Mittel der Codierer"},
        {"icc_3_k", "ICC(C,k) = ICC(3,k): zweifaktoriell gemischt, Konsistenz, Mittel der Codierer"},
    };
    for (const auto& [formKey, german] : kForms) {
        if (formKey == key) return german;
    }
    // An unknown key is shown as it is. The result then views the caller's text and is valid only
    // as long as that text.
    return key;
}

Figure Presentable(const Figure& figure) {
    // Without a usable estimate the other values mean nothing, so the whole figure is replaced by
    // an undefined one that carries the reason. An estimate that is merely missing goes on, and
    // keeps the reason it came with.
    if (!Finite(figure.estimate)) return Figure::NotDefined(agreement::kNotFinite);
    // The usual case: nothing to remove, so the figure is returned unchanged. A field added to
    // this test must also join the list of pointers below, or its bad value would be noticed but
    // not cleared.
    if (Finite(figure.se) && Finite(figure.se0) && Finite(figure.z) && Finite(figure.p) && Finite(figure.pZ) &&
        Finite(figure.pa) && Finite(figure.pe) &&
        (!figure.ci || (std::isfinite(figure.ci->low) && std::isfinite(figure.ci->high)))) {
        return figure;
    }
    Figure kept = figure;
    for (std::optional<double>* value : {&kept.se, &kept.se0, &kept.z, &kept.p, &kept.pZ, &kept.pa, &kept.pe}) {
        if (!Finite(*value)) value->reset();
    }
    // The interval stands or falls as a whole: with bounds 0.41 and infinity both go, since half
    // an interval cannot be shown.
    if (kept.ci && !(std::isfinite(kept.ci->low) && std::isfinite(kept.ci->high))) kept.ci.reset();
    // A reason already given is more specific and stays. Otherwise an estimate of 0.7 with a NaN
    // se keeps its 0.7, loses the se and gains the not-finite reason, so a figure can have both an
    // estimate and a reason.
    if (kept.reason.empty()) kept.reason = agreement::kNotFinite;
    return kept;
}

}  // namespace ratemark
