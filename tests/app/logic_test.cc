// The desktop program's logic, without a window: text conversion, files, the report read back.
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "analysis_output.h"
#include "app_test_support.h"
#include "classic_overview.h"
#include "compute_run.h"
#include "document_codec.h"
#include "document_file.h"
#include "recent_files.h"
#include "engine_notices.h"
#include "overview_from_record.h"
#include "report_display.h"
#include "report_in_text.h"
#include "run_messages.h"
#include "text_file.h"

using namespace ratemark;
using ratemark::testing::ReadBytes;
using ratemark::testing::WriteBytes;

// Qt Test keeps each table cell in a QVariant, which needs these two enums registered as meta
// types. The macro has to stand outside any namespace and before the first `addColumn` or `QFETCH`
// that uses the type.
Q_DECLARE_METATYPE(ratemark::TextEncoding)
Q_DECLARE_METATYPE(ratemark::LineEnd)

class LogicTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus `_data`: the `_data` slot fills the
    // table, then the test runs once per row. Renaming one of the two without the other breaks the
    // pair.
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
    void atomicSaveAndChangeDetection();
    void computationReadsBackOnlyAWholeReport();
    void newReportReplacesEarlierOnes_data();
    void newReportReplacesEarlierOnes();
    void followOnMessagesJoinTheirCauseAndHintsNameTheirPair();
    void pairBlocksAreFoundByTheirPlaceInTheReport();
    void failureTextsSayWhatWasExpectedAndFound_data();
    void failureTextsSayWhatWasExpectedAndFound();
    void overviewHoldsTheCommandLinesFigures();
    void overviewTellsWhyFiguresAreMissing();
    void overviewShowsWeightedFiguresAndIccAsTheCommandLine();
};

// Column names and types here have to match the `QFETCH` lines of `decodesDocuments` exactly; a
// mismatch shows up only at run time, not when compiling.
void LogicTest::decodesDocuments_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineEnd>("lineEnd");

    // Pure ASCII is valid UTF-8 and valid Windows-1252 alike. This row settles the tie for
    // Windows-1252, so handing the format back to `EncodeDocument` gives one byte per character
    // even for an umlaut added later.
    QTest::newRow("ASCII is taken as Windows-1252")
        << QByteArray("A B\n1 2\n") << QStringLiteral("A B\n1 2\n") << TextEncoding::Windows1252 << LineEnd::Lf;
    // Byte 0x80 is the euro sign and 0xA0 the no-break space, which must not turn into an ordinary
    // space. The decoded text holds bare `\n`; that the file had CR LF survives only in the
    // format.
    QTest::newRow("Windows-1252 with CR LF")
        << QByteArray("M\xFCller \x80\xA0x\r\n1\r\n") << QString::fromUtf8("Müller €\u00A0x\n1\n")
        << TextEncoding::Windows1252 << LineEnd::CrLf;
    // Windows-1252 assigns no character to these five bytes. Each becomes the control character of
    // the same number, 0x81 to U+0081 for example, so that nothing is lost and encoding can turn
    // it back into its byte.
    QTest::newRow("undefined Windows-1252 bytes stay one character each")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QString::fromUtf8("\u0081\u008D\u008F\u0090\u009D")
        << TextEncoding::Windows1252 << LineEnd::Lf;
    // There is no mark here: the well-formed sequences C3 BC (ü) and E2 80 93 (–) alone decide for
    // UTF-8. Read as Windows-1252 they would come out as five separate characters.
    QTest::newRow("valid UTF-8")
        << QByteArray("M\xC3\xBCller \xE2\x80\x93\n") << QString::fromUtf8("Müller –\n") << TextEncoding::Utf8
        << LineEnd::Lf;
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: unsplit, the `A` would become part of `\xBF`. The mark decides the encoding
    // although the rest is ASCII, and it is not part of the text.
    QTest::newRow("UTF-8 byte-order mark, ASCII after it")
        << QByteArray("\xEF\xBB\xBF" "A\r\nB") << QStringLiteral("A\nB") << TextEncoding::Utf8WithByteOrderMark
        << LineEnd::CrLf;
    // The length is given because the bytes contain zeros, at which a plain C string would end: 2
    // for the mark and 5 characters of 2 bytes make 12. The split before `1` keeps `\0` and `1`
    // from being read as one octal escape.
    QTest::newRow("UTF-16 little-endian with its mark, CR LF")
        << QByteArray("\xFF\xFE" "A\0\xFC\0\r\0\n\0" "1\0", 12) << QString::fromUtf8("Aü\n1")
        << TextEncoding::Utf16LeWithByteOrderMark << LineEnd::CrLf;
    // High byte first: 01 41 is U+0141, and 00 0A is the line feed. Swapped, they would be two
    // quite different characters, so the row also checks the byte order.
    QTest::newRow("UTF-16 big-endian with its mark")
        << QByteArray("\xFE\xFF\x01\x41\0\n", 6) << QString::fromUtf8("Ł\n")
        << TextEncoding::Utf16BeWithByteOrderMark << LineEnd::Lf;
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue one. A single broken sequence
    // sends the whole document to Windows-1252, where each byte is a character: C3 is Ã, 28 is (,
    // FC is ü.
    QTest::newRow("invalid UTF-8 is Windows-1252")
        << QByteArray("\xC3\x28 \xFC") << QString::fromUtf8("Ã( ü") << TextEncoding::Windows1252 << LineEnd::Lf;
    QTest::newRow("lone CR line ends")
        << QByteArray("a\rb\r") << QStringLiteral("a\nb\n") << TextEncoding::Windows1252 << LineEnd::Cr;
    // All line ends become `\n` in the text, but the format remembers one kind only. Encoding this
    // document would write LF throughout, 5 bytes instead of 6, so a mixed file does not come back
    // byte for byte.
    QTest::newRow("the first line end decides")
        << QByteArray("a\nb\r\nc") << QStringLiteral("a\nb\nc") << TextEncoding::Windows1252 << LineEnd::Lf;
}

void LogicTest::decodesDocuments() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(LineEnd, lineEnd);
    // Text, encoding and line end are compared separately, so a failing row tells which part of
    // the decision went wrong.
    const DecodedDocument decoded = DecodeDocument(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.format.encoding, encoding);
    QCOMPARE(decoded.format.lineEnd, lineEnd);
}

