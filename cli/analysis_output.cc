#include "analysis_output.h"

#include <ostream>
#include <thread>

#include "analysis_input.h"
#include "classic_figures.h"
#include "input/text_encoding.h"
#include "output/csv_writer.h"
#include "output/json_writer.h"
#include "ratemark_engine.h"
#include "report_file.h"

namespace ratemark {
namespace {

class ErrorStreamMessages final : public MessageSink {
public:
    explicit ErrorStreamMessages(std::ostream& stream) : stream_(stream) {}
    void ShowMessage(std::string_view text) override { stream_ << text << '\n' << std::flush; }

private:
    std::ostream& stream_;
};

// Without a report asked for, the classic run's messages are not the user's concern: why a
// classic figure is missing goes into the figure's reason.
class SilentMessages final : public MessageSink {
public:
    void ShowMessage(std::string_view) override {}
};

}  // namespace

int RunAnalysisOutput(const AnalysisCommand& command, const AnalysisSource& source,
                      std::ostream& out, std::ostream& err) {
    const std::optional<Ratings> ratings =
        source.table ? source.table : ReadRatingsForAnalysis(source.dataBytes, err, !command.reportPath);
    if (!ratings) return 1;

    // The classic figures come from a classic run, as the text output would make it. Without
    // a report file it runs beside the analysis: both only read the ratings.
    bool reportWritten = true;
    const std::optional<std::string> beyondLimits = BeyondClassicLimits(*ratings);
    std::optional<RunResult> classicRun;
    std::thread classicThread;
    if (command.reportPath && source.table && beyondLimits) {
        // the classic report of a table keeps its limits and says which one the table exceeds
        err << *beyondLimits << '\n';
        reportWritten = false;
    } else if (command.reportPath) {
        ErrorStreamMessages messages(err);
        ReportFile report(*command.reportPath);
        classicRun = source.table ? RunReliability(*source.table, messages, report)
                                  : RunReliability(source.dataBytes, messages, report);
        reportWritten = classicRun->reportWritten;
    } else if (!beyondLimits) {
        classicThread = std::thread([&] {
            SilentMessages messages;
            DiscardedReport report;
            classicRun = RunReliability(*ratings, messages, report);
        });
    }
    agreement::AnalysisRecord record = agreement::Analyse(*ratings, command.options);
    if (classicThread.joinable()) classicThread.join();

    if (beyondLimits) {
        agreement::ClassicFigures classic;
        classic.hubertCohenKappa = agreement::Figure::NotDefined(*beyondLimits);
        classic.hubertScottPi = agreement::Figure::NotDefined(*beyondLimits);
        classic.missingPairReason = *beyondLimits;
        AttachClassicFigures(record, classic);
    } else if (classicRun) {
        AttachClassicFigures(record, ClassicFiguresOf(*classicRun));
    }

    if (command.format == OutputFormat::kCsv) {
        WriteAnalysisCsv(record, out);
    } else {
        WriteAnalysisJson(record, out);
    }
    out << std::flush;
    return reportWritten ? 0 : 1;
}

}  // namespace ratemark
