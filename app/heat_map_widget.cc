/*
 * Draws pairwise kappa values as a square of coloured cells with a column of coder means, and
 * turns mouse, wheel and keys into a current cell, an order or a zoom. Painting and hit tests both
 * take their geometry from LayoutFor, so they agree without a stored layout. Rows and columns are
 * positions in shown_, which holds indices into the figures' coders and serves both axes.
 * UpdateShownCoders must therefore run after the figures or the order change, before anything is
 * painted or looked up. Activating a cell translates its positions back into coder indices for the
 * signal.
 */
#include "heat_map_widget.h"

#include <algorithm>

#include <QFontInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QToolTip>

#include "kappa_colours.h"

namespace ratemark {
namespace {

constexpr int kMargin = 6;
// From this size on a cell shows its value.
constexpr int kValueCell = 28;
// A few coders always get cells with values (the map scrolls where the pane is small); many
// coders fit the pane, down to cells of this size, and zoom shows their values.
constexpr int kFewCoders = 12;
constexpr int kMinCell = 6;
// The sizes zooming steps through.
constexpr int kZoomSteps[] = {6, 8, 12, 16, 20, 24, 28, 34, 40, 48, 60, 72};
// Floor for the names' font. Cells can be 6 pixels high, so at that size the names are a pixel
// larger than their rows.
constexpr int kSmallestLabelPixels = 7;
// Caps cells that are fitted to the widget or an export size; a zoom chosen by the user may go
// beyond it, up to the last zoom step.
constexpr int kMaxCell = 44;
constexpr int kExportCell = 40;
constexpr int kLegendBarHeight = 12;
// Room for the widest legend line: the scale, then the marks of undefined and own cells.
constexpr int kLegendWidth = 420;
const QString kMeanHeading = QStringLiteral("Mittel");

// A pair's name as the report's heading writes it.
QString PairName(const OverviewFigures& figures, int first, int second) {
    // Both names go into one arg call, which fills the places in a single pass, so a coder name
    // that itself contains "%2" is left as it is.
    return QStringLiteral("Paar %1 (Spalten), %2 (Zeilen)").arg(figures.coders.at(first), figures.coders.at(second));
}

// The font for values in cells of `cell` pixels: the widget's, smaller where "-0.00" would not fit.
QFont ValueFont(const QFont& base, int cell) {
    // The size goes down one pixel at a time until "-0.00" and 4 spare pixels fit. If nothing
    // fits, the loop ends with 8 pixels set; a base font of 7 pixels or less is returned
    // unchanged.
    QFont font = base;
    for (int pixels = QFontInfo(base).pixelSize(); pixels > 7; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("-0.00")) + 4 <= cell) break;
    }
    return font;
}

// The values' texts, laid out once per paint: a map of 50 coders shows 2550 of them, but only
// a few hundred different ones.
using ValueTexts = QHash<QString, QStaticText>;

// Fills one cell and, if asked, writes its value in a colour chosen for that background. The texts
// in `texts` are laid out with the painter's font at the time, so one hash must not be used across
// a change of font. The text colour is taken from the pen when drawing, so cells of different
// colours can share a text.
void PaintCell(QPainter& painter, const QRect& rect, const std::optional<double>& value, bool showValue,
               ValueTexts* texts = nullptr) {
    // From 8 pixels on, the right and bottom pixel stay unpainted and the white background shows
    // as a grid line. Smaller cells are filled completely, as the line would take too much of
    // them.
    const QRect inner = rect.width() >= 8 ? rect.adjusted(0, 0, -1, -1) : rect;
    if (!value) {
        painter.fillRect(inner, UndefinedColour());
        // The hatching goes over the plain fill, so an undefined cell differs from a coloured one
        // by its pattern too.
        painter.fillRect(inner, QBrush(QColor(130, 130, 130), Qt::BDiagPattern));
        return;
    }
    const QColor colour = KappaColour(*value);
    painter.fillRect(inner, colour);
    if (!showValue) return;
    painter.setPen(TextColourOn(colour));
    const QString shown = FormatCellValue(*value);
    if (texts == nullptr) {
        painter.drawText(inner, Qt::AlignCenter, shown);
        return;
    }
    auto text = texts->find(shown);
    if (text == texts->end()) {
        text = texts->insert(shown, QStaticText(shown));
        text->prepare(painter.transform(), painter.font());
    }
    // drawStaticText takes a top left corner and no alignment, so the text is centred by hand
    // here.
    const QSizeF size = text->size();
    painter.drawStaticText(QPointF(inner.left() + (inner.width() - size.width()) / 2,
                                   inner.top() + (inner.height() - size.height()) / 2),
                           *text);
}

}  // namespace

