#pragma once
// A Compute from start to end, without the editor: the worker thread that runs the study over
// a data text, its run control (progress and cancel) and the notices the run gives. The editor
// hands it the text and takes the report back through its signals. The run never waits for the
// user: its notices become the Meldungen list at its end, and at most one box, for a run that
// failed, asks for the user's attention.
#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "report_display.h"
#include "run_control.h"
#include "run_messages.h"

class QThread;

namespace ratemark {

class UserDialogs;
struct ComputeJob;
struct EngineNotice;
struct OverviewFigures;

class ComputeController : public QObject {
    Q_OBJECT
public:
    explicit ComputeController(UserDialogs& dialogs, QObject* parent = nullptr);
    ~ComputeController() override;

    bool IsComputing() const { return thread_ != nullptr; }
    // A larger report shows only its beginning and end in the editor.
    void SetReportDisplayLimit(qint64 bytes) { reportDisplayLimit_ = bytes; }

public slots:
    // Runs the study over `dataText` (the editor's text, "\n" line ends) on a worker thread;
    // nothing when a run is under way. `dataFile` names the text in the figures' exports.
    void Start(const QString& dataText, const QString& dataFile = QString());
    // Asks the running Compute to stop at its next step; nothing when none runs.
    void Cancel();

signals:
    void computeStarted();
    // The run under way has come this far (pair or bootstrap replicate).
    void computeProgress(const ratemark::RunProgress& progress);
    // The report to put below the data in place of earlier ones; only for a report written whole.
    void reportReady(const QString& report);
    // The figures of a run whose report was written, for the overview; after reportReady.
    void overviewReady(const ratemark::OverviewFigures& figures);
    // The run's hints and failures, in the order the run gave them; before a failure's box.
    void messagesReady(const QList<ratemark::RunMessage>& messages);
    // The run is over; `messageCount` messages were listed.
    void computeFinished(int messageCount);
    // After computeFinished, when the run was cancelled: text and report file are unchanged.
    void computeCancelled();

private:
    void Finish(const ComputeJob& job);

    UserDialogs& dialogs_;
    qint64 reportDisplayLimit_ = kReportDisplayLimit;
    QThread* thread_ = nullptr;
    std::shared_ptr<ComputeJob> job_;
};

}  // namespace ratemark
