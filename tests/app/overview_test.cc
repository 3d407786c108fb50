// The overview pane: the heat map's colours and order, a click that shows the pair's block in
// the report, the study table and the heat map's export.
#include <QDockWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolTip>
#include <QtTest>

#include "frame_fixture.h"
#include "heat_map_widget.h"
#include "kappa_colours.h"
#include "overview_pane.h"

using namespace ratemark;
using namespace ratemark::testing;

namespace {

// Four coders; D has no pair with a defined kappa, B agrees least.
OverviewFigures FourCoders() {
    OverviewFigures figures;
    figures.SetCoders({"A", "B", "C", "D"});
    figures.SetPair(0, 1, {0.2, {}, {}});
    figures.SetPair(0, 2, {0.9, {}, {}});
    figures.SetPair(1, 2, {-0.4, {}, {}});
    for (int coder : {0, 1, 2}) figures.SetPair(coder, 3, {std::nullopt, QStringLiteral("keine Kreuztabelle"), {}});
    figures.ComputeCoderMeans();
    figures.study = {{QStringLiteral("kappa (Cohen) über alle Paare (Hubert)"), 0.670975, {}, {}, {}},
                     {QStringLiteral("alpha"), 0.5, 0.25, 0.75, {}},
                     {QStringLiteral("AC1"), std::nullopt, {}, {}, QStringLiteral("nur eine Kategorie")}};
    return figures;
}

QPoint CellCentre(const HeatMapWidget& map, int row, int column) { return map.CellRect(row, column).center(); }

}  // namespace

class OverviewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FrameFixture::UseTestSettings(); }

    void coloursRunFromRedThroughWhiteToBlue();
    void coderMeansOrderTheMap();
    void cellsShowTheirPairAndTellItsFigures();
    void studyTableShowsValuesIntervalsAndReasons();
    void clickOnAPairShowsItsBlockInTheReport();
    void heatMapExportsAsPngAndSvg();
    void nextPaneMovesBetweenEditorAndOverview();
    void figuresExportAsCsvJsonAndPdf();
};

void OverviewTest::coloursRunFromRedThroughWhiteToBlue() {
    // The ends and chance level of the scale.
    QCOMPARE(KappaColour(-1.0), QColor(103, 0, 31));
    QCOMPARE(KappaColour(0.0), QColor(247, 247, 247));
    QCOMPARE(KappaColour(1.0), QColor(5, 48, 97));
    QCOMPARE(KappaColour(-0.5), QColor(214, 96, 77));
    QCOMPARE(KappaColour(0.25), QColor(197, 222, 235));  // halfway between its two stops
    // Values beyond the scale take its ends; negative pairs are red, positive ones blue.
    QCOMPARE(KappaColour(-3.0), KappaColour(-1.0));
    QCOMPARE(KappaColour(1.5), KappaColour(1.0));
    for (double kappa = -0.95; kappa < 0; kappa += 0.1) QVERIFY(KappaColour(kappa).red() > KappaColour(kappa).blue());
    for (double kappa = 0.05; kappa <= 1; kappa += 0.1) QVERIFY(KappaColour(kappa).blue() > KappaColour(kappa).red());
    // Lighter towards chance level from both sides, so that it stands out among good pairs.
    QVERIFY(KappaColour(0.1).lightness() > KappaColour(0.6).lightness());
    QVERIFY(KappaColour(-0.1).lightness() > KappaColour(-0.6).lightness());
    // Undefined is no colour of the scale.
    for (double kappa = -1; kappa <= 1; kappa += 0.01) QVERIFY(KappaColour(kappa) != UndefinedColour());
    // Values stay legible on their cells.
    QCOMPARE(TextColourOn(KappaColour(1.0)), QColor(Qt::white));
    QCOMPARE(TextColourOn(KappaColour(0.0)), QColor(Qt::black));
    QCOMPARE(TextColourOn(KappaColour(-1.0)), QColor(Qt::white));
}

void OverviewTest::coderMeansOrderTheMap() {
    const OverviewFigures figures = FourCoders();
    QCOMPARE(figures.coderMeans, (QList<std::optional<double>>{(0.2 + 0.9) / 2, (0.2 - 0.4) / 2, (0.9 - 0.4) / 2, std::nullopt}));

    HeatMapWidget map;
    map.resize(400, 400);
    map.SetFigures(figures);
    QCOMPARE(map.ShownCoders(), QList<int>({0, 1, 2, 3}));
    // Clicking the mean's heading goes round: ascending, descending, as in the data. A coder
    // without a mean stays last.
    QSignalSpy orderChanged(&map, &HeatMapWidget::orderChanged);
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MeanHeadingRect().center());
    QCOMPARE(map.CurrentOrder(), HeatMapWidget::Order::MeanAscending);
    QCOMPARE(map.ShownCoders(), QList<int>({1, 2, 0, 3}));
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MeanHeadingRect().center());
    QCOMPARE(map.ShownCoders(), QList<int>({0, 2, 1, 3}));
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MeanHeadingRect().center());
    QCOMPARE(map.ShownCoders(), QList<int>({0, 1, 2, 3}));
    QCOMPARE(orderChanged.size(), 3);
}

