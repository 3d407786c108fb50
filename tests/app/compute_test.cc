// Compute and Description through the main window's commands.
#include <algorithm>
#include <clocale>

#include <QDockWidget>
#include <QFontInfo>
#include <QStatusBar>
#include <QSettings>
#include <QtTest>

#include "frame_fixture.h"
#include "help_window.h"
#include "messages_pane.h"
#include "overview_pane.h"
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
    void computeListsEngineMessagesInOrder_data();
    void computeListsEngineMessagesInOrder();
    void hintsAreListedOneLineEachWithoutABox();
    void shiftedCodesAreHinted();
    void failedRunLeavesTheTextAsItWas_data();
    void failedRunLeavesTheTextAsItWas();
    void tooLargeReportShowsItsBeginningAndEnd();
    void thousandsOfCodersAreRefusedWithTheirSizes();
    void documentCommandsWaitWhileComputing();
    void longReportFillsInAfterTheFigures();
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
    // C uses a category more than A and B: a hint for each of its pairs, each line naming the
    // pair, and no box.
    QCOMPARE(expected.messages.size(), 2);
    QVERIFY(fixture.dialogs.messages.isEmpty());
    const QList<ratemark::RunMessage>& listed = fixture.frame->Messages().Messages();
    QCOMPARE(listed.size(), 2);
    QVERIFY(listed.at(0).line.startsWith(QStringLiteral("Paar A/C: ")));
    QVERIFY(listed.at(1).line.startsWith(QStringLiteral("Paar B/C: ")));
    QCOMPARE(listed.at(0).detail, QStringLiteral("Paar A (Spalten), C (Zeilen):\n") + expected.messages.at(0));
    QVERIFY(fixture.frame->MessagesDock().isVisible());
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

void ComputeTest::computeListsEngineMessagesInOrder_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QStringList>("expectedLines");
    QTest::addColumn<bool>("reportAppended");  // a failed run leaves the text as it was, and shows one box

    // A failure and the events that only repeat it share one line.
    QTest::newRow("empty editor") << QString()
                                  << QStringList{QString::fromUtf8("Der Text ist leer: erwartet werden in der ersten Zeile die Namen "
                                                                   "der Codierer (z. B. „A B C“), darunter je Einheit eine Zeile Codes.")}
                                  << false;
    QTest::newRow("one coder") << QStringLiteral("A\n1\n2\n") << QStringList{QStringLiteral("Kein Paar: es braucht mindestens zwei Codierer.")}
                               << false;
    QTest::newRow("name too long") << QStringLiteral("ABCDEFGHIJ B\n1 1\n2 2\n")
                                   << QStringList{QString::fromUtf8("Der Codierername „ABCDEFGHIJ“ hat 10 Zeichen, erlaubt sind höchstens 9.")}
                                   << false;
    // A line of a pair's notice names the pair.
    QTest::newRow("no common category") << QStringLiteral("A B\n1 2\n1 2\n")
                                        << QStringList{QStringLiteral("Paar A/B: keine gemeinsame Kategorie, also keine Kreuztabelle; das Paar fehlt im Bericht.")}
                                        << false;
    // Three failures in one run: three lines, one box.
    QTest::newRow("no pair has a common category") << QStringLiteral("A B C\n1 2 3\n1 2 3\n")
                                                   << QStringList{QStringLiteral("Paar A/B: keine gemeinsame Kategorie, also keine Kreuztabelle; das Paar fehlt im Bericht."),
                                                                  QStringLiteral("Paar A/C: keine gemeinsame Kategorie, also keine Kreuztabelle; das Paar fehlt im Bericht."),
                                                                  QStringLiteral("Paar B/C: keine gemeinsame Kategorie, also keine Kreuztabelle; das Paar fehlt im Bericht.")}
                                                   << false;
    // The report that ends at a chance-level pair still shows that pair: no failure of the run.
    QTest::newRow("kappa below chance") << QStringLiteral("A B C\n1 2 1\n2 1 2\n1 2 1\n3 3 3\n")
                                        << QStringList{QString::fromUtf8("Paar A/B: Übereinstimmung nicht größer als zufällig erwartet (kappa ≤ 0 "
                                                                         "über die gemeinsamen Kategorien); der Bericht endet hier.")}
                                        << true;
    QTest::newRow("characters Windows-1252 lacks") << QString::fromUtf8("Ωmega Müller\n1 1\n2 2\n1 2\n") << QStringList() << true;
}

void ComputeTest::computeListsEngineMessagesInOrder() {
    QFETCH(QString, data);
    QFETCH(QStringList, expectedLines);
    QFETCH(bool, reportAppended);
    FrameFixture fixture;
    fixture.View().ReplaceText(data);

    fixture.Trigger("compute");
    fixture.WaitForCompute();
    // The engine gets the text as Windows-1252 with CR LF; the editor keeps its own characters.
    const EngineOutput expected = RunEngine(ratemark::EncodeWindows1252Lossy(QString(data).replace(u'\n', QStringLiteral("\r\n"))));
    QStringList lines;
    for (const ratemark::RunMessage& message : fixture.frame->Messages().Messages()) lines.append(message.line);
    QCOMPARE(lines, expectedLines);
    QCOMPARE(fixture.View().Text(), reportAppended ? data + expected.report : data);
    // One box for a failed run, naming its failure; none otherwise.
    if (reportAppended) {
        QCOMPARE(fixture.dialogs.messages, QStringList());
    } else {
        QCOMPARE(fixture.dialogs.messages.size(), 1);
        QVERIFY(fixture.dialogs.messages.constFirst().startsWith(expectedLines.constFirst() + QStringLiteral("\n\n")));
    }
}

