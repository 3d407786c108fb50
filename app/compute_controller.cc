#include "compute_controller.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <optional>

#include <QDir>
#include <QFileInfo>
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
    QString dataText;
    QByteArray engineInput;
    QString reportPath;
    qint64 reportDisplayLimit = 0;
    agreement::AnalysisOptions analysisOptions;  // read from the settings when the run starts
    QString weightsProblem;  // why the custom weight matrix is not in the run; empty when it is
    StudyStamp stamp;
    ComputeOutcome outcome;
    QList<EngineNotice> notices;  // filled by the worker, read once it has ended
    QString thrown;               // what ended the run by an exception, in German
    std::atomic<bool> abandoned = false;  // the controller is going away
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
    job_->dataText = dataText;
    // The engine gets the text in UTF-8 with CR LF line ends, as a data file would hold it.
    job_->engineInput = QString(dataText).replace(u'\n', QStringLiteral("\r\n")).toUtf8();
    job_->reportPath = QDir::current().absoluteFilePath(QString::fromLatin1(kReportFileName));
    job_->reportDisplayLimit = reportDisplayLimit_;
    const QSettings settings;
    job_->analysisOptions = CurrentAnalysisOptions(settings);
    const QString matrixFile = CurrentWeightMatrixFile(settings);
    job_->weightsProblem = ReadWeightMatrixFile(job_->analysisOptions, matrixFile);
    if (!job_->weightsProblem.isEmpty()) {
        // The other figures are computed all the same; the Meldungen say which are missing.
        std::erase(job_->analysisOptions.weights, agreement::WeightScheme::kCustom);
    }
    job_->stamp = StampNow(dataFile, job_->analysisOptions);
    if (job_->analysisOptions.customWeights) job_->stamp.weightMatrixFile = QFileInfo(matrixFile).fileName();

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
    thread_ = QThread::create([job] {
        const auto keep = [job](const EngineNotice& notice) { job->notices.append(notice); };
        // An exception must not leave the thread, where it would end the program: the run
        // fails with a message, and its report file goes with it, the earlier one untouched.
        try {
            job->outcome = RunComputation(job->engineInput, keep, job->reportPath, job->reportDisplayLimit,
                                          job->analysisOptions, &*job->control);
        } catch (const std::bad_alloc&) {
            job->thrown = QStringLiteral("Der Arbeitsspeicher reicht f\u00FCr diese Berechnung nicht aus.");
        } catch (const std::exception& error) {
            job->thrown = QStringLiteral("Die Berechnung brach mit einem Fehler ab: %1").arg(QString::fromUtf8(error.what()));
        }
    });
    connect(thread_, &QThread::finished, this, [this, job] { Finish(*job); });
    thread_->start();
}

void ComputeController::Cancel() {
    if (job_) job_->control->Cancel();
}

void ComputeController::Finish(const ComputeJob& job) {
    thread_->deleteLater();
    thread_ = nullptr;
    job_.reset();

    // A cancelled run leaves the text as it is, the report file and the messages too.
    if (job.outcome.run.cancelled) {
        emit computeFinished(0);
        emit computeCancelled();
        return;
    }
    QStringList coders;
    for (const std::string& name : job.outcome.run.run.header.coderNames) coders.append(QString::fromStdString(name));
    QList<RunMessage> messages;
    for (const EngineNotice& notice : job.notices) messages.append(MessageFor(notice, job.dataText, coders));
    const bool readFailed = std::any_of(job.outcome.run.run.events.begin(), job.outcome.run.run.events.end(),
                                        [](const RunEvent& event) { return event.kind == RunEventKind::kReadFailed; });
    if (!readFailed && job.outcome.run.run.header.namesComplete) {
        if (auto hint = LineLayoutHint(job.dataText, static_cast<int>(coders.size()))) messages.prepend(*hint);
    }

    if (!job.outcome.analysisRefused.isEmpty()) messages.append(NoteMessage(job.outcome.analysisRefused));
    if (!job.thrown.isEmpty()) {
        RunMessage thrown = NoteMessage(job.thrown);
        thrown.severity = RunMessage::Severity::Failure;
        messages.append(thrown);
    }

    // A report that was not written whole has been explained by the engine, and the file on
    // disk may be an earlier run's: the data text stays alone, as it does after a failed run.
    const ReportForDisplay& report = job.outcome.report;
    bool reportShown = false;
    if (job.outcome.run.reportWritten) {
        if (!report.readable) {
            RunMessage missing = NoteMessage(QStringLiteral("Der Bericht RATEMARK_OUT.txt ist nach der Berechnung nicht zu lesen."));
            missing.severity = RunMessage::Severity::Failure;
            messages.append(missing);
        } else if (ReportHasPairFigures(job.outcome.run)) {
            if (report.shortened) {
                messages.append(NoteMessage(ShortenedReportMessage(job.reportPath, report.fileSize, job.reportDisplayLimit)));
            }
            emit reportReady(report.text);
            reportShown = true;
        }
        const std::shared_ptr<const agreement::AnalysisRecord>& record = job.outcome.overview.record;
        if (record && record->weightsRefused) {
            // A custom matrix that does not fit the data's codes: no figures, as on the command line.
            RunMessage refused = NoteMessage(
                QStringLiteral("Die eigene Gewichtsmatrix „%1“ passt nicht zu den Codes der Daten, daher keine Kennzahlen "
                               "in der Übersicht (Einstellungen): %2")
                    .arg(job.stamp.weightMatrixFile,
                         QString::fromStdString(record->weightsRefusedGerman.value_or(*record->weightsRefused))));
            refused.severity = RunMessage::Severity::Failure;
            messages.append(refused);
        } else if (record) {  // none where the text could not be read as ratings
            OverviewFigures figures = job.outcome.overview;
            figures.stamp = job.stamp;
            emit overviewReady(figures);
        }
    }
    if (job.outcome.orderOfWordsMissing) {
        RunMessage words = NoteMessage(QStringLiteral(
            "Die Codes sind Wörter, alphabetisch nummeriert (siehe „Kategorien (Wörter, alphabetisch nummeriert):“ unter "
            "den Daten): eine ordinale, Intervall- oder Verhältnis-Metrik und Gewichte brauchen ihre Reihenfolge. Beim "
            "Importieren ein Codebuch wählen, oder in den Einstellungen die Metrik nominal und keine Gewichte."));
        words.severity = RunMessage::Severity::Failure;
        messages.append(words);
    }
    if (!job.weightsProblem.isEmpty()) {
        RunMessage missing = NoteMessage(job.weightsProblem + QStringLiteral(" Die Kennzahlen mit eigenen Gewichten fehlen."));
        missing.severity = RunMessage::Severity::Failure;
        messages.append(missing);
    }
    emit messagesReady(messages);

    // One box at most, and only for a run that failed: the first failure says what to do.
    if (!reportShown) {
        QString failure = QStringLiteral("Die Berechnung ergab keinen Bericht.");
        for (const RunMessage& message : messages) {
            if (message.severity == RunMessage::Severity::Failure) {
                failure = message.line;
                break;
            }
        }
        dialogs_.ShowMessage(failure + QStringLiteral("\n\nDer Text bleibt, wie er war. Alle Meldungen dieser "
                                                       "Berechnung stehen unter „Meldungen“."));
    }
    emit computeFinished(static_cast<int>(messages.size()));
}

}  // namespace ratemark
