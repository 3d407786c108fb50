// Compute and Description through the main window's commands.
#include <clocale>

#include <QFontInfo>
#include <QStatusBar>
#include <QtTest>

#include "frame_fixture.h"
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
    void computeShowsEngineMessagesInOrder_data();
    void computeShowsEngineMessagesInOrder();
    void repeatedHintsCanBeHiddenForTheRun();
    void tooLargeReportShowsItsBeginningAndEnd();
    void documentCommandsWaitWhileComputing();
    void descriptionShowsHelpFile_data();
    void descriptionShowsHelpFile();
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
    QCOMPARE(fixture.dialogs.messages, expected.messages);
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

    // A second Compute reads the same data (the reader stops at the report) and appends again.
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QCOMPARE(fixture.View().Text(), data + expected.report + expected.report);

    // Undo takes each Compute back.
    fixture.Trigger("editUndo");
    QCOMPARE(fixture.View().Text(), data + expected.report);
    fixture.Trigger("editUndo");
    QCOMPARE(fixture.View().Text(), data);
}

void ComputeTest::computeShowsEngineMessagesInOrder_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("expectedMessages");  // empty: whatever the engine shows
    QTest::addColumn<QString>("reportHolds");

    QTest::newRow("empty editor") << QString()
                                  << QStringList{QStringLiteral("Keine Codierernamen vorhanden!"),
                                                 QStringLiteral("Fehler beim Einlesen des Inputfiles!"),
                                                 QStringLiteral("Keine Variablen vorhanden!"),
                                                 QStringLiteral("Fehler bei Erstellung der Kreuztabellen!")}
                                  << QString();
    QTest::newRow("one coder") << QStringLiteral("A\n1\n2\n")
                               << QStringList{QStringLiteral("Fehler bei Erstellung der Kreuztabellen!")}
                               << QStringLiteral("Anzahl Datenzeilen: 2");
    QTest::newRow("name too long") << QStringLiteral("ABCDEFGHIJ B\n1 1\n2 2\n") << QStringList() << QString();
    QTest::newRow("no common category") << QStringLiteral("A B\n1 2\n1 2\n") << QStringList()
                                        << QStringLiteral("=== Paar A (Spalten), B (Zeilen) ===");
    QTest::newRow("characters Windows-1252 lacks")
        << QString::fromUtf8("Ωmega Müller\n1 1\n2 2\n1 2\n") << QStringList()
        << QString::fromUtf8("=== Paar ?mega (Spalten), Müller (Zeilen) ===");
}

void ComputeTest::computeShowsEngineMessagesInOrder() {
    QFETCH(QString, data);
    QFETCH(QStringList, expectedMessages);
    QFETCH(QString, reportHolds);
    FrameFixture fixture;
    fixture.View().ReplaceText(data);

    fixture.Trigger("compute");
    fixture.WaitForCompute();
    // The engine gets the text as Windows-1252 with CR LF; the editor keeps its own characters.
    const EngineOutput expected = RunEngine(ratemark::EncodeWindows1252Lossy(QString(data).replace(u'\n', QStringLiteral("\r\n"))));
    if (!expectedMessages.isEmpty()) QCOMPARE(expected.messages, expectedMessages);
    QVERIFY(expected.report.contains(reportHolds));
    QCOMPARE(fixture.dialogs.messages, expected.messages);
    QCOMPARE(fixture.View().Text(), data + expected.report);
}

