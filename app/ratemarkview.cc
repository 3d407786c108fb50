#include "ratemarkview.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "editor_text.h"
#include "report_in_text.h"

CRatemarkView::CRatemarkView(ratemark::UserDialogs& dialogs, QWidget* parent) : TablePasteEditor(dialogs, parent) {
    // Code columns line up while they are typed, not only once a report is there.
    setFont(ComputeFont());
    // Long lines wrap at the window's edge: no horizontal scrolling.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CRatemarkView::ShowDocument(QTextDocument& document) {
    setDocument(&document);
    document.setDefaultFont(font());
}

QString CRatemarkView::Text() const { return ratemark::EditorText(*document()); }

void CRatemarkView::ReplaceText(const QString& text) { ratemark::ReplaceEditorText(*document(), text); }

void CRatemarkView::PutReport(const QString& report) { ReplaceText(ratemark::WithReplacedReports(Text(), report)); }

QFont CRatemarkView::ComputeFont() {
    QFont font(QStringLiteral("Courier"), 10);
    font.setStyleHint(QFont::TypeWriter);
    if (QFontInfo(font).fixedPitch()) return font;
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(10);
    return fixed;
}

bool CRatemarkView::ShowReportBlock(int index, int count) {
    const std::optional<ratemark::TextSpan> heading = ratemark::PairBlockHeading(Text(), index, count);
    if (!heading) return false;
    const auto start = static_cast<int>(heading->start);
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(static_cast<int>(heading->end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    // The heading as the first line in view (as far as the text below it reaches).
    verticalScrollBar()->setValue(document()->findBlock(start).firstLineNumber());
    return true;
}
