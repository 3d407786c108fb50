// The desktop program under the offscreen platform: Compute on the largest data text until
// the report and the overview are on screen, one keystroke in the editor afterwards, and a
// repaint of the heat map of 50 coders. Each figure is the median of several runs; a median
// over its target fails the benchmark.
#include <QAction>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <vector>

#include "bench_data.h"
#include "compute_controller.h"
#include "heat_map_widget.h"
#include "mainfrm.h"
#include "overview_pane.h"
#include "ratemarkview.h"
#include "user_dialogs.h"

namespace {

constexpr double kComputeTargetMs = 150;
constexpr double kKeystrokeTargetMs = 16;
constexpr double kHeatMapRepaintTargetMs = 16;
constexpr int kComputeRuns = 7;
constexpr int kKeystrokes = 41;
constexpr int kRepaints = 41;

// Never blocks: records messages and declines every question.
class SilentDialogs final : public ratemark::UserDialogs {
public:
    bool ShowMessage(const QString& text, bool) override {
        messages << text;
        return false;
    }
    SaveChanges AskSaveChanges(const QString&) override { return SaveChanges::Discard; }
    bool AskSaveAsUtf8(const QString&) override { return false; }
    bool AskOverwriteChangedFile(const QString&) override { return false; }
    QString AskOpenFileName() override { return {}; }
    QString AskSaveFileName(const QString&) override { return {}; }
    QString AskExportFileName(const QString&, const QString&) override { return {}; }
    bool AskPrintSettings(QPrinter&) override { return false; }
    void AskPageSetup(QPrinter&) override {}
    void ShowPrintPreview(QPrinter&, const std::function<void(QPrinter*)>&) override {}
    void ShowAbout() override {}
    OpenTable AskOpenTable(const QString&) override { return OpenTable::Cancel; }
    QString AskImportFileName() override { return {}; }
    std::optional<QStringList> AskCoderNames(const QStringList&, const QStringList&) override { return std::nullopt; }
    bool AskEmptyCellsAreMissing(int) override { return false; }
    std::optional<QString> AskSheet(const QString&, const QStringList&) override { return std::nullopt; }
    std::optional<QString> AskCodeBook(const QString&, const QStringList&) override { return std::nullopt; }

    QStringList messages;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MillisecondsSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

}  // namespace

class GuiBench : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void computeLargestUntilReportShown();
    void keystrokeAfterReport_data();
    void keystrokeAfterReport();
    void heatMapRepaint_data();
    void heatMapRepaint();

private:
    // Runs Compute and waits until the report is in the editor and it and the overview are painted.
    void ComputeAndShow(CMainFrame& window);
    // Waits, untimed, until a long report's middle has come in after its beginning and end.
    static void WaitForWholeReport(CMainFrame& window) { QTRY_VERIFY_WITH_TIMEOUT(!window.View().ReportPending(), 10000); }

    QTemporaryDir folder_;  // the report file goes to the working folder
    QString dataText_;
};

void GuiBench::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(folder_.isValid());
    QVERIFY(QDir::setCurrent(folder_.path()));
    dataText_ = QString::fromLatin1(ratemark::bench::GenerateDataText(ratemark::bench::kLargest));
}

void GuiBench::ComputeAndShow(CMainFrame& window) {
    CRatemarkView& view = window.View();
    QSignalSpy finished(&window.Controller(), &ratemark::ComputeController::computeFinished);
    window.findChild<QAction*>(QStringLiteral("compute"))->trigger();
    if (finished.isEmpty()) QVERIFY(finished.wait(10000));
    // The dock's layout settles in the event loop before the two panes are painted.
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    window.Overview().repaint();
}