void LogicTest::encodesBackByteForByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Holds 254 bytes, zero included. After 0x7F comes 0x80, a continuation byte with nothing
    // before it, so the data is invalid UTF-8 and must be taken as Windows-1252.
    QByteArray everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        // CR and LF are left out because the first line end decides the format: LF (10) would come
        // up before the CR LF added below, and every CR LF would then be written back as LF.
        if (byte != '\r' && byte != '\n') everyByte.append(static_cast<char>(byte));
    }
    QTest::newRow("every Windows-1252 byte, CR LF") << everyByte + "\r\n" + everyByte + "\r\n";
    // The missing last line end must stay missing: the encoder may not complete the final line.
    QTest::newRow("UTF-8, LF, no final line end") << QByteArray("Coder \xE2\x82\xAC\xC3\xA4\n1 2\n3 4");
    // The mark is not in the decoded text, so the encoder can restore it only from the format. The
    // two CR LF in a row check that an empty line is kept.
    QTest::newRow("UTF-8 with byte-order mark, CR LF") << QByteArray("\xEF\xBB\xBF\xC3\xA4\r\n\r\n");
    QTest::newRow("lone CR") << QByteArray("A B\r1 2\r");
    QTest::newRow("UTF-16 little-endian, CR LF") << QByteArray("\xFF\xFE" "A\0\xFC\0\r\0\n\0", 10);
    // With no bytes there is neither a mark nor a line end to go by. Whatever format is chosen,
    // encoding the empty text must not add anything.
    QTest::newRow("empty") << QByteArray();
}

void LogicTest::encodesBackByteForByte() {
    QFETCH(QByteArray, bytes);
    const DecodedDocument decoded = DecodeDocument(bytes);
    // The format found while decoding is passed on unchanged. It carries what the text no longer
    // shows: the encoding, the mark and the kind of line end.
    const EncodedDocument encoded = EncodeDocument(decoded.text, decoded.format);
    // Checked before the bytes, since an incomplete result means that some character had no place
    // in the encoding.
    QVERIFY(encoded.complete);
    QCOMPARE(encoded.bytes, bytes);
}

void LogicTest::encodingTellsWhenWindows1252CannotHoldTheText() {
    // Ω has no byte in Windows-1252 while ä has one (0xE4), so a single foreign character is
    // enough to make the result incomplete.
    const QString text = QString::fromUtf8("Ω ä\n");
    const EncodedDocument windows1252 = EncodeDocument(text, {TextEncoding::Windows1252, LineEnd::CrLf});
    QVERIFY(!windows1252.complete);
    const EncodedDocument utf8 = EncodeDocument(text, {TextEncoding::Utf8, LineEnd::CrLf});
    QVERIFY(utf8.complete);
    // Ω becomes CE A9 and ä becomes C3 A4, and the `\n` is written as CR LF because the format
    // asks for it, independently of the encoding.
    QCOMPARE(utf8.bytes, QByteArray("\xCE\xA9 \xC3\xA4\r\n"));
}

void LogicTest::engineInputReplacesForeignCharacters() {
    // The euro sign is no foreign character here: it has the byte 0x80 and is not replaced,
    // although it lies outside Latin-1.
    QCOMPARE(EncodeWindows1252Lossy(QString::fromUtf8("Müller €")), QByteArray("M\xFCller \x80"));
    // One '?' per character, a surrogate pair included.
    QCOMPARE(EncodeWindows1252Lossy(QString::fromUtf8("aΩb😀c")), QByteArray("a?b?c"));
}

void LogicTest::reportIsReadBackWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RATEMARK_OUT.txt"));
    // The bytes mix CR LF and LF, begin with an empty line and end in a space after the last line
    // end. Both kinds of line end must become `\n`, while the empty line and the space at the
    // edges must not be trimmed.
    QVERIFY(WriteBytes(path, "\nCodierer: M\xFCller\r\nAnzahl\n "));
    const ReportForDisplay report = ReadReportForDisplay(path);
    QVERIFY(report.readable);
    QVERIFY(!report.shortened);
    QCOMPARE(report.text, QString::fromUtf8("\nCodierer: Müller\nAnzahl\n "));

    // A missing file is reported through `readable`, so callers have to look at that flag before
    // they use the text.
    QVERIFY(!ReadReportForDisplay(dir.filePath(QStringLiteral("missing.txt"))).readable);
}

void LogicTest::largeReportShowsBeginningAndEnd() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RATEMARK_OUT.txt"));
    QByteArray full;
    // Lines of 8, 9 and 10 bytes: 10 × 8 + 90 × 9 + 900 × 10 = 9890 bytes, and the closing lines
    // add 9 to make 9899. That is nearly ten times the limit of 1000 used below, so shortening is
    // certain.
    for (int line = 0; line < 1000; ++line) full += "Zeile " + QByteArray::number(line) + "\n";
    full += "Formeln\n ";
    QVERIFY(WriteBytes(path, full));

    const qint64 limit = 1000;
    const ReportForDisplay report = ReadReportForDisplay(path, limit);
    QVERIFY(report.shortened);
    // `fileSize` is the size of the file on disk, not of the shortened text; the message checked
    // at the end of this test is built from it.
    QCOMPARE(report.fileSize, full.size());
    const QString whole = QString::fromLatin1(full);
    const qsizetype gapStart = report.text.indexOf(QStringLiteral("[..."));
    // The closing mark `...]` and its two line breaks are 6 characters, so `gapEnd` is the first
    // character of the tail. If the mark were not found, -1 + 6 would give 5, which is why the
    // next line also demands a position after `gapStart`.
    const qsizetype gapEnd = report.text.indexOf(QStringLiteral("...]\n\n")) + 6;
    QVERIFY(gapStart > 0 && gapEnd > gapStart);
    // One character before the bracket is left off: it is the line break that sets the gap apart,
    // not part of the report's beginning. The head then ends with the line end of its own last
    // line.
    const QString head = report.text.left(gapStart - 1);
    const QString tail = report.text.mid(gapEnd);
    // Whole lines only, at most the limit, the end of the report included.
    QVERIFY(whole.startsWith(head) && head.endsWith(u'\n'));
    // The character just before the tail in the full report must be a line end, which shows that
    // the tail starts at the beginning of a line and not inside one.
    QVERIFY(whole.endsWith(tail) && whole.at(whole.size() - tail.size() - 1) == u'\n');
    // Only what is taken from the report counts towards the limit. The text in the gap comes on
    // top, so `report.text` as a whole may be longer than 1000.
    QVERIFY(head.size() + tail.size() <= limit);
    QVERIFY(tail.endsWith(QStringLiteral("Formeln\n ")));
    // The gap itself names the full report's absolute path, so a reader of the shortened text can
    // find the rest.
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

    // The missing candidate is passed over without an error. The result has one space put before
    // the file's text, and CR LF has become `\n`.
    QCOMPARE(DescriptionText({missing, crlf}), std::optional<QString>(QStringLiteral(" Daten\nformat\n")));
    // Each call stops at its first candidate, so two different files are read here. They give the
    // same text because the kind of line end does not show in the result.
    QCOMPARE(DescriptionText({lf, crlf}), DescriptionText({crlf, lf}));
    // No readable candidate gives no value, which is distinct from the empty text that an empty
    // file might hold.
    QCOMPARE(DescriptionText({missing}), std::nullopt);
}

