// The desktop program's logic, without a window: text conversion, files, the report read back.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app_test_support.h"
#include "compute_run.h"
#include "document_codec.h"
#include "document_file.h"
#include "recent_files.h"
#include "repeated_message_gate.h"
#include "report_display.h"
#include "text_file.h"

using namespace ratemark;
using ratemark::testing::ReadBytes;
using ratemark::testing::WriteBytes;

Q_DECLARE_METATYPE(ratemark::TextEncoding)
Q_DECLARE_METATYPE(ratemark::LineEnd)

class LogicTest : public QObject {
    Q_OBJECT
private slots:
    void decodesDocuments_data();
    void decodesDocuments();
    void encodesBackByteForByte_data();
    void encodesBackByteForByte();
    void encodingTellsWhenWindows1252CannotHoldTheText();
    void engineInputReplacesForeignCharacters();
    void reportIsReadBackWhole();
    void largeReportShowsBeginningAndEnd();
    void descriptionComesFromFirstReadableCandidate();
    void recentFilesKeepFourNewestFirst();
    void repeatedMessagesCanBeHiddenForOneRun();
    void atomicSaveAndChangeDetection();
    void computationReadsBackOnlyAWholeReport();
};

void LogicTest::decodesDocuments_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineEnd>("lineEnd");

    QTest::newRow("ASCII is taken as Windows-1252")
        << QByteArray("A B\n1 2\n") << QStringLiteral("A B\n1 2\n") << TextEncoding::Windows1252 << LineEnd::Lf;
    QTest::newRow("Windows-1252 with CR LF")
        << QByteArray("M\xFCller \x80\xA0x\r\n1\r\n") << QString::fromUtf8("Müller €\u00A0x\n1\n")
        << TextEncoding::Windows1252 << LineEnd::CrLf;
    QTest::newRow("undefined Windows-1252 bytes stay one character each")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QString::fromUtf8("\u0081\u008D\u008F\u0090\u009D")
        << TextEncoding::Windows1252 << LineEnd::Lf;
    QTest::newRow("valid UTF-8")
        << QByteArray("M\xC3\xBCller \xE2\x80\x93\n") << QString::fromUtf8("Müller –\n") << TextEncoding::Utf8
        << LineEnd::Lf;
    QTest::newRow("UTF-8 byte-order mark, ASCII after it")
        << QByteArray("\xEF\xBB\xBF" "A\r\nB") << QStringLiteral("A\nB") << TextEncoding::Utf8WithByteOrderMark
        << LineEnd::CrLf;
    QTest::newRow("invalid UTF-8 is Windows-1252")
        << QByteArray("\xC3\x28 \xFC") << QString::fromUtf8("Ã( ü") << TextEncoding::Windows1252 << LineEnd::Lf;
    QTest::newRow("lone CR line ends")
        << QByteArray("a\rb\r") << QStringLiteral("a\nb\n") << TextEncoding::Windows1252 << LineEnd::Cr;
    QTest::newRow("the first line end decides")
        << QByteArray("a\nb\r\nc") << QStringLiteral("a\nb\nc") << TextEncoding::Windows1252 << LineEnd::Lf;
}

void LogicTest::decodesDocuments() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(LineEnd, lineEnd);
    const DecodedDocument decoded = DecodeDocument(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.format.encoding, encoding);
    QCOMPARE(decoded.format.lineEnd, lineEnd);
}

void LogicTest::encodesBackByteForByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n') everyByte.append(static_cast<char>(byte));
    }
    QTest::newRow("every Windows-1252 byte, CR LF") << everyByte + "\r\n" + everyByte + "\r\n";
    QTest::newRow("UTF-8, LF, no final line end") << QByteArray("Coder \xE2\x82\xAC\xC3\xA4\n1 2\n3 4");
    QTest::newRow("UTF-8 with byte-order mark, CR LF") << QByteArray("\xEF\xBB\xBF\xC3\xA4\r\n\r\n");
    QTest::newRow("lone CR") << QByteArray("A B\r1 2\r");
    QTest::newRow("empty") << QByteArray();
}

