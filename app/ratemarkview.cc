#include "ratemarkview.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QFontInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

#include "editor_text.h"
#include "report_in_text.h"

// The strip left of the text that numbers its lines, so that "Zeile 3" can be found.
class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(CRatemarkView* view) : QWidget(view), view_(view) {
        setObjectName(QStringLiteral("lineNumbers"));
        setAccessibleName(QStringLiteral("Zeilennummern"));
    }
    QSize sizeHint() const override { return QSize(view_->LineNumberWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { view_->PaintLineNumbers(event); }

private:
    CRatemarkView* view_;
};

CRatemarkView::CRatemarkView(ratemark::UserDialogs& dialogs, QWidget* parent)
    : TablePasteEditor(dialogs, parent), lineNumbers_(new LineNumberArea(this)) {
    setObjectName(QStringLiteral("editor"));
    setAccessibleName(QStringLiteral("Datentext und Bericht"));
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(LineNumberWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &CRatemarkView::UpdateLineNumberArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, lineNumbers_, qOverload<>(&QWidget::update));
    setViewportMargins(LineNumberWidth(), 0, 0, 0);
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
    setViewportMargins(LineNumberWidth(), 0, 0, 0);
}

int CRatemarkView::LineNumberWidth() const {
    int digits = 1;
    for (int lines = std::max(1, blockCount()); lines >= 10; lines /= 10) ++digits;
    // Room for four digits from the start, so that a report below the data seldom widens it.
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 4);
}

void CRatemarkView::resizeEvent(QResizeEvent* event) {
    TablePasteEditor::resizeEvent(event);
    const QRect area = contentsRect();
    lineNumbers_->setGeometry(QRect(area.left(), area.top(), LineNumberWidth(), area.height()));
}

void CRatemarkView::UpdateLineNumberArea(const QRect& rect, int dy) {
    if (dy != 0) {
        lineNumbers_->scroll(0, dy);
    } else {
        lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
    }
}

void CRatemarkView::PaintLineNumbers(QPaintEvent* event) {
    QPainter painter(lineNumbers_);
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int current = textCursor().blockNumber();
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top()) {
            QFont number = font();
            number.setBold(block.blockNumber() == current);
            painter.setFont(number);
            painter.drawText(0, top, lineNumbers_->width() - 4, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        }
        block = block.next();
        top += height;
    }
}

void CRatemarkView::GoToLine(int line, const QString& word) {
    const QTextBlock block = document()->findBlockByNumber(std::clamp(line, 0, std::max(0, blockCount() - 1)));
    QTextCursor cursor(block);
    const qsizetype at = word.isEmpty() ? -1 : block.text().indexOf(word);
    if (at >= 0) {
        cursor.setPosition(block.position() + static_cast<int>(at));
        cursor.setPosition(block.position() + static_cast<int>(at + word.size()), QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
    centerCursor();
}

QString CRatemarkView::Text() const { return ratemark::EditorText(*document()); }

void CRatemarkView::ReplaceText(const QString& text) { ratemark::ReplaceEditorText(*document(), text); }

namespace {

// The report's first lines fill the editor; its last ones hold the summary over all pairs.
// The lines between follow in parts that a document lays out in a few milliseconds each.
constexpr int kReportFirstLines = 600;
constexpr int kReportLastLines = 120;
constexpr int kReportPartLines = 3000;

}  // namespace

void CRatemarkView::PutReport(const QString& report) {
    pending_ = ratemark::ReplaceEditorTextInSteps(*document(), ratemark::WithReplacedReports(Text(), report),
                                                 kReportFirstLines, kReportLastLines);
    if (pending_) {
        QTimer::singleShot(0, this, &CRatemarkView::PutNextReportPart);
    } else {
        emit reportComplete();
    }
}

void CRatemarkView::PutNextReportPart() {
    if (!pending_) return;
    if (ratemark::PutNextLines(*document(), *pending_, kReportPartLines)) {
        QTimer::singleShot(0, this, &CRatemarkView::PutNextReportPart);
        return;
    }
    pending_.reset();  // whole, or given up where the text was replaced meanwhile
    emit reportComplete();
}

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
