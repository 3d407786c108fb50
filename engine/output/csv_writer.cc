/*
 * Flattens an analysis record into CSV rows that share one set of fifteen columns.
 * WriteAnalysisCsv walks the study figures, the notes on what was selected, the pairs and the
 * coders in that order, and AppendRow gives each figure its row. Rows gather in one string, which
 * is offered to the stream after each whole pair or coder and written out at the end. Text cells
 * go through AppendCsvField, which guards and quotes them; numbers are appended directly.
 */
#include "output/csv_writer.h"

#include <optional>
#include <span>
#include <ostream>
#include <string>
#include <string_view>

#include "output/figure_catalogue.h"
#include "output/plain_number.h"

namespace ratemark {
namespace {

using agreement::AnalysisRecord;
using agreement::Figure;

// A text cell that a spreadsheet would take for a formula (=, +, -, @, or a tab or carriage
// return before one) gets a leading apostrophe: spreadsheets show it as text, never run it.
bool SpreadsheetWouldEvaluate(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view text) {
    // Holds the guarded copy for the rest of the function, because text is pointed at it below.
    std::string guarded;
    if (SpreadsheetWouldEvaluate(text)) {
        guarded.reserve(text.size() + 1);
        guarded.push_back('\'');
        guarded.append(text);
        text = guarded;
    }
    // The test runs on the guarded text, so both measures can apply to one cell: =a"b first
    // becomes '=a"b and is then written as "'=a""b". The apostrophe alone does not call for
    // quotes.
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

namespace {

void AppendField(std::string& out, std::string_view text) { AppendCsvField(out, text); }

void AppendOptional(std::string& out, const std::optional<double>& value) {
    if (value) AppendNumber(out, *value);
}

// The three cells that say whom a row is about, empty where they do not apply. They are views, so
// the strings behind them must live until the row is written; the coder names are those held by
// the record.
struct Scope {
    std::string_view scope;
    std::string_view coder;
    std::string_view otherCoder;
};

// Every comma is written whether or not its cell has a value, which keeps each row at fifteen
// columns. A new column has to be added both here and in the header line of WriteAnalysisCsv, at
// the same position.
void AppendRow(std::string& out, const Scope& scope, std::string_view name, const Figure& shown,
               int64_t n) {
    // The cells below come from the figure that Presentable returns, not from the one passed in.
    const Figure figure = Presentable(shown);
    AppendField(out, scope.scope);
    out += ',';
    AppendField(out, scope.coder);
    out += ',';
    AppendField(out, scope.otherCoder);
    out += ',';
    AppendField(out, name);
    for (const auto& value : {figure.estimate, figure.se, figure.se0, figure.z, figure.p}) {
        out += ',';
        AppendOptional(out, value);
    }
    out += ',';
    // The method is named only beside a p value, so it never stands alone.
    if (figure.p) AppendField(out, figure.pMethod);
    out += ',';
    if (figure.ci) AppendNumber(out, figure.ci->low);
    out += ',';
    if (figure.ci) AppendNumber(out, figure.ci->high);
    out += ',';
    AppendInteger(out, n);
    out += ',';
    AppendField(out, figure.reason.code);
    out += ',';
    AppendField(out, figure.reason.english);
    out += '\n';
}

Figure Count(int64_t value) { return Figure::Estimate(static_cast<double>(value)); }

// Which pairs have rows: the count written, the choice as its code and in words.
Figure PairsWritten(const AnalysisRecord& record) {
    const agreement::PairSelection& selection = record.pairSelection;
    // The reason columns carry the choice here, although the figure has a value.
    Figure figure = Count(record.pairsChosen);
    const std::string chosenBy = selection.byDefault ? "the default" : "as asked";
    switch (selection.choice) {
        case agreement::PairChoice::kAll:
            figure.reason = {"all", "every pair of coders (" + chosenBy + ")", ""};
            break;
        case agreement::PairChoice::kShared:
            // With a minimum of 5 chosen by default, the code is "shared_min_5" and the words
            // speak of at least 5 units in common, naming the number of coders above which that
            // default holds. A minimum of 1 gives the singular "unit".
            figure.reason = {"shared_min_" + std::to_string(selection.minShared),
                             "the pairs of coders who coded at least " + std::to_string(selection.minShared) +
                                 (selection.minShared == 1 ? " unit" : " units") + " in common (" + chosenBy +
                                 (selection.byDefault ? " with more than " + std::to_string(agreement::kAllPairsUpToCoders) + " coders" : "") +
                                 "); " + std::to_string(record.pairsSharing) + " pairs coded units in common",
                             ""};
            break;
        case agreement::PairChoice::kNone:
            figure.reason = {"none", "no pair (" + chosenBy + ")", ""};
            break;
    }
    return figure;
}

}  // namespace

void WriteAnalysisCsv(const AnalysisRecord& record, std::ostream& stream, ListLimit limit) {
    const ListSelection lists = SelectLists(record, limit);
    std::string out;
    out.reserve(2 * kFlushSize);
    out += "scope,coder,other_coder,figure,estimate,se,se0,z,p,p_method,ci_low,ci_high,n,reason_code,reason\n";
    const agreement::StudyFigures& study = record.study;
    const Scope studyScope{"study", "", ""};
    for (const StudyFigureEntry& entry : StudyFigureCatalogue()) {
        AppendRow(out, studyScope, entry.id, entry.figure(record), entry.n(record));
    }
    // The bootstrap: its interval, and the chances of α below the thresholds; n counts the
    // valid replicates.
    const agreement::AlphaBootstrap& bootstrap = study.bootstrap;
    const std::string bootstrapName =
        "alpha_bootstrap_" + std::string(agreement::MetricName(bootstrap.metric));
    // The row is built from NotDefined and gets its interval afterwards, so it can show an
    // interval without an estimate. If there is no interval either, the bootstrap's reason
    // explains the empty cells.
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

    // Weighted blocks: the figure's id with its scheme ("gwet_ac2_quadratic").
    for (const agreement::WeightedStudyFigures& block : study.weighted) {
        const std::string scheme(agreement::WeightSchemeName(block.weights.scheme));
        for (const WeightedStudyEntry& entry : WeightedStudyCatalogue()) {
            AppendRow(out, studyScope, std::string(entry.id) + "_" + scheme, entry.figure(block), study.units);
        }
    }
    for (const agreement::CategoryFigures& category : study.perCategory) {
        // Categories outside the selection are skipped here, and the categories_written row
        // further down tells the reader about the cut.
        if (!lists.CodeWritten(category.code)) continue;
        AppendRow(out, studyScope, "fleiss_kappa_category_" + std::to_string(category.code), category.fleissKappa,
                  study.units);
    }
    for (const agreement::IccForm& form : study.icc.forms) {
        // These rows count the units of the ICC itself, not those of the study.
        AppendRow(out, studyScope, std::string(form.key), form.figure, study.icc.units);
    }

    // The estimate is the number of pairs chosen and n the number there are in all, so the two
    // cells read as "this many out of that many".
    AppendRow(out, {"source", "", ""}, "pairs_written", PairsWritten(record), record.pairsInAll);
    // per-category rows cut to the codes given most often
    if (lists.codesWritten < lists.codesInAll) {
        // This row appears only when codes were cut; its absence means that none were.
        Figure written = Count(lists.codesWritten);
        written.reason = {"most_frequent",
                          std::string("the codes given most often (") + (lists.limit.byDefault ? "the default" : "as asked") + ")",
                          ""};
        AppendRow(out, {"source", "", ""}, "categories_written", written, lists.codesInAll);
    }
    std::vector<std::string> pairNames;
    // The names depend on the metric and not on the pair, so they are built once. They are stored
    // in catalogue order, and the loop over each pair's figures must walk the same catalogue for
    // its index to match.
    for (const PairFigureEntry& entry : PairFigureCatalogue()) pairNames.push_back(PairFigureName(entry, record.metric));
    agreement::VisitPairs(record, [&](std::span<const agreement::PairFigures> pairs) {
        for (const agreement::PairFigures& pair : pairs) {
            const Scope scope{"pair", record.coderNames[static_cast<size_t>(pair.firstCoder)],
                              record.coderNames[static_cast<size_t>(pair.secondCoder)]};
            size_t name = 0;
            for (const PairFigureEntry& entry : PairFigureCatalogue()) {
                AppendRow(out, scope, pairNames[name++], entry.figure(pair), pair.table.units);
            }
            // A pair's weighted block has its scheme name taken from the study's block at the same
            // index, so both lists must be in the same order. The double bound stops at the
            // shorter one.
            for (size_t i = 0; i < pair.weighted.size() && i < study.weighted.size(); ++i) {
                const std::string scheme(agreement::WeightSchemeName(study.weighted[i].weights.scheme));
                for (const WeightedPairEntry& entry : WeightedPairCatalogue()) {
                    AppendRow(out, scope, std::string(entry.id) + "_" + scheme, entry.figure(pair.weighted[i]),
                              pair.table.units);
                }
            }
            FlushWhenFull(out, stream);
        }
    });

    // The size is made signed before 1 is taken off, so an empty list gives -1 and not a huge
    // unsigned number. With three coders, n is 2 for each coder's figures.
    const int64_t otherCoders = static_cast<int64_t>(record.coderNames.size()) - 1;
    for (const agreement::CoderFigures& coder : record.coders) {
        const Scope scope{"coder", record.coderNames[static_cast<size_t>(coder.coder)], ""};
        // Units coded and units missing add up to the n of both rows, so each count can be read as
        // a share.
        const int64_t units = coder.unitsCoded + coder.unitsMissing;
        AppendRow(out, scope, "units", Count(coder.unitsCoded), units);
        AppendRow(out, scope, "missing", Count(coder.unitsMissing), units);
        for (const CoderFigureEntry& entry : CoderFigureCatalogue()) {
            AppendRow(out, scope, entry.id, entry.figure(coder), otherCoders);
        }
        FlushWhenFull(out, stream);
    }
    // Each coder against the other coders' majority code.
    for (const agreement::CoderVersusRest& coder : record.coderVsRest) {
        const Scope scope{"coder", record.coderNames[static_cast<size_t>(coder.coder)], ""};
        // These rows have the same scope cells as the coder rows above, so only the figure name
        // tells them apart.
        AppendRow(out, scope, "majority_percent_agreement", coder.percentAgreement, coder.units);
        AppendRow(out, scope, "majority_cohen_kappa", coder.cohenKappa, coder.units);
        AppendRow(out, scope, "disagreement_share", coder.disagreementShare, coder.units);
    }
    // Writes whatever is still in the buffer, which for a small analysis can be the whole table.
    stream << out;
}

}  // namespace ratemark