void OverviewTest::cellsShowTheirPairAndTellItsFigures() {
    OverviewFigures figures = FourCoders();
    figures.SetPair(0, 1, {0.2, {}, {{QStringLiteral("kappa (Scott)"), 0.15}}});
    HeatMapWidget map;
    map.resize(400, 400);
    map.SetFigures(figures);
    map.SetOrder(HeatMapWidget::Order::MeanAscending);  // B, C, A, D

    // The cell paints its pair's colour, the value where it fits, in the order shown.
    QImage image(map.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    map.Paint(painter, map.size());
    painter.end();
    const QRect bc = map.CellRect(0, 1);  // row B, column C
    QCOMPARE(QColor(image.pixel(bc.topLeft() + QPoint(1, 1))), KappaColour(-0.4));
    QCOMPARE(QColor(image.pixel(map.CellRect(0, 4).topLeft() + QPoint(1, 1))), KappaColour(-0.1));  // B's mean
    QCOMPARE(FormatCellValue(-0.4), QStringLiteral("-0.40"));
    QCOMPARE(FormatCellValue(-0.001), QStringLiteral("0.00"));

    // A click on a cell names its pair, first coder first, whatever the order; the diagonal
    // and the means name none.
    QSignalSpy activated(&map, &HeatMapWidget::pairActivated);
    QTest::mouseClick(&map, Qt::LeftButton, {}, CellCentre(map, 2, 0));  // row A, column B
    QTest::mouseClick(&map, Qt::LeftButton, {}, CellCentre(map, 0, 0));
    QTest::mouseClick(&map, Qt::LeftButton, {}, CellCentre(map, 0, 4));
    QCOMPARE(activated.size(), 1);
    QCOMPARE(activated.at(0), QVariantList({0, 1}));

    // Hovering tells the pair's figures, or why kappa is not defined.
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    const auto toolTipAt = [&map](const QPoint& point) {
        QHelpEvent event(QEvent::ToolTip, point, map.mapToGlobal(point));
        QCoreApplication::sendEvent(&map, &event);
        return QToolTip::text();
    };
    const QString ab = toolTipAt(CellCentre(map, 2, 0));
    QVERIFY2(ab.startsWith(QStringLiteral("Paar A (Spalten), B (Zeilen)\nkappa (Cohen) = 0.2\nkappa (Scott) = 0.15\n")), qPrintable(ab));
    const QString ad = toolTipAt(CellCentre(map, 2, 3));
    QVERIFY2(ad.contains(QString::fromUtf8("kappa (Cohen): nicht definiert – keine Kreuztabelle")), qPrintable(ad));
    const QString meanB = toolTipAt(CellCentre(map, 0, 4));
    QVERIFY2(meanB.contains(QString::fromUtf8("B: mittleres kappa (Cohen) = -0.1 über 2 Paare")), qPrintable(meanB));
}

void OverviewTest::studyTableShowsValuesIntervalsAndReasons() {
    ScriptedDialogs dialogs;
    OverviewPane pane(dialogs);
    pane.SetFigures(FourCoders());
    const QTableWidget& table = pane.StudyTable();
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.item(0, 1)->text(), QStringLiteral("0.670975"));
    QCOMPARE(table.item(0, 2)->text(), QString::fromUtf8("–"));
    QCOMPARE(table.item(1, 2)->text(), QStringLiteral("[0.25; 0.75]"));
    QCOMPARE(table.item(2, 1)->text(), QString::fromUtf8("nicht definiert – nur eine Kategorie"));
}

void OverviewTest::clickOnAPairShowsItsBlockInTheReport() {
    FrameFixture fixture;
    fixture.frame->resize(1000, 700);
    fixture.Open(ExampleFile("gemeinsame-kategorien.txt"));
    QVERIFY(!fixture.frame->OverviewDock().isVisible());  // nothing to show before the first Compute
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QVERIFY(fixture.frame->OverviewDock().isVisible());
    HeatMapWidget& map = fixture.frame->Overview().HeatMap();
    QCOMPARE(map.Figures().coders, QStringList({"A", "B", "C"}));
    QVERIFY(map.Figures().Pair(0, 2).kappa.has_value());

    // Click on row C, column A: the editor shows the block of pair A/C at its top.
    CRatemarkView& view = fixture.View();
    view.verticalScrollBar()->setValue(0);
    QTest::mouseClick(&map, Qt::LeftButton, {}, CellCentre(map, 2, 0));
    const QString heading = QStringLiteral("=== Paar A (Spalten), C (Zeilen) ===");
    QCOMPARE(view.textCursor().selectedText(), heading);
    QCOMPARE(view.cursorForPosition(QPoint(1, 1)).block().text(), heading);  // the top line in view
    QVERIFY(view.textCursor().position() > view.Text().indexOf(QStringLiteral("\nCodierer: A")));

    // A closed overview comes back with the next Compute.
    fixture.frame->OverviewDock().close();
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QVERIFY(fixture.frame->OverviewDock().isVisible());
}

