#pragma once
// The overview beside the editor: the study's figures in a table, the heat map of the pairs
// below it, and their exports: the figures as CSV or JSON, the heat map as PNG or SVG, the
// report with the overview as PDF.
#include <functional>

#include <QAction>
#include <QList>
#include <QWidget>

#include "heat_map_widget.h"
#include "overview_figures.h"

class QComboBox;
class QTableWidget;

namespace ratemark {

class UserDialogs;

class OverviewPane : public QWidget {
    Q_OBJECT
public:
    explicit OverviewPane(UserDialogs& dialogs, QWidget* parent = nullptr);

    void SetFigures(const OverviewFigures& figures);

    QTableWidget& StudyTable() { return *studyTable_; }
    // CSV, JSON, PNG, SVG and PDF, as the pane's Exportieren button offers them.
    QList<QAction*> ExportActions() const { return exportActions_; }
    HeatMapWidget& HeatMap() { return *heatMap_; }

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

public slots:
    void OnExportPng();
    void OnExportSvg();
    void OnExportCsv();
    void OnExportJson();
    void OnExportPdf();

private:
    void fillStudyTable(const QList<StudyFigure>& study);
    void reportExportFailure(const QString& path, const QString& reason);
    bool exportText(const QString& path, const std::function<void(std::ostream&)>& write);
    QString studyTableHtml() const;

    UserDialogs& dialogs_;
    QTableWidget* studyTable_;
    HeatMapWidget* heatMap_;
    QComboBox* order_;
    QList<QAction*> exportActions_;
    OverviewFigures figures_;
    std::function<QString()> reportText_;
};

}  // namespace ratemark
