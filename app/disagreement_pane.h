#pragma once
// "Unstimmigkeiten": where the coders disagree, beside the overview and always of the same
// figures. The units ranked by disagreement (a click shows the unit's row in the editor), the
// figures per category with the coincidence matrix and each pair's specific agreement, each
// coder against the others' majority; the tables as CSV, and the methods paragraph for a paper
// on the clipboard.
#include <QList>
#include <QWidget>

#include "overview_figures.h"
#include "overview_pane.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace ratemark {

class CoincidenceMapWidget;
class UnitListModel;
class UserDialogs;

class DisagreementPane : public QWidget {
    Q_OBJECT
public:
    explicit DisagreementPane(UserDialogs& dialogs, QWidget* parent = nullptr);

    // The tables are filled when the tab is first shown after new figures, or when asked for.
    QTabWidget& Tabs() { return *tabs_; }
    QTableView& Units() { return Filled(*units_); }
    UnitListModel& UnitModel() { return Filled(*unitModel_); }
    QCheckBox& HideAgreeing() { return *hideAgreeing_; }
    QTableWidget& Categories() { return Filled(*categories_); }
    CoincidenceMapWidget& Coincidences() { return Filled(*coincidences_); }
    QComboBox& SpecificPair() { return Filled(*specificPair_); }
    QTableWidget& Specific() { return Filled(*specific_); }
    QTableWidget& Coders() { return Filled(*coders_); }
    QPushButton& CopyMethodsButton() { return *copyMethods_; }
    QList<QAction*> ExportActions() const { return exportActions_; }
    const QLabel& StateLabel() const { return *stateLabel_; }

    // The methods paragraph of the figures in view, in the language of the settings; empty
    // while there are no current figures.
    QString MethodsText() const;
    // A table as CSV with a first line naming its source ("# ..."); false, and the user told
    // why, when there are no current figures or the file cannot be written.
    bool ExportTable(int table, const QString& path);

    // Whether the pane is the tab in front (a tab behind stays "visible", moved out of sight).
    bool InView() const { return inView_; }

public slots:
    void SetFigures(const ratemark::OverviewFigures& figures);
    // The pane's tab came to the front or went behind another: its tables are filled in front.
    void SetInView(bool inView);
    void SetState(ratemark::OverviewPane::State state);
    // Puts the methods paragraph on the clipboard; false while there are no current figures.
    bool CopyMethodsText();

signals:
    // A unit of the list was chosen: its data row, from 0.
    void unitActivated(int dataRow);
    void methodsCopied(const QString& language);

private:
    template <typename Widget>
    Widget& Filled(Widget& widget) {
        fillTables();
        return widget;
    }
    // Fills the tables from figures_ unless they show them already.
    void fillTables();
    QString CategoryName(int32_t code) const;
    void fillCategories();
    void fillSpecific(int pairIndex);
    void fillCoders();
    void updateUnitCount();

    UserDialogs& dialogs_;
    QLabel* stateLabel_;
    QTabWidget* tabs_;
    QTableView* units_;
    UnitListModel* unitModel_;
    QCheckBox* hideAgreeing_;
    QLabel* unitCount_;
    QTableWidget* categories_;
    CoincidenceMapWidget* coincidences_;
    QComboBox* specificPair_;
    QTableWidget* specific_;
    QTableWidget* coders_;
    QPushButton* copyMethods_;
    QList<QAction*> exportActions_;
    OverviewFigures figures_;
    OverviewPane::State state_ = OverviewPane::State::Empty;
    bool tablesFilled_ = true;  // the tables show figures_
    bool inView_ = false;
};

}  // namespace ratemark
