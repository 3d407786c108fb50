#pragma once
// The units of a study ranked by how much the coders disagree on them, as a table model: rank,
// unit, its codes, how many coders coded it, its disagreement relative to chance and its share
// of α's observed disagreement. A study of a million units costs one index, not a million rows
// of text.
#include <memory>
#include <vector>

#include <QAbstractTableModel>

#include "agreement/analysis.h"
#include "ratings.h"

namespace ratemark {

class UnitListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kRank, kUnit, kCodes, kCoders, kRelative, kShare, kColumnCount };

    explicit UnitListModel(QObject* parent = nullptr);

    // Units with a rank first (most disagreement first), then those without, in data order.
    void SetFigures(std::shared_ptr<const agreement::AnalysisRecord> record, std::shared_ptr<const Ratings> ratings);
    // Leaves out the units on which every coder gave the same code.
    void SetHideAgreeing(bool hide);
    bool HidesAgreeing() const { return hideAgreeing_; }

    // The data row (from 0) shown in `row`.
    int DataRow(int row) const { return order_.at(static_cast<size_t>(row)); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void Order();
    QString CodesText(int dataRow, const QString& separator) const;
    QString CodeText(int32_t code) const;

    std::shared_ptr<const agreement::AnalysisRecord> record_;
    std::shared_ptr<const Ratings> ratings_;
    std::vector<int> order_;
    bool hideAgreeing_ = false;
};

}  // namespace ratemark
