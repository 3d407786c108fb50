#pragma once
// One Compute without any widget: the engine over the data text, then its report read back.
#include <functional>

#include <QByteArray>
#include <QString>

#include "message_sink.h"
#include "ratemark_engine.h"
#include "report_display.h"

namespace ratemark {

// Hands the engine's messages (UTF-8) on as Unicode text.
class DecodingMessageSink final : public MessageSink {
public:
    explicit DecodingMessageSink(std::function<void(const QString&)> show) : show_(std::move(show)) {}
    void ShowMessage(std::string_view text) override;

private:
    std::function<void(const QString&)> show_;
};

struct ComputeOutcome {
    RunResult run;
    // Read back only when the run wrote its report whole: otherwise the file on disk may be
    // an earlier run's report, which must never pass for this one's.
    ReportForDisplay report;
};

// Runs the engine over `dataText` (UTF-8) into the report file at `reportPath`, then
// reads the report back for display. Touches no widget, so it may run on a worker thread.
ComputeOutcome RunComputation(const QByteArray& dataText, MessageSink& messages,
                              const QString& reportPath, qint64 displayLimit = kReportDisplayLimit);

}  // namespace ratemark
