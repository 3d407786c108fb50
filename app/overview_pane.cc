/*
 * Shows a run's agreement figures as a table above a heat map of the coder pairs, and copies or
 * exports both. SetFigures takes new figures and keeps a copy in figures_; the table, the notes,
 * the list of pair measures and the text exports are built from that copy, and the map is handed
 * it once a measure has been chosen. The table's rows are tied to the figures through rowFigure_,
 * so the two must be rebuilt together. A state of Empty, Current or Stale decides what the user
 * may do: MarkStale keeps old figures on view but blocks their export. Each export first passes
 * canExport, which tells the user itself when it refuses.
 */
#include "overview_pane.h"

#include <sstream>

#include <algorithm>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPrinter>
#include <QTextDocument>
#include <QToolButton>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QScrollArea>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "output/csv_writer.h"
#include "output/json_writer.h"
#include "overview_from_record.h"
#include "study_stamp.h"
#include "user_dialogs.h"

namespace ratemark {
namespace {

// Leaves out Qt::ItemIsEditable, so a cell can be selected and copied but not typed into.
QTableWidgetItem* Item(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment);
    return item;
}

}  // namespace

// The order of the steps matters towards the end: setState needs the filled exportActions_, and
// fillPairMeasures writes to mapLabel_, which is created late in this body and not in the
// initializer list.
OverviewPane::OverviewPane(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), stateLabel_(new QLabel(this)), reportNote_(new QLabel(this)),
      studyTable_(new QTableWidget(0, 4, this)), heatMap_(new HeatMapWidget), order_(new QComboBox(this)),
      measure_(new QComboBox(this)), categoryLabels_(new QLabel(this)), pairDetail_(new QLabel(this)),
      scroll_(new QScrollArea(this)) {
    setAccessibleName(QStringLiteral("Übersicht der Kennzahlen"));
    stateLabel_->setObjectName(QStringLiteral("overviewState"));
    stateLabel_->setWordWrap(true);
    stateLabel_->setMargin(4);
    reportNote_->setObjectName(QStringLiteral("reportNote"));
    reportNote_->setWordWrap(true);
    reportNote_->setMargin(4);
    reportNote_->setStyleSheet(QStringLiteral("QLabel { background: #e7f0fa; color: #10324f; }"));

    // Long labels and reasons wrap inside their cells; the figures keep columns wide enough to read.
    studyTable_->setObjectName(QStringLiteral("studyTable"));
    studyTable_->setAccessibleName(QStringLiteral("Kennzahlen der Studie"));
    studyTable_->setHorizontalHeaderLabels(
        {QStringLiteral("Kennzahl"), QStringLiteral("Wert"), QStringLiteral("KI"), QStringLiteral("p")});
    studyTable_->horizontalHeaderItem(2)->setToolTip(QStringLiteral("Konfidenzintervall"));
    studyTable_->horizontalHeaderItem(3)->setToolTip(
        QStringLiteral("p-Wert (zweiseitig) des Tests auf Übereinstimmung wie bei Zufall; die Verteilung nennt der "
                       "Tooltip der Zeile"));
    studyTable_->verticalHeader()->hide();
    QHeaderView* header = studyTable_->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->setSectionResizeMode(3, QHeaderView::Fixed);
    // The figure columns are fixed, so their widths are measured from sample texts as wide as the
    // figures are expected to get, in the pane's font, plus some pixels for the cell margins. A
    // longer number format needs longer samples here, because the table neither elides nor scrolls
    // sideways.
    header->resizeSection(1, fontMetrics().horizontalAdvance(QStringLiteral("-0.000000")) + 16);
    header->resizeSection(2, fontMetrics().horizontalAdvance(QStringLiteral("[-0.00000; -0.00000]")) + 16);
    header->resizeSection(3, fontMetrics().horizontalAdvance(QStringLiteral("< 0.001")) + 12);
    studyTable_->setWordWrap(true);
    studyTable_->setTextElideMode(Qt::ElideNone);
    studyTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    studyTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    studyTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    studyTable_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    studyTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A new column width changes where the labels and reasons wrap, so the row heights have to be
    // worked out again.
    connect(header, &QHeaderView::sectionResized, studyTable_, [this] { studyTable_->resizeRowsToContents(); });
    // Copied as a table for a spreadsheet or a paper: Ctrl+C or the context menu.
    auto* copyTable = new QAction(QStringLiteral("Tabelle &kopieren (Text mit Tabulatoren)"), studyTable_);
    copyTable->setObjectName(QStringLiteral("copyStudyTable"));
    copyTable->setShortcuts(QKeySequence::Copy);  // shown in the menu; the key itself is taken below
    // The table and the map both carry an action with the Copy keys. Limiting each to its own
    // widget's focus keeps the two from becoming ambiguous.
    copyTable->setShortcutContext(Qt::WidgetShortcut);
    connect(copyTable, &QAction::triggered, this, &OverviewPane::CopyStudyTable);
    studyTable_->addAction(copyTable);
    studyTable_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Sends the table's key events through eventFilter first, which takes Ctrl+C before the table
    // handles it.
    studyTable_->installEventFilter(this);

    heatMap_->setObjectName(QStringLiteral("heatMap"));
    scroll_->setObjectName(QStringLiteral("heatMapScroll"));
    // heatMap_ was created without a parent; the scroll area takes ownership of it here.
    scroll_->setWidget(heatMap_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setMinimumHeight(160);
    scroll_->setAccessibleName(QStringLiteral("Heatmap-Bereich"));
    scroll_->setFocusPolicy(Qt::NoFocus);  // one stop for the keyboard: the map itself
    connect(heatMap_, &HeatMapWidget::currentCellChanged, this, [this](int row, int column) {
        // ensureVisible takes a point and margins around it. With the cell's centre and its full
        // size as margins, a cell 40 pixels wide is shown with 20 more pixels on either side, so
        // the neighbours the arrow keys lead to are already partly in view.
        const QRect cell = heatMap_->CellRect(row, column);
        scroll_->ensureVisible(cell.center().x(), cell.center().y(), cell.width(), cell.height());
        pairDetail_->setText(heatMap_->CellText({row, column}).replace(u'\n', QStringLiteral("; ")));
    });
    auto* copyMap = new QAction(QStringLiteral("Heatmap als &Bild kopieren"), heatMap_);
    copyMap->setObjectName(QStringLiteral("copyHeatMap"));
    copyMap->setShortcuts(QKeySequence::Copy);
    copyMap->setShortcutContext(Qt::WidgetShortcut);
    connect(copyMap, &QAction::triggered, this, &OverviewPane::CopyHeatMap);
    connect(heatMap_, &HeatMapWidget::copyRequested, this, &OverviewPane::CopyHeatMap);
    heatMap_->addAction(copyMap);

    measure_->setObjectName(QStringLiteral("heatMapMeasure"));
    measure_->setAccessibleName(QStringLiteral("Kennzahl der Paare in der Heatmap"));
    // Keeps a long label, such as a weighted measure's, from forcing the whole pane wider; the box
    // asks for room for 14 characters and takes what the layout adds.
    measure_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    measure_->setMinimumContentsLength(14);
    // activated comes only from a choice by the user. fillPairMeasures can therefore clear and
    // refill the box without setting off showPairMeasure for each step.
    connect(measure_, &QComboBox::activated, this, &OverviewPane::showPairMeasure);

    categoryLabels_->setObjectName(QStringLiteral("categoryLabels"));
    categoryLabels_->setWordWrap(true);
    categoryLabels_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    categoryLabels_->setAccessibleName(QStringLiteral("Kategorien und ihre Bezeichnungen"));
    categoryLabels_->hide();

    order_->setObjectName(QStringLiteral("heatMapOrder"));
    order_->setAccessibleName(QStringLiteral("Reihenfolge der Codierer in der Heatmap"));
    // The position of an entry is cast straight to HeatMapWidget::Order below, so the entries must
    // stay in the order of that enum's values.
    order_->addItems({QStringLiteral("wie in den Daten"), QStringLiteral("nach Mittel, aufsteigend"),
                      QStringLiteral("nach Mittel, absteigend")});
    connect(order_, &QComboBox::currentIndexChanged, this,
            [this](int index) { heatMap_->SetOrder(static_cast<HeatMapWidget::Order>(index)); });
    // The box follows when the order is changed on the map. This does not run in circles:
    // currentIndexChanged is silent when the index is already the one asked for.
    connect(heatMap_, &HeatMapWidget::orderChanged, this,
            [this](HeatMapWidget::Order order) { order_->setCurrentIndex(static_cast<int>(order)); });

    // Zoom: buttons, Ctrl + wheel, Ctrl + plus/minus/0 on the map.
    const auto zoomButton = [this](const char* name, const QString& text, const QString& tip, void (HeatMapWidget::*slot)()) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        // The slot is passed as a member pointer, so the three buttons share this code and differ
        // only in the function they call on the map.
        connect(button, &QToolButton::clicked, heatMap_, slot);
        return button;
    };
    QToolButton* zoomOut = zoomButton("zoomOut", QStringLiteral("−"), QStringLiteral("Heatmap verkleinern (Strg+Minus)"), &HeatMapWidget::ZoomOut);
    QToolButton* zoomIn = zoomButton("zoomIn", QStringLiteral("+"), QStringLiteral("Heatmap vergrößern (Strg+Plus)"), &HeatMapWidget::ZoomIn);
    QToolButton* zoomFit = zoomButton("zoomFit", QStringLiteral("Einpassen"), QStringLiteral("Heatmap einpassen (Strg+0)"), &HeatMapWidget::ZoomToFit);

    pairDetail_->setObjectName(QStringLiteral("pairDetail"));
    pairDetail_->setWordWrap(true);
    pairDetail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pairDetail_->setText(QStringLiteral("Pfeiltasten wählen ein Paar, Eingabe zeigt es im Bericht."));

    auto* exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("overviewExport"));
    exportButton->setText(QStringLiteral("E&xportieren"));
    exportButton->setAccessibleName(QStringLiteral("Übersicht exportieren"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* exportMenu = new QMenu(exportButton);
    const auto addExport = [exportMenu, this](const char* name, const QString& text, void (OverviewPane::*slot)()) {
        QAction* action = exportMenu->addAction(text, this, slot);
        action->setObjectName(QLatin1String(name));
        // Disabled until setState finds the figures current; it switches the whole of
        // exportActions_ together.
        action->setEnabled(false);
        exportActions_.append(action);
    };
    // The order of these calls fixes the positions in exportActions_. The map's context menu picks
    // the PNG and SVG exports by positions 2 and 3, so an entry added before them shifts those
    // numbers.
    addExport("exportCsv", QStringLiteral("Kennzahlen als &CSV..."), &OverviewPane::OnExportCsv);
    addExport("exportJson", QStringLiteral("Kennzahlen als &JSON..."), &OverviewPane::OnExportJson);
    addExport("exportPng", QStringLiteral("Heatmap als P&NG (300 dpi)..."), &OverviewPane::OnExportPng);
    addExport("exportSvg", QStringLiteral("Heatmap als &SVG..."), &OverviewPane::OnExportSvg);
    addExport("exportPdf", QStringLiteral("Bericht und Übersicht als &PDF..."), &OverviewPane::OnExportPdf);
    exportButton->setMenu(exportMenu);
    // The map's context menu: copy, zoom and its exports.
    for (const auto& [text, slot] : {std::pair{QStringLiteral("Vergrößern"), &HeatMapWidget::ZoomIn},
                                     std::pair{QStringLiteral("Verkleinern"), &HeatMapWidget::ZoomOut},
                                     std::pair{QStringLiteral("Einpassen"), &HeatMapWidget::ZoomToFit}}) {
        auto* action = new QAction(text, heatMap_);
        connect(action, &QAction::triggered, heatMap_, slot);
        heatMap_->addAction(action);
    }
    // The same action objects as in the export menu, not copies, so they are enabled and disabled
    // along with it.
    heatMap_->addAction(exportActions_.at(2));
    heatMap_->addAction(exportActions_.at(3));
    heatMap_->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* measureLabel = new QLabel(QStringLiteral("&Kennzahl:"), this);
    measureLabel->setBuddy(measure_);
    auto* orderLabel = new QLabel(QStringLiteral("Reihen&folge:"), this);
    orderLabel->setBuddy(order_);
    auto* measureBar = new QHBoxLayout;
    measureBar->addWidget(measureLabel);
    measureBar->addWidget(measure_, 1);
    auto* mapBar = new QHBoxLayout;
    mapBar->addWidget(orderLabel);
    mapBar->addWidget(order_);
    mapBar->addStretch();
    mapBar->addWidget(zoomOut);
    mapBar->addWidget(zoomIn);
    mapBar->addWidget(zoomFit);
    auto* exportBar = new QHBoxLayout;
    exportBar->addWidget(exportButton);
    exportBar->addStretch();

    // The figures above, the map below; with weights and the ICC the table is long, and the
    // user moves the divide.
    auto* figuresPart = new QWidget(this);
    auto* figuresLayout = new QVBoxLayout(figuresPart);
    figuresLayout->setContentsMargins(0, 0, 0, 0);
    figuresLayout->addWidget(studyTable_, 1);
    figuresLayout->addWidget(categoryLabels_);
    auto* mapPart = new QWidget(this);
    auto* mapLayout = new QVBoxLayout(mapPart);
    mapLayout->setContentsMargins(0, 0, 0, 0);
    mapLabel_ = new QLabel(this);
    mapLabel_->setObjectName(QStringLiteral("heatMapLabel"));
    mapLabel_->setWordWrap(true);
    mapLabel_->setBuddy(heatMap_);
    mapLayout->addWidget(mapLabel_);
    mapLayout->addLayout(measureBar);
    mapLayout->addLayout(mapBar);
    mapLayout->addWidget(scroll_, 1);
    mapLayout->addWidget(pairDetail_);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("overviewSplitter"));
    // Neither part can be dragged shut, so the table and the map both stay reachable.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(figuresPart);
    splitter_->addWidget(mapPart);
    // When the pane grows, the added height goes to the map, while the table keeps its share until
    // fitSplitter sets it anew.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // The signal comes from dragging the handle, not from setSizes, so fitSplitter does not set
    // this flag itself. Once the user has moved the divide, it is left where they put it.
    connect(splitter_, &QSplitter::splitterMoved, this, [this] { splitterMoved_ = true; });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stateLabel_);
    layout->addWidget(reportNote_);
    layout->addWidget(splitter_, 1);
    layout->addLayout(exportBar);
    setState(State::Empty);
    fillPairMeasures();
}

