#pragma once
// The editor that shows the document's data text. It hands its text to a Compute and takes
// the report back, in place of an earlier Compute's report; it shows a pair's block of the
// report on request.
#include <QFont>

#include <optional>

#include "editor_text.h"
#include "table_paste_editor.h"

class CRatemarkView : public ratemark::TablePasteEditor {
    Q_OBJECT
public:
    explicit CRatemarkView(ratemark::UserDialogs& dialogs, QWidget* parent = nullptr);

    // Shows `document` (the data text the document holds), laid out in the editor's font.
    void ShowDocument(QTextDocument& document);

    // The whole text, every line end as "\n", every character as typed.
    QString Text() const;
    // Replaces the whole text as one step that Undo takes back.
    void ReplaceText(const QString& text);
    // Puts a Compute's report below the data, in place of the reports of earlier Computes. A
    // long report shows its beginning and end at once and fills in its middle in the event
    // loop's next turns, all of it one Undo step; reportComplete() tells when it is whole.
    void PutReport(const QString& report);
    bool ReportPending() const { return pending_.has_value(); }

    // Shows the block at `index` of the report's `count` pair blocks (in the order the report
    // writes them) at the top of the editor, its heading selected. False when the editor does
    // not hold that block (no report, or a shortened one).
    bool ShowReportBlock(int index, int count);
    // Puts the cursor on line `line` (from 0) of the text, selecting `word` there where it stands
    // on the line and the whole line otherwise, and shows it in the middle of the editor.
    void GoToLine(int line, const QString& word = QString());

    // The width the line numbers take at the editor's left edge.
    int LineNumberWidth() const;

    // 10-point Courier, or the system's fixed-pitch font at 10 points where Courier is missing
    // or is not fixed-pitch: the report's tables line up only in a fixed-pitch font.
    static QFont ComputeFont();

signals:
    void reportComplete();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class LineNumberArea;
    void PaintLineNumbers(QPaintEvent* event);
    void UpdateLineNumberArea(const QRect& rect, int dy);

    void PutNextReportPart();

    QWidget* lineNumbers_;
    std::optional<ratemark::PendingText> pending_;
};