void LogicTest::recentFilesKeepFourNewestFirst() {
    QStringList files;
    // Each call returns a new list that is fed into the next one. Five names go in and four stay:
    // "/a", the oldest, drops out when "/e" arrives.
    for (const char* name : {"/a", "/b", "/c", "/d", "/e"}) files = WithRecentFile(files, QString::fromLatin1(name));
    QCOMPARE(files, QStringList({"/e", "/d", "/c", "/b"}));
    // A name already in the list moves to the front instead of being entered twice. The list stays
    // at four, and "/b" is not pushed out.
    QCOMPARE(WithRecentFile(files, QStringLiteral("/c")), QStringList({"/c", "/e", "/d", "/b"}));

    // The directory is declared before the settings so that it is destroyed after them: QSettings
    // writes pending changes when it goes, and the folder has to be there still.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    WriteRecentFiles(settings, files);
    QCOMPARE(ReadRecentFiles(settings), files);
    // A shorter list must fully replace the longer one. If old entries stayed stored, reading
    // would give "/x" followed by what is left of the four earlier names.
    WriteRecentFiles(settings, {QStringLiteral("/x")});
    QCOMPARE(ReadRecentFiles(settings), QStringList({"/x"}));
}

void LogicTest::atomicSaveAndChangeDetection() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("daten.txt"));
    // The return value is an error text, so an empty string means success; the last check of this
    // test relies on the opposite case.
    QCOMPARE(WriteFileAtomically(path, "A B\n1 2\n"), QString());
    QCOMPARE(ReadBytes(path), QByteArray("A B\n1 2\n"));
    QCOMPARE(CompareWithDisk(path, "A B\n1 2\n"), DiskState::Unchanged);

    // Both versions are 8 bytes long, so comparing sizes would miss the change; the content has to
    // be compared.
    QVERIFY(WriteBytes(path, "A B\n1 3\n"));  // another program, same size
    QCOMPARE(CompareWithDisk(path, "A B\n1 2\n"), DiskState::Changed);
    QVERIFY(QFile::remove(path));
    // A removed file is a state of its own and not a kind of change, so callers can tell the two
    // apart.
    QCOMPARE(CompareWithDisk(path, "A B\n1 2\n"), DiskState::Gone);

    // Missing folders are not created: the save fails and says why.
    QVERIFY(!WriteFileAtomically(dir.filePath(QStringLiteral("kein/ordner.txt")), "x").isEmpty());
}

void LogicTest::computationReadsBackOnlyAWholeReport() {
    QTemporaryDir dir;
    const QByteArray data = ReadBytes(ratemark::testing::ExampleFile("gemeinsame-kategorien.txt"));
    // The same data goes straight through the engine to give the reference. The test therefore
    // compares two ways to the same result and needs no stored report.
    const ratemark::testing::EngineOutput expected = ratemark::testing::RunEngine(data);
    QStringList shown;
    const auto show = [&shown](const EngineNotice& notice) { shown.append(notice.text); };

    const QString reportPath = dir.filePath(QStringLiteral("RATEMARK_OUT.txt"));
    const ComputeOutcome outcome = RunComputation(data, show, reportPath);
    QVERIFY(outcome.run.Succeeded());
    QCOMPARE(outcome.report.text, expected.report);
    QCOMPARE(shown.size(), expected.messages.size());
    // Compared by ending, because a notice may begin with a line that names its pair, which the
    // engine's bare message lacks. The equal counts checked before this keep the index within both
    // lists.
    for (qsizetype i = 0; i < shown.size(); ++i) QVERIFY2(shown.at(i).endsWith(expected.messages.at(i)), qPrintable(shown.at(i)));
    // The report reached its file whole, not only the editor.
    QCOMPARE(DecodeWindows1252(ReadBytes(reportPath)), expected.report);

    // A report that cannot be written is not read back: the folder is missing.
    shown.clear();
    // The path lies in a folder that does not exist. The computation itself has the same input as
    // before, so only the writing differs.
    const ComputeOutcome failed = RunComputation(data, show, dir.filePath(QStringLiteral("kein/RATEMARK_OUT.txt")));
    QVERIFY(!failed.run.reportWritten);
    QVERIFY(!failed.report.readable);
    // The write failure arrives through the same callback as the engine's notices, and just once;
    // the list was cleared before so that nothing of the first run counts.
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.constFirst().startsWith(QStringLiteral("Fehler: Out-File kann nicht geschrieben werden: ")));
}

