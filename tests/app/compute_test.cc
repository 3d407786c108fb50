// Compute and Description through the main window's commands.
#include <clocale>

#include <QFontInfo>
#include <QStatusBar>
#include <QtTest>

#include "frame_fixture.h"
#include "help_window.h"
#include "report_display.h"
#include "text_file.h"

using namespace ratemark::testing;
using ratemark::DecodeDocument;
using ratemark::DecodeWindows1252;

class ComputeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FrameFixture::UseTestSettings(); }

    void computeShowsDataTextFollowedByReport();
    void computeReplacesTheEarlierReport();
    void computeShowsEngineMessagesInOrder_data();
    void computeShowsEngineMessagesInOrder();
    void repeatedHintsCanBeHiddenForTheRun();
    void tooLargeReportShowsItsBeginningAndEnd();
    void documentCommandsWaitWhileComputing();
    void descriptionShowsHelpFile_data();
    void descriptionShowsHelpFile();
    void descriptionIsNeverSavedOverTheData();
    void shippedDescriptionIsFoundFromBuildFolder();
};

void ComputeTest::computeShowsDataTextFollowedByReport() {
    FrameFixture fixture;
    const QString path = ExampleFile("gemeinsame-kategorien.txt");
    fixture.Open(path);
    const QString data = fixture.View().Text();
    QCOMPARE(data, DecodeDocument(ReadBytes(path)).text);

    fixture.Trigger("compute");
    fixture.WaitForCompute();
    const EngineOutput expected = RunEngine(ReadBytes(path));
    QCOMPARE(fixture.View().Text(), data + expected.report);
    // C uses a category more than A and B: a hint for each of its pairs, each box naming the pair.
    QCOMPARE(expected.messages.size(), 2);
    QCOMPARE(fixture.dialogs.messages, QStringList({QStringLiteral("Paar A (Spalten), C (Zeilen):\n") + expected.messages.at(0),
                                                    QStringLiteral("Paar B (Spalten), C (Zeilen):\n") + expected.messages.at(1)}));
    QCOMPARE(DecodeWindows1252(ReadBytes(fixture.scratch.FilePath(QStringLiteral("RATEMARK_OUT.txt")))), expected.report);
    // The report's decimal point is "." whatever the user's locale (the test also runs in German).
    QVERIFY(expected.report.contains(QStringLiteral("kappa (Cohen) = 0.619048")));
    if (qEnvironmentVariable("LC_ALL").startsWith(QStringLiteral("de_DE"))) {
        QCOMPARE(QString::fromLatin1(std::localeconv()->decimal_point), QStringLiteral(","));
    }

    const QFontInfo font(fixture.View().font());
    QVERIFY(font.fixedPitch());
    QCOMPARE(font.pointSize(), 10);
    QVERIFY(fixture.frame->isWindowModified());

    // A second Compute reads the same data (the reader stops at the report) and puts the same
    // report in the place of the first: the text stays as it was.
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QCOMPARE(fixture.View().Text(), data + expected.report);

    // Undo takes the Compute back.
    fixture.Trigger("editUndo");
    QCOMPARE(fixture.View().Text(), data);
}

void ComputeTest::computeReplacesTheEarlierReport() {
    FrameFixture fixture;
    const QString path = ExampleFile("gemeinsame-kategorien.txt");
    fixture.Open(path);
    const QString data = fixture.View().Text();
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    const QString oldReport = RunEngine(ReadBytes(path)).report;
    QVERIFY(oldReport.contains(QStringLiteral("kappa (Cohen) = 0.813953")));  // A/C

    // The user corrects a code of C and adds a note below the report.
    QString edited = data;
    edited.replace(QStringLiteral("\n2 3 4\n"), QStringLiteral("\n2 3 2\n"));
    const QString note = QStringLiteral("\nNotiz: C nachcodiert\n");
    fixture.View().ReplaceText(edited + oldReport + note);
    fixture.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.frame.get()));
    QTest::keyClick(fixture.frame.get(), Qt::Key_F5);
    fixture.WaitForCompute();

    const QString newReport = RunEngine(ratemark::EncodeWindows1252Lossy(QString(edited).replace(u'\n', QStringLiteral("\r\n")))).report;
    QVERIFY(newReport != oldReport);
    QCOMPARE(fixture.View().Text(), edited + newReport + note);
    QVERIFY(!fixture.View().Text().contains(QStringLiteral("kappa (Cohen) = 0.813953")));

    // Undo brings the earlier report back.
    fixture.Trigger("editUndo");
    QCOMPARE(fixture.View().Text(), edited + oldReport + note);
}