// Converts pixels at 96 per inch to millimetres and caps the result: 480 pixels give 127 mm, while
// 800 would give about 212 mm and are held to 170.
double HeatMapPaperWidthMm(const QSize& exportSize) {
    constexpr double kTextWidthMm = 170.0;  // A4 less its margins
    return std::min(exportSize.width() * 25.4 / 96.0, kTextWidthMm);
}

HeatMapWidget::HeatMapWidget(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events arrive only while a button is down, and mouseMoveEvent could
    // not change the cursor on mere hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Heatmap: kappa (Cohen) je Paar; Pfeiltasten wählen ein Paar, Eingabe zeigt es im Bericht"));
    // Qt then no longer clears the background before a paint event, so PaintLayout has to fill the
    // whole area it is given, which it does first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QString HeatMapWidget::Title() const {
    return figures_.pairMeasure + QStringLiteral(", alle von beiden codierten Einheiten");
}

void HeatMapWidget::SetFigures(const OverviewFigures& figures) {
    figures_ = figures;
    setAccessibleName(QStringLiteral("Heatmap: %1 je Paar; Pfeiltasten wählen ein Paar, Eingabe zeigt es im Bericht")
                          .arg(figures_.pairMeasure));
    // The position belongs to the old figures and could lie outside the new ones. The chosen order
    // is kept and applied to the new coders.
    current_ = {};
    UpdateShownCoders();
    updateGeometry();
    update();
}

void HeatMapWidget::SetOrder(Order order) {
    // No signal is sent for an unchanged order, so a control connected to orderChanged can call
    // back here without starting a loop.
    if (order == order_) return;
    order_ = order;
    UpdateShownCoders();
    update();
    emit orderChanged(order_);
}

void HeatMapWidget::UpdateShownCoders() {
    shown_.clear();
    for (int coder = 0; coder < figures_.CoderCount(); ++coder) shown_.append(coder);
    if (order_ == Order::AsInData) return;
    const bool ascending = order_ == Order::MeanAscending;
    // The stable sort keeps coders with equal means, and those without one, in the order of the
    // data. The test for a missing mean comes before the direction is looked at, which is what
    // puts such coders last both ways.
    std::stable_sort(shown_.begin(), shown_.end(), [this, ascending](int a, int b) {
        const std::optional<double>& meanA = figures_.coderMeans.at(a);
        const std::optional<double>& meanB = figures_.coderMeans.at(b);
        if (!meanA || !meanB) return meanA.has_value() && !meanB.has_value();
        return ascending ? *meanA < *meanB : *meanA > *meanB;
    });
}

int HeatMapWidget::LabelWidth(const QFont& font) const {
    const QFontMetrics metrics(font);
    // The heading is measured with its arrow even when none is shown, so the grid does not move
    // when the order changes.
    int width = metrics.horizontalAdvance(kMeanHeading + QStringLiteral(" ▼"));
    for (const QString& name : figures_.coders) width = std::max(width, metrics.horizontalAdvance(name));
    return width + 2 * kMargin;
}