void LogicTest::newReportReplacesEarlierOnes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString data = QStringLiteral("A B\n1 1\n2 2\n1 2\n");
    // This report is computed from two data rows while `data` has three. An earlier report must
    // therefore be recognised by its form, not by matching the current figures.
    const QString old = ratemark::testing::RunEngine("A B\r\n1 1\r\n2 2\r\n").report;
    // After a failed read the report breaks off behind the number of coders. Such a stump has no
    // pair block and no closing part, yet it must be recognised as a report too.
    const QString failedRead = QStringLiteral("\nCodierer: A\nCodierer: B\nAnzahl Codierer: 2\n");
    const QString fresh = QStringLiteral("<neu>");
    QTest::newRow("no earlier report: at the end") << data << data + fresh;
    QTest::newRow("under the data") << data + old << data + fresh;
    // The new report takes the place of the old one instead of going to the end of the text or
    // directly under the data.
    QTest::newRow("notes between data and report stay") << data + QStringLiteral("Notiz\n") + old
                                                        << data + QStringLiteral("Notiz\n") + fresh;
    QTest::newRow("notes below the report stay") << data + old + QStringLiteral("\nNotiz\n")
                                                 << data + fresh + QStringLiteral("\nNotiz\n");
    // The new report is put in once, where the first old one stood, and not once for each report
    // removed.
    QTest::newRow("two earlier reports give way to one") << data + old + old << data + fresh;
    QTest::newRow("report of a failed read") << data + failedRead + QStringLiteral("Notiz") << data + fresh + QStringLiteral("Notiz");
    // No line break is added between data and report: the expected text ends in `1 2<neu>`. A
    // report brings its own, as the one at the start of `failedRead` shows.
    QTest::newRow("data without a last line end") << data.chopped(1) + old << data.chopped(1) + fresh;
    // The line begins like a report but goes on with other words, and nothing of a report follows
    // it. It has to stay, since removing it would destroy the user's own text.
    QTest::newRow("a note that only looks like a report line") << data + QStringLiteral("Codierer: A war krank\n")
                                                              << data + QStringLiteral("Codierer: A war krank\n") + fresh;
    // The first line holds the coders' names, so a report cannot begin there. Here "Codierer:" and
    // "A" are two names above two codes.
    QTest::newRow("coder names on the first line are data") << QStringLiteral("Codierer: A\n1 1\n")
                                                           << QStringLiteral("Codierer: A\n1 1\n") + fresh;
}

void LogicTest::newReportReplacesEarlierOnes() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(WithReplacedReports(text, QStringLiteral("<neu>")), expected);
}

void LogicTest::followOnMessagesJoinTheirCauseAndHintsNameTheirPair() {
    const QString hint = QString::fromUtf8("--> Hinweis: Anzahl der benutzen Kategorien stimmt nicht überein!");
    // Pairs are given by the coders' positions from 0, not by name, so the identity stays clear
    // even when two coders have the same name.
    const PairIdentity ab{0, 1};
    const PairIdentity ac{0, 2};
    const RunEvent hintAb{RunEventKind::kCategoryCountsDiffer, ab};
    // The collector holds back the newest message: `Add` returns the one before it once that is
    // known to be complete, and `Finish` hands out the last. Without the final `Finish` the last
    // notice would be lost.
    EngineNoticeCollector notices;
    QCOMPARE(notices.Add(hintAb, hint, QStringLiteral("A (Spalten), B (Zeilen)")), std::nullopt);  // a failure may still follow
    // This hint belongs to another pair, so the waiting one is complete and comes back now. The
    // hint just added waits in its turn, until the failure below releases it.
    const std::optional<EngineNotice> first =
        notices.Add({RunEventKind::kCategoryCountsDiffer, ac}, hint, QStringLiteral("A (Spalten), C (Zeilen)"));
    QVERIFY(first.has_value());
    // The pair's description, passed apart from the message, becomes the first line. Both hints
    // have the same wording, so without it they could not be told apart.
    QCOMPARE(first->text, QStringLiteral("Paar A (Spalten), B (Zeilen):\n") + hint);
    QCOMPARE(first->kind, std::optional(RunEventKind::kCategoryCountsDiffer));
    QCOMPARE(first->pair, std::optional(ab));
    QVERIFY(first->IsHint());

    // A failure and the events that only repeat it: one notice, the cause first. The follow-ons
    // are known by their kind, whatever their text.
    const std::optional<EngineNotice> second = notices.Add({RunEventKind::kNoCoderNames}, QStringLiteral("Keine Codierernamen vorhanden!"), QString());
    QCOMPARE(second->text, QStringLiteral("Paar A (Spalten), C (Zeilen):\n") + hint);
    const QList<RunEventKind> followOns{RunEventKind::kReadFailed, RunEventKind::kNoVariables, RunEventKind::kCrossTablesFailed};
    for (const RunEventKind kind : followOns) {
        // Nothing comes back, because each follow-on is attached to the waiting failure instead of
        // pushing it out as an unrelated message would.
        QCOMPARE(notices.Add({kind}, QStringLiteral("Folge %1").arg(static_cast<int>(kind)), QString()), std::nullopt);
    }
    const std::optional<EngineNotice> failure = notices.Finish();
    QVERIFY(failure.has_value());
    QCOMPARE(failure->text, QStringLiteral("Keine Codierernamen vorhanden!\n\nDaraus folgen:\nFolge %1\nFolge %2\nFolge %3")
                                .arg(static_cast<int>(followOns[0])).arg(static_cast<int>(followOns[1])).arg(static_cast<int>(followOns[2])));
    // The joined notice keeps the kind of its cause, while the kinds of the follow-ons are listed
    // separately in their order of arrival. Code that sorts notices by kind thus sees the real
    // failure.
    QCOMPARE(failure->kind, std::optional(RunEventKind::kNoCoderNames));
    QCOMPARE(failure->followOns, followOns);
    QVERIFY(!failure->IsHint());
    // `Finish` empties the collector, so a second call has nothing to give and the same object can
    // be used for the next messages.
    QCOMPARE(notices.Finish(), std::nullopt);

    // A follow-on without a cause before it is a notice of its own; a reader's event keeps its row and word.
    QCOMPARE(notices.Add({RunEventKind::kCrossTablesFailed}, QStringLiteral("Fehler bei Erstellung der Kreuztabellen!"), QString()), std::nullopt);
    QCOMPARE(notices.Finish()->text, QStringLiteral("Fehler bei Erstellung der Kreuztabellen!"));
    QCOMPARE(notices.Add({RunEventKind::kNotRectangular, std::nullopt, "x", 3}, QStringLiteral("nicht rechteckig"), QString()), std::nullopt);
    const std::optional<EngineNotice> row = notices.Finish();
    QCOMPARE(row->dataRow, std::optional<int32_t>(3));
    QCOMPARE(row->word, QStringLiteral("x"));
}

// The heading of the pair block at `span` in `text`.
static QString HeadingAt(const QString& text, const std::optional<TextSpan>& span) {
    // No span gives an empty string, so a comparison with the expected heading fails and prints
    // both texts instead of reading through an empty optional.
    return span ? text.mid(span->start, span->end - span->start) : QString();
}

