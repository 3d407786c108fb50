/*
 * Sets the table's names beside editable proposals and holds OK back while the right column has a
 * fault. The constructor fills the rows and then hands over to check(), which reads the column
 * through Names() and puts the verdict into the fault label; Fault() returns that label's text. No
 * copy of the names is kept: the table cells are the state.
 */
#include "coder_names_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "coder_name_shortening.h"

namespace ratemark {

CoderNamesDialog::CoderNamesDialog(const QStringList& names, const QStringList& proposed, QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(static_cast<int>(names.size()), 2, this)), fault_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Codierernamen für den Datentext"));
    auto* intro = new QLabel(
        QStringLiteral("Der Datentext nimmt Codierernamen mit höchstens %1 Zeichen, ohne Leerraum und nicht mit "
                       "einer Ziffer am Anfang. Ratemark schlägt diese Namen vor; sie lassen sich in der rechten "
                       "Spalte ändern. Mit „Abbrechen“ bleibt der Text im Editor, wie er ist.")
            .arg(kDataTextNameLength),
        this);
    intro->setWordWrap(true);

    table_->setHorizontalHeaderLabels({QStringLiteral("In der Tabelle"), QStringLiteral("Im Datentext")});
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < names.size(); ++row) {
        auto* original = new QTableWidgetItem(names.at(row));
        // Without Qt::ItemIsEditable the original can be selected but not typed over.
        original->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // value() yields an empty string where `proposed` is shorter than `names`, so each row
        // still gets an item.
        auto* shortened = new QTableWidgetItem(proposed.value(row));
        // A changed name stands out among those that stay.
        if (proposed.value(row) != names.at(row)) {
            // The font is set here once; a later edit does not change it.
            QFont bold = shortened->font();
            bold.setBold(true);
            shortened->setFont(bold);
        }
        table_->setItem(row, 0, original);
        table_->setItem(row, 1, shortened);
    }
    // Connected after the rows are filled: check() needs an item in each row and ok_, which is set
    // further down.
    connect(table_, &QTableWidget::itemChanged, this, &CoderNamesDialog::check);

    fault_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(table_);
    layout->addWidget(fault_);
    layout->addWidget(buttons);
    resize(520, 360);
    // Nothing has called check() yet, so this call sets OK and the label for the proposals.
    check();
}

QStringList CoderNamesDialog::Names() const {
    QStringList names;
    // item() is null for a cell never set; the constructor fills column 1 of each row.
    for (int row = 0; row < table_->rowCount(); ++row) names.append(table_->item(row, 1)->text());
    return names;
}

QString CoderNamesDialog::Fault() const { return fault_->text(); }

void CoderNamesDialog::check() {
    const QString fault = CoderNamesFault(Names());
    fault_->setText(fault);
    fault_->setVisible(!fault.isEmpty());
    ok_->setEnabled(fault.isEmpty());
}

}  // namespace ratemark
