#include "compute_run.h"

#include <QFile>

#include "document_codec.h"
#include "report_file.h"

namespace ratemark {

void DecodingMessageSink::ShowMessage(std::string_view text) {
    show_(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

ComputeOutcome RunComputation(const QByteArray& dataText, MessageSink& messages,
                              const QString& reportPath, qint64 displayLimit) {
    ComputeOutcome outcome;
    {
        ReportFile report(QFile::encodeName(reportPath).toStdString());
        outcome.run = RunReliability(std::string_view(dataText.constData(), static_cast<size_t>(dataText.size())),
                                     messages, report);
    }  // closed before it is read back
    if (outcome.run.reportWritten) outcome.report = ReadReportForDisplay(reportPath, displayLimit);
    return outcome;
}

}  // namespace ratemark