static QString ExpectedHeading(const QStringList& names, int a, int b) {
    // Both names are filled in by one call to `arg`, so a name that itself contained something
    // like `%2` would not be replaced again.
    return QStringLiteral("=== Paar %1 (Spalten), %2 (Zeilen) ===").arg(names.at(a), names.at(b));
}

void LogicTest::pairBlocksAreFoundByTheirPlaceInTheReport() {
    // The loop order of the report: (0,1), (0,2), ..., (1,2), ...
    int expected = 0;
    for (int a = 0; a < 6; ++a) {
        // With six coders there are 15 pairs, numbered from 0. Coder 0 has the first five, so
        // (1,2) gets 5, and the last pair (4,5) gets 14.
        for (int b = a + 1; b < 6; ++b) QCOMPARE(PairBlockIndex(6, a, b), expected++);
    }

    QTemporaryDir dir;
    const QString reportPath = dir.filePath(QStringLiteral("RATEMARK_OUT.txt"));
    const auto show = [](const EngineNotice&) {};
    // Coders of the same name: the blocks are told apart by their place, never by their heading.
    const QByteArray twins = "A B A B\r\n1 1 2 1\r\n2 2 2 2\r\n1 2 1 1\r\n3 3 3 3\r\n";
    const ComputeOutcome outcome = RunComputation(twins, show, reportPath);
    // Four coders make 4 × 3 / 2 = 6 pairs. The two empty values say that the run went through all
    // of them without stopping at a pair.
    QCOMPARE(outcome.overview.reportBlocks, (ReportPairBlocks{6, std::nullopt, std::nullopt}));
    // The data is put before the report, as in a text where both stand together, so the search has
    // to pass over lines that belong to no report.
    const QString text = QStringLiteral("A B A B\n1 1 2 1\n2 2 2 2\n1 2 1 1\n3 3 3 3\n") + outcome.report.text;
    const QStringList names{"A", "B", "A", "B"};
    qsizetype previous = 0;
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            const std::optional<TextSpan> heading = PairBlockHeading(text, PairBlockIndex(4, a, b), 6);
            QCOMPARE(HeadingAt(text, heading), ExpectedHeading(names, a, b));
            // The heading's text alone proves little: (0,1), (0,3) and (2,3) all read A, B. Only
            // the strictly rising position shows that three different blocks were found.
            QVERIFY(heading->start > previous);
            previous = heading->start;
        }
    }
    // With six blocks the last index is 5, so 6 is out of range and gives no heading rather than
    // the last one.
    QCOMPARE(PairBlockHeading(text, 6, 6), std::nullopt);
    QCOMPARE(PairBlockHeading(QStringLiteral("A B\n1 1\n"), 0, 1), std::nullopt);  // no report

    // A report that stops at a chance-level pair holds its blocks up to that pair.
    const ComputeOutcome ended = RunComputation("A B C\r\n1 2 1\r\n2 1 2\r\n1 2 1\r\n3 3 3\r\n", show, reportPath);
    // The block of the pair that stopped the run is counted, hence 1 and not 0. A/C is never
    // reached, although those two coders agree in every row.
    QCOMPARE(ended.overview.reportBlocks,
             (ReportPairBlocks{1, PairIdentity{0, 1}, RunEventKind::kKappaNotPositive}));

    // A shortened report: blocks before the gap by count from the start, after it from the end.
    QStringList many;
    QString data;
    for (int coder = 0; coder < 12; ++coder) many.append(QStringLiteral("K%1").arg(coder));
    data = many.join(u' ') + u'\n';
    for (int row = 0; row < 30; ++row) {
        QStringList codes;
        // The comparison adds 1 or 0. All coders in a row get the same code except where row +
        // coder is divisible by 7: in row 0, coders 0 and 7 get 2 and the rest get 1. Agreement is
        // thus high, so that no pair stops the run at chance level.
        for (int coder = 0; coder < 12; ++coder) codes.append(QString::number(1 + (row + ((row + coder) % 7 == 0)) % 3));
        data += codes.join(u' ') + u'\n';
    }
    const ComputeOutcome shortened =
        RunComputation(QString(data).replace(u'\n', QStringLiteral("\r\n")).toUtf8(), show, reportPath, 6000);
    const int count = shortened.overview.reportBlocks.count;
    // 12 × 11 / 2 = 66. The count comes from the computation and not from the shown text, and it
    // has to, because blocks behind the gap can only be placed by counting back from the total.
    QCOMPARE(count, 66);
    QVERIFY(shortened.report.shortened);
    const QString shown = data + shortened.report.text;
    int found = 0;
    for (int a = 0; a < 12; ++a) {
        for (int b = a + 1; b < 12; ++b) {
            const std::optional<TextSpan> heading = PairBlockHeading(shown, PairBlockIndex(12, a, b), count);
            // A block whose heading fell into the gap has no place in the shown text. That is no
            // error, but any heading that is found must belong to the pair asked for.
            if (!heading) continue;
            QCOMPARE(HeadingAt(shown, heading), ExpectedHeading(many, a, b));
            ++found;
        }
    }
    // The first and last blocks lie at the two ends that shortening keeps, so they must be found;
    // they check counting from the start and from the end.
    QCOMPARE(HeadingAt(shown, PairBlockHeading(shown, 0, count)), ExpectedHeading(many, 0, 1));
    QCOMPARE(HeadingAt(shown, PairBlockHeading(shown, count - 1, count)), ExpectedHeading(many, 10, 11));
    // More than the two outer blocks must be found, and at least one must be missing. Otherwise
    // the report had no real gap and the loop above proved less than it seems to.
    QVERIFY(found > 2 && found < count);
}

