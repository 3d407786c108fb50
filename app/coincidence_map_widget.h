#pragma once
// Krippendorff's coincidence matrix as a category × category heat map: how often the coders
// paired a value of one category with a value of another. The diagonal is agreement (blue); a
// cell off it is a confusion (orange), as dark as its share of the row category's values.
#include <QStringList>
#include <QWidget>

#include "agreement/coincidences.h"

namespace ratemark {

class CoincidenceMapWidget : public QWidget {
    Q_OBJECT
public:
    explicit CoincidenceMapWidget(QWidget* parent = nullptr);

    // `names`: one per code of `coincidences`, its label where it has one.
    void SetCoincidences(const agreement::Coincidences& coincidences, const QStringList& names);
    int CategoryCount() const { return static_cast<int>(names_.size()); }

    QRect CellRect(int row, int column) const;
    // What a cell's tool tip tells: the pairings and their share of the row category's values.
    QString CellText(int row, int column) const;
    // A cell's colour: agreement blue, confusion orange, darker the larger its share of the row.
    QColor CellColour(int row, int column) const;

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int Cell() const { return CellFor(width()); }
    int CellFor(int width) const;
    int LabelWidth() const;
    double Count(int row, int column) const { return counts_.at(static_cast<size_t>(row * CategoryCount() + column)); }

    QStringList names_;
    std::vector<double> counts_;  // row-major
    std::vector<double> totals_;
};

}  // namespace ratemark