void LogicTest::encodesBackByteForByte() {
    QFETCH(QByteArray, bytes);
    const DecodedDocument decoded = DecodeDocument(bytes);
    const EncodedDocument encoded = EncodeDocument(decoded.text, decoded.format);
    QVERIFY(encoded.complete);
    QCOMPARE(encoded.bytes, bytes);
}

void LogicTest::encodingTellsWhenWindows1252CannotHoldTheText() {
    const QString text = QString::fromUtf8("Ω ä\n");
    const EncodedDocument windows1252 = EncodeDocument(text, {TextEncoding::Windows1252, LineEnd::CrLf});
    QVERIFY(!windows1252.complete);
    const EncodedDocument utf8 = EncodeDocument(text, {TextEncoding::Utf8, LineEnd::CrLf});
    QVERIFY(utf8.complete);
    QCOMPARE(utf8.bytes, QByteArray("\xCE\xA9 \xC3\xA4\r\n"));
}

void LogicTest::engineInputReplacesForeignCharacters() {
    QCOMPARE(EncodeWindows1252Lossy(QString::fromUtf8("Müller €")), QByteArray("M\xFCller \x80"));
    // One '?' per character, a surrogate pair included.
    QCOMPARE(EncodeWindows1252Lossy(QString::fromUtf8("aΩb😀c")), QByteArray("a?b?c"));
}

void LogicTest::reportIsReadBackWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RATEMARK_OUT.txt"));
    QVERIFY(WriteBytes(path, "\nCodierer: M\xFCller\r\nAnzahl\n "));
    const ReportForDisplay report = ReadReportForDisplay(path);
    QVERIFY(report.readable);
    QVERIFY(!report.shortened);
    QCOMPARE(report.text, QString::fromUtf8("\nCodierer: Müller\nAnzahl\n "));

    QVERIFY(!ReadReportForDisplay(dir.filePath(QStringLiteral("missing.txt"))).readable);
}

void LogicTest::largeReportShowsBeginningAndEnd() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RATEMARK_OUT.txt"));
    QByteArray full;
    for (int line = 0; line < 1000; ++line) full += "Zeile " + QByteArray::number(line) + "\n";
    full += "Formeln\n ";
    QVERIFY(WriteBytes(path, full));

    const qint64 limit = 1000;
    const ReportForDisplay report = ReadReportForDisplay(path, limit);
    QVERIFY(report.shortened);
    QCOMPARE(report.fileSize, full.size());
    const QString whole = QString::fromLatin1(full);
    const qsizetype gapStart = report.text.indexOf(QStringLiteral("[..."));
    const qsizetype gapEnd = report.text.indexOf(QStringLiteral("...]\n\n")) + 6;
    QVERIFY(gapStart > 0 && gapEnd > gapStart);
    const QString head = report.text.left(gapStart - 1);
    const QString tail = report.text.mid(gapEnd);
    // Whole lines only, at most the limit, the end of the report included.
    QVERIFY(whole.startsWith(head) && head.endsWith(u'\n'));
    QVERIFY(whole.endsWith(tail) && whole.at(whole.size() - tail.size() - 1) == u'\n');
    QVERIFY(head.size() + tail.size() <= limit);
    QVERIFY(tail.endsWith(QStringLiteral("Formeln\n ")));
    QVERIFY(report.text.contains(QFileInfo(path).absoluteFilePath()));
    QVERIFY(ShortenedReportMessage(path, report.fileSize, limit).contains(QFileInfo(path).absoluteFilePath()));
}

void LogicTest::descriptionComesFromFirstReadableCandidate() {
    QTemporaryDir dir;
    const QString crlf = dir.filePath(QStringLiteral("crlf.txt"));
    const QString lf = dir.filePath(QStringLiteral("lf.txt"));
    QVERIFY(WriteBytes(crlf, "Daten\r\nformat\r\n"));
    QVERIFY(WriteBytes(lf, "Daten\nformat\n"));
    const QString missing = dir.filePath(QStringLiteral("Hilfe.txt"));

    QCOMPARE(DescriptionText({missing, crlf}), std::optional<QString>(QStringLiteral(" Daten\nformat\n")));
    QCOMPARE(DescriptionText({lf, crlf}), DescriptionText({crlf, lf}));
    QCOMPARE(DescriptionText({missing}), std::nullopt);
}