// Row heights come first, because fitSplitter adds them up to find how much room the table needs.
void OverviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    studyTable_->resizeRowsToContents();  // wrapped texts take the lines the new width needs
    fitSplitter();
}

// Gives the table the height its rows need, but at least a fifth and at most half of the space.
// With 600 pixels to share, rows of 200 get 200, rows of 50 get 120 and rows of 450 get 300; the
// map takes the rest.
void OverviewPane::fitSplitter() {
    const int total = splitter_->height() - splitter_->handleWidth();
    // Before the first layout the splitter may have no height. A negative total would also put the
    // lower bound of the clamp above the upper one (-10 gives -2 and -5), which std::clamp does
    // not allow.
    if (splitterMoved_ || total <= 0) return;
    int rows = studyTable_->horizontalHeader()->height() + 2 * studyTable_->frameWidth() + 2;
    for (int row = 0; row < studyTable_->rowCount(); ++row) rows += studyTable_->rowHeight(row);
    // isVisibleTo asks whether the label would show once the pane does. isVisible would be false
    // while the pane itself is still hidden, and the label's height would be missing from the sum.
    if (categoryLabels_->isVisibleTo(this)) rows += categoryLabels_->sizeHint().height();
    const int table = std::clamp(rows, total / 5, total / 2);
    splitter_->setSizes({table, total - table});
}