void OverviewTest::heatMapExportsAsPngAndSvg() {
    FrameFixture fixture;
    OverviewPane& pane = fixture.frame->Overview();
    pane.SetFigures(FourCoders());
    const QString png = fixture.scratch.FilePath(QStringLiteral("karte.png"));
    const QString svg = fixture.scratch.FilePath(QStringLiteral("karte.svg"));
    fixture.dialogs.fileNamesToSave.append({png, svg});
    pane.OnExportPng();
    pane.OnExportSvg();
    QCOMPARE(fixture.dialogs.exportFilters, QStringList({"PNG-Bilder (*.png)", "SVG-Bilder (*.svg)"}));

    // The picture holds every cell with room for its value.
    const QImage image(png);
    QCOMPARE(image.size(), pane.HeatMap().ExportSize());
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBox().size(), pane.HeatMap().ExportSize());
    QVERIFY(ReadBytes(svg).contains("-0.40"));

    // A file that cannot be written is reported, and nothing is left behind.
    QVERIFY(!pane.ExportPng(fixture.scratch.FilePath(QStringLiteral("kein/karte.png"))));
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY(fixture.dialogs.messages.constFirst().contains(QStringLiteral("kein/karte.png")));
}

void OverviewTest::nextPaneMovesBetweenEditorAndOverview() {
    FrameFixture fixture;
    fixture.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.frame.get()));
    fixture.View().setFocus();
    fixture.Trigger("nextPane");  // no overview yet: the editor keeps the focus
    QVERIFY(fixture.View().hasFocus());

    fixture.View().ReplaceText(QStringLiteral("A B\n1 1\n2 2\n"));
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    fixture.View().setFocus();
    fixture.Trigger("nextPane");
    QVERIFY(fixture.frame->Overview().isAncestorOf(QApplication::focusWidget()));
    fixture.Trigger("previousPane");
    QVERIFY(fixture.View().hasFocus());
}

void OverviewTest::figuresExportAsCsvJsonAndPdf() {
    FrameFixture fixture;
    OverviewPane& pane = fixture.frame->Overview();
    // Before any Compute there are no figures to write.
    QVERIFY(!pane.ExportJson(fixture.scratch.FilePath(QStringLiteral("leer.json"))));
    QCOMPARE(fixture.dialogs.messages.size(), 1);

    fixture.Open(ExampleFile("gemeinsame-kategorien.txt"));
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    const qsizetype messagesBefore = fixture.dialogs.messages.size();  // the run's own hints
    const QString csv = fixture.scratch.FilePath(QStringLiteral("kennzahlen.csv"));
    const QString json = fixture.scratch.FilePath(QStringLiteral("kennzahlen.json"));
    const QString pdf = fixture.scratch.FilePath(QStringLiteral("ratemark.pdf"));
    fixture.dialogs.fileNamesToSave.append({csv, json, pdf});
    pane.OnExportCsv();
    pane.OnExportJson();
    pane.OnExportPdf();
    QCOMPARE(fixture.dialogs.messages.size(), messagesBefore);

    QVERIFY(ReadBytes(csv).startsWith("scope,coder,other_coder,figure,estimate,se,se0,z,p,p_method,ci_low,ci_high,n,reason_code,reason\n"));
    const QJsonObject figures = QJsonDocument::fromJson(ReadBytes(json)).object();
    QCOMPARE(figures.value(QStringLiteral("format")).toString(), QStringLiteral("ratemark-analysis"));
    QCOMPARE(figures.value(QStringLiteral("pairs")).toArray().size(), 3);

    // The PDF holds the overview's figures and the report.
    QVERIFY(ReadBytes(pdf).startsWith("%PDF"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed");
    QProcess process;
    process.start(pdftotext, {pdf, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY(text.contains(QStringLiteral("kappa (Fleiss)")));
    QVERIFY(text.contains(FormatFigure(*pane.HeatMap().Figures().Pair(0, 1).kappa).left(5)));
    QVERIFY(text.contains(QStringLiteral("=== Paar A (Spalten), C (Zeilen) ===")));
    QVERIFY(text.contains(QString::fromUtf8("kappa (Cohen) über alle Paare")));
}

QTEST_MAIN(OverviewTest)
#include "overview_test.moc"