void ComputeTest::repeatedHintsCanBeHiddenForTheRun() {
    FrameFixture fixture;
    // Coder A uses one category more than the others: the same hint for each of A's four pairs.
    const QString data = QStringLiteral("A B C D E\n1 1 1 2 1\n2 2 2 1 2\n3 3 3 3 3\n1 1 2 1 1\n4 1 1 1 1\n");
    fixture.View().ReplaceText(data);
    const EngineOutput expected = RunEngine(data.toLatin1().replace("\n", "\r\n"));
    QCOMPARE(expected.messages.size(), 4);
    QCOMPARE(expected.messages.count(expected.messages.constFirst()), 4);

    fixture.dialogs.hideRepeats = true;
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    // Shown once plainly, once offering to hide its repeats, then hidden.
    QCOMPARE(fixture.dialogs.messages, expected.messages.mid(0, 2));
    QCOMPARE(fixture.dialogs.offersToHideRepeats, 1);
    QVERIFY(fixture.frame->statusBar()->currentMessage().startsWith(QStringLiteral("2 ")));
    QCOMPARE(fixture.View().Text(), data + expected.report);

    // The next run shows every message again.
    fixture.dialogs.messages.clear();
    fixture.dialogs.hideRepeats = false;
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QCOMPARE(fixture.dialogs.messages, expected.messages);
}

void ComputeTest::tooLargeReportShowsItsBeginningAndEnd() {
    FrameFixture fixture;
    const QString path = ExampleFile("gemeinsame-kategorien.txt");
    fixture.Open(path);
    const QString data = fixture.View().Text();
    const qint64 limit = 1000;
    fixture.View().SetReportDisplayLimit(limit);

    fixture.Trigger("compute");
    fixture.WaitForCompute();
    const EngineOutput expected = RunEngine(ReadBytes(path));
    const QString reportPath = fixture.scratch.FilePath(QStringLiteral("RATEMARK_OUT.txt"));
    const ratemark::ReportForDisplay shown = ratemark::ReadReportForDisplay(reportPath, limit);
    QVERIFY(shown.shortened);
    QCOMPARE(fixture.View().Text(), data + shown.text);
    QVERIFY(fixture.View().Text().endsWith(QStringLiteral("Psychological Bulletin 84:289-297\n ")));
    QCOMPARE(fixture.dialogs.messages, expected.messages + QStringList{ratemark::ShortenedReportMessage(
                                                               QFileInfo(reportPath).absoluteFilePath(), shown.fileSize, limit)});
    // The file keeps the whole report.
    QCOMPARE(DecodeWindows1252(ReadBytes(reportPath)), expected.report);
}

void ComputeTest::documentCommandsWaitWhileComputing() {
    FrameFixture fixture;
    fixture.Open(ExampleFile("gemeinsame-kategorien.txt"));
    fixture.Trigger("compute");
    // The run waits for its first hint to be shown, which needs the event loop: still running.
    QVERIFY(fixture.View().IsComputing());
    QVERIFY(fixture.View().isReadOnly());
    for (const char* name : {"compute", "description", "fileNew", "fileOpen", "fileSave", "editPaste", "editUndo"}) {
        QVERIFY2(!fixture.Action(name)->isEnabled(), name);
    }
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
    QTest::newRow("missing") << QByteArray() << QByteArray() << QStringLiteral(" ")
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
    fixture.View().SetHelpFiles({QStringLiteral("Hilfe.txt"), installedPath});
    const QFont fontBefore = fixture.View().font();

    fixture.Trigger("description");
    QCOMPARE(fixture.View().Text(), expectedText);
    QCOMPARE(fixture.dialogs.messages, expectedMessages);
    QCOMPARE(fixture.View().font(), fontBefore);
    QVERIFY(fixture.dialogs.askedToSaveChanges.isEmpty());  // nothing unsaved was there to ask about
}

void ComputeTest::shippedDescriptionIsFoundFromBuildFolder() {
    FrameFixture fixture;  // its working directory has no Hilfe.txt; the test runs from the build folder
    fixture.Trigger("description");
    QVERIFY(fixture.dialogs.messages.isEmpty());
    QCOMPARE(fixture.View().Text(), QStringLiteral(" ") + DecodeDocument(ReadBytes(QStringLiteral(RATEMARK_HELP_FILE))).text);
    QVERIFY(fixture.View().Text().contains(QStringLiteral("999")));
}

QTEST_MAIN(ComputeTest)
#include "compute_test.moc"