void OverviewPane::CopyStudyTable() { QGuiApplication::clipboard()->setText(StudyTableTsv()); }

// Puts the same picture on the clipboard that ExportPng writes, at print resolution rather than as
// seen on screen.
void OverviewPane::CopyHeatMap() { QGuiApplication::clipboard()->setImage(PaperImage()); }

bool OverviewPane::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+C in the table copies the table, not only its current cell, and before the window's Copy.
    if (watched == studyTable_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Qt offers the key twice. Accepting the ShortcutOverride stops it from being used as a
        // shortcut and makes it arrive as a KeyPress; only that second event copies, so the
        // clipboard is filled once.
        if (event->type() == QEvent::KeyPress) CopyStudyTable();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString OverviewPane::StudyTableTsv() const {
    // The rows the user selected, or all of them; full digits, the interval in two columns.
    QList<int> rows;
    // selectedRows follows the selection, not the table, so the rows are sorted below to come out
    // from top to bottom.
    for (const QModelIndex& index : studyTable_->selectionModel()->selectedRows()) rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) {
        for (int row = 0; row < rowFigure_.size(); ++row) rows.append(row);
    }
    QString tsv = QStringLiteral("Kennzahl\tWert\tKI unten\tKI oben\tp\tnicht definiert, weil\n");
    // A missing value becomes an empty text and not a dash or a zero, so that a spreadsheet sees
    // an empty cell.
    const auto number = [](const std::optional<double>& value) { return value ? FormatFigure(*value) : QString(); };
    for (const int row : rows) {
        // rowFigure_ is the guide here: a row without an entry in it has no figure to write.
        if (row >= rowFigure_.size()) continue;
        const int index = rowFigure_.at(row);
        if (index < 0) {  // a group's heading, on a line of its own
            tsv += studyTable_->item(row, 0)->text() + u'\n';
            continue;
        }
        const StudyFigure& figure = figures_.study.at(index);
        // Six fields are joined whatever is missing, so a figure without an interval still has
        // five tabs and its p stays under the right heading. The reason in the last column
        // explains an empty value.
        tsv += QStringList{figure.label, number(figure.estimate), number(figure.low), number(figure.high),
                           number(figure.p), figure.reason}
                   .join(u'\t') +
               u'\n';
    }
    return tsv;
}

