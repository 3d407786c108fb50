#include "analysis_output.h"

#include <ostream>

#include "analysis_input.h"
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
    void ShowMessage(std::string_view text) override {
        stream_ << Windows1252ToUtf8(text) << '\n' << std::flush;
    }

private:
    std::ostream& stream_;
};

}  // namespace

int RunAnalysisOutput(const AnalysisCommand& command, std::string_view dataBytes,
                      std::ostream& out, std::ostream& err) {
    const std::optional<Ratings> ratings = ReadRatingsForAnalysis(dataBytes, err);
    if (!ratings) return 1;

    bool reportWritten = true;
    if (command.reportPath) {
        ErrorStreamMessages messages(err);
        ReportFile report(*command.reportPath);
        reportWritten = RunReliability(dataBytes, messages, report).reportWritten;
    }

    const agreement::AnalysisRecord record = agreement::Analyse(*ratings, command.options);
    if (command.format == OutputFormat::kCsv) {
        WriteAnalysisCsv(record, out);
    } else {
        WriteAnalysisJson(record, out);
    }
    out << std::flush;
    return reportWritten ? 0 : 1;
}

}  // namespace ratemark
