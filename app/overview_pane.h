#pragma once
// The overview beside the editor: the study's figures in a table, the heat map of the pairs
// below it, and their exports: the figures as CSV or JSON, the heat map as PNG or SVG, the
// report with the overview as PDF.
#include <functional>

#include <QAction>
#include <QImage>
#include <QList>
#include <QWidget>

#include "heat_map_widget.h"
#include "overview_figures.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QSplitter;
class QTableWidget;

namespace ratemark {

class UserDialogs;

class OverviewPane : public QWidget {
    Q_OBJECT
public:
    // Whether the figures shown are those of the text in the editor.
    enum class State {
        Empty,    // no figures: nothing computed since the document was opened or made
        Current,  // the last Compute's, and nothing changed since
        Stale,    // the text or a setting changed since: shown, marked, never exported
    };

    explicit OverviewPane(UserDialogs& dialogs, QWidget* parent = nullptr);

    void SetFigures(const OverviewFigures& figures);
    // Another study is in the editor: no figures.
    void Clear();
    // The text or a setting changed: the figures stay in view, marked, and cannot be exported.
    void MarkStale();
    State CurrentState() const { return state_; }
    // What the pane says about its figures above them; hidden while they are current.
    const QLabel& StateLabel() const { return *stateLabel_; }
    // Where the classic report in the editor stops short of the pairs the overview shows, in
    // words; empty when it holds every pair.
    QString reportEndNote() const;
    const QLabel& ReportNote() const { return *reportNote_; }

    QTableWidget& StudyTable() { return *studyTable_; }
    // The pair figure the heat map shows: Cohen's kappa, or another of the run's, weighted ones too.
    QComboBox& PairMeasure() { return *measure_; }
    // The codes' labels, where the data named its categories.
    const QLabel& CategoryLabels() const { return *categoryLabels_; }
    // The study table as text with tabs for a spreadsheet or a paper: the selected rows, or all.
    QString StudyTableTsv() const;
    // What the pane tells of the heat map's current cell.
    const QLabel& PairDetail() const { return *pairDetail_; }
    // CSV, JSON, PNG, SVG and PDF, as the pane's Exportieren button offers them.
    QList<QAction*> ExportActions() const { return exportActions_; }
    HeatMapWidget& HeatMap() { return *heatMap_; }

    // The heat map at its printed size and 300 dpi, with its title and source as text.
    QImage PaperImage() const;
    // The heat map as a picture file; false (and the user told why) when it cannot be written.
    bool ExportPng(const QString& path);
    bool ExportSvg(const QString& path);
    // The figures as the command line writes them (UTF-8); false when there are none.
    bool ExportCsv(const QString& path);
    bool ExportJson(const QString& path);
    // The study table, the heat map and the report text.
    bool ExportPdf(const QString& path);

    // Where the PDF takes the report text from.
    void SetReportSource(std::function<QString()> reportText) { reportText_ = std::move(reportText); }

signals:
    // New figures are in view (also none, after Clear).
    void figuresShown(const ratemark::OverviewFigures& figures);
    void stateChanged(ratemark::OverviewPane::State state);

public slots:
    void CopyStudyTable();
    void CopyHeatMap();
    void OnExportPng();
    void OnExportSvg();
    void OnExportCsv();
    void OnExportJson();
    void OnExportPdf();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillStudyTable(const QList<StudyFigure>& study);
    void fillPairMeasures();
    // The table as high as its rows need, at most half the pane, until the user moves the divide.
    void fitSplitter();
    void showPairMeasure(int index);
    void setState(State state);
    QString stampLine() const;
    // False, and the user told why, while there is nothing current to export.
    bool canExport(const QString& path);
    void reportExportFailure(const QString& path, const QString& reason);
    bool exportText(const QString& path, const std::function<void(std::ostream&)>& write);
    QString studyTableHtml() const;

    UserDialogs& dialogs_;
    QLabel* stateLabel_;
    QLabel* reportNote_;
    QTableWidget* studyTable_;
    HeatMapWidget* heatMap_;
    QComboBox* order_;
    QComboBox* measure_;
    QLabel* mapLabel_ = nullptr;
    QLabel* categoryLabels_;
    QSplitter* splitter_ = nullptr;
    bool splitterMoved_ = false;
    // The figure in figures_.study of each table row; -1 for a group's heading.
    QList<int> rowFigure_;
    QLabel* pairDetail_;
    QScrollArea* scroll_;
    QList<QAction*> exportActions_;
    OverviewFigures figures_;
    State state_ = State::Empty;
    std::function<QString()> reportText_;
};

}  // namespace ratemark
