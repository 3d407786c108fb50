// The settings of the new figures and a Compute's progress: defaults and round trip through
// the settings, the dialog, progress in the status bar, and a cancel that changes nothing.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>

#include "adversarial_texts.h"
#include "analysis_settings.h"
#include "analysis_settings_dialog.h"
#include "frame_fixture.h"
#include "messages_pane.h"
#include "run_progress_bar.h"

using ratemark::agreement::AlphaMetric;
using ratemark::agreement::AnalysisOptions;
using ratemark::testing::FrameFixture;

// Lets a QtTest data table carry an AlphaMetric column, since addColumn and QFETCH look the type
// up through Qt's meta-type system. The macro specialises a template at global scope, so it stays
// outside the anonymous namespace below.
Q_DECLARE_METATYPE(AlphaMetric)

namespace {

// Builds the text a user would have in the editor: one column per coder, codes from 1 to
// `categories`. The last two arguments are the same for every caller, so the texts differ only by
// the sizes asked for.
QString CodesText(int32_t coders, int32_t rows, int32_t categories) {
    using namespace ratemark::testing;
    return QString::fromStdString(
        ToDataText(MostlyAgreeingCodes(coders, rows, CodeRange(1, categories), 0.9, 11)));
}

}  // namespace

// QtTest calls initTestCase() once before the first init(), so UseTestSettings() has run before
// anything is cleared. The tests that need a window build their own FrameFixture; the others work
// on QSettings and the settings dialog alone.
class ProgressTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FrameFixture::UseTestSettings(); }
    // Runs before each test function and each data row, so a row never reads a value that an
    // earlier one stored.
    void init() { QSettings().clear(); }

    void settingsDefaults();
    void settingsRoundTrip_data();
    void settingsRoundTrip();
    void damagedSettingsReadAsDefaults();
    void dialogShowsAndStoresSettings();
    void weightsAndTheirMatrixFileAreKept();
    void progressReachesStatusBar();
    void cancelledComputeChangesNothing();
};

// init() has just emptied the settings, so what is read here are the fallbacks for missing keys.
// damagedSettingsReadAsDefaults() expects the same four values, so a changed default has to be
// changed in both tests.
void ProgressTest::settingsDefaults() {
    const AnalysisOptions options = ratemark::CurrentAnalysisOptions(QSettings());
    QCOMPARE(options.metric, AlphaMetric::kNominal);
    QCOMPARE(options.bootstrapReplicates, 10000);
    QCOMPARE(options.confidence, 0.95);
    QCOMPARE(options.seed, 1ULL);
}

// Called by QtTest before settingsRoundTrip(), which then runs once per row. The types streamed
// into a row must match the columns exactly, hence the LL and ULL suffixes: a plain 0 would be an
// int and not fit the qlonglong column.
void ProgressTest::settingsRoundTrip_data() {
    QTest::addColumn<AlphaMetric>("metric");
    QTest::addColumn<qlonglong>("replicates");
    QTest::addColumn<double>("confidence");
    QTest::addColumn<qulonglong>("seed");
    // Zero replicates and seed zero are valid choices. They must come back as 0 and not be taken
    // for missing values, which would read as 10000 and 1.
    QTest::newRow("ordinal, bootstrap off") << AlphaMetric::kOrdinal << 0LL << 0.9 << 0ULL;
    // The seed is 2^64 - 1, which a signed 64-bit integer cannot hold, so it shows whether the
    // seed stays unsigned on its way through the settings.
    QTest::newRow("interval, largest seed") << AlphaMetric::kInterval << 2000LL << 0.99 << 18446744073709551615ULL;
    // The maximum itself is still accepted; damagedSettingsReadAsDefaults() stores one more and
    // gets the default.
    QTest::newRow("ratio, most replicates") << AlphaMetric::kRatio << qlonglong(ratemark::kMaxBootstrapReplicates)
                                            << 0.999 << 12345ULL;
}

