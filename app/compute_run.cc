#include "compute_run.h"

#include <QFile>

#include "classic_overview.h"
#include "document_codec.h"
#include "message_sink.h"
#include "report_file.h"
#include "watched_report.h"

namespace ratemark {
namespace {

// The report is Windows-1252, the messages UTF-8.
QString DecodedReport(std::string_view text) {
    return DecodeWindows1252(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

QString DecodedMessage(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Gathers the engine's messages into notices, each naming the pair it came from. A notice is
// shown once the next message shows that no follow-on joins it, or when the run ends: the
// engine is at most one message ahead of the user.
class NoticeSink final : public MessageSink {
public:
    NoticeSink(const WatchedReport& report, const std::function<void(const EngineNotice&)>& show)
        : report_(report), show_(show) {}

    void ShowMessage(std::string_view text) override { Add(DecodedMessage(text), QString()); }
    // An event of a pair's step: the pair's name as its heading in the report gives it.
    void ShowEvent(const RunEvent& event) override {
        Add(DecodedMessage(MessageText(event)), event.pair ? DecodedReport(report_.CurrentPair()) : QString());
    }
    void Finish() {
        if (auto notice = collector_.Finish()) show_(*notice);
    }

private:
    void Add(const QString& message, const QString& pair) {
        if (auto notice = collector_.Add(message, pair)) show_(*notice);
    }

    const WatchedReport& report_;
    const std::function<void(const EngineNotice&)>& show_;
    EngineNoticeCollector collector_;
};

}  // namespace

ComputeOutcome RunComputation(const QByteArray& dataText, const std::function<void(const EngineNotice&)>& show,
                              const QString& reportPath, qint64 displayLimit, RunControl* control) {
    ComputeOutcome outcome;
    ReportFile file(QFile::encodeName(reportPath).toStdString());
    WatchedReport report(file);
    NoticeSink messages(report, show);
    outcome.run = RunReliability(std::string_view(dataText.constData(), static_cast<size_t>(dataText.size())),
                                 messages, report, control);
    if (outcome.run.cancelled) return outcome;  // the user asked for no more messages
    messages.Finish();
    if (!outcome.run.reportWritten) return outcome;
    outcome.overview = OverviewFromClassicReport(DecodedReport(report.Text()));
    QFile ownFile;
    if (ownFile.open(file.Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        outcome.report = ReadReportForDisplay(ownFile, reportPath, displayLimit);
    }
    return outcome;
}

}  // namespace ratemark