// Ten coders, one of them with a category of its own: a hint for each of its nine pairs and
// many more; the run never stops for a box, each hint is one line that leads to its pair.
void ComputeTest::hintsAreListedOneLineEachWithoutABox() {
    FrameFixture fixture;
    QString data = QStringLiteral("A B C D E F G H I J\n");
    for (int row = 0; row < 12; ++row) {
        QStringList codes;
        for (int coder = 0; coder < 10; ++coder) codes.append(QString::number(coder == 0 && row == 5 ? 4 : 1 + (row + (coder == row % 10)) % 3));
        data += codes.join(u' ') + u'\n';
    }
    fixture.View().ReplaceText(data);
    const EngineOutput expected = RunEngine(data.toLatin1().replace("\n", "\r\n"));
    QVERIFY2(expected.messages.size() >= 9, qPrintable(QString::number(expected.messages.size())));

    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QCOMPARE(fixture.dialogs.messages, QStringList());
    const QList<ratemark::RunMessage>& listed = fixture.frame->Messages().Messages();
    QCOMPARE(listed.size(), expected.messages.size());
    for (const ratemark::RunMessage& message : listed) {
        QVERIFY(message.pair.has_value());
        QVERIFY(!message.line.contains(u'\n'));
        QVERIFY2(message.line.startsWith(QStringLiteral("Paar ")), qPrintable(message.line));
    }
    QVERIFY(fixture.frame->statusBar()->currentMessage().contains(QString::number(listed.size()) + QStringLiteral(" Meldungen")));
    QCOMPARE(fixture.View().Text(), data + expected.report);

    // A click on a line shows its pair's block in the report.
    ratemark::MessagesPane& pane = fixture.frame->Messages();
    const ratemark::RunMessage& second = listed.at(1);
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, pane.visualItemRect(pane.item(1)).center());
    const QStringList names = QStringLiteral("A B C D E F G H I J").split(u' ');
    QCOMPARE(fixture.View().textCursor().selectedText(),
             QStringLiteral("=== Paar %1 (Spalten), %2 (Zeilen) ===").arg(names.at(second.pair->columnCoder), names.at(second.pair->rowCoder)));
}

// A line one code short, made good by a line one code long: the run goes through with every
// code between them in another coder's column. A hint names the line, the cursor stays.
void ComputeTest::shiftedCodesAreHinted() {
    FrameFixture fixture;
    const QString data = QStringLiteral("A B C\n1 2 3\n1 2\n2 2 2\n1 1 1 1\n3 3 3\n");
    fixture.View().ReplaceText(data);
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QVERIFY(fixture.View().Text().startsWith(data + QStringLiteral("\nCodierer: A")));
    QCOMPARE(fixture.dialogs.messages, QStringList());
    const ratemark::RunMessage& first = fixture.frame->Messages().Messages().constFirst();
    QCOMPARE(first.severity, ratemark::RunMessage::Severity::Hint);
    QVERIFY2(first.line.startsWith(QStringLiteral("Zeile 3 hat 2 Codes, erwartet 3 (einer je Codierer)")), qPrintable(first.line));
    QCOMPARE(first.textLine, std::optional<int>(2));

    // A click on the line puts the cursor on it.
    ratemark::MessagesPane& pane = fixture.frame->Messages();
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, pane.visualItemRect(pane.item(0)).center());
    QCOMPARE(fixture.View().textCursor().blockNumber(), 2);
    QCOMPARE(fixture.View().textCursor().selectedText(), QStringLiteral("1 2"));
}

void ComputeTest::failedRunLeavesTheTextAsItWas_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorLine");  // where the failure is, from 0; -1: anywhere
    const QString earlier = RunEngine("A B\r\n1 1\r\n2 2\r\n").report;
    QTest::newRow("a row one code short") << QStringLiteral("A B C\n1 2 3\n1 2\n2 2 2\n") << 2;
    QTest::newRow("x mid-row, an earlier report below") << QStringLiteral("A B\n1 1\n2 x\n") + earlier << 2;
    QTest::newRow("a CSV") << QStringLiteral("A,B,C\n1,1,1\n2,2,2\n") << 1;
    QTest::newRow("no names") << QStringLiteral("1 2\n1 2\n") << 0;
    QTest::newRow("no common category, an earlier report below") << QStringLiteral("A B\n1 2\n1 2\n") + earlier << -1;
}

