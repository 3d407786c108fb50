#include "compute_controller.h"

#include <atomic>
#include <mutex>
#include <optional>

#include <QDir>
#include <QSemaphore>
#include <QSettings>
#include <QThread>

#include "analysis_settings.h"
#include "classic_overview.h"
#include "compute_run.h"
#include "report_file.h"
#include "study_stamp.h"
#include "user_dialogs.h"

namespace ratemark {

// What one Compute hands to its worker thread and gets back.
struct ComputeJob {
    QByteArray engineInput;
    QString reportPath;
    qint64 reportDisplayLimit = 0;
    agreement::AnalysisOptions analysisOptions;  // read from the settings when the run starts
    StudyStamp stamp;
    ComputeOutcome outcome;
    std::atomic<bool> abandoned = false;  // the controller is going away: show no more messages
    // Progress reaches the window through one queued call at a time: the latest count waits
    // here, so a fast run never floods the event queue.
    std::optional<RunControl> control;  // made in place: it holds a mutex and an atomic
    std::mutex progressMutex;
    RunProgress latestProgress;
    bool progressPosted = false;
};

ComputeController::ComputeController(UserDialogs& dialogs, QObject* parent) : QObject(parent), dialogs_(dialogs) {}

ComputeController::~ComputeController() {
    if (thread_ == nullptr) return;
    // The run stops at its next step and shows nothing more.
    job_->abandoned = true;
    job_->control->Cancel();
    thread_->wait();
    delete thread_;
}

void ComputeController::Start(const QString& dataText, const QString& dataFile) {
    if (IsComputing()) return;

    job_ = std::make_shared<ComputeJob>();
    // The engine gets the text in UTF-8 with CR LF line ends, as a data file would hold it.
    job_->engineInput = QString(dataText).replace(u'\n', QStringLiteral("\r\n")).toUtf8();
    job_->reportPath = QDir::current().absoluteFilePath(QString::fromLatin1(kReportFileName));
    job_->reportDisplayLimit = reportDisplayLimit_;
    job_->analysisOptions = CurrentAnalysisOptions(QSettings());
    job_->stamp = StampNow(dataFile, job_->analysisOptions);
    messageGate_.StartRun();

    // The engine runs on a thread of its own, so that the window keeps painting during a long run.
    emit computeStarted();
    const std::shared_ptr<ComputeJob> job = job_;
    job->control.emplace([this, weakJob = std::weak_ptr<ComputeJob>(job)](const RunProgress& progress) {
        const std::shared_ptr<ComputeJob> running = weakJob.lock();
        if (!running) return;
        std::lock_guard lock(running->progressMutex);
        running->latestProgress = progress;
        if (running->progressPosted || running->abandoned) return;
        running->progressPosted = true;
        QMetaObject::invokeMethod(this, [this, running] {
            RunProgress latest;
            {
                std::lock_guard guard(running->progressMutex);
                latest = running->latestProgress;
                running->progressPosted = false;
            }
            if (job_ == running) emit computeProgress(latest);  // never after the run's end
        }, Qt::QueuedConnection);
    });
    thread_ = QThread::create([this, job] {
        const auto show = [this, job](const EngineNotice& notice) {
            if (job->abandoned || job->control->Cancelled()) return;
            // Every notice is modal: the run waits until the user has closed the box.
            auto closed = std::make_shared<QSemaphore>();
            QMetaObject::invokeMethod(this, [this, job, notice, closed] {
                if (!job->control->Cancelled()) ShowNotice(notice);  // none after Abbrechen
                closed->release();
            }, Qt::QueuedConnection);
            while (!closed->tryAcquire(1, 50)) {
                if (job->abandoned) return;
            }
        };
        job->outcome = RunComputation(job->engineInput, show, job->reportPath, job->reportDisplayLimit,
                                      job->analysisOptions, &*job->control);
    });
    connect(thread_, &QThread::finished, this, [this, job] { Finish(*job); });
    thread_->start();
}

void ComputeController::Cancel() {
    if (job_) job_->control->Cancel();
}

void ComputeController::ShowNotice(const EngineNotice& notice) {
    if (!notice.kind) {
        dialogs_.ShowMessage(notice.text);
        return;
    }
    using Decision = RepeatedMessageGate::Decision;
    switch (messageGate_.Decide(*notice.kind)) {
    case Decision::Hide:
        return;
    case Decision::Show:
        dialogs_.ShowMessage(notice.text);
        return;
    case Decision::ShowOfferingToHideRepeats:
        if (dialogs_.ShowMessage(notice.text, true)) messageGate_.HideRepeatsOf(*notice.kind);
        return;
    }
}

void ComputeController::Finish(const ComputeJob& job) {
    thread_->deleteLater();
    thread_ = nullptr;
    job_.reset();

    // A cancelled run leaves the text as it is, the report file too.
    if (job.outcome.run.cancelled) {
        emit computeFinished(messageGate_.HiddenCount());
        emit computeCancelled();
        return;
    }
    const ReportForDisplay& report = job.outcome.report;
    // A report that was not written whole has been explained by the engine, and the file on
    // disk may be an earlier run's: the data text stays alone.
    if (job.outcome.run.reportWritten) {
        if (!report.readable) {
            dialogs_.ShowMessage(QStringLiteral("Fehler: Out-File nicht da!"));
        } else if (ReportHasPairFigures(job.outcome.run)) {
            if (report.shortened) {
                dialogs_.ShowMessage(ShortenedReportMessage(job.reportPath, report.fileSize, job.reportDisplayLimit));
            }
            emit reportReady(report.text);
        }
        if (job.outcome.overview.record) {  // none where the text could not be read as ratings
            OverviewFigures figures = job.outcome.overview;
            figures.stamp = job.stamp;
            emit overviewReady(figures);
        }
    }
    emit computeFinished(messageGate_.HiddenCount());
}

}  // namespace ratemark
