#include "ratemarkview.h"

#include <algorithm>
#include <atomic>

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollBar>
#include <QSettings>
#include <QSemaphore>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <mutex>
#include <optional>

#include "analysis_settings.h"
#include "compute_run.h"
#include "document_codec.h"
#include "report_file.h"
#include "report_in_text.h"
#include "user_dialogs.h"

namespace ratemark {

// What one Compute hands to its worker thread and gets back.
struct ComputeJob {
    QString dataText;     // the editor's text when the run started
    QByteArray engineInput;
    QString reportPath;
    qint64 reportDisplayLimit = 0;
    agreement::AnalysisOptions analysisOptions;  // read from the settings when the run starts
    ComputeOutcome outcome;
    std::atomic<bool> abandoned = false;  // the view is going away: show no more messages
    // Progress reaches the window through one queued call at a time: the latest count waits
    // here, so a fast run never floods the event queue.
    std::optional<RunControl> control;  // made in place: it holds a mutex and an atomic
    std::mutex progressMutex;
    RunProgress latestProgress;
    bool progressPosted = false;
};

}  // namespace ratemark

using ratemark::ComputeJob;

CRatemarkView::CRatemarkView(ratemark::UserDialogs& dialogs, QWidget* parent)
    : TablePasteEditor(dialogs, parent), dialogs_(dialogs), reportDisplayLimit_(ratemark::kReportDisplayLimit) {
    // Code columns line up while they are typed, not only once a report is there.
    setFont(ComputeFont());
    // Long lines wrap at the window's edge: no horizontal scrolling.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CRatemarkView::~CRatemarkView() {
    if (computeThread_ == nullptr) return;
    // The run stops at its next step and shows nothing more.
    job_->abandoned = true;
    job_->control->Cancel();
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
    // Document positions count characters as Text() does, one per line end.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(current.size(), text.size());
    while (prefix < shorter && current.at(prefix) == text.at(prefix)) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && current.at(current.size() - 1 - suffix) == text.at(text.size() - 1 - suffix)) {
        ++suffix;
    }
    if (prefix == current.size() && prefix == text.size()) return;
    // Never split a character that takes two UTF-16 units.
    if (prefix > 0 && current.at(prefix - 1).isHighSurrogate()) --prefix;
    if (suffix > 0 && current.at(current.size() - suffix).isLowSurrogate()) --suffix;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(prefix));
    cursor.setPosition(static_cast<int>(current.size() - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(prefix, text.size() - suffix - prefix));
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

    job_ = std::make_shared<ComputeJob>();
    job_->dataText = Text();
    // The engine gets the text in UTF-8 with CR LF line ends, as a data file would hold it.
    job_->engineInput = QString(job_->dataText).replace(u'\n', QStringLiteral("\r\n")).toUtf8();
    job_->reportPath = QDir::current().absoluteFilePath(QString::fromLatin1(ratemark::kReportFileName));
    job_->reportDisplayLimit = reportDisplayLimit_;
    job_->analysisOptions = ratemark::CurrentAnalysisOptions(QSettings());
    messageGate_.StartRun();

    // The engine runs on a thread of its own, so that the window keeps painting during a long
    // run; the text stays read-only until the report is in.
    setReadOnly(true);
    emit computeStarted();
    const std::shared_ptr<ComputeJob> job = job_;
    job->control.emplace([this, weakJob = std::weak_ptr<ComputeJob>(job)](const ratemark::RunProgress& progress) {
        const std::shared_ptr<ComputeJob> running = weakJob.lock();
        if (!running) return;
        std::lock_guard lock(running->progressMutex);
        running->latestProgress = progress;
        if (running->progressPosted || running->abandoned) return;
        running->progressPosted = true;
        QMetaObject::invokeMethod(this, [this, running] {
            ratemark::RunProgress latest;
            {
                std::lock_guard guard(running->progressMutex);
                latest = running->latestProgress;
                running->progressPosted = false;
            }
            if (job_ == running) emit computeProgress(latest);  // never after the run's end
        }, Qt::QueuedConnection);
    });
    computeThread_ = QThread::create([this, job] {
        const auto show = [this, job](const ratemark::EngineNotice& notice) {
            if (job->abandoned || job->control->Cancelled()) return;
            // Every notice is modal: the run waits until the user has closed the box.
            auto closed = std::make_shared<QSemaphore>();
            QMetaObject::invokeMethod(this, [this, job, notice, closed] {
                if (!job->control->Cancelled()) ShowEngineNotice(notice);  // none after Abbrechen
                closed->release();
            }, Qt::QueuedConnection);
            while (!closed->tryAcquire(1, 50)) {
                if (job->abandoned) return;
            }
        };
        job->outcome = ratemark::RunComputation(job->engineInput, show, job->reportPath, job->reportDisplayLimit,
                                                job->analysisOptions, &*job->control);
    });
    connect(computeThread_, &QThread::finished, this, [this, job] { FinishCompute(*job); });
    computeThread_->start();
}

void CRatemarkView::CancelCompute() {
    if (job_) job_->control->Cancel();
}

void CRatemarkView::ShowEngineNotice(const ratemark::EngineNotice& notice) {
    using Decision = ratemark::RepeatedMessageGate::Decision;
    switch (messageGate_.Decide(notice.key)) {
    case Decision::Hide:
        return;
    case Decision::Show:
        dialogs_.ShowMessage(notice.text);
        return;
    case Decision::ShowOfferingToHideRepeats:
        if (dialogs_.ShowMessage(notice.text, true)) messageGate_.HideRepeatsOf(notice.key);
        return;
    }
}

void CRatemarkView::FinishCompute(const ComputeJob& job) {
    computeThread_->deleteLater();
    computeThread_ = nullptr;
    job_.reset();
    setReadOnly(false);

    // A cancelled run leaves the text as it is, the report file too.
    if (job.outcome.run.cancelled) {
        emit computeFinished(messageGate_.HiddenCount());
        emit computeCancelled();
        return;
    }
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
            // The report of an earlier Compute gives way to this one's.
            newText = ratemark::WithReplacedReports(newText, report.text);
        }
    }
    ReplaceText(newText);  // changes nothing, and adds no Undo step, when the text is the same
    if (job.outcome.run.reportWritten) emit overviewReady(job.outcome.overview);
    emit computeFinished(messageGate_.HiddenCount());
}

bool CRatemarkView::ShowReportBlock(const QString& heading, int occurrence) {
    const QString text = Text();
    const QList<ratemark::TextSpan> reports = ratemark::FindReports(text);
    const qsizetype from = reports.isEmpty() ? 0 : reports.constFirst().start;
    const qsizetype to = reports.isEmpty() ? text.size() : reports.constFirst().end;
    const QString line = u'\n' + heading + u'\n';
    qsizetype found = text.indexOf(line, from);
    for (int skipped = 0; found >= 0 && skipped < occurrence; ++skipped) found = text.indexOf(line, found + 1);
    if (found < 0 || found >= to) return false;

    const int start = static_cast<int>(found + 1);
    const QTextBlock block = document()->findBlock(start);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(heading.size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    // The heading as the first line in view (as far as the text below it reaches).
    verticalScrollBar()->setValue(block.firstLineNumber());
    return true;
}