void ComputeTest::computeShowsEngineMessagesInOrder_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("expectedBoxes");
    QTest::addColumn<bool>("reportAppended");  // a failed run leaves the text as it was

    // A failure and the messages that only repeat it share one box, the cause first.
    QTest::newRow("empty editor") << QString()
                                  << QStringList{QStringLiteral("Keine Codierernamen vorhanden!\n\nDaraus folgen:\n"
                                                                "Fehler beim Einlesen des Inputfiles!\n"
                                                                "Keine Variablen vorhanden!\n"
                                                                "Fehler bei Erstellung der Kreuztabellen!")} << false;
    QTest::newRow("one coder") << QStringLiteral("A\n1\n2\n")
                               << QStringList{QStringLiteral("Fehler bei Erstellung der Kreuztabellen!")} << false;
    QTest::newRow("name too long") << QStringLiteral("ABCDEFGHIJ B\n1 1\n2 2\n")
                                   << QStringList{QString::fromUtf8("Codierername länger als 9 Zeichen: ABCDEFGHIJ\n\n"
                                                                    "Daraus folgen:\nFehler beim Einlesen des Inputfiles!\n"
                                                                    "Keine Variablen vorhanden!\n"
                                                                    "Fehler bei Erstellung der Kreuztabellen!")} << false;
    // A box shown while a pair is computed names the pair.
    QTest::newRow("no common category") << QStringLiteral("A B\n1 2\n1 2\n")
                                        << QStringList{QString::fromUtf8("Paar A (Spalten), B (Zeilen):\n"
                                                                         "Keine gemeinsamen Kategorien, keine Kreuztabelle möglich!\n\n"
                                                                         "Daraus folgt:\nFehler bei Erstellung der Kreuztabellen!")} << false;
    QTest::newRow("kappa below chance") << QStringLiteral("A B C\n1 2 1\n2 1 2\n1 2 1\n3 3 3\n")
                                        << QStringList{QString::fromUtf8("Paar A (Spalten), B (Zeilen):\n"
                                                                         "Tatsächliche Übereinstummung kleiner als erwartete "
                                                                         "Übereinstimmung: Kappa ist 0!\n\nDaraus folgen:\n"
                                                                         "Fehler bei Berechnung von kappa, Ende!\n"
                                                                         "Fehler bei Erstellung der Kreuztabellen!")} << true;
    QTest::newRow("characters Windows-1252 lacks")
        << QString::fromUtf8("Ωmega Müller\n1 1\n2 2\n1 2\n") << QStringList() << true;
}

void ComputeTest::computeShowsEngineMessagesInOrder() {
    QFETCH(QString, data);
    QFETCH(QStringList, expectedBoxes);
    QFETCH(bool, reportAppended);
    FrameFixture fixture;
    fixture.View().ReplaceText(data);

    fixture.Trigger("compute");
    fixture.WaitForCompute();
    // The engine gets the text as Windows-1252 with CR LF; the editor keeps its own characters.
    const EngineOutput expected = RunEngine(ratemark::EncodeWindows1252Lossy(QString(data).replace(u'\n', QStringLiteral("\r\n"))));
    QCOMPARE(fixture.dialogs.messages, expectedBoxes);
    QCOMPARE(fixture.View().Text(), reportAppended ? data + expected.report : data);
}

