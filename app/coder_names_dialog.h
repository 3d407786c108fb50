#pragma once
// Shows an imported table's coder names beside the names proposed for the data text, the new
// names editable; OK only while every name fits.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableWidget;

namespace ratemark {

class CoderNamesDialog : public QDialog {
    Q_OBJECT
public:
    CoderNamesDialog(const QStringList& names, const QStringList& proposed, QWidget* parent = nullptr);

    QStringList Names() const;
    QTableWidget& Table() { return *table_; }
    QPushButton& OkButton() { return *ok_; }
    // Why OK is off; empty while it is on.
    QString Fault() const;

private:
    void check();

    QTableWidget* table_;
    QLabel* fault_;
    QPushButton* ok_;
};

}  // namespace ratemark