void ComputeTest::failedRunLeavesTheTextAsItWas() {
    QFETCH(QString, text);
    QFETCH(int, cursorLine);
    FrameFixture fixture;
    fixture.View().ReplaceText(text);
    fixture.frame->Document().TextDocument().setModified(false);
    const int undoSteps = fixture.View().document()->availableUndoSteps();
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QCOMPARE(fixture.View().Text(), text);
    QCOMPARE(fixture.View().document()->availableUndoSteps(), undoSteps);
    QVERIFY(!fixture.frame->isWindowModified());
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    if (cursorLine >= 0) QCOMPARE(fixture.View().textCursor().blockNumber(), cursorLine);
    QVERIFY(fixture.frame->MessagesDock().isVisible());
}

// 10,000 coders make 49,995,000 pairs: the overview's analysis is refused with its sizes before
// it allocates them, the classic run fails at its limit, and the program goes on.
void ComputeTest::thousandsOfCodersAreRefusedWithTheirSizes() {
    QStringList names;
    QStringList codes;
    for (int c = 0; c < 10000; ++c) {
        names.append(QStringLiteral("C%1").arg(c));
        codes.append(QString::number(1 + c % 2));
    }
    const QString row = codes.join(u' ');
    FrameFixture fixture;
    fixture.View().ReplaceText(names.join(u' ') + u'\n' + row + u'\n' + row + u'\n');
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QStringList lines;
    for (const ratemark::RunMessage& message : fixture.frame->Messages().Messages()) lines.append(message.line);
    QVERIFY2(lines.constFirst().startsWith(QStringLiteral("Mehr als 50 Codierer")), qPrintable(lines.join(u'\n')));
    const auto refusal = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Die Analyse von 10000 Codierern und 49995000 Paaren m\u00FCsste bis zu 49995000 Paare "));
    });
    QVERIFY2(refusal != lines.end(), qPrintable(lines.join(u'\n')));
    QCOMPARE(fixture.dialogs.messages.size(), 1);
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
    // Said in the Meldungen, not in a box.
    QCOMPARE(fixture.dialogs.messages, QStringList());
    QCOMPARE(fixture.frame->Messages().Messages().size(), expected.messages.size() + 1);
    QCOMPARE(fixture.frame->Messages().Messages().constLast().line,
             ratemark::ShortenedReportMessage(QFileInfo(reportPath).absoluteFilePath(), shown.fileSize, limit));
    // The file keeps the whole report.
    QCOMPARE(DecodeWindows1252(ReadBytes(reportPath)), expected.report);
}

void ComputeTest::documentCommandsWaitWhileComputing() {
    FrameFixture fixture;
    fixture.Open(ExampleFile("gemeinsame-kategorien.txt"));
    fixture.Trigger("compute");
    // The run's end reaches the window through the event loop: still running.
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

// A report of many thousand lines shows its beginning and its summary with the figures; the
// lines between come in the next turns of the event loop, meanwhile the text stays read-only,
// and the whole is one Undo step, exactly the engine's report.
void ComputeTest::longReportFillsInAfterTheFigures() {
    FrameFixture fixture;
    {
        QSettings settings;
        settings.setValue(QStringLiteral("analysis/bootstrapReplicates"), 0);
    }
    QString data;
    for (int coder = 1; coder <= 25; ++coder) data += QStringLiteral("C%1 ").arg(coder);
    data += u'\n';
    for (int unit = 0; unit < 60; ++unit) {
        // Mostly the same code; now and then one coder is a category off.
        for (int coder = 0; coder < 25; ++coder) data += QString::number(1 + (unit + ((unit + coder) % 9 == 0 ? 1 : 0)) % 4) + u' ';
        data += u'\n';
    }
    fixture.View().ReplaceText(data);
    QSignalSpy finished(&fixture.Controller(), &ratemark::ComputeController::computeFinished);
    fixture.Trigger("compute");
    QVERIFY(finished.wait(30000));
    // The figures and the report's ends are there; its middle is on its way.
    QVERIFY(fixture.View().ReportPending());
    QVERIFY(fixture.View().Text().contains(QStringLiteral("=== Alle 300 Paare ===")));
    QVERIFY(fixture.View().isReadOnly());
    QVERIFY(!fixture.Action("fileSave")->isEnabled());
    QVERIFY(!fixture.frame->close());
    QCOMPARE(fixture.frame->Overview().CurrentState(), ratemark::OverviewPane::State::Current);

    QTRY_VERIFY_WITH_TIMEOUT(!fixture.View().ReportPending(), 30000);
    QCOMPARE(fixture.View().Text(), data + RunEngine(data.toUtf8()).report);
    QVERIFY(!fixture.View().isReadOnly());
    QVERIFY(fixture.Action("fileSave")->isEnabled());
    // The middle coming in left the figures current.
    QCOMPARE(fixture.frame->Overview().CurrentState(), ratemark::OverviewPane::State::Current);
    // One Undo takes the whole report back, its middle too.
    fixture.Trigger("editUndo");
    QCOMPARE(fixture.View().Text(), data);
}

QTEST_MAIN(ComputeTest)
#include "compute_test.moc"