void LogicTest::failureTextsSayWhatWasExpectedAndFound_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("line");     // the message's line in the list
    QTest::addColumn<int>("textLine");     // where the cursor goes, from 0; -1: nowhere
    QTest::addColumn<QString>("word");
    // The shared ending of the messages about a word that is no code. The CSV row below spells its
    // message out in full because a hint follows there.
    const QString notACode = QString::fromUtf8(" ist keine ganze Zahl – Codes sind ganze Zahlen wie 1 oder 12, ein fehlender Code ist 999.");
    QTest::newRow("a row one code short") << QStringLiteral("A B C D E\n1 2 3 4 5\n1 2 3 4\n1 2 3 4 5\n")
                                          << QStringLiteral("Zeile 3 hat 4 Codes, erwartet 5 (einer je Codierer).") << 2 << QString();
    QTest::newRow("a row one code long") << QStringLiteral("A B C\n1 2 3\n1 2 3 1\n2 2 2\n")
                                         << QStringLiteral("Zeile 3 hat 4 Codes, erwartet 3 (einer je Codierer).") << 2 << QString();
    QTest::newRow("1e3 in the first row") << QStringLiteral("A B\n1e3 2\n")
                                          << QString::fromUtf8("Zeile 2 (Datenzeile 1): „1e3“") + notACode << 1 << QStringLiteral("1e3");
    QTest::newRow("x mid-row") << QStringLiteral("A B C\n1 2 3\n1 x 2\n")
                               << QString::fromUtf8("Zeile 3 (Datenzeile 2): „x“") + notACode << 2 << QStringLiteral("x");
    // Words are split at blanks, so `A,B,C` is a single name and `1,1,1` a single code. The number
    // of columns matches and only the word itself gives the table away.
    QTest::newRow("a CSV opened as text") << QStringLiteral("A,B,C\n1,1,1\n")
                                          << QString::fromUtf8("Zeile 2 (Datenzeile 1): „1,1,1“ ist keine ganze Zahl – Codes sind ganze "
                                                               "Zahlen wie 1 oder 12, ein fehlender Code ist 999; ist die Datei eine "
                                                               "Tabelle (CSV)? Dann „Datei > Importieren...“.")
                                          << 1 << QStringLiteral("1,1,1");
    // Even an empty text has a first line for the cursor, so the place is 0 and not -1.
    QTest::newRow("empty") << QString()
                           << QString::fromUtf8("Der Text ist leer: erwartet werden in der ersten Zeile die Namen der Codierer "
                                                "(z. B. „A B C“), darunter je Einheit eine Zeile Codes.")
                           << 0 << QString();
    QTest::newRow("name too long") << QStringLiteral("ABCDEFGHIJ B\n1 1\n")
                                   << QString::fromUtf8("Der Codierername „ABCDEFGHIJ“ hat 10 Zeichen, erlaubt sind höchstens 9.")
                                   << 0 << QStringLiteral("ABCDEFGHIJ");
    // What is wrong here concerns the whole text, not one line, so there is no place for the
    // cursor and -1 stands for the missing value.
    QTest::newRow("one coder") << QStringLiteral("A\n1\n2\n") << QStringLiteral("Kein Paar: es braucht mindestens zwei Codierer.")
                               << -1 << QString();
    // A uses only code 1 and B only code 2, so no category is shared. The text was read correctly,
    // hence no line to go to, and the message names the pair instead.
    QTest::newRow("no common category") << QStringLiteral("A B\n1 2\n1 2\n")
                                        << QStringLiteral("Paar A/B: keine gemeinsame Kategorie, also keine Kreuztabelle; das Paar fehlt im Bericht.")
                                        << -1 << QString();
}

void LogicTest::failureTextsSayWhatWasExpectedAndFound() {
    QFETCH(QString, data);
    QFETCH(QString, line);
    QFETCH(int, textLine);
    QFETCH(QString, word);
    QTemporaryDir dir;
    QList<EngineNotice> notices;
    const auto keep = [&notices](const EngineNotice& notice) { notices.append(notice); };
    // The engine gets CR LF while `MessageFor` below gets the text with `\n`. Line numbers are the
    // same in both, so a row reported by the engine still leads to the right line.
    const ComputeOutcome outcome =
        RunComputation(QString(data).replace(u'\n', QStringLiteral("\r\n")).toUtf8(), keep, dir.filePath(QStringLiteral("RATEMARK_OUT.txt")));
    // The names come from the header that the run itself read; `MessageFor` takes them along with
    // the notice, which knows its pair only by position.
    QStringList coders;
    for (const std::string& name : outcome.run.run.header.coderNames) coders.append(QString::fromStdString(name));
    QList<RunMessage> failures;
    for (const EngineNotice& notice : notices) {
        const RunMessage message = MessageFor(notice, data, coders);
        // Hints and other milder messages are dropped here, so the count below speaks of failures
        // alone.
        if (message.severity == RunMessage::Severity::Failure) failures.append(message);
    }
    QCOMPARE(failures.size(), 1);  // its follow-ons joined it
    QCOMPARE(failures.constFirst().line, line);
    QCOMPARE(failures.constFirst().textLine.value_or(-1), textLine);
    QCOMPARE(failures.constFirst().word, word);
}

// The figures the command line writes as JSON for the same text.
QJsonObject CommandLineJson(const QByteArray& data, const ratemark::agreement::AnalysisOptions& options = {}) {
    // Two streams keep the JSON apart from error messages, which would make it unparsable.
    std::ostringstream out;
    std::ostringstream err;
    AnalysisCommand command;
    command.options = options;
    const std::string bytes = data.toStdString();
    RunAnalysisOutput(command, AnalysisSource{bytes, std::nullopt}, out, err);
    // Output that is not valid JSON gives an empty object and no error here, which is why a caller
    // should check for that before it compares figures.
    return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
}

double JsonEstimate(const QJsonObject& figures, const char* name) {
    // A missing name runs through empty objects and ends as 0. Such a gap shows up as a failed
    // comparison with the overview, unless the figure there is 0 as well.
    return figures.value(QLatin1String(name)).toObject().value(QStringLiteral("estimate")).toDouble();
}

