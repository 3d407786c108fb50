#include "overview_pane.h"

#include <sstream>

#include <QComboBox>
#include <QMenu>
#include <QPrinter>
#include <QTextDocument>
#include <QToolButton>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "output/csv_writer.h"
#include "output/json_writer.h"
#include "user_dialogs.h"

namespace ratemark {
namespace {

QTableWidgetItem* Item(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment);
    return item;
}

}  // namespace

OverviewPane::OverviewPane(UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), studyTable_(new QTableWidget(0, 3, this)), heatMap_(new HeatMapWidget),
      order_(new QComboBox(this)) {
    studyTable_->setObjectName(QStringLiteral("studyTable"));
    studyTable_->setHorizontalHeaderLabels({QStringLiteral("Kennzahl"), QStringLiteral("Wert"), QStringLiteral("KI")});
    studyTable_->horizontalHeaderItem(2)->setToolTip(QStringLiteral("Konfidenzintervall"));
    studyTable_->verticalHeader()->hide();
    studyTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    studyTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    studyTable_->setWordWrap(true);
    studyTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    studyTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    studyTable_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    studyTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    heatMap_->setObjectName(QStringLiteral("heatMap"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(heatMap_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    order_->setObjectName(QStringLiteral("heatMapOrder"));
    order_->addItems({QStringLiteral("wie in den Daten"), QStringLiteral("nach Mittel, aufsteigend"),
                      QStringLiteral("nach Mittel, absteigend")});
    connect(order_, &QComboBox::currentIndexChanged, this,
            [this](int index) { heatMap_->SetOrder(static_cast<HeatMapWidget::Order>(index)); });
    connect(heatMap_, &HeatMapWidget::orderChanged, this,
            [this](HeatMapWidget::Order order) { order_->setCurrentIndex(static_cast<int>(order)); });

    auto* exportButton = new QToolButton(this);
    exportButton->setObjectName(QStringLiteral("overviewExport"));
    exportButton->setText(QStringLiteral("E&xportieren"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* exportMenu = new QMenu(exportButton);
    const auto addExport = [exportMenu, this](const char* name, const QString& text, void (OverviewPane::*slot)()) {
        QAction* action = exportMenu->addAction(text, this, slot);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(false);
        exportActions_.append(action);
    };
    addExport("exportCsv", QStringLiteral("Kennzahlen als &CSV..."), &OverviewPane::OnExportCsv);
    addExport("exportJson", QStringLiteral("Kennzahlen als &JSON..."), &OverviewPane::OnExportJson);
    addExport("exportPng", QStringLiteral("Heatmap als P&NG..."), &OverviewPane::OnExportPng);
    addExport("exportSvg", QStringLiteral("Heatmap als &SVG..."), &OverviewPane::OnExportSvg);
    addExport("exportPdf", QStringLiteral("Bericht und Übersicht als &PDF..."), &OverviewPane::OnExportPdf);
    exportButton->setMenu(exportMenu);

    auto* orderLabel = new QLabel(QStringLiteral("Reihen&folge:"), this);
    orderLabel->setBuddy(order_);
    auto* mapBar = new QHBoxLayout;
    mapBar->addWidget(orderLabel);
    mapBar->addWidget(order_);
    mapBar->addStretch();
    auto* exportBar = new QHBoxLayout;
    exportBar->addWidget(exportButton);
    exportBar->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(studyTable_);
    layout->addWidget(new QLabel(QStringLiteral("Paarweises kappa (Cohen); ein Klick zeigt das Paar im Bericht:"), this));
    layout->addLayout(mapBar);
    layout->addWidget(scroll, 1);
    layout->addLayout(exportBar);
}

void OverviewPane::SetFigures(const OverviewFigures& figures) {
    figures_ = figures;
    for (QAction* action : exportActions_) action->setEnabled(figures.record != nullptr || !figures.coders.isEmpty());
    fillStudyTable(figures.study);
    heatMap_->SetFigures(figures);
}

void OverviewPane::fillStudyTable(const QList<StudyFigure>& study) {
    studyTable_->setRowCount(static_cast<int>(study.size()));
    for (int row = 0; row < study.size(); ++row) {
        const StudyFigure& figure = study.at(row);
        studyTable_->setItem(row, 0, Item(figure.label));
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
        if (!figure.estimate) {
            studyTable_->setItem(row, 1, Item(QStringLiteral("nicht definiert – %1").arg(figure.reason)));
            studyTable_->setItem(row, 2, Item(QString()));
            continue;
        }
        studyTable_->setItem(row, 1, Item(FormatFigure(*figure.estimate), right));
        const QString interval = figure.low && figure.high
                                     ? QStringLiteral("[%1; %2]").arg(FormatFigure(*figure.low), FormatFigure(*figure.high))
                                     : QStringLiteral("–");
        studyTable_->setItem(row, 2, Item(interval, figure.low ? right : Qt::AlignCenter));
    }
}

bool OverviewPane::ExportPng(const QString& path) {
    const QSize size = heatMap_->ExportSize();
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        heatMap_->Paint(painter, size);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        reportExportFailure(path, file.errorString());
        return false;
    }
    return true;
}

bool OverviewPane::ExportSvg(const QString& path) {
    const QSize size = heatMap_->ExportSize();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        reportExportFailure(path, file.errorString());
        return false;
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("kappa (Cohen) je Paar"));
    {
        QPainter painter(&svg);
        heatMap_->Paint(painter, size);
    }
    if (!file.commit()) {
        reportExportFailure(path, file.errorString());
        return false;
    }
    return true;
}

void OverviewPane::OnExportPng() {
    const QString path = dialogs_.AskExportFileName(QStringLiteral("kappa-paare.png"), QStringLiteral("PNG-Bilder (*.png)"));
    if (!path.isEmpty()) ExportPng(path);
}

void OverviewPane::OnExportSvg() {
    const QString path = dialogs_.AskExportFileName(QStringLiteral("kappa-paare.svg"), QStringLiteral("SVG-Bilder (*.svg)"));
    if (!path.isEmpty()) ExportSvg(path);
}

bool OverviewPane::exportText(const QString& path, const std::function<void(std::ostream&)>& write) {
    if (!figures_.record) {
        reportExportFailure(path, QStringLiteral("Es gibt noch keine Kennzahlen: erst Berechnen."));
        return false;
    }
    std::ostringstream text;
    write(text);
    const std::string bytes = std::move(text).str();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) != qint64(bytes.size()) ||
        !file.commit()) {
        reportExportFailure(path, file.errorString());
        return false;
    }
    return true;
}

bool OverviewPane::ExportCsv(const QString& path) {
    return exportText(path, [this](std::ostream& out) { WriteAnalysisCsv(*figures_.record, out); });
}

bool OverviewPane::ExportJson(const QString& path) {
    return exportText(path, [this](std::ostream& out) { WriteAnalysisJson(*figures_.record, out); });
}

QString OverviewPane::studyTableHtml() const {
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                                  "<tr><th>Kennzahl</th><th>Wert</th><th>KI</th></tr>");
    for (const StudyFigure& figure : figures_.study) {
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

bool OverviewPane::ExportPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QStringLiteral("Ratemark"));

    QTextDocument document;
    const QSize size = heatMap_->ExportSize();
    QImage map(size, QImage::Format_RGB32);
    {
        QPainter painter(&map);
        heatMap_->Paint(painter, size);
    }
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("heatmap.png")), map);
    const QString report = reportText_ ? reportText_() : QString();
    const int mapWidth = std::min(size.width(), 600);
    document.setHtml(QStringLiteral("<h2>Übersicht</h2>%1<p>Paarweises kappa (Cohen):</p>"
                                    "<p><img src=\"heatmap.png\" width=\"%2\"></p>"
                                    "<h2>Bericht</h2><pre>%3</pre>")
                         .arg(studyTableHtml(), QString::number(mapWidth), report.toHtmlEscaped()));
    document.print(&printer);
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

void OverviewPane::reportExportFailure(const QString& path, const QString& reason) {
    dialogs_.ShowMessage(QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden:\n%2")
                             .arg(QDir::toNativeSeparators(path), reason));
}

}  // namespace ratemark