void ComputeTest::repeatedHintsCanBeHiddenForTheRun() {
    FrameFixture fixture;
    // Coder A uses one category more than the others: the same hint for each of A's four pairs.
    const QString data = QStringLiteral("A B C D E\n1 1 1 2 1\n2 2 2 1 2\n3 3 3 3 3\n1 1 2 1 1\n4 1 1 1 1\n");
    fixture.View().ReplaceText(data);
    const EngineOutput expected = RunEngine(data.toLatin1().replace("\n", "\r\n"));
    QCOMPARE(expected.messages.size(), 4);
    QCOMPARE(expected.messages.count(expected.messages.constFirst()), 4);
    const QString hint = expected.messages.constFirst();

    fixture.dialogs.hideRepeats = true;
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    // Shown once plainly, once offering to hide its repeats, then hidden; each box names its pair.
    QCOMPARE(fixture.dialogs.messages, QStringList({QStringLiteral("Paar A (Spalten), B (Zeilen):\n") + hint,
                                                    QStringLiteral("Paar A (Spalten), C (Zeilen):\n") + hint}));
    QCOMPARE(fixture.dialogs.offersToHideRepeats, 1);
    QVERIFY(fixture.frame->statusBar()->currentMessage().startsWith(QStringLiteral("2 ")));
    QCOMPARE(fixture.View().Text(), data + expected.report);

    // The next run shows every message again.
    fixture.dialogs.messages.clear();
    fixture.dialogs.hideRepeats = false;
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QCOMPARE(fixture.dialogs.messages.size(), 4);
    QVERIFY(fixture.dialogs.messages.constLast().startsWith(QStringLiteral("Paar A (Spalten), E (Zeilen):\n")));
}

void ComputeTest::tooLargeReportShowsItsBeginningAndEnd() {
    FrameFixture fixture;
    const QString path = ExampleFile("gemeinsame-kategorien.txt");
    fixture.Open(path);
    const QString data = fixture.View().Text();
    const qint64 limit = 1000;
    fixture.Controller().SetReportDisplayLimit(limit);

    fixture.Trigger("compute");
    fixture.WaitForCompute();
    const EngineOutput expected = RunEngine(ReadBytes(path));
    const QString reportPath = fixture.scratch.FilePath(QStringLiteral("RATEMARK_OUT.txt"));
    const ratemark::ReportForDisplay shown = ratemark::ReadReportForDisplay(reportPath, limit);
    QVERIFY(shown.shortened);
    QCOMPARE(fixture.View().Text(), data + shown.text);
    QVERIFY(fixture.View().Text().endsWith(QStringLiteral("Psychological Bulletin 84:289-297\n ")));
    QCOMPARE(fixture.dialogs.messages.size(), expected.messages.size() + 1);
    QCOMPARE(fixture.dialogs.messages.constLast(),
             ratemark::ShortenedReportMessage(QFileInfo(reportPath).absoluteFilePath(), shown.fileSize, limit));
    // The file keeps the whole report.
    QCOMPARE(DecodeWindows1252(ReadBytes(reportPath)), expected.report);
}

void ComputeTest::documentCommandsWaitWhileComputing() {
    FrameFixture fixture;
    fixture.Open(ExampleFile("gemeinsame-kategorien.txt"));
    fixture.Trigger("compute");
    // The run waits for its first hint to be shown, which needs the event loop: still running.
    QVERIFY(fixture.Controller().IsComputing());
    QVERIFY(fixture.View().isReadOnly());
    for (const char* name : {"compute", "fileNew", "fileOpen", "fileSave", "editPaste", "editUndo"}) {
        QVERIFY2(!fixture.Action(name)->isEnabled(), name);
    }
    QVERIFY(fixture.Action("description")->isEnabled());  // its own window leaves the text alone
    QVERIFY(!fixture.frame->close());

    fixture.WaitForCompute();
    QVERIFY(!fixture.View().isReadOnly());
    for (const char* name : {"compute", "description", "fileNew", "fileOpen", "fileSave", "editPaste", "editUndo"}) {
        QVERIFY2(fixture.Action(name)->isEnabled(), name);
    }
}

