#include "ratemarkview.h"

#include <atomic>

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSemaphore>
#include <QTextCursor>
#include <QThread>

#include "compute_run.h"
#include "document_codec.h"
#include "report_file.h"
#include "text_file.h"
#include "user_dialogs.h"

namespace ratemark {

// What one Compute hands to its worker thread and gets back.
struct ComputeJob {
    QString dataText;     // the editor's text when the run started
    QByteArray engineInput;
    QString reportPath;
    qint64 reportDisplayLimit = 0;
    ComputeOutcome outcome;
    std::atomic<bool> abandoned = false;  // the view is going away: show no more messages
};

}  // namespace ratemark

using ratemark::ComputeJob;

CRatemarkView::CRatemarkView(ratemark::UserDialogs& dialogs, QWidget* parent)
    : QPlainTextEdit(parent),
      dialogs_(dialogs),
      helpFiles_(ratemark::HelpFileCandidates()),
      reportDisplayLimit_(ratemark::kReportDisplayLimit) {
    // Long lines wrap at the window's edge: no horizontal scrolling.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CRatemarkView::~CRatemarkView() {
    if (computeThread_ == nullptr) return;
    // The run cannot be stopped; let it finish without showing anything more.
    job_->abandoned = true;
    computeThread_->wait();
    delete computeThread_;
}

QString CRatemarkView::Text() const {
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

void CRatemarkView::ReplaceText(const QString& text) {
    const QString current = Text();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    if (text.startsWith(current)) {
        // A report below the data: add only what is new, the editor keeps the rest laid out.
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text.mid(current.size()));
    } else {
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    cursor.endEditBlock();
}

QFont CRatemarkView::ComputeFont() {
    QFont font(QStringLiteral("Courier"), 10);
    font.setStyleHint(QFont::TypeWriter);
    if (QFontInfo(font).fixedPitch()) return font;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(10);
    return fixed;
}

void CRatemarkView::OnCompute() {
    if (IsComputing()) return;
    setFont(ComputeFont());

    job_ = std::make_shared<ComputeJob>();
    job_->dataText = Text();
    // The engine gets the text in UTF-8 with CR LF line ends, as a data file would hold it.
    job_->engineInput = QString(job_->dataText).replace(u'\n', QStringLiteral("\r\n")).toUtf8();
    job_->reportPath = QDir::current().absoluteFilePath(QString::fromLatin1(ratemark::kReportFileName));
    job_->reportDisplayLimit = reportDisplayLimit_;
    messageGate_.StartRun();

    // The engine runs on a thread of its own, so that the window keeps painting during a long
    // run; the text stays read-only until the report is in.
    setReadOnly(true);
    emit computeStarted();
    const std::shared_ptr<ComputeJob> job = job_;
    computeThread_ = QThread::create([this, job] {
        ratemark::DecodingMessageSink messages([this, job](const QString& text) {
            if (job->abandoned) return;
            // Every message is modal: the run waits until the user has closed the box.
            auto closed = std::make_shared<QSemaphore>();
            QMetaObject::invokeMethod(this, [this, text, closed] {
                ShowEngineMessage(text);
                closed->release();
            }, Qt::QueuedConnection);
            while (!closed->tryAcquire(1, 50)) {
                if (job->abandoned) return;
            }
        });
        job->outcome = ratemark::RunComputation(job->engineInput, messages, job->reportPath, job->reportDisplayLimit);
    });
    connect(computeThread_, &QThread::finished, this, [this, job] { FinishCompute(*job); });
    computeThread_->start();
}

void CRatemarkView::ShowEngineMessage(const QString& text) {
    using Decision = ratemark::RepeatedMessageGate::Decision;
    switch (messageGate_.Decide(text)) {
    case Decision::Hide:
        return;
    case Decision::Show:
        dialogs_.ShowMessage(text);
        return;
    case Decision::ShowOfferingToHideRepeats:
        if (dialogs_.ShowMessage(text, true)) messageGate_.HideRepeatsOf(text);
        return;
    }
}

void CRatemarkView::FinishCompute(const ComputeJob& job) {
    computeThread_->deleteLater();
    computeThread_ = nullptr;
    job_.reset();
    setReadOnly(false);

    QString newText = job.dataText;
    const ratemark::ReportForDisplay& report = job.outcome.report;
    // A report that was not written whole has been explained by the engine, and the file on
    // disk may be an earlier run's: the data text stays alone.
    if (job.outcome.run.reportWritten) {
        if (!report.readable) {
            dialogs_.ShowMessage(QStringLiteral("Fehler: Out-File nicht da!"));
        } else {
            if (report.shortened) {
                dialogs_.ShowMessage(
                    ratemark::ShortenedReportMessage(job.reportPath, report.fileSize, job.reportDisplayLimit));
            }
            newText += report.text;
        }
    }
    if (newText != Text()) ReplaceText(newText);
    emit computeFinished(messageGate_.HiddenCount());
}

void CRatemarkView::OnDescription() {
    std::optional<QString> description = ratemark::DescriptionText(helpFiles_);
    if (!description) {
        dialogs_.ShowMessage(QStringLiteral("Fehler: Hilfe-File nicht da!"));
        description = QStringLiteral(" ");
    }
    ReplaceText(*description);
}
