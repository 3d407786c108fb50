#pragma once
// The coder x coder heat map of the pairwise Cohen's kappa, with each coder's mean as an extra
// column and a legend of the colour scale. Coders can be ordered as in the data or by their
// mean; a click on a pair's cell names the pair, so that the report can show its block.
#include <QList>
#include <QWidget>

#include "figure_text.h"
#include "overview_figures.h"

class QPainter;

namespace ratemark {

class HeatMapWidget : public QWidget {
    Q_OBJECT
public:
    enum class Order { AsInData, MeanAscending, MeanDescending };

    explicit HeatMapWidget(QWidget* parent = nullptr);

    void SetFigures(const OverviewFigures& figures);
    const OverviewFigures& Figures() const { return figures_; }

    void SetOrder(Order order);
    Order CurrentOrder() const { return order_; }
    // The coders in the order shown, as indices into the figures' coders. Coders without a
    // mean come last in either direction of the mean order.
    const QList<int>& ShownCoders() const { return shown_; }

    // Where a cell sits: row and column in the order shown; column == coder count is the mean.
    struct Cell {
        int row = -1;
        int column = -1;
    };
    Cell CellAt(const QPoint& point) const;
    QRect CellRect(int row, int column) const;
    // The mean column's heading, which changes the order when clicked.
    QRect MeanHeadingRect() const;

    // What the map shows, as its label and the exports' title name it.
    QString Title() const;
    // Paints the whole map, fitted into `size` (for export).
    void Paint(QPainter& painter, const QSize& size) const;

    // Zoom: a cell of `cell` pixels, or 0 to fit the widget (the start). Below 28 pixels cells
    // show no values.
    void SetZoom(int cell);
    void ZoomIn();
    void ZoomOut();
    void ZoomToFit();
    bool IsFitting() const { return zoomCell_ == 0; }
    int CellSize() const;

    // The cell the keyboard is on (arrows move it, Enter shows its pair in the report).
    Cell CurrentCell() const { return current_; }
    void SetCurrentCell(int row, int column);
    // What a cell's tool tip tells: the pair's figures, or a coder's mean.
    QString CellText(const Cell& cell) const;
    // A size at which every cell has room for its value.
    QSize ExportSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A pair's cell was clicked: the pair's coders, first < second.
    void pairActivated(int first, int second);
    void orderChanged(ratemark::HeatMapWidget::Order order);
    void currentCellChanged(int row, int column);
    void zoomChanged(int cell);
    // Ctrl+C while the map has the focus.
    void copyRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Layout {
        int cell = 0;
        QRect grid;        // the coders' cells
        QRect meanColumn;  // the means, beside the grid
        QRect legend;
        QFont labelFont;   // smaller where the cells are lower than the widget's font
        int labelWidth = 0;
        int headingHeight = 0;
    };
    // The layout in `size`, cells fitted to it or, where `fixedCell` > 0, of that size.
    Layout LayoutFor(const QSize& size, int fixedCell) const;
    Layout CurrentLayout() const;
    QSize SizeForCell(int cell) const;
    // Paints what of the map lies in `area`.
    void PaintLayout(QPainter& painter, const Layout& layout, const QSize& size, const QRect& area) const;
    void ActivateCurrentCell();
    int LabelWidth(const QFont& font) const;
    int LegendHeight() const;
    QString ToolTipAt(const QPoint& point) const;
    void UpdateShownCoders();

    OverviewFigures figures_;
    Order order_ = Order::AsInData;
    QList<int> shown_;
    int zoomCell_ = 0;
    Cell current_;
};

// Exported heat maps are printed at this resolution, and as wide as on a 96-dpi screen but
// never wider than a page's text width.
inline constexpr int kHeatMapExportDpi = 300;
double HeatMapPaperWidthMm(const QSize& exportSize);

}  // namespace ratemark