void ComputeTest::descriptionShowsHelpFile_data() {
    QTest::addColumn<QByteArray>("inWorkingDirectory");  // null: no such file
    QTest::addColumn<QByteArray>("installed");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QStringList>("expectedMessages");

    const QString shown = QString::fromUtf8(" Über Ratemark\nZeile 2\n");
    QTest::newRow("working directory, CR LF") << QByteArray("\xDC" "ber Ratemark\r\nZeile 2\r\n") << QByteArray("installiert")
                                              << shown << QStringList();
    QTest::newRow("working directory, LF") << QByteArray("\xDC" "ber Ratemark\nZeile 2\n") << QByteArray() << shown
                                           << QStringList();
    QTest::newRow("installed copy, UTF-8") << QByteArray() << QByteArray("\xC3\x9C" "ber Ratemark\nZeile 2\n") << shown
                                           << QStringList();
    QTest::newRow("missing") << QByteArray() << QByteArray() << QString()
                             << QStringList{QStringLiteral("Fehler: Hilfe-File nicht da!")};
}

void ComputeTest::descriptionShowsHelpFile() {
    QFETCH(QByteArray, inWorkingDirectory);
    QFETCH(QByteArray, installed);
    QFETCH(QString, expectedText);
    QFETCH(QStringList, expectedMessages);
    FrameFixture fixture;
    QVERIFY(QDir(fixture.scratch.Path()).mkdir(QStringLiteral("share")));
    const QString installedPath = fixture.scratch.FilePath(QStringLiteral("share/Hilfe.txt"));
    if (!inWorkingDirectory.isNull()) QVERIFY(WriteBytes(fixture.scratch.FilePath(QStringLiteral("Hilfe.txt")), inWorkingDirectory));
    if (!installed.isNull()) QVERIFY(WriteBytes(installedPath, installed));
    fixture.frame->SetHelpFiles({QStringLiteral("Hilfe.txt"), installedPath});
    fixture.View().ReplaceText(QStringLiteral("A B\n1 1\n"));

    fixture.Trigger("description");
    QCOMPARE(fixture.dialogs.messages, expectedMessages);
    // The description has a window of its own; the data text stays in the editor, unsaved.
    ratemark::HelpWindow* description = fixture.frame->Description();
    if (expectedText.isNull()) {
        QVERIFY(description == nullptr || !description->isVisible());
    } else {
        QVERIFY(description != nullptr && description->isVisible());
        QCOMPARE(description->Text(), expectedText);
    }
    QCOMPARE(fixture.View().Text(), QStringLiteral("A B\n1 1\n"));
    QVERIFY(fixture.dialogs.askedToSaveChanges.isEmpty());
}

void ComputeTest::descriptionIsNeverSavedOverTheData() {
    FrameFixture fixture;
    const QString path = fixture.scratch.FilePath(QStringLiteral("daten.txt"));
    const QByteArray data = "A B\r\n1 1\r\n2 2\r\n";
    QVERIFY(WriteBytes(path, data));
    fixture.Open(path);

    // F1, then Ctrl+S: the help shows, the data file keeps its bytes.
    fixture.frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture.frame.get()));
    QTest::keyClick(fixture.frame.get(), Qt::Key_F1);
    QVERIFY(fixture.frame->Description() != nullptr && fixture.frame->Description()->isVisible());
    QVERIFY(!fixture.frame->isWindowModified());
    fixture.Trigger("fileSave");
    QCOMPARE(ReadBytes(path), data);
    QCOMPARE(fixture.View().Text(), QStringLiteral("A B\n1 1\n2 2\n"));
    QVERIFY(fixture.dialogs.askedToSaveChanges.isEmpty());
    QVERIFY(fixture.dialogs.messages.isEmpty());
}

void ComputeTest::shippedDescriptionIsFoundFromBuildFolder() {
    FrameFixture fixture;  // its working directory has no Hilfe.txt; the test runs from the build folder
    fixture.Trigger("description");
    QVERIFY(fixture.dialogs.messages.isEmpty());
    const QString shown = fixture.frame->Description()->Text();
    QCOMPARE(shown, QStringLiteral(" ") + DecodeDocument(ReadBytes(QStringLiteral(RATEMARK_HELP_FILE))).text);
    QVERIFY(shown.contains(QStringLiteral("999")));
}

QTEST_MAIN(ComputeTest)
#include "compute_test.moc"