// figures_ is set first, because reportEndNote and fillPairMeasures read it and not the parameter.
// fitSplitter comes after the table and the category line have their new content, since it
// measures both.
void OverviewPane::SetFigures(const OverviewFigures& figures) {
    figures_ = figures;
    fillStudyTable(figures.study);
    categoryLabels_->setText(QStringLiteral("Kategorien: ") + figures.categoryLabels.join(QStringLiteral(", ")));
    categoryLabels_->setVisible(!figures.categoryLabels.isEmpty());
    fillPairMeasures();
    const QString note = reportEndNote();
    reportNote_->setText(note);
    reportNote_->setVisible(!note.isEmpty());
    setState(State::Current);
    fitSplitter();
    // Passes on figures_ and not the parameter: fillPairMeasures may have put another measure's
    // pair figures into it, and receivers get what the map shows.
    emit figuresShown(figures_);
}

// Explains why the report covers fewer pairs than the overview. The result is empty when there is
// nothing to explain: with fewer than two coders there is no pair, and without endsAt the report
// did not break off. SetFigures hides the note then, and ExportPdf leaves out its paragraph.
QString OverviewPane::reportEndNote() const {
    const ReportPairBlocks& blocks = figures_.reportBlocks;
    if (figures_.coders.size() < 2) return {};
    // Asked before endsAt, so a report without a single pair block gets its own text and no pair
    // is named as its end.
    if (blocks.count == 0) {
        return QStringLiteral("Der Bericht im Editor hat keinen Block eines Paares (siehe Meldungen); "
                              "die Übersicht zeigt die Kennzahlen aller Paare.");
    }
    if (!blocks.endsAt) return {};
    // value gives an empty name for an index outside the list, where at would stop the program.
    const QString pair = QStringLiteral("%1/%2").arg(figures_.coders.value(blocks.endsAt->columnCoder),
                                                     figures_.coders.value(blocks.endsAt->rowCoder));
    const QString why = blocks.endReason == RunEventKind::kTooManyCategories
                            ? QStringLiteral("dort gibt es mehr Kategorien, als der Bericht fassen kann")
                            : QStringLiteral("dort ist die Übereinstimmung über die gemeinsamen Kategorien nicht "
                                             "größer als die zufällig erwartete (kappa ≤ 0)");
    return QStringLiteral("Der Bericht endet bei Paar %1: %2. Für die Paare danach hat der Bericht keinen Block; "
                          "die Übersicht zeigt die Kennzahlen aller Paare.")
        .arg(pair, why);
}

