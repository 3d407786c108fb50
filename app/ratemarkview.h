#pragma once
// The editor that holds the data text, with the program's command: Compute runs the engine over
// the text and shows the report under the data, in place of an earlier Compute's report.
#include <memory>

#include <QFont>
#include <QStringList>

#include "repeated_message_gate.h"
#include "run_control.h"
#include "table_paste_editor.h"

class QThread;

namespace ratemark {
class UserDialogs;
struct ComputeJob;
struct EngineNotice;
struct OverviewFigures;
}  // namespace ratemark

class CRatemarkView : public ratemark::TablePasteEditor {
    Q_OBJECT
public:
    explicit CRatemarkView(ratemark::UserDialogs& dialogs, QWidget* parent = nullptr);
    ~CRatemarkView() override;

    // The whole text, every line end as "\n", every character as typed (a no-break space stays
    // one, which QPlainTextEdit::toPlainText would turn into a blank).
    QString Text() const;
    // Replaces the whole text as one step that Undo takes back. Only the part that differs is
    // replaced, so that the editor keeps the rest laid out.
    void ReplaceText(const QString& text);

    bool IsComputing() const { return computeThread_ != nullptr; }
    // A larger report shows only its beginning and end in the editor.
    void SetReportDisplayLimit(qint64 bytes) { reportDisplayLimit_ = bytes; }
    // Shows the report block whose heading line is `heading` ("=== Paar A (Spalten), B (Zeilen) ===")
    // at the top of the editor, the heading selected; `occurrence` counts from 0 among equal
    // headings (coders of the same name). Looks in the report below the data; false when the
    // editor does not hold that block (a shortened report).
    bool ShowReportBlock(const QString& heading, int occurrence = 0);
    // 10-point Courier, or the system's fixed-pitch font at 10 points where Courier is missing
    // or is not fixed-pitch: the report's tables line up only in a fixed-pitch font.
    static QFont ComputeFont();

public slots:
    void OnCompute();
    // Asks the running Compute to stop at its next step; nothing when none runs.
    void CancelCompute();

signals:
    void computeStarted();
    // The figures of a run whose report was written, for the overview; comes before computeFinished.
    void overviewReady(const ratemark::OverviewFigures& figures);
    // `hiddenMessages`: repeats of messages the user chose not to see again in this run.
    void computeFinished(int hiddenMessages);
    // The run under way has come this far (pair or bootstrap replicate); from the GUI thread.
    void computeProgress(const ratemark::RunProgress& progress);
    // After computeFinished, when the run was cancelled: text and report file are unchanged.
    void computeCancelled();

private:
    void ShowEngineNotice(const ratemark::EngineNotice& notice);
    void FinishCompute(const ratemark::ComputeJob& job);

    ratemark::UserDialogs& dialogs_;
    qint64 reportDisplayLimit_;
    ratemark::RepeatedMessageGate messageGate_;
    QThread* computeThread_ = nullptr;
    std::shared_ptr<ratemark::ComputeJob> job_;
};
