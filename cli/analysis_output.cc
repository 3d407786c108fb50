#include "analysis_output.h"

#include <ostream>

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

int RunAnalysisOutput(const AnalysisCommand& command, std::string_view dataBytes,
                      std::ostream& out, std::ostream& err) {
    const std::optional<Ratings> ratings = ReadRatingsForAnalysis(dataBytes, err);
    if (!ratings) return 1;

    agreement::AnalysisRecord record = agreement::Analyse(*ratings, command.options);

    // The classic figures come from a classic run, as the text output would make it.
    bool reportWritten = true;
    const std::optional<std::string> beyondLimits = BeyondClassicLimits(*ratings);
    if (command.reportPath) {
        ErrorStreamMessages messages(err);
        ReportFile report(*command.reportPath);
        const RunResult result = RunReliability(dataBytes, messages, report);
        reportWritten = result.reportWritten;
        if (!beyondLimits) AttachClassicFigures(record, ClassicFiguresOf(result));
    } else if (!beyondLimits) {
        SilentMessages messages;
        MemoryReport report;
        AttachClassicFigures(record, ClassicFiguresOf(RunReliability(*ratings, messages, report)));
    }
    if (beyondLimits) {
        agreement::ClassicFigures classic;
        classic.hubertCohenKappa = agreement::Figure::NotDefined(*beyondLimits);
        classic.hubertScottPi = agreement::Figure::NotDefined(*beyondLimits);
        classic.missingPairReason = *beyondLimits;
        AttachClassicFigures(record, classic);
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