void GuiBench::computeLargestUntilReportShown() {
    SilentDialogs dialogs;
    CMainFrame window(dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CRatemarkView& view = window.View();

    std::vector<double> runs;
    for (int run = 0; run < kComputeRuns; ++run) {
        view.setPlainText(dataText_);
        view.viewport()->repaint();
        QElapsedTimer timer;
        timer.start();
        ComputeAndShow(window);
        runs.push_back(MillisecondsSince(timer));
        // the report's beginning and its summary under the data, the overview of every coder,
        // nothing to click away; the report's middle follows in the event loop's next turns
        QVERIFY(view.toPlainText().contains(QStringLiteral("=== Alle 1225 Paare ===")));
        WaitForWholeReport(window);
        QVERIFY(view.toPlainText().contains(QStringLiteral("=== Paar Coder15 (Spalten), Coder20 (Zeilen) ===")));
        QVERIFY(window.Overview().isVisible());
        QCOMPARE(window.Overview().HeatMap().Figures().CoderCount(), 50);
        QVERIFY(window.Overview().HeatMap().Figures().record != nullptr);  // the analysis with its bootstrap
        QCOMPARE(dialogs.messages, QStringList());
    }
    const double median = Median(runs);
    QTest::setBenchmarkResult(median, QTest::WalltimeMilliseconds);
    qInfo("Compute, largest case, until report and overview are shown: median %.1f ms (target <= %.0f ms)",
          median, kComputeTargetMs);
    QVERIFY2(median <= kComputeTargetMs, "Compute is over its target");
}

void GuiBench::keystrokeAfterReport_data() {
    QTest::addColumn<QTextCursor::MoveOperation>("where");
    QTest::newRow("in the data, at the start") << QTextCursor::Start;
    QTest::newRow("under the report, at the end") << QTextCursor::End;
}

void GuiBench::keystrokeAfterReport() {
    QFETCH(QTextCursor::MoveOperation, where);
    SilentDialogs dialogs;
    CMainFrame window(dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    CRatemarkView& view = window.View();
    view.setPlainText(dataText_);
    ComputeAndShow(window);
    WaitForWholeReport(window);
    view.setFocus();
    view.moveCursor(where);
    view.viewport()->repaint();

    std::vector<double> keystrokes;
    for (int key = 0; key < kKeystrokes; ++key) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&view, Qt::Key_X);
        view.viewport()->repaint();
        keystrokes.push_back(MillisecondsSince(timer));
    }
    const double median = Median(keystrokes);
    QTest::setBenchmarkResult(median, QTest::WalltimeMilliseconds);
    qInfo("One keystroke after the report, %s: median %.2f ms (target <= %.0f ms)",
          QTest::currentDataTag(), median, kKeystrokeTargetMs);
    QVERIFY2(median <= kKeystrokeTargetMs, "a keystroke is over its target");
}

void GuiBench::heatMapRepaint_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("zoom");  // cell pixels; 0: fitted
    QTest::newRow("in the dock, 500 x 600, fitted") << QSize(500, 600) << 0;
    QTest::newRow("large, every value in its cell") << QSize(1900, 1900) << 0;
    QTest::newRow("in the dock, zoomed to 28 pixels") << QSize(500, 600) << 28;
    QTest::newRow("in the dock, zoomed to 72 pixels") << QSize(500, 600) << 72;
    QTest::newRow("in the dock, zoomed out to 6 pixels") << QSize(500, 600) << 6;
}

void GuiBench::heatMapRepaint() {
    QFETCH(QSize, size);
    QFETCH(int, zoom);
    // The figures of the largest case, as a Compute gives them to the overview.
    SilentDialogs dialogs;
    CMainFrame window(dialogs);
    window.View().setPlainText(dataText_);
    ComputeAndShow(window);
    // In a scroll area as in the overview: a zoomed map repaints what is in view.
    QScrollArea scroll;
    auto* map = new ratemark::HeatMapWidget;
    scroll.setWidget(map);
    scroll.setWidgetResizable(true);
    map->SetFigures(window.Overview().HeatMap().Figures());
    QCOMPARE(map->Figures().CoderCount(), 50);
    map->SetZoom(zoom);
    scroll.resize(size);
    scroll.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scroll));
    map->repaint();
    if (zoom > 0) QCOMPARE(map->CellSize(), zoom);

    std::vector<double> repaints;
    for (int repaint = 0; repaint < kRepaints; ++repaint) {
        QElapsedTimer timer;
        timer.start();
        map->repaint();
        repaints.push_back(MillisecondsSince(timer));
    }
    const double median = Median(repaints);
    QTest::setBenchmarkResult(median, QTest::WalltimeMilliseconds);
    qInfo("Heat map of 50 x 50 coders, one repaint, %s: median %.2f ms (target < %.0f ms)", QTest::currentDataTag(), median,
          kHeatMapRepaintTargetMs);
    QVERIFY2(median < kHeatMapRepaintTargetMs, "a repaint of the heat map is over its target");
}

QTEST_MAIN(GuiBench)
#include "gui_bench.moc"
