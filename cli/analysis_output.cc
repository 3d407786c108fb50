#include "analysis_output.h"

#include <algorithm>
#include <ostream>

#include "output/csv_writer.h"
#include "output/json_writer.h"
#include "output/messages.h"
#include "report_file.h"
#include "study/study.h"

namespace ratemark {
namespace {

class ErrorStreamMessages final : public MessageSink {
public:
    explicit ErrorStreamMessages(std::ostream& stream) : stream_(stream) {}
    void ShowMessage(std::string_view text) override { stream_ << text << '\n' << std::flush; }

private:
    std::ostream& stream_;
};

}  // namespace

int RunAnalysisOutput(const AnalysisCommand& command, const AnalysisSource& source,
                      std::ostream& out, std::ostream& err) {
    const StudyInput input = source.table ? StudyInput::Table(*source.table)
                                          : StudyInput::DataText(source.dataBytes);
    // A report is written only when asked for; then the classic run's messages are the
    // user's concern too. Without one, why a classic figure is missing goes into its reason.
    std::optional<ReportFile> report;
    ErrorStreamMessages messages(err);
    StudySinks sinks;
    if (command.reportPath) {
        report.emplace(*command.reportPath);
        sinks.report = &*report;
        sinks.messages = &messages;
    }
    StudyOptions options;
    options.figures = command.options;
    // JSON and CSV are written pair by pair: the pairs' figures need not be held at once.
    options.figures.holdPairs = command.format == OutputFormat::kMethods;
    // The JSON lists no more units than its limit; the tidy CSV lists none.
    if (command.format == OutputFormat::kJson && command.lists.entries) {
        options.figures.unitsRankedUpTo = command.lists.entries;
    } else if (command.format == OutputFormat::kCsv && !command.table) {
        options.figures.unitsRankedUpTo = 0;
    }
    const Study study = RunStudy(input, options, sinks);

    if (study.readFailure) {
        if (!command.reportPath) err << MessageText(*study.readFailure) << '\n' << std::flush;
        return 1;
    }
    if (study.readHint && !command.reportPath) err << MessageText(*study.readHint) << '\n' << std::flush;
    // An asked-for report sets the exit status as it does without --format: the figures on
    // standard output do not make up for a report that failed or stayed beyond its limits.
    bool reportSucceeded = true;
    if (command.reportPath) {
        if (study.classicSkipped) {
            // the classic report of a table keeps its limits and says which one the table exceeds
            err << study.classicSkipped->english << '\n';
            reportSucceeded = false;
        } else {
            reportSucceeded = study.classic && study.classic->Succeeded();
        }
    }
    if (study.analysisRefused) err << "ratemark-cli: " << study.analysisRefused->english << '\n';
    if (!study.analysis) return 1;
    // A data text whose labels say its codes are words numbered alphabetically: as for a table
    // of words, an order-dependent metric or weights would rest on the alphabet.
    const agreement::AnalysisOptions& figures = command.options;
    const bool ordered = figures.metric != agreement::AlphaMetric::kNominal || figures.customWeights ||
                         std::any_of(figures.weights.begin(), figures.weights.end(),
                                     [](agreement::WeightScheme scheme) { return scheme != agreement::WeightScheme::kIdentity; });
    if (ordered && study.ratings.CodeOrderArbitrary()) {
        err << "ratemark-cli: the codes are words, numbered alphabetically; an ordinal, interval or ratio metric and "
               "weights need their order: give the categories in order below the data (Kategorien:)\n";
        return 1;
    }
    if (study.analysis->weightsRefused) {
        err << "ratemark-cli: --weight-matrix: " << *study.analysis->weightsRefused << '\n';
        return 1;
    }
    if (command.format == OutputFormat::kCsv && command.table) {
        const Ratings& ratings = source.table ? *source.table : study.ratings;
        WriteDisagreementCsv(*command.table, *study.analysis, &ratings, out);
    } else if (command.format == OutputFormat::kCsv) {
        WriteAnalysisCsv(*study.analysis, out, command.lists);
    } else if (command.format == OutputFormat::kMethods) {
        out << MethodsText(*study.analysis, command.methods);
    } else {
        WriteAnalysisJson(*study.analysis, out, command.jsonVersion, command.lists);
    }
    out << std::flush;
    return reportSucceeded ? 0 : 1;
}

}  // namespace ratemark