// Three lines of text (title, tick labels, key) around the bar: with a text height of 16 this is
// 12 + 48 + 24 = 84 pixels. PaintLayout places the legend's parts within this height, so a change
// there has to be matched here.
int HeatMapWidget::LegendHeight() const { return kLegendBarHeight + 3 * fontMetrics().height() + 4 * kMargin; }

// Works out where everything lies. The width is shared by n + 1 columns, the last being the means,
// and the height by n rows; the smaller share decides, as cells are square. Where the lower bound
// wins, the map is larger than `size`.
HeatMapWidget::Layout HeatMapWidget::LayoutFor(const QSize& size, int fixedCell) const {
    Layout layout;
    const int n = figures_.CoderCount();
    const int legendHeight = LegendHeight();
    layout.labelFont = font();
    layout.labelWidth = LabelWidth(layout.labelFont);
    // The cell size stays 0 here. Callers that divide by it have to check for that first, as
    // CellAt and PaintLayout do.
    if (n == 0) {
        layout.legend = QRect(kMargin, kMargin, size.width() - 2 * kMargin, legendHeight);
        return layout;
    }
    const auto cellFor = [&](int labelWidth) {
        if (fixedCell > 0) return fixedCell;
        const int byWidth = (size.width() - 4 * kMargin - labelWidth) / (n + 1);
        const int byHeight = (size.height() - 3 * kMargin - labelWidth - legendHeight) / n;
        return std::clamp(std::min(byWidth, byHeight), n <= kFewCoders ? kValueCell : kMinCell, kMaxCell);
    };
    layout.cell = cellFor(layout.labelWidth);
    // Names as high as the cells where the cells are lower than the text, so that many coders fit.
    if (layout.cell < fontMetrics().height()) {
        // A smaller font narrows the labels, which leaves more room, so the cells are fitted once
        // more. With 50 coders in 800 x 700, a legend of 84 and labels of 120, the height gives
        // 478 / 50 = 9 pixels; if the labels shrink to 70, it gives 528 / 50 = 10. The font keeps
        // the size from the first pass.
        layout.labelFont.setPixelSize(std::max(layout.cell, kSmallestLabelPixels));
        layout.labelWidth = LabelWidth(layout.labelFont);
        layout.cell = cellFor(layout.labelWidth);
    }
    // Column names are the same texts turned by 90 degrees, so they need as much height as the row
    // names need width.
    layout.headingHeight = layout.labelWidth;
    layout.grid = QRect(kMargin + layout.labelWidth, kMargin + layout.headingHeight, n * layout.cell, n * layout.cell);
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 before the margin.
    layout.meanColumn = QRect(layout.grid.right() + 1 + kMargin, layout.grid.top(), layout.cell, layout.grid.height());
    layout.legend = QRect(kMargin, layout.grid.bottom() + 1 + 2 * kMargin, size.width() - 2 * kMargin, legendHeight);
    return layout;
}

HeatMapWidget::Layout HeatMapWidget::CurrentLayout() const { return LayoutFor(size(), zoomCell_); }

QSize HeatMapWidget::SizeForCell(int cell) const {
    // `cell` has to be above 0, or the layout would be fitted to this arbitrary size. With a fixed
    // cell the size passed affects just the legend's width, which is not read below.
    const Layout layout = LayoutFor(QSize(kLegendWidth, kLegendWidth), cell);
    if (figures_.CoderCount() == 0) return QSize(kLegendWidth, LegendHeight() + 2 * kMargin);
    return QSize(std::max(layout.meanColumn.right() + 1 + kMargin, kLegendWidth), layout.legend.bottom() + 1 + kMargin);
}

QSize HeatMapWidget::sizeHint() const {
    // While zoomed, the preferred and the minimum size are the same, so a scroll area that
    // respects them has to scroll and cannot squeeze the map.
    if (zoomCell_ > 0) return SizeForCell(zoomCell_);
    const int n = std::max(figures_.CoderCount(), 1);
    // Aims at a grid of about 480 pixels: 30 coders get cells of 16, 10 coders are held to 32, and
    // 100 coders are raised from 4 to 6.
    return SizeForCell(std::clamp(480 / n, kMinCell, 32));
}

