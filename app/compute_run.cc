#include "compute_run.h"

#include <thread>

#include <QFile>

#include "classic_figures.h"
#include "document_codec.h"
#include "input/data_text_reader.h"
#include "input/text_encoding.h"
#include "message_sink.h"
#include "overview_from_record.h"
#include "report_file.h"

namespace ratemark {
namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Gathers the engine's messages into notices, each naming the pair it came from. A notice is
// shown once the next message shows that no follow-on joins it, or when the run ends: the
// engine is at most one message ahead of the user.
class NoticeSink final : public MessageSink {
public:
    NoticeSink(const std::vector<std::string>& coderNames, const std::function<void(const EngineNotice&)>& show)
        : coderNames_(coderNames), show_(show) {}

    void ShowMessage(std::string_view text) override { Add(Utf8(text), QString()); }
    void ShowEvent(const RunEvent& event) override { Add(Utf8(MessageText(event)), PairName(event.pair)); }
    void Finish() {
        if (auto notice = collector_.Finish()) show_(*notice);
    }

private:
    // As the pair's heading in the report names it: "A (Spalten), B (Zeilen)".
    QString PairName(const std::optional<PairIdentity>& pair) const {
        const auto count = static_cast<int32_t>(coderNames_.size());
        if (!pair || pair->columnCoder >= count || pair->rowCoder >= count) return QString();
        return QStringLiteral("%1 (Spalten), %2 (Zeilen)")
            .arg(Utf8(coderNames_[pair->columnCoder]), Utf8(coderNames_[pair->rowCoder]));
    }

    void Add(const QString& message, const QString& pair) {
        if (auto notice = collector_.Add(message, pair)) show_(*notice);
    }

    const std::vector<std::string>& coderNames_;
    const std::function<void(const EngineNotice&)>& show_;
    EngineNoticeCollector collector_;
};

}  // namespace

ComputeOutcome RunComputation(const QByteArray& dataText, const std::function<void(const EngineNotice&)>& show,
                              const QString& reportPath, qint64 displayLimit,
                              agreement::AnalysisOptions options, RunControl* control) {
    ComputeOutcome outcome;
    const std::string_view bytes(dataText.constData(), static_cast<size_t>(dataText.size()));
    // The analysis reads the text once more, without the classic limits, and runs beside the
    // classic run and the reading back of its report: both only read the ratings.
    DataTextReading reading = ReadDataText(DecodeText(bytes).utf8, ReaderLimits::Unlimited());
    std::optional<agreement::AnalysisRecord> record;
    std::thread analysis;
    options.control = control;
    if (!reading.failure) {
        analysis = std::thread([&] { record = agreement::Analyse(reading.ratings, options); });
    }

    ReportFile file(QFile::encodeName(reportPath).toStdString());
    NoticeSink messages(reading.ratings.coderNames, show);
    outcome.run = RunReliability(bytes, messages, file, control);
    if (outcome.run.cancelled) {  // the user asked for no more messages and no figures
        if (analysis.joinable()) analysis.join();
        return outcome;
    }
    messages.Finish();
    if (outcome.run.reportWritten) {
        QFile ownFile;
        if (ownFile.open(file.Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            outcome.report = ReadReportForDisplay(ownFile, reportPath, displayLimit);
        }
    }
    if (analysis.joinable()) analysis.join();
    if (record && record->cancelled) {
        outcome.run.cancelled = true;
        return outcome;
    }
    if (record) {
        AttachClassicFigures(*record, ClassicFiguresOf(outcome.run));
        outcome.overview = OverviewFromRecord(std::make_shared<const agreement::AnalysisRecord>(std::move(*record)));
    }
    return outcome;
}

}  // namespace ratemark
