#pragma once
// The editor that holds the data text, with the program's two commands: Compute runs the
// engine over the text and shows the report under it; Description shows "Hilfe.txt".
#include <memory>

#include <QFont>
#include <QPlainTextEdit>
#include <QStringList>

#include "repeated_message_gate.h"

class QThread;

namespace ratemark {
class UserDialogs;
struct ComputeJob;
}  // namespace ratemark

class CRatemarkView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CRatemarkView(ratemark::UserDialogs& dialogs, QWidget* parent = nullptr);
    ~CRatemarkView() override;

    // The whole text, every line end as "\n", every character as typed (a no-break space stays
    // one, which QPlainTextEdit::toPlainText would turn into a blank).
    QString Text() const;
    // Replaces the whole text as one step that Undo takes back.
    void ReplaceText(const QString& text);

    bool IsComputing() const { return computeThread_ != nullptr; }
    // A larger report shows only its beginning and end in the editor.
    void SetReportDisplayLimit(qint64 bytes) { reportDisplayLimit_ = bytes; }
    // Where Description looks for "Hilfe.txt", in order.
    void SetHelpFiles(const QStringList& candidates) { helpFiles_ = candidates; }
    // 10-point Courier, or the system's fixed-pitch font at 10 points where Courier is missing
    // or is not fixed-pitch: the report's tables line up only in a fixed-pitch font.
    static QFont ComputeFont();

public slots:
    void OnCompute();
    void OnDescription();

signals:
    void computeStarted();
    // `hiddenMessages`: repeats of messages the user chose not to see again in this run.
    void computeFinished(int hiddenMessages);

private:
    void ShowEngineMessage(const QString& text);
    void FinishCompute(const ratemark::ComputeJob& job);

    ratemark::UserDialogs& dialogs_;
    QStringList helpFiles_;
    qint64 reportDisplayLimit_;
    ratemark::RepeatedMessageGate messageGate_;
    QThread* computeThread_ = nullptr;
    std::shared_ptr<ratemark::ComputeJob> job_;
};
