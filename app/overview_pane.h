#pragma once
// The overview beside the editor: the study's figures in a table, the heat map of the pairs
// below it, and the heat map's export as PNG or SVG.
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
    HeatMapWidget& HeatMap() { return *heatMap_; }

    // The heat map as a picture file; false (and the user told why) when it cannot be written.
    bool ExportPng(const QString& path);
    bool ExportSvg(const QString& path);

public slots:
    void OnExportPng();
    void OnExportSvg();

private:
    void fillStudyTable(const QList<StudyFigure>& study);
    void reportExportFailure(const QString& path, const QString& reason);

    UserDialogs& dialogs_;
    QTableWidget* studyTable_;
    HeatMapWidget* heatMap_;
    QComboBox* order_;
};

}  // namespace ratemark