void ProgressTest::settingsRoundTrip() {
    QFETCH(AlphaMetric, metric);
    QFETCH(qlonglong, replicates);
    QFETCH(double, confidence);
    QFETCH(qulonglong, seed);
    AnalysisOptions stored;
    stored.metric = metric;
    stored.bootstrapReplicates = replicates;
    stored.confidence = confidence;
    stored.seed = seed;
    {
        // The inner scope destroys this QSettings, which writes out pending changes, before a
        // second object reads the values back.
        QSettings settings;
        ratemark::StoreAnalysisOptions(settings, stored);
    }
    const AnalysisOptions read = ratemark::CurrentAnalysisOptions(QSettings());
    QCOMPARE(read.metric, metric);
    QCOMPARE(read.bootstrapReplicates, replicates);
    QCOMPARE(read.confidence, confidence);  // to the bit
    QCOMPARE(read.seed, seed);
}

// Values that cannot be used must not reach a Compute: each read gives the default in their place
// instead of a clamped or half-parsed number.
void ProgressTest::damagedSettingsReadAsDefaults() {
    QSettings settings;
    settings.setValue(QStringLiteral("analysis/metric"), QStringLiteral("Nominal"));
    // Just a negative count is refused here; 0 is the valid way to switch the bootstrap off.
    settings.setValue(QStringLiteral("analysis/bootstrapReplicates"), -5);
    settings.setValue(QStringLiteral("analysis/confidence"), QStringLiteral("0,9"));  // a German decimal comma
    // Must not wrap round to 18446744073709551615, which is a seed the round trip accepts.
    settings.setValue(QStringLiteral("analysis/seed"), QStringLiteral("-1"));
    AnalysisOptions read = ratemark::CurrentAnalysisOptions(settings);
    QCOMPARE(read.metric, AlphaMetric::kNominal);
    QCOMPARE(read.bootstrapReplicates, 10000);
    QCOMPARE(read.confidence, 0.95);
    QCOMPARE(read.seed, 1ULL);
    // One above the upper limit. The value stays stored during the loop, so every pass checks it
    // together with a damaged confidence.
    settings.setValue(QStringLiteral("analysis/bootstrapReplicates"), qlonglong(ratemark::kMaxBootstrapReplicates + 1));
    // The confidence lies strictly between 0 and 1, so both ends are refused. "nan" does parse as
    // a number, and every ordered comparison with it is false, so a test for "too small or too
    // large" alone would let it through.
    for (const char* confidence : {"1", "0", "nan"}) {
        settings.setValue(QStringLiteral("analysis/confidence"), QString::fromLatin1(confidence));
        read = ratemark::CurrentAnalysisOptions(settings);
        QCOMPARE(read.confidence, 0.95);
        QCOMPARE(read.bootstrapReplicates, 10000);
    }
}