void LogicTest::overviewHoldsTheCommandLinesFigures() {
    const QByteArray data = ReadBytes(ratemark::testing::ExampleFile("gemeinsame-kategorien.txt"));
    const auto show = [](const EngineNotice&) {};
    QTemporaryDir dir;
    const OverviewFigures figures = RunComputation(data, show, dir.filePath(QStringLiteral("RATEMARK_OUT.txt"))).overview;
    const QJsonObject json = CommandLineJson(data);
    QVERIFY(!json.isEmpty());
    QCOMPARE(figures.coders, QStringList({"A", "B", "C"}));
    QVERIFY(figures.record != nullptr);

    const QJsonArray pairs = json.value(QStringLiteral("pairs")).toArray();
    QCOMPARE(pairs.size(), 3);
    for (const QJsonValue& value : pairs) {
        const QJsonObject pair = value.toObject();
        const QJsonArray names = pair.value(QStringLiteral("coders")).toArray();
        // The JSON names its coders while the overview counts them, so names are turned into
        // positions first. That works because the three names in this example differ.
        const int a = static_cast<int>(figures.coders.indexOf(names.at(0).toString()));
        const int b = static_cast<int>(figures.coders.indexOf(names.at(1).toString()));
        QVERIFY(figures.Pair(a, b).kappa.has_value());
        // Asked for with the coders swapped, whereas the line before used (a, b): the pair's
        // figure has to be the same from both sides.
        QCOMPARE(*figures.Pair(b, a).kappa, JsonEstimate(pair, "cohen_kappa"));
        QCOMPARE(figures.Pair(a, b).details.constFirst().value,
                 std::optional<double>(pair.value(QStringLiteral("units")).toDouble()));
    }
    const QJsonObject study = json.value(QStringLiteral("study")).toObject();
    const auto row = [&figures](const QString& label) {
        for (const StudyFigure& figure : figures.study) {
            if (figure.label == label) return figure;
        }
        // A label that is not found gives an empty figure without an estimate, so the comparison
        // fails there instead of reading past the end of the list.
        return StudyFigure{};
    };
    // Optionals are compared with plain equality and not with Qt's tolerance for doubles. The JSON
    // must therefore carry enough digits to give back the very same number.
    QCOMPARE(row(QStringLiteral("kappa (Fleiss)")).estimate, std::optional<double>(JsonEstimate(study, "fleiss_kappa")));
    const StudyFigure alpha = row(QStringLiteral("alpha (Krippendorff, nominal)"));
    QVERIFY(alpha.estimate && alpha.low && alpha.high);  // the bootstrap's interval at the default settings
    QVERIFY(*alpha.low < *alpha.estimate && *alpha.estimate < *alpha.high);
    // The classic overall kappa as the report prints it, float precision.
    const StudyFigure hubert = row(QString::fromUtf8("kappa (Cohen) über alle Paare (Hubert)"));
    // The report prints six decimals, so the true value may lie up to half a unit of the last one
    // away: 0.0000005, the tolerance used here.
    QVERIFY(hubert.estimate && std::abs(*hubert.estimate - 0.670975) < 5e-7);
    QCOMPARE(figures.study.size(), 7);
    // A coder's mean runs over the pairs that coder is part of, which for coder 0 among three are
    // 0/1 and 0/2; the pair 1/2 does not enter.
    QCOMPARE(*figures.coderMeans.at(0), (*figures.Pair(0, 1).kappa + *figures.Pair(0, 2).kappa) / 2);

    QCOMPARE(figures.reportBlocks, (ReportPairBlocks{3, std::nullopt, std::nullopt}));
}

void LogicTest::overviewTellsWhyFiguresAreMissing() {
    QTemporaryDir dir;
    const QString reportPath = dir.filePath(QStringLiteral("RATEMARK_OUT.txt"));
    QStringList shown;
    const auto show = [&shown](const EngineNotice& notice) { shown.append(notice.text); };
    // Pair A/B agrees less than chance: the classic run ends there, the overview still has
    // every pair's textbook kappa, the negative one too, and no classic summary.
    const OverviewFigures ended = RunComputation("A B C\r\n1 2 1\r\n2 1 2\r\n1 2 1\r\n3 3 3\r\n", show, reportPath).overview;
    // The codes match in 1 of 4 rows, so agreement is 0.25. Chance gives 0.5 × 0.25 + 0.25 × 0.5 +
    // 0.25 × 0.25 = 0.3125, and kappa is (0.25 - 0.3125) / (1 - 0.3125), about -0.09.
    QVERIFY(ended.Pair(0, 1).kappa && *ended.Pair(0, 1).kappa < 0);
    QVERIFY(ended.Pair(1, 2).kappa.has_value());
    // Rows are read by position here, so a new figure placed further up in the overview would
    // shift this index and the one used below.
    QCOMPARE(ended.study.at(5).estimate, std::nullopt);
    QVERIFY(!ended.study.at(5).reason.isEmpty());
    // The box names its pair from the coders' names.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.constFirst().contains(QStringLiteral("A (Spalten), B (Zeilen)")), qPrintable(shown.constFirst()));

    // One category only: Fleiss' kappa is not defined and says why.
    const OverviewFigures one = RunComputation("A B\r\n1 1\r\n1 1\r\n", show, reportPath).overview;
    // With a single category the agreement expected by chance is 1, so the formula would divide 0
    // by 0. The row stays in the list with a reason instead of a number.
    QCOMPARE(one.study.at(2).estimate, std::nullopt);
    QCOMPARE(one.study.at(2).reason, QStringLiteral("nur eine Kategorie in den Daten"));

    // A text that cannot be read: no figures at all.
    QVERIFY(RunComputation("A B\r\nx y\r\n", show, reportPath).overview.coders.isEmpty());
}

