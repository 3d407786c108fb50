#include "output/csv_writer.h"

#include <optional>
#include <ostream>
#include <string_view>

#include "output/plain_number.h"

namespace ratemark {
namespace {

using agreement::AnalysisRecord;
using agreement::Figure;

void AppendField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendOptional(std::string& out, const std::optional<double>& value) {
    if (value) AppendNumber(out, *value);
}

struct Scope {
    std::string_view scope;
    std::string_view coder;
    std::string_view otherCoder;
};

void AppendRow(std::string& out, const Scope& scope, std::string_view name, const Figure& figure,
               int64_t n) {
    AppendField(out, scope.scope);
    out += ',';
    AppendField(out, scope.coder);
    out += ',';
    AppendField(out, scope.otherCoder);
    out += ',';
    AppendField(out, name);
    for (const auto& value : {figure.estimate, figure.se, figure.se0, figure.z}) {
        out += ',';
        AppendOptional(out, value);
    }
    out += ',';
    if (figure.ci) AppendNumber(out, figure.ci->low);
    out += ',';
    if (figure.ci) AppendNumber(out, figure.ci->high);
    out += ',';
    AppendInteger(out, n);
    out += ',';
    AppendField(out, figure.reason);
    out += '\n';
}

Figure Count(int64_t value) { return Figure::Estimate(static_cast<double>(value)); }

}  // namespace

void WriteAnalysisCsv(const AnalysisRecord& record, std::ostream& stream) {
    std::string out;
    out.reserve(2 * kFlushSize);
    out += "scope,coder,other_coder,figure,estimate,se,se0,z,ci_low,ci_high,n,reason\n";
    const agreement::StudyFigures& study = record.study;
    const Scope studyScope{"study", "", ""};
    AppendRow(out, studyScope, "percent_agreement", study.percentAgreement, study.units);
    AppendRow(out, studyScope, "fleiss_kappa", study.fleissKappa, study.units);
    AppendRow(out, studyScope, "gwet_ac1", study.gwetAc1, study.units);
    AppendRow(out, studyScope, "brennan_prediger", study.brennanPrediger, study.units);
    AppendRow(out, studyScope, "conger_kappa", study.congerKappa, study.units);
    AppendRow(out, studyScope, "light_kappa", study.lightKappa, static_cast<int64_t>(record.pairs.size()));
    AppendRow(out, studyScope, "hubert_cohen_kappa", study.hubertCohenKappa, study.units);
    AppendRow(out, studyScope, "hubert_scott_pi", study.hubertScottPi, study.units);
    for (const agreement::AlphaMetric metric : agreement::kAlphaMetrics) {
        AppendRow(out, studyScope, "krippendorff_alpha_" + std::string(agreement::MetricName(metric)),
                  study.Alpha(metric), study.pairableUnits);
    }
    // The bootstrap: its interval, and the chances of α below the thresholds; n counts the
    // valid replicates.
    const agreement::AlphaBootstrap& bootstrap = study.bootstrap;
    const std::string bootstrapName =
        "alpha_bootstrap_" + std::string(agreement::MetricName(bootstrap.metric));
    Figure interval = Figure::NotDefined(bootstrap.reason);
    interval.ci = bootstrap.ci;
    AppendRow(out, studyScope, bootstrapName, interval, bootstrap.valid);
    const std::pair<std::string_view, std::optional<double>> shares[] = {
        {"_q_0.8", bootstrap.belowPoint8},
        {"_q_0.7", bootstrap.belowPoint7},
        {"_q_0.667", bootstrap.belowPoint667},
    };
    for (const auto& [suffix, share] : shares) {
        Figure figure = share ? Figure::Estimate(*share) : Figure::NotDefined(bootstrap.reason);
        AppendRow(out, studyScope, bootstrapName + std::string(suffix), figure, bootstrap.valid);
    }

    for (const agreement::PairFigures& pair : record.pairs) {
        const Scope scope{"pair", record.coderNames[static_cast<size_t>(pair.firstCoder)],
                          record.coderNames[static_cast<size_t>(pair.secondCoder)]};
        const int64_t n = pair.table.units;
        AppendRow(out, scope, "percent_agreement", pair.percentAgreement, n);
        AppendRow(out, scope, "cohen_kappa", pair.cohenKappa, n);
        AppendRow(out, scope, "scott_pi", pair.scottPi, n);
        AppendRow(out, scope, "gwet_ac1", pair.gwetAc1, n);
        AppendRow(out, scope, "brennan_prediger", pair.brennanPrediger, n);
        AppendRow(out, scope, "krippendorff_alpha_" + std::string(agreement::MetricName(record.metric)),
                  pair.krippendorffAlpha, n);
        AppendRow(out, scope, "cohen_kappa_common_categories", pair.cohenKappaCommonCategories, n);
        FlushWhenFull(out, stream);
    }

    const int64_t otherCoders = static_cast<int64_t>(record.coderNames.size()) - 1;
    for (const agreement::CoderFigures& coder : record.coders) {
        const Scope scope{"coder", record.coderNames[static_cast<size_t>(coder.coder)], ""};
        const int64_t units = coder.unitsCoded + coder.unitsMissing;
        AppendRow(out, scope, "units", Count(coder.unitsCoded), units);
        AppendRow(out, scope, "missing", Count(coder.unitsMissing), units);
        AppendRow(out, scope, "mean_cohen_kappa", coder.meanCohenKappa, otherCoders);
        FlushWhenFull(out, stream);
    }
    stream << out;
}

}  // namespace ratemark