// Runs empty figures through the usual path so that the table, the map and the notes are emptied
// too. SetFigures ends in Current, so Empty has to be set after it; listeners to stateChanged
// receive both.
void OverviewPane::Clear() {
    SetFigures(OverviewFigures{});
    setState(State::Empty);
}

// Only current figures can become stale. An empty pane stays Empty, and further edits to the text
// do not send stateChanged again.
void OverviewPane::MarkStale() {
    if (state_ == State::Current) setState(State::Stale);
}

void OverviewPane::setState(State state) {
    state_ = state;
    // Exports are open only for current figures, so a file cannot carry numbers that no longer fit
    // the text.
    for (QAction* action : exportActions_) action->setEnabled(state == State::Current);
    switch (state) {
    case State::Empty:
        stateLabel_->setText(QStringLiteral("Noch keine Kennzahlen für diesen Text – berechnen mit F5."));
        // The label is shared with the stale warning, whose colours and bold type would otherwise
        // remain.
        stateLabel_->setStyleSheet(QString());
        stateLabel_->show();
        break;
    case State::Current:
        stateLabel_->hide();
        break;
    case State::Stale:
        stateLabel_->setText(QStringLiteral("veraltet – neu berechnen (F5): Text oder Einstellungen haben sich seit "
                                            "der Berechnung geändert."));
        stateLabel_->setStyleSheet(QStringLiteral("QLabel { background: #fff3bf; color: #5c3c00; font-weight: bold; }"));
        stateLabel_->show();
        break;
    }
    // Stale figures can still be explored on the map; only an empty pane locks it.
    heatMap_->setEnabled(state != State::Empty);
    emit stateChanged(state);
}

// Asks and also reports: on refusal the user has already been shown the reason, so callers just
// return false. The check is needed besides the disabled menu entries because the Export functions
// can be called directly with a path. Figures without a record but with coders pass, which is
// enough for the map; exportText asks for the record separately.
bool OverviewPane::canExport(const QString& path) {
    if (state_ == State::Current && (figures_.record || !figures_.coders.isEmpty())) return true;
    reportExportFailure(path, state_ == State::Stale
                                  ? QStringLiteral("Die Übersicht ist veraltet: erst neu berechnen (F5).")
                                  : QStringLiteral("Es gibt noch keine Kennzahlen: erst Berechnen."));
    return false;
}

