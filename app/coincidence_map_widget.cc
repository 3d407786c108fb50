/*
 * Draws the matrix as a grid of coloured squares, with the names down the left, the same names
 * turned upright along the top, and a tool tip for each cell. SetCoincidences() keeps its own
 * counts and row totals, and sizing, painting and tool tips work from these. CellFor() derives the
 * cell size from the width, and CellRect() places cells both for paintEvent() and for event(), so
 * the cell under the mouse is the one drawn there. New data or a new width sets the minimum height
 * again.
 */
#include "coincidence_map_widget.h"

#include <algorithm>
#include <cmath>

#include <QFontInfo>
#include <QHelpEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QToolTip>

#include "figure_text.h"
#include "kappa_colours.h"

namespace ratemark {
namespace {

constexpr int kMargin = 6;
constexpr int kMinCell = 14;
constexpr int kMaxCell = 48;
// From this size on a cell shows its count.
constexpr int kValueCell = 30;

// Adding 0.5 before the cast rounds to the nearest step, as colour values are not negative: from
// 254 to 179 at a share of 0.5 gives 216.5 + 0.5 = 217.
QColor Blend(const QColor& from, const QColor& to, double share) {
    share = std::clamp(share, 0.0, 1.0);
    const auto mix = [share](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

}  // namespace

CoincidenceMapWidget::CoincidenceMapWidget(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Koinzidenzmatrix: welche Kategorien die Codierer miteinander paarten"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void CoincidenceMapWidget::SetCoincidences(const agreement::Coincidences& coincidences, const QStringList& names) {
    names_ = names;
    counts_ = coincidences.DenseCounts();
    totals_ = coincidences.totals;
    // CategoryCount() comes from the names but is also the row length in counts_ and the bound for
    // totals_. If the two sizes differ, all three are emptied and the widget shows its note
    // instead of reading wrong cells.
    if (names_.size() != static_cast<qsizetype>(totals_.size())) {
        names_.clear();
        counts_.clear();
        totals_.clear();
    }
    // The size policy does not announce a height for width, so layouts get the needed height as a
    // minimum instead.
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
    update();
}

void CoincidenceMapWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The cells follow the width; the height follows the cells.
    setMinimumHeight(heightForWidth(width()));
}

// Serves as the width of the left labels and as the height of the turned ones on top. "000" keeps
// some room for short names, and the text part stops at 220 pixels: a name of 300 gives 220 + 12 =
// 232 and is elided when painted.
int CoincidenceMapWidget::LabelWidth() const {
    int width = fontMetrics().horizontalAdvance(QStringLiteral("000"));
    for (const QString& name : names_) width = std::max(width, fontMetrics().horizontalAdvance(name));
    return std::min(width, 220) + 2 * kMargin;
}

// The 1 avoids a division by zero without data. With a width of 400 and labels of 100, 282 pixels
// remain: 10 categories get 28 each, while 5 would get 56 and are held to 48.
int CoincidenceMapWidget::CellFor(int width) const {
    const int q = std::max(CategoryCount(), 1);
    const int room = (width - 3 * kMargin - LabelWidth()) / q;
    return std::clamp(room, kMinCell, kMaxCell);
}

int CoincidenceMapWidget::heightForWidth(int width) const {
    return 2 * kMargin + LabelWidth() + CategoryCount() * CellFor(width);
}

// Aims at a grid of 360 pixels: 10 categories get 36 each, 5 get the upper limit of 48. The width
// adds the same parts that CellFor() subtracts, so heightForWidth() arrives at the same cell size.
QSize CoincidenceMapWidget::sizeHint() const {
    const int q = CategoryCount();
    const int cell = q == 0 ? kMinCell : std::clamp(360 / q, kMinCell, kMaxCell);
    const int width = 3 * kMargin + LabelWidth() + q * cell;
    return QSize(width, heightForWidth(width));
}

QRect CoincidenceMapWidget::CellRect(int row, int column) const {
    const int cell = Cell();
    return QRect(kMargin + LabelWidth() + column * cell, kMargin + LabelWidth() + row * cell, cell, cell);
}

// The share is taken of the row's total, so the two cells mirrored across the diagonal can differ
// in colour. Off the diagonal the square root lifts small shares: 0.04 is drawn as 0.2, 0.25 as
// 0.5.
QColor CoincidenceMapWidget::CellColour(int row, int column) const {
    const double total = totals_.at(static_cast<size_t>(row));
    const double share = total > 0 ? Count(row, column) / total : 0.0;
    // Pure white is kept for pairs that never occur; even a tiny share starts from a pale blue or
    // orange.
    if (Count(row, column) == 0.0) return QColor(Qt::white);
    // Agreement in the blue of the kappa scale, confusion in orange.
    return row == column ? Blend(QColor(240, 246, 252), KappaColour(1.0), share)
                         : Blend(QColor(254, 240, 222), QColor(179, 64, 0), std::sqrt(share));
}

// Outside the grid the text is empty, which event() takes as the sign to hide the tool tip.
QString CoincidenceMapWidget::CellText(int row, int column) const {
    if (row < 0 || column < 0 || row >= CategoryCount() || column >= CategoryCount()) return {};
    const double count = Count(row, column);
    const double total = totals_.at(static_cast<size_t>(row));
    const QString share = total > 0 ? QStringLiteral("%1 %").arg(QString::number(100.0 * count / total, 'f', 1))
                                    : QStringLiteral("–");
    if (row == column) {
        // One arg() call with several strings fills the places in a single pass, so a "%2" inside
        // a category name stays as it is.
        return QStringLiteral("%1 mit %1: %2 Paarungen – %3 der Werte von %1 stimmen überein")
            .arg(names_.at(row), FormatFigure(count), share);
    }
    return QStringLiteral("%1 mit %2: %3 Paarungen – %4 der Werte von %1 sind mit %2 gepaart")
        .arg(names_.at(row), names_.at(column), FormatFigure(count), share);
}

void CoincidenceMapWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().base());
    const int q = CategoryCount();
    if (q == 0) {
        painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("Keine Paarungen: keine Einheit mit zwei oder mehr Codes."));
        return;
    }
    const int cell = Cell();
    const int labels = LabelWidth();
    const bool values = cell >= kValueCell;
    QFont small = font();
    // A third of the cell, at most the widget's own size: a cell of 30 gives 10 pixels. QFontInfo
    // is asked because QFont::pixelSize() is -1 for a font set in points.
    small.setPixelSize(std::clamp(cell / 3, 8, QFontInfo(font()).pixelSize()));
    for (int row = 0; row < q; ++row) {
        for (int column = 0; column < q; ++column) {
            const QRect rect = CellRect(row, column);
            if (!rect.intersects(event->rect())) continue;
            const QColor colour = CellColour(row, column);
            // One pixel less to the right and below lets the background show through as grid
            // lines.
            painter.fillRect(rect.adjusted(0, 0, -1, -1), colour);
            if (values && Count(row, column) != 0.0) {
                painter.setFont(small);
                painter.setPen(TextColourOn(colour));
                painter.drawText(rect, Qt::AlignCenter, QString::number(Count(row, column), 'g', 3));
            }
        }
    }
    // The loop may have left the small font and a cell's text colour in the painter.
    painter.setFont(font());
    painter.setPen(palette().text().color());
    const QFontMetrics metrics = fontMetrics();
    for (int row = 0; row < q; ++row) {
        const QRect rect = CellRect(row, 0);
        painter.drawText(QRect(kMargin, rect.top(), labels - kMargin, cell), Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(names_.at(row), Qt::ElideRight, labels - kMargin));
    }
    painter.save();
    // After the turn x runs up the page and y runs to the right, so column * cell steps along the
    // columns from the grid's left edge.
    painter.translate(kMargin + labels, kMargin + labels - kMargin / 2);
    painter.rotate(-90);
    for (int column = 0; column < q; ++column) {
        painter.drawText(QRect(0, column * cell, labels - kMargin, cell), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(names_.at(column), Qt::ElideRight, labels - kMargin));
    }
    painter.restore();
}

bool CoincidenceMapWidget::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QPoint point = static_cast<QHelpEvent*>(event)->pos();
        const int cell = Cell();
        const QRect first = CellRect(0, 0);
        // Integer division rounds towards zero, so a point 5 pixels above the grid would land in
        // row 0; the test gives -1 instead.
        const int row = point.y() >= first.top() ? (point.y() - first.top()) / cell : -1;
        const int column = point.x() >= first.left() ? (point.x() - first.left()) / cell : -1;
        const QString text = CellText(row, column);
        if (text.isEmpty()) {
            QToolTip::hideText();
            // An ignored tool tip event goes on to the parent widget, which may have a tip of its
            // own.
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace ratemark