QSize HeatMapWidget::minimumSizeHint() const {
    if (zoomCell_ > 0) return SizeForCell(zoomCell_);
    return SizeForCell(figures_.CoderCount() <= kFewCoders ? kValueCell : kMinCell);
}

int HeatMapWidget::CellSize() const { return CurrentLayout().cell; }

void HeatMapWidget::SetZoom(int cell) {
    // Zero or less means fitting; other sizes are brought into the range of the steps, so 3
    // becomes 6 and 100 becomes 72. Sizes between two steps are kept.
    zoomCell_ = cell <= 0 ? 0 : std::clamp(cell, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
    // The size hints depend on the zoom, so the surrounding layout has to ask for them again.
    updateGeometry();
    update();
    emit zoomChanged(zoomCell_);
}

// Starts from the size actually shown, so zooming also works out of the fitted state: fitted cells
// of 25 pixels go to 28. At the largest step nothing happens and no signal is sent.
void HeatMapWidget::ZoomIn() {
    const int cell = CellSize();
    for (const int step : kZoomSteps) {
        if (step > cell) return SetZoom(step);
    }
}

void HeatMapWidget::ZoomOut() {
    const int cell = CellSize();
    for (auto step = std::rbegin(kZoomSteps); step != std::rend(kZoomSteps); ++step) {
        if (*step < cell) return SetZoom(*step);
    }
    // Reached when no step is smaller. It fixes the cells at the smallest step, which also ends
    // fitting if the map was fitted.
    SetZoom(kZoomSteps[0]);
}

void HeatMapWidget::ZoomToFit() { SetZoom(0); }

QSize HeatMapWidget::ExportSize() const {
    const int n = std::max(figures_.CoderCount(), 1);
    const int cell = std::max(kExportCell, fontMetrics().horizontalAdvance(QStringLiteral("-0.00")) + 6);
    const int labels = LabelWidth(font());
    // Paint fits the cells into this size again, and LayoutFor takes off four margins in width
    // where three are added here. With 10 coders and cells of 40 the width gives (440 - 6) / 11 =
    // 39, which is what gets painted.
    return QSize(std::max(3 * kMargin + labels + (n + 1) * cell, kLegendWidth),
                 3 * kMargin + labels + n * cell + LegendHeight());
}

QRect HeatMapWidget::CellRect(int row, int column) const {
    const Layout layout = CurrentLayout();
    const int n = figures_.CoderCount();
    // `column` may equal n, the mean column, while `row` may not. Other positions give a null
    // rectangle.
    if (row < 0 || row >= n || column < 0 || column > n) return {};
    const int left = column == n ? layout.meanColumn.left() : layout.grid.left() + column * layout.cell;
    return QRect(left, layout.grid.top() + row * layout.cell, layout.cell, layout.cell);
}

QRect HeatMapWidget::MeanHeadingRect() const {
    const Layout layout = CurrentLayout();
    return QRect(layout.meanColumn.left(), kMargin, layout.cell, layout.headingHeight);
}

HeatMapWidget::Cell HeatMapWidget::CellAt(const QPoint& point) const {
    const Layout layout = CurrentLayout();
    // The height is checked before dividing because integer division rounds towards zero: a point
    // 3 pixels above a grid of 20-pixel cells would otherwise count as row 0.
    if (layout.cell == 0 || point.y() < layout.grid.top() || point.y() > layout.grid.bottom()) return {};
    const int row = (point.y() - layout.grid.top()) / layout.cell;
    if (layout.grid.contains(point)) return {row, (point.x() - layout.grid.left()) / layout.cell};
    if (layout.meanColumn.contains(point)) return {row, figures_.CoderCount()};
    // The gap between the grid and the means belongs to no cell.
    return {};
}

void HeatMapWidget::Paint(QPainter& painter, const QSize& size) const {
    // Passes 0 as the fixed cell, so the picture does not depend on the zoom in the widget. The
    // order of the coders does carry over.
    PaintLayout(painter, LayoutFor(size, 0), size, QRect(QPoint(0, 0), size));
}

void HeatMapWidget::PaintLayout(QPainter& painter, const Layout& layout, const QSize& size, const QRect& area) const {
    const int n = figures_.CoderCount();
    painter.fillRect(area.intersected(QRect(QPoint(0, 0), size)), Qt::white);
    painter.setFont(font());
    const QFontMetrics metrics = fontMetrics();

    // Has to come before the divisions by the cell size, which is 0 without coders.
    if (n == 0) {
        painter.setPen(Qt::black);
        painter.drawText(layout.legend, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Keine Codierer, keine Paare."));
        return;
    }

    const int cell = layout.cell;
    // A value goes into its cell only where it is legible, in a font that fits the cell.
    const bool showValues = cell >= kValueCell;
    painter.setFont(ValueFont(font(), cell));
    // Created after the value font is set and used until the names' font replaces it, so its
    // prepared texts match the painter.
    ValueTexts texts;
    // Only the cells in the area to paint: a zoomed map in its scroll area shows a few of them.
    const int firstRow = std::clamp((area.top() - layout.grid.top()) / cell, 0, n);
    // The last row is exclusive. With cells of 20, a grid top of 100 and an area from 150 to 209,
    // the rows run from 50 / 20 = 2 up to, but not including, 109 / 20 + 1 = 6. The clamp handles
    // areas that lie beside the grid.
    const int lastRow = std::clamp((area.bottom() - layout.grid.top()) / cell + 1, 0, n);
    const int firstColumn = std::clamp((area.left() - layout.grid.left()) / cell, 0, n);
    const int lastColumn = std::clamp((area.right() - layout.grid.left()) / cell + 1, 0, n);
    for (int row = firstRow; row < lastRow; ++row) {
        const int a = shown_.at(row);
        const int top = layout.grid.top() + row * cell;
        for (int column = firstColumn; column < lastColumn; ++column) {
            const int b = shown_.at(column);
            const QRect rect(layout.grid.left() + column * cell, top, cell, cell);
            if (a == b) {
                painter.fillRect(cell >= 8 ? rect.adjusted(0, 0, -1, -1) : rect, DiagonalColour());
            } else {
                PaintCell(painter, rect, figures_.Pair(a, b).kappa, showValues, &texts);
            }
        }
        PaintCell(painter, QRect(layout.meanColumn.left(), top, cell, cell), figures_.coderMeans.at(a), showValues, &texts);
    }

    // The cell the keyboard is on.
    if (current_.row >= 0 && current_.row < n && current_.column >= 0 && current_.column <= n && hasFocus()) {
        const int left = current_.column == n ? layout.meanColumn.left() : layout.grid.left() + current_.column * cell;
        const QRect focus(left, layout.grid.top() + current_.row * cell, cell, cell);
        // The black pen is 3 pixels wide and centred on its outline, so the rectangle is drawn in
        // by one pixel to stay inside the cell. The white line within keeps the mark visible on
        // dark colours.
        painter.setPen(QPen(Qt::black, 3));
        painter.drawRect(focus.adjusted(1, 1, -2, -2));
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(focus.adjusted(3, 3, -4, -4));
    }

    // The names: rows on the left, columns above, turned to read upwards.
    painter.setFont(layout.labelFont);
    painter.setPen(Qt::black);
    for (int row = 0; row < n; ++row) {
        const QString& name = figures_.coders.at(shown_.at(row));
        painter.drawText(QRect(kMargin, layout.grid.top() + row * cell, layout.labelWidth - kMargin, cell),
                         Qt::AlignRight | Qt::AlignVCenter, name);
    }
    painter.save();
    // After this shift and turn, x runs up the page and y runs to the right. A column's offset is
    // therefore passed as y: with five cells of 20, the mean heading starts at 100 + 6 = 106.
    painter.translate(layout.grid.left(), layout.grid.top() - kMargin / 2);
    painter.rotate(-90);
    for (int column = 0; column < n; ++column) {
        const QString& name = figures_.coders.at(shown_.at(column));
        painter.drawText(QRect(0, column * cell, layout.headingHeight - kMargin, cell), Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    const QString arrow = order_ == Order::MeanAscending ? QStringLiteral(" ▲")
                          : order_ == Order::MeanDescending ? QStringLiteral(" ▼")
                                                             : QString();
    painter.drawText(QRect(0, layout.meanColumn.left() - layout.grid.left(), layout.headingHeight - kMargin, cell),
                     Qt::AlignLeft | Qt::AlignVCenter, kMeanHeading + arrow);
    // The legend is placed in unturned coordinates, so the turn has to be undone before it is
    // drawn.
    painter.restore();
    painter.setFont(font());

    // The legend: the scale from -1 to 1 with chance at 0, and the mark of an undefined figure.
    const QRect& legend = layout.legend;
    const int barWidth = std::min(legend.width() - 2 * kMargin, 320);
    const QRect bar(legend.left() + kMargin, legend.top() + metrics.height() + kMargin, barWidth, kLegendBarHeight);
    painter.drawText(QRect(legend.left() + kMargin, legend.top(), legend.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(Title() + QStringLiteral("; ") + figures_.pairScaleZero, Qt::ElideRight,
                                        legend.width() - 2 * kMargin));
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    // A gradient's positions run from 0 to 1, so -0.5 goes to 0.25. Between these five stops the
    // bar is interpolated, so it matches KappaColour exactly just at the stops.
    for (const double stop : {-1.0, -0.5, 0.0, 0.5, 1.0}) gradient.setColorAt((stop + 1) / 2, KappaColour(stop));
    painter.fillRect(bar, gradient);
    painter.setPen(QColor(80, 80, 80));
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    for (const double tick : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        // One less than the width keeps the tick for 1 on the bar's last pixel. On a bar of 320
        // pixels the tick for 0.5 is at 0.75 * 319, cut to 239.
        const int x = bar.left() + static_cast<int>((tick + 1) / 2 * (bar.width() - 1));
        painter.drawLine(x, bar.bottom(), x, bar.bottom() + 3);
        const QString label = QString::number(tick, 'g', 2);
        const int width = metrics.horizontalAdvance(label);
        // Labels are centred under their ticks but kept within the bar, which moves the two at the
        // ends inwards.
        const int left = std::clamp(x - width / 2, bar.left(), bar.right() - width);
        painter.drawText(QPoint(left, bar.bottom() + 4 + metrics.ascent()), label);
    }
    const int keyTop = bar.bottom() + 4 + metrics.height() + kMargin;
    const QRect undefinedKey(bar.left(), keyTop, kLegendBarHeight + 2, kLegendBarHeight + 2);
    // Drawn by the same function as the map's cells, so the key keeps the look of an undefined
    // cell if that changes.
    PaintCell(painter, undefinedKey, std::nullopt, false);
    painter.setPen(Qt::black);
    const QString undefinedText = QStringLiteral("nicht definiert");
    painter.drawText(QPoint(undefinedKey.right() + kMargin, keyTop + metrics.ascent()), undefinedText);
    const QRect ownKey(undefinedKey.right() + 3 * kMargin + metrics.horizontalAdvance(undefinedText), keyTop,
                       kLegendBarHeight + 2, kLegendBarHeight + 2);
    painter.fillRect(ownKey.adjusted(0, 0, -1, -1), DiagonalColour());
    painter.drawText(QPoint(ownKey.right() + kMargin, keyTop + metrics.ascent()), QStringLiteral("derselbe Codierer"));
}

void HeatMapWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // PaintLayout skips grid cells outside the area but draws the means of the visible rows, the
    // names and the legend regardless; the clip cuts off what lies outside.
    painter.setClipRect(event->rect());
    PaintLayout(painter, CurrentLayout(), size(), event->rect());
}

QString HeatMapWidget::ToolTipAt(const QPoint& point) const {
    if (MeanHeadingRect().contains(point)) {
        return QStringLiteral("Klicken ordnet die Codierer nach ihrem mittleren kappa (aufsteigend, absteigend, wie in den Daten).");
    }
    const Cell cell = CellAt(point);
    QString text = CellText(cell);
    // Equal positions mean the same coder, because both axes use the same order. The hint is added
    // under the condition on which a click activates a pair.
    if (cell.row >= 0 && cell.column < figures_.CoderCount() && cell.row != cell.column) {
        text += QStringLiteral("\nKlicken zeigt den Block des Paares im Bericht.");
    }
    return text;
}

QString HeatMapWidget::CellText(const Cell& cell) const {
    const int n = figures_.CoderCount();
    if (cell.row < 0 || cell.row >= n || cell.column < 0 || cell.column > n) return {};
    const int a = shown_.at(cell.row);
    if (cell.column == n) {
        int pairs = 0;
        // Counts the coder's defined pairs, leaving out the coder itself; the comparison adds 0 or
        // 1.
        for (int b = 0; b < n; ++b) pairs += b != a && figures_.Pair(a, b).kappa.has_value();
        const std::optional<double>& mean = figures_.coderMeans.at(a);
        if (!mean) {
            return QStringLiteral("%1: kein Mittel von %2 (nicht für jedes Paar definiert)")
                .arg(figures_.coders.at(a), figures_.pairMeasure);
        }
        return QStringLiteral("%1: mittleres %2 = %3 über %4 Paare")
            .arg(figures_.coders.at(a), figures_.pairMeasure, FormatFigure(*mean))
            .arg(pairs);
    }
    const int b = shown_.at(cell.column);
    if (a == b) return figures_.coders.at(a);
    // The map shows a pair in both halves. Sorting the indices gives the same heading and details
    // in either one.
    const int first = std::min(a, b);
    const int second = std::max(a, b);
    const PairFigures& pair = figures_.Pair(first, second);
    QStringList lines{PairName(figures_, first, second)};
    lines.append(pair.kappa ? QStringLiteral("%1 = %2").arg(figures_.pairMeasure, FormatFigure(*pair.kappa))
                            : QStringLiteral("%1: nicht definiert – %2").arg(figures_.pairMeasure, pair.reason));
    for (const PairDetail& detail : pair.details) {
        lines.append(detail.value ? QStringLiteral("%1 = %2").arg(detail.label, FormatFigure(*detail.value))
                                  : QStringLiteral("%1: nicht definiert").arg(detail.label));
    }
    return lines.join(u'\n');
}

void HeatMapWidget::SetCurrentCell(int row, int column) {
    const int n = figures_.CoderCount();
    if (n == 0) return;
    // Clamping makes the arrow keys stop at the edges, so callers can pass a position one step too
    // far. The column may reach n, the means.
    current_ = {std::clamp(row, 0, n - 1), std::clamp(column, 0, n)};
    setAccessibleDescription(CellText(current_));
    update();
    emit currentCellChanged(current_.row, current_.column);
}

// Does nothing without a current cell, on the means or on the diagonal. The signal carries coder
// indices, not positions: with shown coders 2, 0, 1, the cell in row 0 and column 1 emits (0, 2).
void HeatMapWidget::ActivateCurrentCell() {
    const int n = figures_.CoderCount();
    if (current_.row < 0 || current_.column < 0 || current_.column >= n) return;
    const int a = shown_.at(current_.row);
    const int b = shown_.at(current_.column);
    if (a != b) emit pairActivated(std::min(a, b), std::max(a, b));
}

void HeatMapWidget::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        emit copyRequested();
        return;
    }
    const int n = figures_.CoderCount();
    const bool control = event->modifiers() & Qt::ControlModifier;
    // On many keyboards the plus sign is typed with Shift on the equals key, so both keys count.
    if (control && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)) return ZoomIn();
    if (control && event->key() == Qt::Key_Minus) return ZoomOut();
    if (control && event->key() == Qt::Key_0) return ZoomToFit();
    if (n == 0) return QWidget::keyPressEvent(event);
    // Without a current cell, movement starts from the first pair, row 0 and column 1, or from the
    // only cell if there is one coder. This happens when new figures arrive while the map has the
    // focus.
    const Cell at = current_.row < 0 ? Cell{0, std::min(1, n - 1)} : current_;
    switch (event->key()) {
    case Qt::Key_Left: return SetCurrentCell(at.row, at.column - 1);
    case Qt::Key_Right: return SetCurrentCell(at.row, at.column + 1);
    case Qt::Key_Up: return SetCurrentCell(at.row - 1, at.column);
    case Qt::Key_Down: return SetCurrentCell(at.row + 1, at.column);
    case Qt::Key_Home: return SetCurrentCell(at.row, 0);
    case Qt::Key_End: return SetCurrentCell(at.row, n);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (current_.row < 0) SetCurrentCell(at.row, at.column);
        return ActivateCurrentCell();
    default: return QWidget::keyPressEvent(event);
    }
}

void HeatMapWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Gives the keyboard a visible starting point, the first cell off the diagonal. SetCurrentCell
    // repaints by itself; the other branch has to, since the frame is drawn only with the focus.
    if (current_.row < 0 && figures_.CoderCount() > 1) {
        SetCurrentCell(0, 1);
    } else {
        update();
    }
}

void HeatMapWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void HeatMapWidget::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) return QWidget::wheelEvent(event);  // the scroll area scrolls
    // One event is one step, however large its delta; a purely horizontal movement changes nothing
    // but is still accepted.
    if (event->angleDelta().y() > 0) ZoomIn();
    if (event->angleDelta().y() < 0) ZoomOut();
    event->accept();
}

bool HeatMapWidget::event(QEvent* event) {
    // Copy and zoom keys belong to the map while it has the focus, not to the window's commands.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers() & Qt::ControlModifier;
        if (key->matches(QKeySequence::Copy) ||
            (control && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Equal || key->key() == Qt::Key_Minus ||
                         key->key() == Qt::Key_0))) {
            // Accepting the override makes Qt deliver the key as an ordinary press, which
            // keyPressEvent then handles. A new zoom or copy key has to be added in both places.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty()) {
            // A tip left from another cell would otherwise stay while the mouse rests where there
            // is nothing to tell.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void HeatMapWidget::mouseMoveEvent(QMouseEvent* event) {
    const Cell cell = CellAt(event->position().toPoint());
    const bool pairCell = cell.row >= 0 && cell.column < figures_.CoderCount() && cell.row != cell.column;
    const bool clickable = pairCell || MeanHeadingRect().contains(event->position().toPoint());
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void HeatMapWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (MeanHeadingRect().contains(point)) {
        // Each click moves on by one: data order, ascending, descending, then back to data order.
        SetOrder(order_ == Order::AsInData        ? Order::MeanAscending
                 : order_ == Order::MeanAscending ? Order::MeanDescending
                                                  : Order::AsInData);
        return;
    }
    const Cell cell = CellAt(point);
    if (cell.row < 0) return;
    // Has to come first, as the activation reads the current cell. A click on a mean or on the
    // diagonal thus selects the cell but activates no pair.
    SetCurrentCell(cell.row, cell.column);
    ActivateCurrentCell();
}

}  // namespace ratemark