// Works in two passes: first the list of rows, then the cells. For figures with the sections "",
// "", "ICC", "ICC", rowFigure_ becomes 0, 1, -1, 2, 3, where -1 stands for a heading row, and the
// table gets five rows.
void OverviewPane::fillStudyTable(const QList<StudyFigure>& study) {
    // Spans belong to positions, not to items. Left from the previous figures, they would hide the
    // value or interval of rows that are now ordinary ones.
    studyTable_->clearSpans();
    // Each group of figures (a weighting scheme, the ICC) under a heading row of its own.
    rowFigure_.clear();
    QString section;
    for (int index = 0; index < study.size(); ++index) {
        if (study.at(index).section != section) {
            section = study.at(index).section;
            // Figures without a section, such as those at the top, get no heading row.
            if (!section.isEmpty()) rowFigure_.append(-1);
        }
        rowFigure_.append(index);
    }
    studyTable_->setRowCount(static_cast<int>(rowFigure_.size()));
    section.clear();
    for (int row = 0; row < rowFigure_.size(); ++row) {
        const int index = rowFigure_.at(row);
        if (index < 0) {
            // The next entry always exists, because -1 is appended only just before the index of
            // its group's first figure.
            section = study.at(rowFigure_.at(row + 1)).section;
            QTableWidgetItem* heading = Item(section);
            QFont bold = studyTable_->font();
            bold.setBold(true);
            heading->setFont(bold);
            heading->setBackground(QColor(236, 236, 236));
            studyTable_->setItem(row, 0, heading);
            studyTable_->setSpan(row, 0, 1, 4);
            continue;
        }
        const StudyFigure& figure = study.at(index);
        QTableWidgetItem* label = Item(figure.label);
        studyTable_->setItem(row, 0, label);
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
        if (!figure.estimate) {
            // An undefined figure has no interval either, so its reason may use the space of both
            // columns. The row ends here without tooltips, because column 2 is given no item.
            studyTable_->setSpan(row, 1, 1, 2);
            // The reason takes both figure columns and wraps there.
            studyTable_->setItem(row, 1, Item(QStringLiteral("nicht definiert – %1").arg(figure.reason)));
            studyTable_->setItem(row, 3, Item(QString()));
            continue;
        }
        studyTable_->setItem(row, 1, Item(FormatFigure(*figure.estimate), right));
        // An interval is shown only with both of its ends; otherwise a centred dash takes its
        // place.
        const QString interval = figure.low && figure.high
                                     ? QStringLiteral("[%1; %2]").arg(FormatFigure(*figure.low), FormatFigure(*figure.high))
                                     : QStringLiteral("–");
        studyTable_->setItem(row, 2, Item(interval, figure.low ? right : Qt::AlignCenter));
        studyTable_->setItem(row, 3, Item(figure.p ? FormatPValue(*figure.p) : QString(), right));
        // The further figures (standard error, z, p with its distribution, p_o, p_e, F) where the
        // pointer rests on the row.
        if (!figure.details.isEmpty()) {
            // All four cells were filled just above, so item returns a cell for each column here.
            for (int column = 0; column < 4; ++column) studyTable_->item(row, column)->setToolTip(figure.details);
        }
    }
    studyTable_->resizeRowsToContents();
}

void OverviewPane::fillPairMeasures() {
    // The choice stays where the new figures have it too; Cohen's kappa otherwise.
    const QString kept = measure_->currentData().toString();
    // The chosen id was read before this, because clearing the box loses it. The id is kept rather
    // than the position, since another run can have other weighting schemes and so another list.
    measure_->clear();
    if (figures_.record) {
        for (const PairMeasureChoice& choice : PairMeasureChoices(*figures_.record)) {
            measure_->addItem(choice.label, choice.id);
        }
    } else {
        // Without a record there is nothing to compute other measures from, so the box holds just
        // the name of the measure the figures came with, and is disabled below.
        measure_->addItem(figures_.pairMeasure, QString());
    }
    // findData gives -1 for an id the new list lacks; max turns that into 0, the first entry.
    const int index = std::max(0, measure_->findData(kept));
    measure_->setCurrentIndex(index);
    measure_->setEnabled(measure_->count() > 1);
    // setCurrentIndex does not emit activated, so a kept choice has to be applied by a direct
    // call. At position 0 the figures go to the map as they arrived.
    if (index > 0) {
        showPairMeasure(index);
    } else {
        heatMap_->SetFigures(figures_);
        mapLabel_->setText(heatMap_->Title() + QStringLiteral(" – ein Klick zeigt das Paar im Bericht:"));
    }
}

// The position in the box is also the position in PairMeasureChoices, as both come from the same
// record and in the same order. The choice's figures are written into figures_ itself, so going
// back to the first entry also goes through ShowPairMeasure and fills them in again.
void OverviewPane::showPairMeasure(int index) {
    if (figures_.record) {
        const QList<PairMeasureChoice> choices = PairMeasureChoices(*figures_.record);
        if (index >= 0 && index < choices.size()) ShowPairMeasure(figures_, choices.at(index));
    }
    heatMap_->SetFigures(figures_);
    mapLabel_->setText(heatMap_->Title() + QStringLiteral(" – ein Klick zeigt das Paar im Bericht:"));
}

QString OverviewPane::stampLine() const { return figures_.stamp ? StampLine(*figures_.stamp) : QString(); }