void LogicTest::recentFilesKeepFourNewestFirst() {
    QStringList files;
    for (const char* name : {"/a", "/b", "/c", "/d", "/e"}) files = WithRecentFile(files, QString::fromLatin1(name));
    QCOMPARE(files, QStringList({"/e", "/d", "/c", "/b"}));
    QCOMPARE(WithRecentFile(files, QStringLiteral("/c")), QStringList({"/c", "/e", "/d", "/b"}));

    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    WriteRecentFiles(settings, files);
    QCOMPARE(ReadRecentFiles(settings), files);
    WriteRecentFiles(settings, {QStringLiteral("/x")});
    QCOMPARE(ReadRecentFiles(settings), QStringList({"/x"}));
}

void LogicTest::repeatedMessagesCanBeHiddenForOneRun() {
    using Decision = RepeatedMessageGate::Decision;
    RepeatedMessageGate gate;
    gate.StartRun();
    QCOMPARE(gate.Decide(QStringLiteral("Hinweis")), Decision::Show);
    QCOMPARE(gate.Decide(QStringLiteral("Fehler")), Decision::Show);
    QCOMPARE(gate.Decide(QStringLiteral("Hinweis")), Decision::ShowOfferingToHideRepeats);
    gate.HideRepeatsOf(QStringLiteral("Hinweis"));
    QCOMPARE(gate.Decide(QStringLiteral("Hinweis")), Decision::Hide);
    QCOMPARE(gate.Decide(QStringLiteral("Fehler")), Decision::ShowOfferingToHideRepeats);
    QCOMPARE(gate.HiddenCount(), 1);

    gate.StartRun();  // a new run shows everything again
    QCOMPARE(gate.Decide(QStringLiteral("Hinweis")), Decision::Show);
    QCOMPARE(gate.HiddenCount(), 0);
}

void LogicTest::atomicSaveAndChangeDetection() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("daten.txt"));
    QCOMPARE(WriteFileAtomically(path, "A B\n1 2\n"), QString());
    QCOMPARE(ReadBytes(path), QByteArray("A B\n1 2\n"));
    QCOMPARE(CompareWithDisk(path, "A B\n1 2\n"), DiskState::Unchanged);

    QVERIFY(WriteBytes(path, "A B\n1 3\n"));  // another program, same size
    QCOMPARE(CompareWithDisk(path, "A B\n1 2\n"), DiskState::Changed);
    QVERIFY(QFile::remove(path));
    QCOMPARE(CompareWithDisk(path, "A B\n1 2\n"), DiskState::Gone);

    QVERIFY(!WriteFileAtomically(dir.filePath(QStringLiteral("kein/ordner.txt")), "x").isEmpty());
}

void LogicTest::computationReadsBackOnlyAWholeReport() {
    QTemporaryDir dir;
    const QByteArray data = ReadBytes(ratemark::testing::ExampleFile("gemeinsame-kategorien.txt"));
    const ratemark::testing::EngineOutput expected = ratemark::testing::RunEngine(data);
    QStringList shown;
    DecodingMessageSink messages([&shown](const QString& text) { shown.append(text); });

    const QString reportPath = dir.filePath(QStringLiteral("RATEMARK_OUT.txt"));
    const ComputeOutcome outcome = RunComputation(data, messages, reportPath);
    QVERIFY(outcome.run.Succeeded());
    QCOMPARE(outcome.report.text, expected.report);
    QCOMPARE(shown, expected.messages);

    // A report that cannot be written is not read back: the folder is missing.
    shown.clear();
    const ComputeOutcome failed = RunComputation(data, messages, dir.filePath(QStringLiteral("kein/RATEMARK_OUT.txt")));
    QVERIFY(!failed.run.reportWritten);
    QVERIFY(!failed.report.readable);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.constFirst().startsWith(QStringLiteral("Fehler: Out-File kann nicht geschrieben werden: ")));
}

QTEST_GUILESS_MAIN(LogicTest)
#include "logic_test.moc"