void LogicTest::overviewShowsWeightedFiguresAndIccAsTheCommandLine() {
    using ratemark::agreement::AlphaMetric;
    using ratemark::agreement::WeightScheme;
    const QByteArray data = ReadBytes(ratemark::testing::ExampleFile("gemeinsame-kategorien.txt"));
    const auto show = [](const EngineNotice&) {};
    QTemporaryDir dir;
    const QString reportPath = dir.filePath(QStringLiteral("RATEMARK_OUT.txt"));
    ratemark::agreement::AnalysisOptions options;
    // Without replicates there is no bootstrap, so the intervals and p values compared below do
    // not come from resampling.
    options.bootstrapReplicates = 0;
    options.metric = AlphaMetric::kInterval;
    options.weights = {WeightScheme::kLinear, WeightScheme::kQuadratic};
    // Not const, unlike in the other tests, because `ShowPairMeasure` changes these figures later
    // on. The display limit is written out only to reach the options behind it.
    OverviewFigures figures = RunComputation(data, show, reportPath, ratemark::kReportDisplayLimit, options).overview;
    const QJsonObject json = CommandLineJson(data, options);
    const QJsonObject study = json.value(QStringLiteral("study")).toObject();

    // The unweighted figures first, then each scheme's block and the ICC, each under its heading.
    QStringList sections;
    for (const StudyFigure& figure : figures.study) {
        // A heading is added whenever it differs from the one before. If the rows of a section
        // were scattered, its heading would turn up twice and the comparison below would fail.
        if (sections.isEmpty() || sections.constLast() != figure.section) sections.append(figure.section);
    }
    QCOMPARE(sections, QStringList({QString(), QStringLiteral("gewichtet: linear"), QStringLiteral("gewichtet: quadratisch"),
                                    QStringLiteral("ICC, Codes als Zahlen (8 vollständige Einheiten, 1 mit fehlendem Code "
                                                   "ausgelassen)")}));
    const auto row = [&figures](const QString& section, const QString& label) {
        for (const StudyFigure& figure : figures.study) {
            // The label alone is not enough: "AC2 (Gwet)" stands under the linear as well as the
            // quadratic heading, with different figures.
            if (figure.section == section && figure.label == label) return figure;
        }
        return StudyFigure{};
    };
    // Each shown number is the command line's, with its interval and p.
    const auto same = [](const StudyFigure& shown, const QJsonObject& expected) {
        // The checking macros leave a function by a plain `return`, so the lambda must return
        // nothing. A failure ends only this lambda: the test is marked as failed, but its
        // following lines still run.
        QVERIFY2(shown.estimate.has_value(), qPrintable(shown.label));
        QCOMPARE(*shown.estimate, expected.value(QStringLiteral("estimate")).toDouble());
        const QJsonArray ci = expected.value(QStringLiteral("ci")).toArray();
        QCOMPARE(shown.low, std::optional<double>(ci.at(0).toDouble()));
        QCOMPARE(shown.high, std::optional<double>(ci.at(1).toDouble()));
        QCOMPARE(shown.p, std::optional<double>(expected.value(QStringLiteral("p")).toDouble()));
    };
    const QJsonObject quadratic = study.value(QStringLiteral("weighted")).toObject().value(QStringLiteral("quadratic")).toObject();
    same(row(QStringLiteral("gewichtet: quadratisch"), QStringLiteral("AC2 (Gwet)")),
         quadratic.value(QStringLiteral("gwet_ac2")).toObject());
    same(row(QStringLiteral("gewichtet: quadratisch"), QStringLiteral("kappa (Fleiss), gewichtet")),
         quadratic.value(QStringLiteral("fleiss_kappa")).toObject());
    const QJsonObject icc = study.value(QStringLiteral("icc")).toObject().value(QStringLiteral("icc_2_1")).toObject();
    // The ICC heading is taken from the list just verified, where it is the last one, so its long
    // text need not be repeated.
    const StudyFigure absolute = row(sections.constLast(), QString::fromUtf8("ICC(A,1) = ICC(2,1): zweifaktoriell zufällig, "
                                                                            "absolute Übereinstimmung, Einzelwert"));
    same(absolute, icc);
    // The tool tip tells the F test and where p comes from.
    QVERIFY2(absolute.details.contains(QStringLiteral("F(%1, %2) = ")
                                           .arg(icc.value(QStringLiteral("df1")).toInt())
                                           .arg(icc.value(QStringLiteral("df2")).toInt())),
             qPrintable(absolute.details));
    QVERIFY2(absolute.details.contains(QStringLiteral("F-Verteilung")), qPrintable(absolute.details));
    // The weighted coefficient takes its p from a different distribution than the ICC, and the
    // detail text has to name the right one for each.
    QVERIFY(row(QStringLiteral("gewichtet: linear"), QStringLiteral("AC2 (Gwet)")).details.contains(QStringLiteral("Student-t")));

    // The heat map can show a weighted pair figure: the command line's for every pair.
    const QList<PairMeasureChoice> choices = PairMeasureChoices(*figures.record);
    // The unweighted kappa comes first among the choices; the weighted one is then looked up by
    // its id, so its place in the list does not matter.
    QCOMPARE(choices.constFirst().id, QStringLiteral("cohen_kappa"));
    const auto weightedKappa = std::find_if(choices.begin(), choices.end(), [](const PairMeasureChoice& choice) {
        return choice.id == QStringLiteral("cohen_kappa_quadratic");
    });
    QVERIFY(weightedKappa != choices.end());
    // Exchanges the pair figures inside the existing overview without a new computation. From here
    // on the field `kappa` holds the weighted value, and `pairMeasure` says which measure that is.
    ShowPairMeasure(figures, *weightedKappa);
    QCOMPARE(figures.pairMeasure, QString::fromUtf8("kappa (Cohen), gewichtet – quadratisch"));
    for (const QJsonValue& value : json.value(QStringLiteral("pairs")).toArray()) {
        const QJsonObject pair = value.toObject();
        const QJsonArray names = pair.value(QStringLiteral("coders")).toArray();
        const int a = static_cast<int>(figures.coders.indexOf(names.at(0).toString()));
        const int b = static_cast<int>(figures.coders.indexOf(names.at(1).toString()));
        const double expected = pair.value(QStringLiteral("weighted")).toObject().value(QStringLiteral("quadratic")).toObject()
                                    .value(QStringLiteral("cohen_kappa")).toObject().value(QStringLiteral("estimate")).toDouble();
        // Both orders are checked, since exchanging the measure has to fill both halves of the
        // symmetric table.
        QCOMPARE(figures.Pair(a, b).kappa, std::optional<double>(expected));
        QCOMPARE(figures.Pair(b, a).kappa, std::optional<double>(expected));
    }
    // The coders' means must follow the measure now shown. Left over from the unweighted kappa,
    // they would no longer fit the pairs beside them.
    QCOMPARE(*figures.coderMeans.at(0), (*figures.Pair(0, 1).kappa + *figures.Pair(0, 2).kappa) / 2);

    // Under the nominal metric the codes are no measurements: no ICC in the overview.
    options.metric = AlphaMetric::kNominal;
    const OverviewFigures nominal = RunComputation(data, show, reportPath, ratemark::kReportDisplayLimit, options).overview;
    // 7 unweighted rows and 6 for each of the two weighting schemes make 19. The weights stay in
    // force under the nominal metric; only the ICC rows go.
    QCOMPARE(nominal.study.size(), 7 + 2 * 6);
    // The ICC was the last section in the list above, so looking at the last row is enough here.
    QVERIFY(!nominal.study.constLast().section.startsWith(QStringLiteral("ICC")));
}

// Starts the tests with a QCoreApplication, so no display is needed. The include after it is
// required because a class with `Q_OBJECT` defined in a source file needs its generated code in
// the same file.
QTEST_GUILESS_MAIN(LogicTest)
#include "logic_test.moc"
