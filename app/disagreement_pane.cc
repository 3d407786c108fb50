/*
 * Shows where the coders disagree, in three tabs for units, categories and coders, all drawn from
 * one analysis record. SetFigures stores the figures and marks the tables as outdated; fillTables
 * rebuilds them once, at the latest when the pane comes into view. SetState decides separately
 * whether the figures count as current, and only then can tables be exported or the methods text
 * copied. Both of these read the stored record and not the table widgets, so they work even while
 * the tables are still unfilled.
 */
#include "disagreement_pane.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "analysis_settings.h"
#include "coincidence_map_widget.h"
#include "figure_text.h"
#include "output/disagreement_csv.h"
#include "output/figure_catalogue.h"
#include "output/methods_text.h"
#include "study_stamp.h"
#include "unit_list_model.h"
#include "user_dialogs.h"

namespace ratemark {
namespace {

// The coincidence matrix is drawn up to this many categories; beyond, its CSV holds it.
constexpr int kLargestDrawnMatrix = 200;

// The flags leave out editing, so the cell can be selected but not changed. The item belongs to
// nobody until setItem hands it to a table.
QTableWidgetItem* Item(const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// Starts without rows; the fill methods set the row count and then every cell. Column numbers used
// elsewhere in this file follow the order of `headings`.
QTableWidget* MakeTable(const QStringList& headings, const QString& accessibleName, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    table->setHorizontalHeaderLabels(headings);
    table->setAccessibleName(accessibleName);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// A table inside the scrolled tab shows all its rows: the tab scrolls, not the table.
void FitRows(QTableWidget* table) {
    // Must come before the height is summed up, because the vertical header's length is the sum of
    // the row heights set here.
    table->resizeRowsToContents();
    // Room for the scroll bar too: the columns may be wider than the pane.
    const int height = table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length() +
                       table->horizontalScrollBar()->sizeHint().height() + 2 * table->frameWidth();
    // The height is fixed, so FitRows has to run again after each change of the rows, also when
    // the table was emptied; otherwise the old height stays.
    table->setFixedHeight(height + 2);
}

// A dash keeps a value that does not exist apart from a computed zero.
QString Figure(const std::optional<double>& value) { return value ? FormatFigure(*value) : QStringLiteral("–"); }

QString Interval(const agreement::Figure& figure) {
    return figure.ci ? QStringLiteral("[%1; %2]").arg(FormatFigure(figure.ci->low), FormatFigure(figure.ci->high))
                     : QStringLiteral("–");
}

// Only for a figure without an estimate: the cell then gives the reason in place of a number.
QString NotDefined(const agreement::Figure& figure) {
    return QStringLiteral("nicht definiert – ") + QString::fromStdString(figure.reason.german);
}

}  // namespace

// Builds all widgets once; later calls only change their contents. The coincidence map is made
// without a parent and gets one when it joins the layout of the categories page.
DisagreementPane::DisagreementPane(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), stateLabel_(new QLabel(this)), tabs_(new QTabWidget(this)),
      units_(new QTableView(this)), unitModel_(new UnitListModel(this)), hideAgreeing_(new QCheckBox(this)),
      unitCount_(new QLabel(this)), coincidences_(new CoincidenceMapWidget), specificPair_(new QComboBox(this)),
      copyMethods_(new QPushButton(QStringLiteral("&Methodentext kopieren"), this)) {
    setAccessibleName(QStringLiteral("Unstimmigkeiten: wo die Codierer auseinanderliegen"));
    stateLabel_->setObjectName(QStringLiteral("disagreementState"));
    stateLabel_->setWordWrap(true);
    stateLabel_->setMargin(4);

    copyMethods_->setObjectName(QStringLiteral("copyMethodsText"));
    copyMethods_->setAccessibleName(QStringLiteral("Methodentext kopieren"));
    copyMethods_->setToolTip(QStringLiteral("Legt einen Absatz für den Methodenteil eines Artikels in die Zwischenablage: "
                                            "Kennzahlen, Intervalle, Einheiten, Codierer, fehlende Codes und Literatur "
                                            "(Sprache in den Einstellungen)."));
    connect(copyMethods_, &QPushButton::clicked, this, &DisagreementPane::CopyMethodsText);

    auto* exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("disagreementExport"));
    exportButton->setText(QStringLiteral("E&xportieren"));
    exportButton->setAccessibleName(QStringLiteral("Tabellen der Unstimmigkeiten exportieren"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* exportMenu = new QMenu(exportButton);
    // The position in this list is the number ExportTable casts to DisagreementTable, so the order
    // must match that enumeration. `suggestions` below runs in parallel: entry 0 pairs the units
    // with einheiten.csv.
    const std::pair<const char*, QString> exports[] = {
        {"exportUnitsCsv", QStringLiteral("&Einheiten als CSV...")},
        {"exportCoincidencesCsv", QStringLiteral("&Koinzidenzmatrix als CSV...")},
        {"exportCategoriesCsv", QStringLiteral("Kate&gorien als CSV...")},
        {"exportSpecificCsv", QStringLiteral("&Spezifische Übereinstimmung als CSV...")},
        {"exportCodersCsv", QStringLiteral("&Codierer gegen den Rest als CSV...")},
    };
    const QString suggestions[] = {QStringLiteral("einheiten.csv"), QStringLiteral("koinzidenzen.csv"),
                                   QStringLiteral("kategorien.csv"), QStringLiteral("spezifische-uebereinstimmung.csv"),
                                   QStringLiteral("codierer.csv")};
    for (int table = 0; table < static_cast<int>(std::size(exports)); ++table) {
        QAction* action = exportMenu->addAction(exports[table].second);
        action->setObjectName(QLatin1String(exports[table].first));
        // Stays off until SetState finds current figures with a record.
        action->setEnabled(false);
        // `table` and the suggested name are captured by value, because the arrays and the loop
        // variable are gone when the user opens the menu.
        connect(action, &QAction::triggered, this, [this, table, suggestion = suggestions[table]] {
            const QString path = dialogs_.AskExportFileName(suggestion, QStringLiteral("CSV-Dateien (*.csv)"));
            // An empty path writes nothing and shows no message.
            if (!path.isEmpty()) ExportTable(table, path);
        });
        exportActions_.append(action);
    }
    exportButton->setMenu(exportMenu);
    auto* bar = new QHBoxLayout;
    bar->addWidget(copyMethods_);
    bar->addStretch();
    bar->addWidget(exportButton);

    // Units: the most disagreement first.
    hideAgreeing_->setObjectName(QStringLiteral("hideAgreeingUnits"));
    hideAgreeing_->setText(QStringLiteral("Einheiten &ausblenden, bei denen alle übereinstimmen"));
    // The ampersand only marks the shortcut key and would be noise to a screen reader.
    hideAgreeing_->setAccessibleName(hideAgreeing_->text().remove(u'&'));
    connect(hideAgreeing_, &QCheckBox::toggled, this, [this](bool hide) {
        // The model filters first, since updateUnitCount reads its row count.
        unitModel_->SetHideAgreeing(hide);
        updateUnitCount();
    });
    unitCount_->setObjectName(QStringLiteral("unitCount"));
    units_->setObjectName(QStringLiteral("unitList"));
    units_->setAccessibleName(QStringLiteral("Einheiten nach Nichtübereinstimmung; Eingabe zeigt die Zeile im Editor"));
    // The model must be set before the calls on single columns below: without one the header has
    // no sections to size.
    units_->setModel(unitModel_);
    units_->verticalHeader()->hide();
    // One fixed height for all rows, taken from the pane's font, spares the view from measuring
    // each row of a long list.
    units_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    units_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    units_->setSelectionBehavior(QAbstractItemView::SelectRows);
    units_->setSelectionMode(QAbstractItemView::SingleSelection);
    units_->setWordWrap(false);
    // The codes take the room that is left; the figures keep their width.
    QHeaderView* unitHeader = units_->horizontalHeader();
    // Sets the mode of every column, so it must precede the line for the codes column; the other
    // way round it would undo the stretching.
    unitHeader->setSectionResizeMode(QHeaderView::Interactive);
    unitHeader->setSectionResizeMode(UnitListModel::kCodes, QHeaderView::Stretch);
    unitHeader->setStretchLastSection(false);
    // Widths are measured from sample texts in the pane's font, plus a few pixels of margin, so
    // they follow the user's font size.
    const QFontMetrics metrics = fontMetrics();
    unitHeader->resizeSection(UnitListModel::kRank, metrics.horizontalAdvance(QStringLiteral("00000")) + 12);
    unitHeader->resizeSection(UnitListModel::kUnit, metrics.horizontalAdvance(QStringLiteral("Einheit")) + 16);
    unitHeader->resizeSection(UnitListModel::kCoders, metrics.horizontalAdvance(QStringLiteral("gegeben")) + 16);
    unitHeader->resizeSection(UnitListModel::kRelative, metrics.horizontalAdvance(QStringLiteral("Nichtüberein-")) + 16);
    unitHeader->resizeSection(UnitListModel::kShare, metrics.horizontalAdvance(QStringLiteral("0.0000000")) + 12);
    // A row of the list is not a row of the data, as the list is ordered by disagreement and may
    // hide units; the model translates the one into the other.
    const auto activate = [this](const QModelIndex& index) {
        if (index.isValid()) emit unitActivated(unitModel_->DataRow(index.row()));
    };
    // Clicked serves the mouse, activated the Enter key; both lead to the same signal.
    connect(units_, &QTableView::clicked, this, activate);
    connect(units_, &QTableView::activated, this, activate);
    auto* unitsTab = new QWidget(this);
    auto* unitsLayout = new QVBoxLayout(unitsTab);
    unitsLayout->addWidget(new QLabel(QStringLiteral("Die Einheiten, bei denen die Codierer am meisten auseinanderliegen, "
                                                     "zuerst; ein Klick zeigt die Zeile im Editor."),
                                      unitsTab));
    // The label was made inside the call above and has no variable, so it is reached through the
    // layout. Line wrapping is set by property name, as the layout returns a plain QWidget.
    unitsLayout->itemAt(0)->widget()->setProperty("wordWrap", true);
    unitsLayout->addWidget(hideAgreeing_);
    unitsLayout->addWidget(units_, 1);
    unitsLayout->addWidget(unitCount_);

    // Categories: kappa per category, the coincidences, and each pair's specific agreement.
    categories_ = MakeTable({QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Anteil"),
                             QStringLiteral("kappa (Fleiss)"), QStringLiteral("KI"), QStringLiteral("p"),
                             QStringLiteral("D_o"), QStringLiteral("D_e")},
                            QStringLiteral("kappa je Kategorie"), this);
    categories_->setObjectName(QStringLiteral("categoryTable"));
    // The numbers here and below are positions in the heading list above, and fillCategories
    // writes its cells by the same numbers. A column inserted in the middle shifts both.
    categories_->horizontalHeaderItem(2)->setToolTip(QStringLiteral("Anteil der Kategorie an allen Codes"));
    categories_->horizontalHeaderItem(3)->setToolTip(QStringLiteral("kappa (Fleiss) der Kategorie gegen alle anderen"));
    categories_->horizontalHeaderItem(6)->setToolTip(
        QStringLiteral("beobachtete Nichtübereinstimmung der Kategorie; alle ergeben D_o von alpha"));
    categories_->horizontalHeaderItem(7)->setToolTip(
        QStringLiteral("erwartete Nichtübereinstimmung der Kategorie; alle ergeben D_e von alpha"));
    coincidences_->setObjectName(QStringLiteral("coincidenceMap"));
    specificPair_->setObjectName(QStringLiteral("specificPair"));
    specificPair_->setAccessibleName(QStringLiteral("Paar der spezifischen Übereinstimmung"));
    // fillSpecific writes to the table made just below. The box is still empty here, so no change
    // of index can call it too early.
    connect(specificPair_, &QComboBox::currentIndexChanged, this, &DisagreementPane::fillSpecific);
    specific_ = MakeTable({QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("positiv"),
                           QStringLiteral("negativ"), QStringLiteral("beide"), QStringLiteral("Zeilen"),
                           QStringLiteral("Spalten")},
                          QStringLiteral("spezifische Übereinstimmung des Paares je Code"), this);
    specific_->setObjectName(QStringLiteral("specificTable"));
    specific_->horizontalHeaderItem(2)->setToolTip(
        QStringLiteral("positive spezifische Übereinstimmung: wie oft beide die Einheit diesem Code gaben"));
    specific_->horizontalHeaderItem(3)->setToolTip(
        QStringLiteral("negative spezifische Übereinstimmung: wie oft beide ihr einen anderen Code gaben"));
    // Has no parent yet; the scroll area takes ownership in setWidget.
    auto* categoriesPage = new QWidget;
    auto* categoriesLayout = new QVBoxLayout(categoriesPage);
    const auto heading = [categoriesPage](const QString& text) {
        // The text is escaped because the bold tags make the label read it as HTML.
        auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()), categoriesPage);
        label->setWordWrap(true);
        return label;
    };
    categoriesLayout->addWidget(heading(QStringLiteral("Jede Kategorie gegen alle anderen")));
    categoriesLayout->addWidget(categories_);
    categoriesLayout->addWidget(heading(QStringLiteral("Womit die Kategorien verwechselt werden (Koinzidenzen)")));
    categoriesLayout->addWidget(coincidences_);
    auto* coincidenceNote = new QLabel(QStringLiteral("Zeile mit Spalte: wie oft die Codierer einen Wert der Zeile mit einem "
                                                      "der Spalte paarten; blau Übereinstimmung, orange Verwechslung, dunkler "
                                                      "je größer der Anteil an den Werten der Zeile."),
                                       categoriesPage);
    coincidenceNote->setWordWrap(true);
    categoriesLayout->addWidget(coincidenceNote);
    auto* pairRow = new QHBoxLayout;
    auto* pairLabel = new QLabel(QStringLiteral("&Paar:"), categoriesPage);
    // Gives the shortcut key of the label to the box, as a box has no text of its own to carry
    // one.
    pairLabel->setBuddy(specificPair_);
    pairRow->addWidget(pairLabel);
    pairRow->addWidget(specificPair_, 1);
    categoriesLayout->addWidget(heading(QStringLiteral("Spezifische Übereinstimmung je Paar und Code")));
    categoriesLayout->addLayout(pairRow);
    categoriesLayout->addWidget(specific_);
    // Takes the spare height, so that the fitted tables stay together at the top of a tall pane.
    categoriesLayout->addStretch();
    auto* categoriesScroll = new QScrollArea(this);
    categoriesScroll->setWidget(categoriesPage);
    // Lets the page follow the width of the pane; the wrapped notes then break their lines anew
    // instead of running off to the side.
    categoriesScroll->setWidgetResizable(true);
    categoriesScroll->setFrameShape(QFrame::NoFrame);

    // Coders: the one who needs training stands out at the top.
    coders_ = MakeTable({QStringLiteral("Rang"), QStringLiteral("Codierer"), QStringLiteral("Anteil an der Nicht-\nübereinstimmung"),
                         QStringLiteral("kappa mit\nder Mehrheit"), QStringLiteral("KI"),
                         QStringLiteral("Übereinstimmung\nmit der Mehrheit"), QStringLiteral("Einheiten")},
                        QStringLiteral("Codierer gegen die Mehrheit der anderen"), this);
    coders_->setObjectName(QStringLiteral("coderTable"));
    coders_->horizontalHeaderItem(2)->setToolTip(
        QStringLiteral("der Teil der beobachteten Nichtübereinstimmung, an dem der Codierer beteiligt ist; alle ergeben 1"));
    coders_->horizontalHeaderItem(3)->setToolTip(
        QStringLiteral("kappa (Cohen) des Codierers gegen den Mehrheitscode der anderen Codierer"));
    coders_->horizontalHeaderItem(6)->setToolTip(
        QStringLiteral("Einheiten, bei denen die anderen Codierer mehrheitlich einen Code gaben"));
    auto* codersTab = new QWidget(this);
    auto* codersLayout = new QVBoxLayout(codersTab);
    auto* codersNote = new QLabel(QStringLiteral("Jeder Codierer gegen den Mehrheitscode der anderen, der größte Anteil an "
                                                 "der Nichtübereinstimmung zuerst."),
                                  codersTab);
    codersNote->setWordWrap(true);
    codersLayout->addWidget(codersNote);
    // Takes the rest of the tab and scrolls by itself, which is why fillCoders does not call
    // FitRows.
    codersLayout->addWidget(coders_, 1);

    tabs_->setObjectName(QStringLiteral("disagreementTabs"));
    tabs_->setAccessibleName(QStringLiteral("Unstimmigkeiten: Einheiten, Kategorien, Codierer"));
    categoriesScroll->setAccessibleName(QStringLiteral("Kategorien: kappa je Kategorie, Koinzidenzen, spezifische Übereinstimmung"));
    tabs_->addTab(unitsTab, QStringLiteral("&Einheiten"));
    tabs_->addTab(categoriesScroll, QStringLiteral("&Kategorien"));
    tabs_->addTab(codersTab, QStringLiteral("C&odierer"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stateLabel_);
    layout->addLayout(bar);
    layout->addWidget(tabs_, 1);
    // Comes last because it uses the label, the copy button and the export actions, which must all
    // exist by now.
    SetState(OverviewPane::State::Empty);
}

// Falls back to the number as text when the code has no label or there is no record. Callers
// compare the result with that number to see whether a label exists: code 3 without one gives "3",
// and its label cell stays empty.
QString DisagreementPane::CategoryName(int32_t code) const {
    if (figures_.record) {
        for (const auto& [labelled, label] : figures_.record->categoryLabels) {
            if (labelled == code) return QString::fromStdString(label);
        }
    }
    return QString::number(code);
}

// Takes new figures, or empty ones to clear the pane. It leaves the state as it is, so a caller
// with fresh figures also has to call SetState for them to count as current.
void DisagreementPane::SetFigures(const OverviewFigures& figures) {
    figures_ = figures;
    // A Compute does not wait for tables behind another tab.
    tablesFilled_ = false;
    if (inView_) fillTables();
    SetState(state_);  // what can be exported follows the figures in view
}

// Coming into view fills tables that new figures have outdated; otherwise fillTables returns at
// once. Leaving the view keeps the contents.
void DisagreementPane::SetInView(bool inView) {
    inView_ = inView;
    if (inView_) fillTables();
}

// Rebuilds the three tabs from the stored figures, at most once per SetFigures. Without a record
// each part empties itself, so figures of an earlier run do not stay behind.
void DisagreementPane::fillTables() {
    if (tablesFilled_) return;
    tablesFilled_ = true;
    unitModel_->SetFigures(figures_.record, figures_.ratings);
    // After the model has its new units, because the count is read from the model.
    updateUnitCount();
    fillCategories();
    // Clearing and refilling the box would each change its index and call fillSpecific. With the
    // signals blocked, the one direct call below fills the table.
    const QSignalBlocker blocker(specificPair_);
    specificPair_->clear();
    if (figures_.record) {
        QStringList pairs;
        pairs.reserve(static_cast<qsizetype>(figures_.record->pairs.size()));
        // The entries keep the order of the record's pairs, since fillSpecific uses the index in
        // the box as the index into that list.
        for (const agreement::PairFigures& pair : figures_.record->pairs) {
            pairs.append(QStringLiteral("%1 / %2").arg(figures_.coders.value(pair.firstCoder),
                                                        figures_.coders.value(pair.secondCoder)));
        }
        specificPair_->addItems(pairs);
    }
    // Without pairs, -1 makes fillSpecific empty its table.
    fillSpecific(specificPair_->count() > 0 ? 0 : -1);
    fillCoders();
}

// Compares the units in the record with the rows the model shows. With 40 units and 12 hidden the
// text says 28 of 40, 12 hidden; when both numbers agree, also at 0, the short form is used.
void DisagreementPane::updateUnitCount() {
    const int all = figures_.record ? static_cast<int>(figures_.record->study.unitDisagreement.units.size()) : 0;
    const int shown = unitModel_->rowCount();
    unitCount_->setText(shown == all ? QStringLiteral("%1 Einheiten").arg(all)
                                     : QStringLiteral("%1 von %2 Einheiten; %3 mit voller Übereinstimmung ausgeblendet")
                                           .arg(shown)
                                           .arg(all)
                                           .arg(all - shown));
}

void DisagreementPane::fillCategories() {
    // Removes the old items too, so no tooltip of an earlier run survives in a reused row.
    categories_->setRowCount(0);
    if (!figures_.record) {
        coincidences_->SetCoincidences({}, {});
        FitRows(categories_);
        return;
    }
    const agreement::StudyFigures& study = figures_.record->study;
    categories_->setRowCount(static_cast<int>(study.perCategory.size()));
    for (int row = 0; row < categories_->rowCount(); ++row) {
        const agreement::CategoryFigures& category = study.perCategory[static_cast<size_t>(row)];
        // Estimate, interval, p and tooltip of the row are all taken from this one copy, so they
        // cannot contradict each other.
        const agreement::Figure kappa = Presentable(category.fleissKappa);
        const QString label = CategoryName(category.code);
        categories_->setItem(row, 0, Item(QString::number(category.code), true));
        categories_->setItem(row, 1, Item(label == QString::number(category.code) ? QString() : label));
        categories_->setItem(row, 2, Item(FormatFigure(category.share), true));
        // An undefined kappa puts its reason into the cell, aligned left as text; a number is
        // aligned right.
        categories_->setItem(row, 3, Item(kappa.estimate ? FormatFigure(*kappa.estimate) : NotDefined(kappa), kappa.estimate.has_value()));
        categories_->setItem(row, 4, Item(Interval(kappa), true));
        categories_->setItem(row, 5, Item(kappa.p ? FormatPValue(*kappa.p) : QString(), true));
        // Looked up by code and not by row, so the two lists need not have the same order. A
        // category without an entry gets dashes in both columns.
        const auto split = std::find_if(study.categoryDisagreement.categories.begin(), study.categoryDisagreement.categories.end(),
                                        [&category](const auto& c) { return c.code == category.code; });
        const bool known = split != study.categoryDisagreement.categories.end();
        categories_->setItem(row, 6, Item(known ? FormatFigure(split->observed) : QStringLiteral("–"), true));
        categories_->setItem(row, 7, Item(known ? FormatFigure(split->expected) : QStringLiteral("–"), true));
        const QString details = FigureDetails(kappa);
        if (!details.isEmpty()) {
            // Only after all columns have their items: item() returns null for a cell never set.
            for (int column = 0; column < categories_->columnCount(); ++column) categories_->item(row, column)->setToolTip(details);
        }
    }
    FitRows(categories_);
    // Without any labels the column would be blank from top to bottom.
    categories_->setColumnHidden(1, figures_.record->categoryLabels.empty());
    QStringList names;
    for (const int32_t code : study.coincidences.codes) {
        const QString name = CategoryName(code);
        // Label and code together, as in "ja (1)" for code 1 labelled "ja"; a code without a label
        // stands alone and is not repeated in brackets.
        names.append(name == QString::number(code) ? name : QStringLiteral("%1 (%2)").arg(name).arg(code));
    }
    // 200 categories are still drawn, 201 are not, as that would take 40401 cells. The map is
    // emptied so that it does not keep the matrix of an earlier run, and its tooltip points to the
    // export.
    if (names.size() > kLargestDrawnMatrix) {
        coincidences_->SetCoincidences({}, {});
        coincidences_->setToolTip(QStringLiteral("%1 Kategorien sind zu viele für die Matrix; der Export als CSV hält sie ganz.")
                                      .arg(names.size()));
    } else {
        coincidences_->SetCoincidences(study.coincidences, names);
        // Removes the note that an earlier run with too many categories may have left.
        coincidences_->setToolTip(QString());
    }
}

// Shows one pair's agreement per code. Called by the box when the user picks a pair, and directly
// by fillTables.
void DisagreementPane::fillSpecific(int pairIndex) {
    specific_->setRowCount(0);
    // The box reports -1 when nothing is selected; that, an index past the pairs, or figures
    // without a record leaves the table empty.
    if (!figures_.record || pairIndex < 0 || pairIndex >= static_cast<int>(figures_.record->pairs.size())) {
        FitRows(specific_);
        return;
    }
    const agreement::PairFigures& pair = figures_.record->pairs[static_cast<size_t>(pairIndex)];
    // Columns 5 and 6 carry the names of the pair's two coders, so the headings must change with
    // each pair. The first coder's counts stand in column 5, the second's in column 6, as filled
    // below.
    specific_->horizontalHeaderItem(5)->setText(figures_.coders.value(pair.firstCoder));
    specific_->horizontalHeaderItem(6)->setText(figures_.coders.value(pair.secondCoder));
    specific_->setRowCount(static_cast<int>(pair.specificAgreement.size()));
    specific_->setColumnHidden(1, figures_.record->categoryLabels.empty());
    for (int row = 0; row < specific_->rowCount(); ++row) {
        const agreement::SpecificAgreement& code = pair.specificAgreement[static_cast<size_t>(row)];
        const QString label = CategoryName(code.code);
        specific_->setItem(row, 0, Item(QString::number(code.code), true));
        specific_->setItem(row, 1, Item(label == QString::number(code.code) ? QString() : label));
        // As in the category table, an undefined value shows its reason, aligned as text.
        specific_->setItem(row, 2, Item(code.positive.estimate ? FormatFigure(*code.positive.estimate) : NotDefined(code.positive),
                                        code.positive.estimate.has_value()));
        specific_->setItem(row, 3, Item(code.negative.estimate ? FormatFigure(*code.negative.estimate) : NotDefined(code.negative),
                                        code.negative.estimate.has_value()));
        specific_->setItem(row, 4, Item(QString::number(code.bothCoded), true));
        specific_->setItem(row, 5, Item(QString::number(code.firstCoded), true));
        specific_->setItem(row, 6, Item(QString::number(code.secondCoded), true));
    }
    FitRows(specific_);
}

void DisagreementPane::fillCoders() {
    coders_->setRowCount(0);
    if (!figures_.record) return;
    const std::vector<agreement::CoderVersusRest>& coders = figures_.record->coderVsRest;
    // The largest share of the disagreement first; coders without one last, in data order.
    std::vector<size_t> order(coders.size());
    // Positions are sorted instead of the coders themselves, as the record is constant and also
    // serves the export.
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&coders](size_t a, size_t b) {
        const std::optional<double>& shareA = coders[a].disagreementShare.estimate;
        const std::optional<double>& shareB = coders[b].disagreementShare.estimate;
        // A coder with a share precedes one without. Two without count as equal, and the stable
        // sort then keeps their data order: shares of 0.2, none and 0.5 give the positions 2, 0,
        // 1. Without this line the comparison below would read an empty optional.
        if (!shareA || !shareB) return shareA.has_value() && !shareB.has_value();
        return *shareA > *shareB;
    });
    coders_->setRowCount(static_cast<int>(order.size()));
    for (int row = 0; row < coders_->rowCount(); ++row) {
        const agreement::CoderVersusRest& coder = coders[order[static_cast<size_t>(row)]];
        const agreement::Figure share = Presentable(coder.disagreementShare);
        const agreement::Figure kappa = Presentable(coder.cohenKappa);
        const agreement::Figure percent = Presentable(coder.percentAgreement);
        // The rank is the row's position, so coders with equal shares get successive ranks. A
        // coder without a share gets a dash.
        coders_->setItem(row, 0, Item(share.estimate ? QString::number(row + 1) : QStringLiteral("–"), true));
        // The name comes from the coder's own index, because after sorting the row no longer tells
        // which coder it is.
        coders_->setItem(row, 1, Item(figures_.coders.value(coder.coder)));
        coders_->setItem(row, 2, Item(share.estimate ? FormatFigure(*share.estimate) : NotDefined(share), share.estimate.has_value()));
        coders_->setItem(row, 3, Item(kappa.estimate ? FormatFigure(*kappa.estimate) : NotDefined(kappa), kappa.estimate.has_value()));
        coders_->setItem(row, 4, Item(Interval(kappa), true));
        coders_->setItem(row, 5, Item(Figure(percent.estimate), true));
        coders_->setItem(row, 6, Item(QString::number(coder.units), true));
        // Put on each cell of the row, so the details appear wherever the mouse rests; all cells
        // must have been set before.
        const QString details = QStringLiteral("kappa mit der Mehrheit: ") + FigureDetails(kappa);
        for (int column = 0; column < coders_->columnCount(); ++column) coders_->item(row, column)->setToolTip(details);
    }
}

// Sets the note above the tables and switches copying and exporting. The tables are not touched:
// stale figures stay readable under the warning, but can no longer leave the pane.
void DisagreementPane::SetState(OverviewPane::State state) {
    state_ = state;
    // The state alone is not enough: a run may end without an analysis record, and then there is
    // nothing to write.
    const bool current = state == OverviewPane::State::Current && figures_.record != nullptr;
    for (QAction* action : exportActions_) action->setEnabled(current);
    copyMethods_->setEnabled(current);
    switch (state) {
    case OverviewPane::State::Empty:
        stateLabel_->setText(QStringLiteral("Noch keine Kennzahlen für diesen Text – berechnen mit F5."));
        // Clears the warning colours that the stale state may have left on the label. The current
        // state needs no such step, as it hides the label.
        stateLabel_->setStyleSheet(QString());
        stateLabel_->show();
        break;
    case OverviewPane::State::Current:
        stateLabel_->hide();
        break;
    case OverviewPane::State::Stale:
        stateLabel_->setText(QStringLiteral("veraltet – neu berechnen (F5): Text oder Einstellungen haben sich seit "
                                            "der Berechnung geändert."));
        stateLabel_->setStyleSheet(QStringLiteral("QLabel { background: #fff3bf; color: #5c3c00; font-weight: bold; }"));
        stateLabel_->show();
        break;
    }
}

// Empty unless the figures are current, so a text never describes figures that no longer fit the
// data. The language is read from the settings at each call, so a change applies to the next copy
// without a new Compute.
QString DisagreementPane::MethodsText() const {
    if (state_ != OverviewPane::State::Current || !figures_.record) return {};
    MethodsOptions options;
    options.language = CurrentMethodsLanguage(QSettings()) == MethodsTextLanguage::kEnglish ? MethodsLanguage::kEnglish
                                                                                           : MethodsLanguage::kGerman;
    // The leading qualification is needed: inside the class the plain name finds this method and
    // not the function of the namespace.
    return QString::fromStdString(::ratemark::MethodsText(*figures_.record, options));
}

// False means that there was no text; the clipboard then keeps its contents and no signal is sent.
bool DisagreementPane::CopyMethodsText() {
    const QString text = MethodsText();
    if (text.isEmpty()) return false;
    QGuiApplication::clipboard()->setText(text);
    emit methodsCopied(CurrentMethodsLanguage(QSettings()) == MethodsTextLanguage::kEnglish ? QStringLiteral("englisch")
                                                                                            : QStringLiteral("deutsch"));
    return true;
}

// True only when the whole file is in place. Each failure shows a message with its reason before
// false is returned.
bool DisagreementPane::ExportTable(int table, const QString& path) {
    // Shows the box and returns false, so that a failing path is a single return statement.
    const auto refuse = [&](const QString& why) {
        dialogs_.ShowMessage(QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden:\n%2").arg(QDir::toNativeSeparators(path), why));
        return false;
    };
    // Checked here as well as through the disabled menu entries, since the method can also be
    // called without the menu. Stale figures and absent ones get different advice.
    if (state_ != OverviewPane::State::Current || !figures_.record) {
        return refuse(state_ == OverviewPane::State::Stale ? QStringLiteral("Die Kennzahlen sind veraltet: erst neu berechnen (F5).")
                                                           : QStringLiteral("Es gibt noch keine Kennzahlen: erst Berechnen."));
    }
    std::ostringstream csv;
    // The source on a first line of its own, as spreadsheet readers skip a comment ("#").
    if (figures_.stamp) csv << "# " << StampLine(*figures_.stamp).toStdString() << '\n';
    // The table is built in memory first, so the file is opened only once its contents are
    // complete. The ratings pointer is null when the figures came without ratings.
    WriteDisagreementCsv(static_cast<DisagreementTable>(table), *figures_.record, figures_.ratings.get(), csv);
    const std::string bytes = std::move(csv).str();
    QSaveFile file(path);
    // The conditions run in order and stop at the first failure. QSaveFile writes to a temporary
    // file and replaces the target only in commit, so a full disk, for example, leaves an earlier
    // export at this path intact. The length is compared in bytes, as an umlaut takes two in
    // UTF-8.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) != qint64(bytes.size()) ||
        !file.commit()) {
        return refuse(file.errorString());
    }
    return true;
}

}  // namespace ratemark