void ProgressTest::dialogShowsAndStoresSettings() {
    QSettings settings;
    AnalysisOptions stored;
    // All four values differ from the defaults, so a dialog that ignored the settings would be
    // noticed.
    stored.metric = AlphaMetric::kInterval;
    stored.bootstrapReplicates = 500;
    stored.confidence = 0.9;
    stored.seed = 77;
    ratemark::StoreAnalysisOptions(settings, stored);

    {
        ratemark::AnalysisSettingsDialog dialog(settings);
        QCOMPARE(dialog.Metric().currentText(), QStringLiteral("intervall"));
        // The metrics by their German names.
        QStringList metrics;
        for (int i = 0; i < dialog.Metric().count(); ++i) metrics.append(dialog.Metric().itemText(i));
        QCOMPARE(metrics, QString::fromUtf8("nominal|ordinal|intervall|verhältnis").split(u'|'));
        QCOMPARE(dialog.Replicates().value(), 500);
        QCOMPARE(dialog.Confidence().value(), 0.9);
        QCOMPARE(dialog.Confidence().text(), QStringLiteral("0.900"));  // a decimal point in any locale
        QCOMPARE(dialog.Seed().text(), QStringLiteral("77"));
        // An edit followed by reject(): the 500 stored above has to survive it.
        dialog.Replicates().setValue(0);
        dialog.reject();
    }
    QCOMPARE(ratemark::CurrentAnalysisOptions(settings).bootstrapReplicates, 500);  // Cancel keeps nothing

    ratemark::AnalysisSettingsDialog dialog(settings);
    dialog.Metric().setCurrentText(QString::fromUtf8("verhältnis"));
    dialog.Replicates().setValue(0);
    dialog.Confidence().setValue(0.99);
    dialog.Seed().setText(QStringLiteral("18446744073709551616"));  // one beyond 64 bits: not taken
    dialog.accept();
    // A refused accept() leaves result() at its initial value, so the dialog does not count as
    // confirmed.
    QVERIFY(dialog.result() != QDialog::Accepted);
    // The metric, replicates and confidence edited above were valid, yet nothing is stored while
    // the seed is not: the options are written together or not at all.
    QCOMPARE(ratemark::CurrentAnalysisOptions(settings).metric, AlphaMetric::kInterval);
    // The dialog keeps the other edits after the refusal, so correcting the seed alone is enough
    // to store all four values.
    dialog.Seed().setText(QStringLiteral("4242"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const AnalysisOptions read = ratemark::CurrentAnalysisOptions(settings);
    QCOMPARE(read.metric, AlphaMetric::kRatio);
    QCOMPARE(read.bootstrapReplicates, 0);
    QCOMPARE(read.confidence, 0.99);
    QCOMPARE(read.seed, 4242ULL);
}

void ProgressTest::weightsAndTheirMatrixFileAreKept() {
    using ratemark::agreement::WeightScheme;
    QSettings settings;
    // Kept by name; an unknown or repeated name is left out, the order stays.
    settings.setValue(QStringLiteral("analysis/weights"), QStringLiteral("quadratic,unknown,linear,quadratic"));
    // Four names give two schemes: "unknown" is dropped, and the second "quadratic" adds nothing
    // to the first, which keeps its place ahead of "linear".
    QCOMPARE(ratemark::CurrentAnalysisOptions(settings).weights,
             (std::vector<WeightScheme>{WeightScheme::kQuadratic, WeightScheme::kLinear}));

    ratemark::AnalysisSettingsDialog dialog(settings);
    QListWidget& weights = dialog.Weights();
    QCOMPARE(weights.count(), 9);
    QCOMPARE(weights.item(2)->text(), QStringLiteral("quadratisch"));
    QCOMPARE(weights.item(2)->checkState(), Qt::Checked);
    QCOMPARE(weights.item(0)->checkState(), Qt::Unchecked);
    // Custom weights want their file before OK does anything.
    QListWidgetItem* custom = weights.item(weights.count() - 1);
    QCOMPARE(custom->text(), QStringLiteral("eigene Matrix"));
    // The file field follows the check mark of the last list item, so it opens only once custom
    // weights are chosen.
    QVERIFY(!dialog.WeightMatrixFile().isEnabled());
    custom->setCheckState(Qt::Checked);
    QVERIFY(dialog.WeightMatrixFile().isEnabled());
    // With custom weights ticked and no file named, there are no complete options to return, and
    // accept() below relies on the same rule to keep the dialog open.
    QVERIFY(!dialog.EditedOptions().has_value());
    dialog.accept();
    QVERIFY(dialog.result() != QDialog::Accepted);

    QTemporaryDir dir;
    const QString matrix = dir.filePath(QStringLiteral("gewichte.txt"));
    ratemark::testing::WriteBytes(matrix, "1 0.5\n0.5 1\n");
    dialog.WeightMatrixFile().setText(matrix);
    dialog.MethodsLanguage().setCurrentIndex(1);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    ratemark::agreement::AnalysisOptions read = ratemark::CurrentAnalysisOptions(settings);
    // The settings held quadratic before linear; after OK they come back as linear, quadratic,
    // custom. The dialog writes the ticked schemes in its own order and does not keep the one it
    // was opened with.
    QCOMPARE(read.weights, (std::vector<WeightScheme>{WeightScheme::kLinear, WeightScheme::kQuadratic, WeightScheme::kCustom}));
    QCOMPARE(ratemark::CurrentMethodsLanguage(settings), ratemark::MethodsTextLanguage::kEnglish);
    // The matrix is read when a Compute starts; a file that is gone says so in German.
    QCOMPARE(ratemark::ReadWeightMatrixFile(read, ratemark::CurrentWeightMatrixFile(settings)), QString());
    // The options carry the file's text as it is, line ends included; it is not turned into
    // numbers at this point.
    QCOMPARE(read.customWeights, std::optional<std::string>("1 0.5\n0.5 1\n"));
    // Fresh options, because `read` already holds a matrix and could not show that a failed read
    // leaves customWeights empty.
    ratemark::agreement::AnalysisOptions gone = ratemark::CurrentAnalysisOptions(settings);
    const QString problem = ratemark::ReadWeightMatrixFile(gone, dir.filePath(QStringLiteral("fehlt.txt")));
    QVERIFY2(problem.startsWith(QString::fromUtf8("Die Gewichtsmatrix „fehlt.txt“ kann nicht gelesen werden")), qPrintable(problem));
    QVERIFY(!gone.customWeights);
}

void ProgressTest::progressReachesStatusBar() {
    FrameFixture fixture;
    QVERIFY(fixture.Action("analysisSettings") != nullptr);
    ratemark::RunProgressBar& bar = fixture.frame->ProgressBar();
    QVERIFY(bar.isHidden());
    QList<ratemark::RunProgress> seen;
    // The lambda writes to the local `seen`, so the Compute has to be over before this function
    // returns; WaitForCompute() below sees to that.
    QObject::connect(&fixture.Controller(), &ratemark::ComputeController::computeProgress, &bar,
                     [&seen](const ratemark::RunProgress& progress) { seen.append(progress); });
    // 12 coders give 12 * 11 / 2 = 66 pairs, the total expected further down.
    fixture.View().ReplaceText(CodesText(12, 40, 4));  // 66 pairs
    fixture.Trigger("compute");
    QVERIFY(bar.isVisible());
    fixture.WaitForCompute();

    // The pairs and the bootstrap's replicates run side by side: each stage counts upwards.
    for (const ratemark::RunStage stage : {ratemark::RunStage::kPairs, ratemark::RunStage::kReplicates}) {
        // Reports of the two stages may alternate in `seen`, for example pair 3, replicate 500,
        // pair 4. Only within one stage must the counts rise, so they are sorted out first.
        QList<ratemark::RunProgress> ofStage;
        for (const ratemark::RunProgress& progress : seen) {
            if (progress.stage == stage) ofStage.append(progress);
        }
        // Strictly upwards: a repeated count fails as well. A stage with one report or none
        // passes, since how many reports a short run sends is not fixed.
        for (qsizetype i = 1; i < ofStage.size(); ++i) QVERIFY(ofStage[i].done > ofStage[i - 1].done);
        if (stage == ratemark::RunStage::kPairs && !ofStage.isEmpty()) QCOMPARE(ofStage.constLast().total, 66);
    }
    QVERIFY(!seen.isEmpty());
    // Either stage may have reported last. The label keeps its last text after the bar is hidden,
    // so it can still be read here.
    QVERIFY(bar.Label().text().startsWith(QStringLiteral("Paar ")) ||
            bar.Label().text().startsWith(QStringLiteral("Replikation ")));
    QVERIFY(bar.isHidden());
    QVERIFY(fixture.View().Text().contains(QStringLiteral("Hubert")));  // the report is in
    // A pair is shown as the one being worked on, so 11 done reads as "Paar 12"; replicates show
    // the number done, so 3000 stays 3000. The total 1225 is 50 * 49 / 2, the pairs of 50 coders.
    QCOMPARE(ratemark::RunProgressBar::Text({ratemark::RunStage::kPairs, 11, 1225}), QStringLiteral("Paar 12 von 1225"));
    QCOMPARE(ratemark::RunProgressBar::Text({ratemark::RunStage::kReplicates, 3000, 10000}),
             QStringLiteral("Replikation 3000 von 10000"));
}

// Cancelled during the pair loop of 50 coders with many categories: the editor keeps its text
// (and its earlier report), RATEMARK_OUT.txt its bytes, and no message box follows.
void ProgressTest::cancelledComputeChangesNothing() {
    FrameFixture fixture;
    const QString reportPath = fixture.scratch.FilePath(QStringLiteral("RATEMARK_OUT.txt"));
    // Compared as bytes later, so a rewrite that only changed the "\r\n" would be noticed too.
    const QByteArray earlierReport("an earlier report\r\n");
    QVERIFY(ratemark::testing::WriteBytes(reportPath, earlierReport));
    fixture.View().ReplaceText(CodesText(50, 999, 300));
    // Text and undo steps are taken after ReplaceText(), so the test's own edit is part of the
    // state to be kept.
    const QString text = fixture.View().Text();
    const int undoSteps = fixture.View().document()->availableUndoSteps();

    QElapsedTimer sinceCancel;
    // No list has the size -1, so the comparison below cannot pass unless the cancel has really
    // noted a size.
    qsizetype messagesBeforeCancel = -1;
    ratemark::RunProgressBar& bar = fixture.frame->ProgressBar();
    QObject::connect(&fixture.Controller(), &ratemark::ComputeController::computeProgress, &bar,
                     [&](const ratemark::RunProgress& progress) {
                         // At least 10 rather than exactly 10, as a count may be passed over
                         // between two reports. The timer becomes valid with start(), so reports
                         // still arriving after the click neither click again nor restart the
                         // measurement.
                         if (progress.done >= 10 && !sinceCancel.isValid()) {
                             sinceCancel.start();
                             messagesBeforeCancel = fixture.dialogs.messages.size();
                             bar.CancelButton().click();
                         }
                     });
    QElapsedTimer run;
    run.start();
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    // Without this check a run that finished before the cancel would show up only as a puzzling
    // difference in the text.
    QVERIFY(sinceCancel.isValid());
    qInfo("cancelled after pair 10 of 1225: stopped %lld ms after Abbrechen, %lld ms after Compute",
          sinceCancel.elapsed(), run.elapsed());

    QCOMPARE(fixture.View().Text(), text);
    // Equal text alone would also result from writing a report and taking it out again; the undo
    // count shows that the document was not edited at all.
    QCOMPARE(fixture.View().document()->availableUndoSteps(), undoSteps);
    QCOMPARE(ratemark::testing::ReadBytes(reportPath), earlierReport);
    // Shows that the cancelled run leaves no second file, such as a partly written report, beside
    // the earlier one.
    QCOMPARE(QDir(fixture.scratch.Path()).entryList(QDir::Files), QStringList{QStringLiteral("RATEMARK_OUT.txt")});
    // No box, no failure, and the Meldungen stay as they were.
    QCOMPARE(fixture.dialogs.messages.size(), messagesBeforeCancel);
    QCOMPARE(fixture.dialogs.messages.size(), 0);
    QVERIFY(fixture.frame->Messages().Messages().isEmpty());
    QVERIFY(bar.isHidden());
    QCOMPARE(fixture.frame->statusBar()->currentMessage(),
             QStringLiteral("Berechnung abgebrochen; Text und Bericht sind unverändert."));
    // The command is available again, so the next Compute can start right after a cancel.
    QVERIFY(fixture.Action("compute")->isEnabled());
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cc file.
QTEST_MAIN(ProgressTest)
#include "progress_test.moc"
