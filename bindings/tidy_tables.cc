#include "tidy_tables.h"

#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "output/figure_catalogue.h"

namespace ratemark::bindings {
namespace {

using agreement::AnalysisRecord;
using agreement::Figure;

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

double Value(const std::optional<double>& value) { return value.value_or(kNone); }

void AppendRow(TidyTable& table, std::string_view name, const Figure& shown, int64_t n) {
    const Figure figure = Presentable(shown);
    table.figure.emplace_back(name);
    table.estimate.push_back(Value(figure.estimate));
    table.se.push_back(Value(figure.se));
    table.se0.push_back(Value(figure.se0));
    table.z.push_back(Value(figure.z));
    table.ciLow.push_back(figure.ci ? figure.ci->low : kNone);
    table.ciHigh.push_back(figure.ci ? figure.ci->high : kNone);
    table.n.push_back(n);
    table.reason.push_back(figure.reason.english);
    table.reasonCode.push_back(figure.reason.code);
}

Figure Count(int64_t value) { return Figure::Estimate(static_cast<double>(value)); }

}  // namespace

TidyTable StudyTable(const AnalysisRecord& record) {
    TidyTable table;
    for (const StudyFigureEntry& entry : StudyFigureCatalogue()) {
        AppendRow(table, entry.id, entry.figure(record), entry.n(record));
    }
    // The bootstrap: its interval, and the chances of alpha below the usual thresholds; n
    // counts the valid replicates.
    const agreement::AlphaBootstrap& bootstrap = record.study.bootstrap;
    const std::string name = "alpha_bootstrap_" + std::string(agreement::MetricName(bootstrap.metric));
    Figure interval = Figure::NotDefined(bootstrap.reason);
    interval.ci = bootstrap.ci;
    AppendRow(table, name, interval, bootstrap.valid);
    const std::pair<std::string_view, std::optional<double>> shares[] = {
        {"_q_0.8", bootstrap.belowPoint8},
        {"_q_0.7", bootstrap.belowPoint7},
        {"_q_0.667", bootstrap.belowPoint667},
    };
    for (const auto& [suffix, share] : shares) {
        const Figure figure = share ? Figure::Estimate(*share) : Figure::NotDefined(bootstrap.reason);
        AppendRow(table, name + std::string(suffix), figure, bootstrap.valid);
    }
    return table;
}

TidyTable PairTable(const AnalysisRecord& record) {
    TidyTable table;
    std::vector<std::string> names;
    for (const PairFigureEntry& entry : PairFigureCatalogue()) names.push_back(PairFigureName(entry, record.metric));
    for (const agreement::PairFigures& pair : record.pairs) {
        size_t name = 0;
        for (const PairFigureEntry& entry : PairFigureCatalogue()) {
            table.coder.push_back(record.coderNames[static_cast<size_t>(pair.firstCoder)]);
            table.otherCoder.push_back(record.coderNames[static_cast<size_t>(pair.secondCoder)]);
            AppendRow(table, names[name++], entry.figure(pair), pair.table.units);
        }
    }
    return table;
}

TidyTable CoderTable(const AnalysisRecord& record) {
    TidyTable table;
    const int64_t otherCoders = static_cast<int64_t>(record.coderNames.size()) - 1;
    for (const agreement::CoderFigures& coder : record.coders) {
        const std::string& name = record.coderNames[static_cast<size_t>(coder.coder)];
        const int64_t units = coder.unitsCoded + coder.unitsMissing;
        const auto row = [&](std::string_view figure, const Figure& value, int64_t n) {
            table.coder.push_back(name);
            AppendRow(table, figure, value, n);
        };
        row("units", Count(coder.unitsCoded), units);
        row("missing", Count(coder.unitsMissing), units);
        for (const CoderFigureEntry& entry : CoderFigureCatalogue()) {
            row(entry.id, entry.figure(coder), otherCoders);
        }
    }
    return table;
}

}  // namespace ratemark::bindings