// Draws the map at its printed size instead of enlarging a screenshot, so text and lines stay
// sharp. If the map is 600 units wide, its paper width 127 mm and the resolution 300 dpi, that is
// 5 inches or 1500 dots, and the scale is 2.5 for both directions.
QImage OverviewPane::PaperImage() const {
    const QSize natural = heatMap_->ExportSize();
    const double widthMm = HeatMapPaperWidthMm(natural);
    const double scale = widthMm / 25.4 * kHeatMapExportDpi / natural.width();
    QImage image(QSize(qRound(natural.width() * scale), qRound(natural.height() * scale)), QImage::Format_RGB32);
    // Image files state their resolution in dots per metre: 300 dpi is 300 / 0.0254, rounded to
    // 11811. Without it, programs would guess the printed size.
    const int dotsPerMeter = qRound(kHeatMapExportDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    {
        // The inner block ends the painter before the image is used further. Paint works in the
        // map's own units, and the painter's scale turns them into dots.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        heatMap_->Paint(painter, natural);
    }
    // These texts travel inside the PNG file, so a picture passed on alone still tells its title
    // and the run it came from.
    image.setText(QStringLiteral("Title"), heatMap_->Title());
    image.setText(QStringLiteral("Description"), stampLine());
    image.setText(QStringLiteral("Software"), QStringLiteral("Ratemark"));
    return image;
}

bool OverviewPane::ExportPng(const QString& path) {
    if (!canExport(path)) return false;
    const QImage image = PaperImage();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. When a step
    // fails, the later ones are skipped and a file already at this path keeps its content.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        reportExportFailure(path, file.errorString());
        return false;
    }
    return true;
}

bool OverviewPane::ExportSvg(const QString& path) {
    if (!canExport(path)) return false;
    const QSize size = heatMap_->ExportSize();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reportExportFailure(path, file.errorString());
        return false;
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    // The drawing keeps the map's own units, and the resolution set next gives them a physical
    // size. A map 600 units wide with a paper width of 127 mm gets 120 units to the inch, hence 5
    // inches.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // The declared size is the printed one: as on screen, at most a page's text width.
    svg.setResolution(qRound(size.width() * 25.4 / HeatMapPaperWidthMm(size)));
    svg.setTitle(heatMap_->Title());
    svg.setDescription(stampLine());
    {
        // The painter must be finished before commit, because the generator completes the SVG text
        // only when painting ends.
        QPainter painter(&svg);
        heatMap_->Paint(painter, size);
    }
    if (!file.commit()) {
        reportExportFailure(path, file.errorString());
        return false;
    }
    return true;
}

// An empty name means that no file was chosen, and nothing is written or reported. The other
// export handlers follow the same pattern.
void OverviewPane::OnExportPng() {
    const QString path = dialogs_.AskExportFileName(QStringLiteral("kappa-paare.png"), QStringLiteral("PNG-Bilder (*.png)"));
    if (!path.isEmpty()) ExportPng(path);
}

void OverviewPane::OnExportSvg() {
    const QString path = dialogs_.AskExportFileName(QStringLiteral("kappa-paare.svg"), QStringLiteral("SVG-Bilder (*.svg)"));
    if (!path.isEmpty()) ExportSvg(path);
}

// Shared way for the CSV and JSON exports. The record is checked before write is called, so the
// callbacks may dereference figures_.record without asking again.
bool OverviewPane::exportText(const QString& path, const std::function<void(std::ostream&)>& write) {
    if (!canExport(path)) return false;
    if (!figures_.record) {
        reportExportFailure(path, QStringLiteral("Es gibt noch keine Kennzahlen: erst Berechnen."));
        return false;
    }
    // The text is built in memory first, so its full length is known and a partial write can be
    // told from a complete one.
    std::ostringstream text;
    write(text);
    const std::string bytes = std::move(text).str();
    QSaveFile file(path);
    // The file is opened without the Text flag, so the bytes and line ends stay as the writer made
    // them. Fewer bytes written than asked for count as a failure, and commit is then not reached.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) != qint64(bytes.size()) ||
        !file.commit()) {
        reportExportFailure(path, file.errorString());
        return false;
    }
    return true;
}

bool OverviewPane::ExportCsv(const QString& path) {
    return exportText(path, [this](std::ostream& out) {
        std::ostringstream csv;
        WriteAnalysisCsv(*figures_.record, csv);
        // The stamp is worked into the finished text, which is why the CSV goes through a stream
        // of its own first. Figures without a stamp are written plain.
        out << (figures_.stamp ? CsvWithStamp(csv.str(), *figures_.stamp) : csv.str());
    });
}

bool OverviewPane::ExportJson(const QString& path) {
    return exportText(path, [this](std::ostream& out) {
        std::ostringstream json;
        WriteAnalysisJson(*figures_.record, json);
        out << (figures_.stamp ? JsonWithStamp(json.str(), *figures_.stamp) : json.str());
    });
}

