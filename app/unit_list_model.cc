/*
 * Shows the units of an analysis as table rows by way of order_, which maps each visible row to a
 * data row. SetFigures and SetHideAgreeing change what goes in and have Order rebuild that index
 * inside a model reset. The view then asks data for single cells and tooltips, whose text is made
 * on request. Record and ratings are shared, so they live at least as long as the model holds
 * them; without a record the table has no rows.
 */
#include "unit_list_model.h"


#include "figure_text.h"

namespace ratemark {

UnitListModel::UnitListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Both must describe the same study, because a unit's index in the record also serves as its row
// in the ratings. Without ratings the codes stay empty.
void UnitListModel::SetFigures(std::shared_ptr<const agreement::AnalysisRecord> record,
                               std::shared_ptr<const Ratings> ratings) {
    beginResetModel();
    record_ = std::move(record);
    ratings_ = std::move(ratings);
    Order();
    endResetModel();
}

void UnitListModel::SetHideAgreeing(bool hide) {
    // An unchanged setting skips the reset, which would cost the view its selection.
    if (hide == hideAgreeing_) return;
    beginResetModel();
    hideAgreeing_ = hide;
    Order();
    endResetModel();
}

// Sorts without comparing, in time proportional to the number of units. It changes the row count,
// so callers must wrap it in beginResetModel and endResetModel.
void UnitListModel::Order() {
    order_.clear();
    if (!record_) return;
    const std::vector<agreement::UnitDisagreement>& units = record_->study.unitDisagreement.units;
    // Ranks run from 1 without gaps: each unit goes straight to its place.
    std::vector<int> ranked(units.size(), -1);
    std::vector<int> unranked;
    for (size_t i = 0; i < units.size(); ++i) {
        const agreement::UnitDisagreement& unit = units[i];
        // Rank 3 goes to slot 2. A rank that is absent or outside 1 to the number of units would
        // index past the vector, so such a unit joins the unranked. Ranks must be distinct, since
        // a slot holds one unit.
        if (unit.rank && *unit.rank >= 1 && static_cast<size_t>(*unit.rank) <= units.size()) {
            ranked[static_cast<size_t>(*unit.rank - 1)] = static_cast<int>(i);
        } else {
            unranked.push_back(static_cast<int>(i));
        }
    }
    order_.reserve(units.size());
    for (const int unit : ranked) {
        // Slots stay at -1 where no unit has the rank: with five units, three of them ranked 1 to
        // 3, the last two slots are empty.
        if (unit < 0) continue;
        // The disagreement is optional, and an absent value does not equal 0.0. Units without a
        // defined figure therefore stay visible while the agreeing ones are hidden.
        if (hideAgreeing_ && units[static_cast<size_t>(unit)].disagreement == 0.0) continue;
        order_.push_back(unit);
    }
    for (const int unit : unranked) {
        if (hideAgreeing_ && units[static_cast<size_t>(unit)].disagreement == 0.0) continue;
        order_.push_back(unit);
    }
}

int UnitListModel::rowCount(const QModelIndex& parent) const {
    // Qt asks for the children of a cell with the same call; a flat table has none.
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int UnitListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

// Needs a record. It is reached only through data, which returns early without one.
QString UnitListModel::CodeText(int32_t code) const {
    if (code == kMissingCode) return QStringLiteral("–");
    for (const auto& [labelled, label] : record_->categoryLabels) {
        if (labelled == code) return QString::fromStdString(label);
    }
    return QString::number(code);
}

// The separator also picks the form: a line break puts the coder's name before each code, as the
// tooltip wants it ("A: 1", then "B: 2"), while any other gives the codes alone ("1 2").
QString UnitListModel::CodesText(int dataRow, const QString& separator) const {
    if (!ratings_ || dataRow >= ratings_->unitCount) return {};
    QStringList codes;
    for (int32_t coder = 0; coder < ratings_->CoderCount(); ++coder) {
        const QString code = CodeText(ratings_->Code(dataRow, coder));
        codes.append(separator == QStringLiteral("\n")
                         ? QStringLiteral("%1: %2").arg(QString::fromStdString(ratings_->coderNames[static_cast<size_t>(coder)]), code)
                         : code);
    }
    return codes.join(separator);
}

QVariant UnitListModel::data(const QModelIndex& index, int role) const {
    // Past this check record_ is set and the row lies within order_, which the lookups below rely
    // on.
    if (!index.isValid() || !record_ || index.row() >= static_cast<int>(order_.size())) return {};
    const int dataRow = order_[static_cast<size_t>(index.row())];
    const agreement::UnitDisagreement& unit = record_->study.unitDisagreement.units[static_cast<size_t>(dataRow)];
    if (role == Qt::TextAlignmentRole) {
        return index.column() == kUnit || index.column() == kCodes ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::ToolTipRole) {
        QString tip = QStringLiteral("Einheit %1 (Datenzeile %2)\n%3")
                          .arg(QString::fromStdString(unit.unit))
                          .arg(unit.row + 1)
                          .arg(CodesText(dataRow, QStringLiteral("\n")));
        if (unit.reason != nullptr) tip += QStringLiteral("\nnicht definiert – ") + QString::fromStdString(unit.reason->german);
        if (unit.disagreement) tip += QStringLiteral("\nmittlere Nichtübereinstimmung d_u = %1").arg(FormatFigure(*unit.disagreement));
        return tip + QStringLiteral("\nKlicken zeigt die Zeile im Editor.");
    }
    if (role != Qt::DisplayRole) return {};
    // An undefined figure shows the unit's reason where there is one, otherwise a dash.
    const auto figure = [&unit](const std::optional<double>& value) {
        if (value) return FormatFigure(*value);
        return unit.reason != nullptr ? QStringLiteral("nicht definiert – ") + QString::fromStdString(unit.reason->german)
                                      : QStringLiteral("–");
    };
    switch (index.column()) {
    case kRank: return unit.rank ? QVariant(*unit.rank) : QVariant(QStringLiteral("–"));
    case kUnit: return QString::fromStdString(unit.unit);
    // Labels may hold blanks: then a comma parts the codes.
    case kCodes: return CodesText(dataRow, record_->categoryLabels.empty() ? QStringLiteral(" ") : QStringLiteral(", "));
    case kCoders: return unit.codes;
    case kRelative: return figure(unit.relative);
    case kShare: return unit.share ? FormatFigure(*unit.share) : QStringLiteral("–");
    default: return {};
    }
}

QVariant UnitListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    // Headings and tips are indexed by Column, so a new column needs an entry in both arrays at
    // the same place.
    static const char* const kHeadings[] = {"Rang", "Einheit", "Codes", "Codes\ngegeben",
                                            "Nichtüberein-\nstimmung", "Anteil\nan D_o"};
    static const char* const kTips[] = {
        "1 = die Einheit, bei der die Codierer am meisten auseinanderliegen",
        "die Kennung der Einheit, sonst ihre Datenzeile",
        "die Codes der Codierer in ihrer Reihenfolge; – fehlt",
        "wie viele Codierer die Einheit codierten",
        "mittlere Nichtübereinstimmung der Einheit im Verhältnis zur erwarteten (d_u / D_e): 0 die Codierer sind "
        "sich einig, 1 sie liegen so weit auseinander wie bei Zufall; nach der Metrik der Einstellungen",
        "der Beitrag der Einheit zur beobachteten Nichtübereinstimmung D_o von alpha; alle Anteile ergeben D_o"};
    // Has to come before the arrays are indexed by section.
    if (section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromUtf8(kHeadings[section]);
    if (role == Qt::ToolTipRole) return QString::fromUtf8(kTips[section]);
    return {};
}

}  // namespace ratemark