// The table for the PDF, built from the figures and not from the widget, so selection and column
// widths play no part. It has no p column; headings appear where the section changes, as on
// screen.
QString OverviewPane::studyTableHtml() const {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                                  "<tr><th>Kennzahl</th><th>Wert</th><th>KI</th></tr>");
    QString section;
    for (const StudyFigure& figure : figures_.study) {
        if (figure.section != section) {
            section = figure.section;
            html += QStringLiteral("<tr><th colspan=\"3\" align=\"left\">%1</th></tr>").arg(section.toHtmlEscaped());
        }
        // Labels, sections and values are escaped because a "<" or "&" in them would otherwise be
        // read as markup.
        QString value = figure.estimate ? FormatFigure(*figure.estimate)
                                        : QStringLiteral("nicht definiert – %1").arg(figure.reason);
        QString interval = figure.low && figure.high
                               ? QStringLiteral("[%1; %2]").arg(FormatFigure(*figure.low), FormatFigure(*figure.high))
                               : QString();
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(figure.label.toHtmlEscaped(), value.toHtmlEscaped(), interval);
    }
    return html + QStringLiteral("</table>");
}

// Lays out one HTML document and prints it. QPrinter writes to the path itself, so this export
// does not go through QSaveFile as the others do.
bool OverviewPane::ExportPdf(const QString& path) {
    if (!canExport(path)) return false;
    const QString title = QStringLiteral("Ratemark – Übereinstimmung der Codierer");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Side margins of 20 mm leave 170 mm of the 210 mm page width for the text and the map.
    printer.setPageMargins(QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter);
    printer.setDocName(title);
    printer.setCreator(QStringLiteral("Ratemark"));

    // The overview first, then the report's pair blocks in a small fixed-pitch font, page after page.
    QTextDocument document;
    QFont body = document.defaultFont();
    body.setPointSize(9);
    document.setDefaultFont(body);
    const QImage map = PaperImage();
    // The name must match the img source in the HTML below, since the document looks the picture
    // up by it.
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("heatmap.png")), map);
    const double mapWidthMm = HeatMapPaperWidthMm(heatMap_->ExportSize());
    // The HTML width counts 96 pixels to the inch, so a map of 127 mm becomes 480 pixels wide. The
    // picture itself has more dots than that and prints at its finer resolution.
    const int mapWidth = qRound(mapWidthMm / 25.4 * 96.0);
    // reportText_ may be unset, so it is tested before the call; no function and an empty report
    // both end in the placeholder text below.
    const QString report = reportText_ ? reportText_() : QString();
    const QString note = reportEndNote();
    // All seven values go into a single arg call, which fills the places in one pass. With chained
    // calls, a "%1" inside the report or a coder's name would be taken for a place to fill.
    document.setHtml(QStringLiteral("<h1>%1</h1><p>%2</p><h2>Übersicht</h2>%3%4"
                                    "<p><b>%5</b></p><p><img src=\"heatmap.png\" width=\"%6\"></p>"
                                    "<h2>Bericht</h2><pre style=\"font-size: 7pt\">%7</pre>")
                         .arg(title.toHtmlEscaped(), stampLine().toHtmlEscaped(), studyTableHtml(),
                              note.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(note.toHtmlEscaped()),
                              heatMap_->Title().toHtmlEscaped(), QString::number(mapWidth),
                              report.isEmpty() ? QStringLiteral("(kein Bericht)") : report.toHtmlEscaped()));
    document.print(&printer);
    // print returns no result, so success is judged by the printer's state and by whether there is
    // a file at the path.
    if (printer.printerState() == QPrinter::Error || !QFileInfo(path).isFile()) {
        reportExportFailure(path, QStringLiteral("Die PDF-Datei wurde nicht geschrieben."));
        return false;
    }
    return true;
}

void OverviewPane::OnExportCsv() {
    const QString path = dialogs_.AskExportFileName(QStringLiteral("kennzahlen.csv"), QStringLiteral("CSV-Dateien (*.csv)"));
    if (!path.isEmpty()) ExportCsv(path);
}

void OverviewPane::OnExportJson() {
    const QString path = dialogs_.AskExportFileName(QStringLiteral("kennzahlen.json"), QStringLiteral("JSON-Dateien (*.json)"));
    if (!path.isEmpty()) ExportJson(path);
}

void OverviewPane::OnExportPdf() {
    const QString path = dialogs_.AskExportFileName(QStringLiteral("ratemark.pdf"), QStringLiteral("PDF-Dateien (*.pdf)"));
    if (!path.isEmpty()) ExportPdf(path);
}

// The one place where export errors reach the user. The path is shown with the separators of the
// user's system, and the reason goes on a line of its own.
void OverviewPane::reportExportFailure(const QString& path, const QString& reason) {
    dialogs_.ShowMessage(QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden:\n%2")
                             .arg(QDir::toNativeSeparators(path), reason));
}

}  // namespace ratemark
