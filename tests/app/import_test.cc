// Tables into the editor: "Importieren...", the names the data text can hold, and pasting a
// spreadsheet selection with empty cells.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include "coder_name_shortening.h"
#include "coder_names_dialog.h"
#include "frame_fixture.h"
#include "messages_pane.h"
#include "table_import.h"
#include "overview_pane.h"
#include "pasted_cells.h"
#include "reader_fixtures.h"
#include "widget_dialogs.h"

using namespace ratemark::testing;
using ratemark::CoderNamesFault;
using ratemark::ShortenedCoderNames;

namespace {

// For literals with umlauts, German quotation marks or emoji, whose bytes are UTF-8.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Empty parts are kept: "A|" gives "A" and an empty name, which the row for empty names relies on.
QStringList Split(const char* names) { return Utf8(names).split(u'|'); }

using ratemark::testing::SheetCells;
using ratemark::testing::StatKind;
using ratemark::testing::StatVariable;

// Units 1 to 4 coded by Anna, Ben and Cem: Cem did not code unit 2, Ben not unit 3. Codes 1, 2
// and 3 are gut, mittel and schlecht.
const char* const kStudyText = "Anna Ben Cem\n1 2 1\n2 2 999\n3 999 3\n1 1 1\n";
// Indexed by code - 1, so code 3 is "schlecht". The words are in alphabetical order, which lets
// forms that number words alphabetically arrive at the same codes as kStudyText.
const char* const kWords[] = {"gut", "mittel", "schlecht"};
// One judgement by one coder. A unit that a coder left out has no record at all, where the data
// text writes 999.
struct Coded {
    int unit;
    const char* coder;
    int code;
};
// Ten records for the twelve cells of four units and three coders. They must match kStudyText: its
// line "2 2 999" for unit 2 has records for Anna and Ben and none for Cem.
const Coded kCoded[] = {{1, "Anna", 1}, {1, "Ben", 2}, {1, "Cem", 1}, {2, "Anna", 2}, {2, "Ben", 2},
                        {3, "Anna", 3}, {3, "Cem", 3}, {4, "Anna", 1}, {4, "Ben", 1}, {4, "Cem", 1}};

QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// Covers two kinds of missing value: Ben's -9, listed as missing for his variable, and Cem's cell
// without a value. Both must turn into 999. Anna and Ben are given as labels of V1 and V2, while
// Cem's label is empty and the name has to come from the variable itself.
QByteArray SavFile() {
    const std::optional<double> none;
    return Bytes(ratemark::testing::WriteStatFile(
        StatKind::kSav,
        {{"V1", "Anna", {1, 2, 3, 1}, {}, true, {}},
         {"V2", "Ben", {2, 2, -9, 1}, {}, true, {-9}},
         {"Cem", "", {1, none, 3, 1}, {}, true, {}}},
        {{1, "gut"}, {2, "mittel"}, {3, "schlecht"}}));
}

// The same study as cells of a sheet, header first. Ben's "#2.0" and the formula "=1+1|2" must
// both arrive as a plain 2, and the two empty cells as 999.
SheetCells StudyCells() {
    return {{"Anna", "Ben", "Cem"}, {"#1", "#2.0", "#1"}, {"#2", "=1+1|2", ""}, {"#3", "", "#3"}, {"#1", "#1", "#1"}};
}

// Builds one task per unit, with one annotation for each coder who judged it. Unit 3 gets two
// annotations, by Anna and Cem, so Ben's missing code is told only by his absence.
QByteArray LabelStudioFile() {
    std::string json = "[";
    for (int unit = 1; unit <= 4; ++unit) {
        json += std::string(unit > 1 ? "," : "") + "{\"id\":" + std::to_string(unit) + ",\"annotations\":[";
        // Starts afresh for each unit, since the commas separate annotations within one task; a
        // comma before the first would make the JSON invalid.
        bool first = true;
        for (const Coded& coded : kCoded) {
            if (coded.unit != unit) continue;
            json += std::string(first ? "" : ",") + "{\"completed_by\":{\"email\":\"" + coded.coder +
                    "\"},\"result\":[{\"type\":\"choices\",\"value\":{\"choices\":[\"" + kWords[coded.code - 1] + "\"]}}]}";
            first = false;
        }
        json += "]}";
    }
    return Bytes(json + "]");
}

// One JSON object per line and judgement, ten lines in all. The lines of a unit belong together by
// their _input_hash alone: unit 1 gives three lines with the value 1, one for each annotator.
QByteArray ProdigyFile() {
    std::string text;
    for (const Coded& coded : kCoded) {
        text += "{\"_input_hash\":" + std::to_string(coded.unit) +
                ",\"options\":[{\"id\":\"gut\"},{\"id\":\"mittel\"},{\"id\":\"schlecht\"}],\"accept\":[\"" + kWords[coded.code - 1] +
                "\"],\"answer\":\"accept\",\"_annotator_id\":\"" + coded.coder + "\"}\n";
    }
    return Bytes(text);
}

// Runs `answer` on the next modal dialog of type T once it shows.
template <typename T>
void WhenShown(std::function<void(T&)> answer) {
    // Call this before opening the dialog: a modal dialog blocks its caller, so the answer has to
    // come from a timer running in the dialog's own event loop.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // The answer is captured by copy, because WhenShown has long returned when the timer fires.
    // What the answer itself captures by reference must outlive the dialog.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // No dialog yet, or one of another type: the timer keeps running and looks again 10 ms
        // later.
        if (dialog == nullptr) return;
        // Deleting the timer at once would destroy this lambda while it runs. deleteLater waits
        // until control is back in the event loop.
        poll->deleteLater();
        answer(*dialog);
    });
    poll->start();
}

}  // namespace

// The tests of the window write or pick a file, queue its name and the scripted answers, trigger
// fileImport or fileOpen, and then compare the editor's text, the messages and the document's
// path. The tests of names, pasted cells and table detection call their functions directly, and
// dialogsForNamesAndEmptyCells drives the real dialogs. A slot ending in _data supplies the rows
// for the slot of the same name, and the fixture is built anew for each row.
class ImportTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the first fixture, whose constructor clears the settings of whatever place is
    // set by then.
    void initTestCase() { FrameFixture::UseTestSettings(); }

    void shortNamesFitAndDiffer_data();
    void shortNamesFitAndDiffer();
    void nameFaultsSayWhy_data();
    void nameFaultsSayWhy();
    void emptyPastedCellsBecomeMissingCodes_data();
    void emptyPastedCellsBecomeMissingCodes();

    void importGivesTheStudysDataText_data();
    void importGivesTheStudysDataText();
    void longNamesAreShownBeforeAnyRename();
    void tableErrorNamesLineColumnAndValue_data();
    void tableErrorNamesLineColumnAndValue();
    void importAsksBeforeUnsavedTextGoes();
    void openOffersTablesForImport_data();
    void openOffersTablesForImport();
    void tablesAreToldFromDataTexts_data();
    void tablesAreToldFromDataTexts();
    void pasteAsksOnceWhetherEmptyCellsAreMissing();
    void dialogsForNamesAndEmptyCells();
    void importReadsEveryForm_data();
    void importReadsEveryForm();
    void workbookAsksForItsSheet();
    void wordsTakeTheirOrderFromACodeBook();
    void damagedFilesAreNamedAndChangeNothing_data();
    void damagedFilesAreNamedAndChangeNothing();
};

void ImportTest::shortNamesFitAndDiffer_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    // Both lists are written as one string with bars, so a row reads as the coders before and
    // after.
    const auto row = [](const char* name, const char* names, const char* expected) {
        QTest::newRow(name) << Split(names) << Split(expected);
    };
    // "Größenwah" has exactly nine characters, the most allowed, and must pass untouched though it
    // takes eleven bytes in UTF-8.
    row("fitting names stay", "A|Müller|Größenwah", "A|Müller|Größenwah");
    row("long name is cut", "Beobachterin|B", "Beobachte|B");
    row("characters, not bytes", "Müllerhaus|Jörg_Möller", "Müllerhau|Jörg_Möll");
    // An emoji takes two UTF-16 units in a QString. Ten are cut to nine, which is 18 units; five
    // stay whole, though their 10 units would be too many if units were counted.
    row("characters, not UTF-16 units", "😀😀😀😀😀😀😀😀😀😀|😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀|😀😀😀😀😀");
    // The digits count towards the nine: "Beobachter1" keeps eight letters and the 1,
    // "annotator_12" seven letters and the 12. Cutting from the end alone would make Beobachter1
    // and Beobachter2 the same.
    row("a number at the end is kept", "Beobachter1|Beobachter2|annotator_12", "Beobacht1|Beobacht2|annotat12");
    // Both would be cut to "Interview", so the last place goes to a number: "Intervie1" and
    // "Intervie2".
    row("names alike are numbered", "Interviewer Anna|Interviewer Bert|X", "Intervie1|Intervie2|X");
    // Cutting "Codiererin" gives "Codiereri", which the second coder already has. A name that fits
    // keeps its form, and the one being shortened gives way, even though it comes first.
    row("a cut that is another coder's name", "Codiererin|Codiereri", "Codierer1|Codiereri");
    // Nine names fit as eight letters and one digit. The tenth needs two digits and gives up
    // another letter: "Beobach" and 10.
    row("numbers take the place of the name's end",
        "Beobachterin_A|Beobachterin_B|Beobachterin_C|Beobachterin_D|Beobachterin_E|Beobachterin_F|"
        "Beobachterin_G|Beobachterin_H|Beobachterin_I|Beobachterin_J",
        "Beobacht1|Beobacht2|Beobacht3|Beobacht4|Beobacht5|Beobacht6|Beobacht7|Beobacht8|Beobacht9|Beobach10");
    // The second coder owns "Beobacht2" from the start, so the numbers run 1, 3, 4 for the other
    // three.
    row("a number another coder has is skipped", "Beobachterin_A|Beobacht2|Beobachterin_B|Beobachterin_C",
        "Beobacht1|Beobacht2|Beobacht3|Beobacht4");
    // White space would split a name in two in the data text, so it becomes an underscore; a name
    // starting with a digit gets a C in front.
    row("white space and leading digits", "Coder A|0|1", "Coder_A|C0|C1");
    row("a repeated name gets one of its own", "A|A", "A|A1");
}

void ImportTest::shortNamesFitAndDiffer() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    const QStringList shortened = ShortenedCoderNames(names);
    QCOMPARE(shortened, expected);
    // The proposals have to pass the same check that refuses names chosen by the user, so a
    // proposal accepted unchanged cannot be turned down.
    QCOMPARE(CoderNamesFault(shortened), QString());
}

void ImportTest::nameFaultsSayWhy_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("fault");
    // An empty string means no fault. The nine emoji show that this check counts characters as the
    // shortening does.
    QTest::newRow("fitting") << Split("A|Größenwah|😀😀😀😀😀😀😀😀😀") << QString();
    QTest::newRow("too long") << Split("A|Größenwahn") << Utf8("„Größenwahn“ hat 10 Zeichen; erlaubt sind höchstens 9.");
    QTest::newRow("leading digit") << Split("1a|B") << Utf8("„1a“ beginnt mit einer Ziffer.");
    QTest::newRow("blank") << Split("A B|C") << Utf8("„A B“ enthält Leerraum.");
    QTest::newRow("no-break space") << Split("A\u00A0B|C") << Utf8("„A\u00A0B“ enthält Leerraum.");
    QTest::newRow("empty") << Split("A|") << Utf8("Ein Codierername ist leer.");
    // The repeat is found although another name stands between the two.
    QTest::newRow("twice") << Split("A|B|A") << Utf8("„A“ kommt zweimal vor.");
}

void ImportTest::nameFaultsSayWhy() {
    QFETCH(QStringList, names);
    QFETCH(QString, fault);
    QCOMPARE(CoderNamesFault(names), fault);
}

void ImportTest::emptyPastedCellsBecomeMissingCodes_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("emptyCells");
    QTest::addColumn<QString>("filled");
    // One empty cell per row, in each possible place: between two tabs, before the first and after
    // the last. That makes 3, and each place gets its 999.
    QTest::newRow("cells between, before and after tabs")
        << QStringLiteral("1\t\t2\n\t3\t4\n5\t6\t\n") << 3 << QStringLiteral("1 999 2\n999 3 4\n5 6 999\n");
    // A cell holding just a blank counts as empty, and the carriage return must not count as
    // content of the last cell or survive in the result.
    QTest::newRow("spreadsheet line ends and blank cells")
        << QStringLiteral("1\t \t2\r\n3\t4\t5\r\n") << 1 << QStringLiteral("1 999 2\n3 4 5\n");
    // A line with a single tab and nothing else is two cells, both empty, and so becomes "999 999"
    // rather than a blank line.
    QTest::newRow("a row nobody coded") << QStringLiteral("1\t2\n\t\n") << 2 << QStringLiteral("1 2\n999 999\n");
    // The empty corner above the row names is neither counted nor filled, and the header keeps its
    // tabs. The one cell counted is in the second line.
    QTest::newRow("a header's empty cell is not a code")
        << QStringLiteral("\tA\tB\n1\t\t2\n") << 1 << QStringLiteral("\tA\tB\n1 999 2\n");
    // Without a tab the text comes back as it was, double blanks and the empty line included.
    QTest::newRow("without tabs nothing is a cell") << QStringLiteral("1  2\n\n3 4\n") << 0 << QStringLiteral("1  2\n\n3 4\n");
    // Even with nothing to fill, tabs become blanks. No line end is added where the selection had
    // none.
    QTest::newRow("a full selection") << QStringLiteral("1\t2\n3\t4") << 0 << QStringLiteral("1 2\n3 4");
}

void ImportTest::emptyPastedCellsBecomeMissingCodes() {
    QFETCH(QString, pasted);
    QFETCH(int, emptyCells);
    QFETCH(QString, filled);
    // Counting and filling are separate functions and must agree, since the count goes into the
    // question and the filling follows from the answer.
    QCOMPARE(ratemark::CountEmptyCells(pasted), emptyCells);
    QCOMPARE(ratemark::WithMissingCodes(pasted), filled);
}

// Three layouts of one study; all must give the text of studie.txt.
void ImportTest::importGivesTheStudysDataText_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("wide CSV with unit ids and empty cells") << ExampleFile("studie.csv");
    QTest::newRow("long CSV") << ExampleFile("studie-lang.csv");
    QTest::newRow("TSV") << ExampleFile("studie.tsv");
}

void ImportTest::importGivesTheStudysDataText() {
    QFETCH(QString, table);
    FrameFixture fixture;
    // Opens another document first, so that the empty path checked below shows that the import
    // dropped it. The document is unchanged, so no question about saving gets in the way.
    fixture.Open(ExampleFile("zwei-codierer.txt"));
    fixture.dialogs.fileNamesToOpen.enqueue(table);
    fixture.Trigger("fileImport");

    const QByteArray study = ReadBytes(ExampleFile("studie.txt"));
    QCOMPARE(fixture.View().Text(), QString::fromUtf8(study));
    QCOMPARE(fixture.dialogs.messages, QStringList());
    // The study's names fit the data text as they are, and names that need no change are not put
    // to the user.
    QVERIFY(fixture.dialogs.shownNameMappings.isEmpty());
    // A new, untitled document: Save never writes the data text over the table.
    QCOMPARE(fixture.frame->Document().Path(), QString());
    // Counts as modified although nothing was typed: the imported text exists nowhere else as a
    // data text, so the guard has to ask before it goes.
    QVERIFY(fixture.frame->Document().IsModified());
    QVERIFY(fixture.frame->windowTitle().startsWith(QStringLiteral("Unbenannt")));

    fixture.Trigger("compute");
    fixture.WaitForCompute();
    // The expected report comes from running the engine on the bytes of studie.txt, so an import
    // that differs in a single code would show here as well.
    QCOMPARE(fixture.View().Text(), QString::fromUtf8(study) + RunEngine(study).report);
    QCOMPARE(fixture.dialogs.messages, QStringList());
    QCOMPARE(fixture.frame->Messages().Messages().size(), RunEngine(study).messages.size());
}

void ImportTest::longNamesAreShownBeforeAnyRename() {
    FrameFixture fixture;
    const QString table = fixture.scratch.FilePath(QStringLiteral("namen.csv"));
    // Two names are too long and contain a blank, the third fits. NA is a missing code and must
    // become 999.
    QVERIFY(WriteBytes(table, "\"Interviewer Anna\",\"Interviewer Bert\",C\n1,2,NA\n2,2,2\n"));
    const QString before = QStringLiteral("A B\n1 2\n");
    fixture.View().ReplaceText(before);
    // The text set above is unsaved, so each import in this test passes the guard first.
    fixture.dialogs.saveChanges = ratemark::UserDialogs::SaveChanges::Discard;

    fixture.dialogs.acceptCoderNames = false;
    fixture.dialogs.fileNamesToOpen.enqueue(table);
    fixture.Trigger("fileImport");
    // The mapping lists all coders, also C, whose name stays. With the names declined, the old
    // text must remain.
    QCOMPARE(fixture.dialogs.shownNameMappings,
             QList<QStringList>{Split("Interviewer Anna -> Intervie1|Interviewer Bert -> Intervie2|C -> C")});
    QCOMPARE(fixture.View().Text(), before);

    // The names as proposed, then as the user changed them.
    fixture.dialogs.acceptCoderNames = true;
    fixture.dialogs.fileNamesToOpen.enqueue(table);
    fixture.Trigger("fileImport");
    QCOMPARE(fixture.View().Text(), QStringLiteral("Intervie1 Intervie2 C\n1 2 999\n2 2 2\n"));

    // Takes the place of the proposal. The imported codes stay the same, and just the header line
    // differs from the import before.
    fixture.dialogs.coderNamesChosen = Split("Anna|Bert|C");
    fixture.dialogs.fileNamesToOpen.enqueue(table);
    fixture.Trigger("fileImport");
    QCOMPARE(fixture.View().Text(), QStringLiteral("Anna Bert C\n1 2 999\n2 2 2\n"));
    QCOMPARE(fixture.dialogs.messages, QStringList());

    // Names the data text cannot hold are refused, the text stays.
    fixture.dialogs.coderNamesChosen = Split("Anna|Anna|C");
    fixture.dialogs.fileNamesToOpen.enqueue(table);
    fixture.Trigger("fileImport");
    // Names typed by the user are checked again after the dialog, and the message has the same
    // wording as CoderNamesFault, below a line that names the file.
    QCOMPARE(fixture.dialogs.messages, QStringList{Utf8("„namen.csv“ kann nicht importiert werden:\n„Anna“ kommt zweimal vor.")});
    QCOMPARE(fixture.View().Text(), QStringLiteral("Anna Bert C\n1 2 999\n2 2 2\n"));
}

void ImportTest::tableErrorNamesLineColumnAndValue_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("a word among the codes")
        << QByteArray("A;B\n1;2\n3;zwei\n") << QStringList{"Zeile 3", "Spalte 2", "(B)", Utf8("„zwei“")};
    QTest::newRow("a coder who coded a unit twice")
        << QByteArray("unit,coder,code\n1,A,1\n1,B,2\n1,A,3\n") << QStringList{"Zeile 4", "1", "A"};
    QTest::newRow("an unclosed quote") << QByteArray("A,B\n1,\"2\n") << QStringList{"Zeile 2", "Spalte 2"};
    // One coder above the limit: C1 and then C2 to C51 make 51 columns.
    QByteArray manyCoders = "C1";
    for (int i = 2; i <= 51; ++i) manyCoders += ",C" + QByteArray::number(i);
    // Fifty times "1," and a last "1" give 51 codes, so the row matches the header and the number
    // of coders is the one thing at fault.
    QTest::newRow("more coders than the classic report takes")
        << manyCoders + "\n" + QByteArray(50, '1').replace("1", "1,") + "1\n"
        << QStringList{"51 Codierer", Utf8("der klassische Bericht erlaubt höchstens 50")};
}

void ImportTest::tableErrorNamesLineColumnAndValue() {
    QFETCH(QByteArray, table);
    QFETCH(QStringList, told);
    FrameFixture fixture;
    const QString path = fixture.scratch.FilePath(QStringLiteral("fehler.csv"));
    QVERIFY(WriteBytes(path, table));
    fixture.dialogs.fileNamesToOpen.enqueue(path);
    fixture.Trigger("fileImport");

    QCOMPARE(fixture.dialogs.messages.size(), 1);
    const QString message = fixture.dialogs.messages.constFirst();
    QVERIFY2(message.startsWith(Utf8("„fehler.csv“ kann nicht importiert werden:\n")), qPrintable(message));
    // The row lists just the parts that matter, so the wording around them may change. On failure
    // the part and the whole message are printed.
    for (const QString& part : told) QVERIFY2(message.contains(part), qPrintable(part + QStringLiteral(" not in: ") + message));
    QCOMPARE(fixture.View().Text(), QString());
    // The failed import leaves the new document empty and unmodified, so closing it needs no
    // question.
    QVERIFY(!fixture.frame->Document().IsModified());
}

void ImportTest::importAsksBeforeUnsavedTextGoes() {
    FrameFixture fixture;
    const QString typed = QStringLiteral("A B\n1 1\n");
    fixture.View().ReplaceText(typed);
    fixture.dialogs.fileNamesToOpen.enqueue(ExampleFile("studie.csv"));
    fixture.dialogs.saveChanges = ratemark::UserDialogs::SaveChanges::Cancel;
    fixture.Trigger("fileImport");
    QCOMPARE(fixture.dialogs.askedToSaveChanges, QStringList{"Unbenannt"});
    QCOMPARE(fixture.View().Text(), typed);
    // The guard comes before the file dialog, so after Cancel the queued name is still there, and
    // the second import below uses it.
    QCOMPARE(fixture.dialogs.fileNamesToOpen.size(), 1);  // no file was asked for

    // Saved first, then imported; Undo brings back the empty new document, not the saved text.
    fixture.dialogs.saveChanges = ratemark::UserDialogs::SaveChanges::Save;
    // The typed text is untitled, so the guard's Save asks for a name of its own before the import
    // goes on.
    fixture.dialogs.fileNamesToSave.enqueue(fixture.scratch.FilePath(QStringLiteral("getippt.txt")));
    fixture.Trigger("fileImport");
    QCOMPARE(ReadBytes(fixture.scratch.FilePath(QStringLiteral("getippt.txt"))), typed.toUtf8());
    QCOMPARE(fixture.View().Text(), QString::fromUtf8(ReadBytes(ExampleFile("studie.txt"))));
    fixture.Trigger("editUndo");
    QCOMPARE(fixture.View().Text(), QString());
}

// Needed for the "answer" column below, and so placed ahead of its first use there.
Q_DECLARE_METATYPE(ratemark::UserDialogs::OpenTable)

void ImportTest::openOffersTablesForImport_data() {
    using OpenTable = ratemark::UserDialogs::OpenTable;
    // "table" is the file whose bytes are used, "savedAs" the name they get in the scratch folder.
    // That lets one row put a CSV under a .txt name.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("savedAs");
    QTest::addColumn<OpenTable>("answer");
    QTest::newRow("CSV, imported") << ExampleFile("studie.csv") << QStringLiteral("studie.csv") << OpenTable::Import;
    QTest::newRow("TSV, imported") << ExampleFile("studie.tsv") << QStringLiteral("studie.tsv") << OpenTable::Import;
    // Known by its content, whatever its name.
    QTest::newRow("CSV named .txt, imported") << ExampleFile("studie.csv") << QStringLiteral("tabelle.txt") << OpenTable::Import;
    QTest::newRow("CSV, opened as text") << ExampleFile("studie.csv") << QStringLiteral("studie.csv") << OpenTable::AsText;
    // Cancel is tested on a document that is still new, so "nothing happened" means empty text and
    // no path.
    QTest::newRow("CSV, cancelled") << ExampleFile("studie.csv") << QStringLiteral("studie.csv") << OpenTable::Cancel;
}

// Ctrl+O on a table, F5, Ctrl+S: the table file keeps every byte.
void ImportTest::openOffersTablesForImport() {
    using OpenTable = ratemark::UserDialogs::OpenTable;
    QFETCH(QString, table);
    QFETCH(QString, savedAs);
    QFETCH(OpenTable, answer);
    FrameFixture fixture;
    const QString path = fixture.scratch.FilePath(savedAs);
    const QByteArray bytes = ReadBytes(table);
    // Works on a copy, so that a save to the wrong place would hit the scratch folder and not the
    // example file.
    QVERIFY(WriteBytes(path, bytes));
    fixture.dialogs.openTable = answer;
    fixture.Open(path);
    // The question names the file without its folder and comes once, whatever the answer.
    QCOMPARE(fixture.dialogs.askedToImport, QStringList{savedAs});

    const QByteArray study = ReadBytes(ExampleFile("studie.txt"));
    switch (answer) {
    case OpenTable::Import:
        QCOMPARE(fixture.View().Text(), QString::fromUtf8(study));
        QCOMPARE(fixture.frame->Document().Path(), QString());
        break;
    case OpenTable::AsText:
        // As text, the table stays as it is apart from CR LF, which the editor shows as a plain
        // line end.
        QCOMPARE(fixture.View().Text(), QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // Here the document does take the table's path, so the Save below writes to that very file
        // and must give back the same bytes.
        QCOMPARE(fixture.frame->Document().Path(), QFileInfo(path).absoluteFilePath());
        break;
    case OpenTable::Cancel:
        QCOMPARE(fixture.View().Text(), QString());
        QCOMPARE(fixture.frame->Document().Path(), QString());
        // After Cancel there is nothing to compute or save.
        return;
    }
    const QString text = fixture.View().Text();
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    if (answer == OpenTable::AsText) {
        QCOMPARE(fixture.View().Text(), text);  // the failed run appends nothing
    } else {
        QCOMPARE(fixture.View().Text(), QString::fromUtf8(study) + RunEngine(study).report);
    }
    const QString other = fixture.scratch.FilePath(QStringLiteral("daten.txt"));
    // Used after an import, where the document is untitled and Save asks for a name. Opened as
    // text the document has its path and needs none.
    fixture.dialogs.fileNamesToSave.enqueue(other);
    fixture.Trigger("fileSave");
    // Holds for both answers by different ways: an import saves elsewhere, and the text writes
    // back unchanged what it read.
    QCOMPARE(ReadBytes(path), bytes);
}

void ImportTest::tablesAreToldFromDataTexts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("table");
    QTest::newRow("data text") << QByteArray("A B C\r\n1 1 2\r\n2 2 2\r\n") << QStringLiteral("daten.txt") << false;
    // Tabs alone do not make a table, since a data text may separate its codes with them. The row
    // with an empty cell below shows what tips the balance.
    QTest::newRow("data text with tabs") << QByteArray("A\tB\n1\t1\n") << QStringLiteral("daten.txt") << false;
    // Runs the engine on the example and puts its report below the data, as a saved document has
    // it. Nothing in the report may make the whole look like a table.
    QTest::newRow("data text with a report below") << ReadBytes(ExampleFile("gemeinsame-kategorien.txt")) + RunEngine(ReadBytes(ExampleFile("gemeinsame-kategorien.txt"))).report.toUtf8() << QStringLiteral("daten.txt") << false;
    QTest::newRow("commas") << QByteArray("A,B\n1,1\n") << QStringLiteral("daten.txt") << true;
    // The header has no separator, so the semicolon in the code line has to be enough, whatever
    // the file is called.
    QTest::newRow("semicolons, no header commas") << QByteArray("A B\n1;1\n") << QStringLiteral("daten.dat") << true;
    // Two tabs in a row mean a cell left empty, which separates this text from the tabbed data
    // text above.
    QTest::newRow("tabs with an empty cell") << QByteArray("A\tB\tC\n1\t\t2\n") << QStringLiteral("daten") << true;
    // Here the content is a plain data text, so the name decides alone, and capital letters in its
    // ending make no difference.
    QTest::newRow("named .CSV") << QByteArray("A B\n1 1\n") << QStringLiteral("DATEN.CSV") << true;
    QTest::newRow("named .tsv") << QByteArray("A B\n1 1\n") << QStringLiteral("daten.tsv") << true;
}

void ImportTest::tablesAreToldFromDataTexts() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(bool, table);
    QCOMPARE(ratemark::LooksLikeTable(bytes, name), table);
}

void ImportTest::pasteAsksOnceWhetherEmptyCellsAreMissing() {
    FrameFixture fixture;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Two empty cells, the middle one of the first row and the first one of the second, with a
    // spreadsheet's CR LF line ends.
    const QString selection = QStringLiteral("1\t\t2\r\n\t3\t3\r\n");

    fixture.View().ReplaceText(QStringLiteral("A B C\n"));
    // Pasting happens at the cursor, and the rows have to land below the header.
    fixture.View().moveCursor(QTextCursor::End);
    clipboard->setText(selection);
    fixture.dialogs.emptyCellsAreMissing = true;
    fixture.Trigger("editPaste");
    QCOMPARE(fixture.dialogs.askedAboutEmptyCells, QList<int>{2});
    QCOMPARE(fixture.View().Text(), QStringLiteral("A B C\n1 999 2\n999 3 3\n"));
    // One Undo takes the whole paste back.
    fixture.Trigger("editUndo");
    QCOMPARE(fixture.View().Text(), QStringLiteral("A B C\n"));

    fixture.dialogs.emptyCellsAreMissing = false;
    // The clipboard still holds the same selection. Declining pastes it with its tabs and gaps;
    // just the line ends change to \n.
    fixture.Trigger("editPaste");
    QCOMPARE(fixture.dialogs.askedAboutEmptyCells, QList<int>({2, 2}));
    QCOMPARE(fixture.View().Text(), QStringLiteral("A B C\n1\t\t2\n\t3\t3\n"));

    // A selection without empty cells is pasted without a question.
    clipboard->setText(QStringLiteral("4\t4\t4\n"));
    fixture.Trigger("editPaste");
    // Still two questions in all, the ones for the two pastes above.
    QCOMPARE(fixture.dialogs.askedAboutEmptyCells.size(), 2);
    QVERIFY(fixture.View().Text().endsWith(QStringLiteral("\t3\t3\n4\t4\t4\n")));
}

void ImportTest::dialogsForNamesAndEmptyCells() {
    ratemark::WidgetDialogs dialogs;
    const QStringList names = Split("Interviewer Anna|B");
    const QStringList proposed = Split("Intervie1|B");

    // Each name as shown, and OK's state and the fault told for each edited name.
    QStringList shown;
    QStringList states;
    // Has to be set up before AskCoderNames, which returns only when its dialog has closed. The
    // lists captured by reference belong to this function and outlive the dialog.
    WhenShown<ratemark::CoderNamesDialog>([&shown, &states](ratemark::CoderNamesDialog& dialog) {
        for (int row = 0; row < dialog.Table().rowCount(); ++row) {
            shown.append(dialog.Table().item(row, 0)->text() + QStringLiteral(" -> ") + dialog.Table().item(row, 1)->text());
        }
        // The faulty names come in between: "Interviewer" has 11 characters, and "B" is already
        // the second coder's. "Anna" is last, so that OK is enabled again for the click below.
        for (const QString name : {"Intervie1", "Interviewer", "B", "Anna"}) {
            dialog.Table().item(0, 1)->setText(name);
            states.append((dialog.OkButton().isEnabled() ? QStringLiteral("OK ") : QStringLiteral("off ")) + dialog.Fault());
        }
        dialog.OkButton().click();
    });
    // The edited name comes back for the first coder, and the second keeps the proposal.
    QCOMPARE(dialogs.AskCoderNames(names, proposed), std::optional<QStringList>(Split("Anna|B")));
    QCOMPARE(shown, Split("Interviewer Anna -> Intervie1|B -> B"));
    QCOMPARE(states, QStringList({"OK ", Utf8("off „Interviewer“ hat 11 Zeichen; erlaubt sind höchstens 9."),
                                  Utf8("off „B“ kommt zweimal vor."), "OK "}));

    WhenShown<ratemark::CoderNamesDialog>([](ratemark::CoderNamesDialog& dialog) { dialog.reject(); });
    // Rejecting the dialog gives no list at all, which differs from accepting the proposal
    // unchanged.
    QCOMPARE(dialogs.AskCoderNames(names, proposed), std::nullopt);

    for (const bool yes : {true, false}) {
        QStringList buttons;
        // Looks for the button by its German label, ampersand for the shortcut included. All
        // labels are noted before the click, so the list is complete when the box closes.
        WhenShown<QMessageBox>([&buttons, yes](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons()) buttons.append(button->text());
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == (yes ? QStringLiteral("&Ja") : QStringLiteral("&Nein"))) button->click();
            }
        });
        QCOMPARE(dialogs.AskEmptyCellsAreMissing(3), yes);
        // Two buttons and no third: the question has no Cancel.
        QCOMPARE(buttons, QStringList({"&Ja", "&Nein"}));
    }
}

void ImportTest::importReadsEveryForm_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Empty for the two workbooks, whose cells hold numbers without labels. The heading also tells
    // whether the numbers came from the file or from sorting words.
    QTest::addColumn<QString>("heading");  // the labels' heading below the data
    QTest::newRow("SPSS with value labels") << QStringLiteral("studie.sav") << SavFile() << QStringLiteral("Kategorien:");
    QTest::newRow("Excel") << QStringLiteral("studie.xlsx") << Bytes(ratemark::testing::WriteXlsx({{"Codierung", StudyCells(), {}}}))
                           << QString();
    QTest::newRow("OpenDocument") << QStringLiteral("studie.ods")
                                  << Bytes(ratemark::testing::WriteOds({{"Codierung", StudyCells(), {}}})) << QString();
    // The file holds words and no codes. Numbered alphabetically, gut, mittel and schlecht become
    // 1, 2 and 3, the same codes as in the forms with numbers.
    QTest::newRow("Label Studio, words") << QStringLiteral("export.json") << LabelStudioFile()
                                         << Utf8("Kategorien (Wörter, alphabetisch nummeriert):");
    QTest::newRow("Prodigy, words") << QStringLiteral("export.jsonl") << ProdigyFile()
                                    << Utf8("Kategorien (Wörter, alphabetisch nummeriert):");
}

// Every form gives the same data text; the categories' labels stand below it, the overview and
// the report name them.
void ImportTest::importReadsEveryForm() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, heading);
    FrameFixture fixture;
    {
        QSettings settings;
        // Set after the fixture is built, because its constructor clears the settings, and before
        // the computation that is to use the value.
        settings.setValue(QStringLiteral("analysis/bootstrapReplicates"), 0);
    }
    const QString path = fixture.scratch.FilePath(name);
    QVERIFY(WriteBytes(path, bytes));
    fixture.dialogs.codeBookChosen = QString();  // words: keep them in sorted order
    fixture.dialogs.fileNamesToOpen.enqueue(path);
    fixture.Trigger("fileImport");
    QCOMPARE(fixture.dialogs.messages, QStringList());
    QString expected = Utf8(kStudyText);
    // The labels stand below the data after an empty line, so the data part is the same for all
    // forms.
    if (!heading.isEmpty()) expected += u'\n' + heading + QStringLiteral("\n1 = gut\n2 = mittel\n3 = schlecht\n");
    QCOMPARE(fixture.View().Text(), expected);
    // The heading for sorted words starts with "Kategorien (", the one for labels from the file
    // with "Kategorien:". The question about a code book may come for words alone.
    QCOMPARE(fixture.dialogs.wordsAskedAbout.size(), heading.startsWith(QStringLiteral("Kategorien (")) ? 1 : 0);
    QVERIFY(fixture.frame->statusBar()->currentMessage().contains(name));

    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QCOMPARE(fixture.dialogs.messages, QStringList());
    const ratemark::OverviewPane& overview = fixture.frame->Overview();
    QCOMPARE(overview.CurrentState(), ratemark::OverviewPane::State::Current);
    if (heading.isEmpty()) {
        // Without labels in the data the report must not print an empty legend.
        QVERIFY(!fixture.View().Text().contains(QStringLiteral("\nKategorien:")));
        return;
    }
    // The labels travel from the file through the editor's text into the computation, and the
    // overview must name them in the order of their codes.
    QCOMPARE(overview.CategoryLabels().text(), QStringLiteral("Kategorien: 1 = gut, 2 = mittel, 3 = schlecht"));
    // The report's legend under the first pair's table (Anna/Ben: codes 1, 2, 3).
    QVERIFY(fixture.View().Text().contains(QStringLiteral("\nKategorien:\n   1 = gut\n   2 = mittel\n   3 = schlecht\n")));
}

void ImportTest::workbookAsksForItsSheet() {
    FrameFixture fixture;
    const QString path = fixture.scratch.FilePath(QStringLiteral("mappe.ods"));
    // The first sheet holds notes that are no table (a column without heading): the sheet is
    // asked for all the same.
    QVERIFY(WriteBytes(path, Bytes(ratemark::testing::WriteOds(
                                 {{"Notizen", {{"Wer", "", "Was"}, {"Anna", "x", "y"}}, {}}, {"Codierung", StudyCells(), {}}}))));
    // Cancel: nothing happens.
    fixture.dialogs.fileNamesToOpen.enqueue(path);
    // No sheet has been chosen yet, which the scripted dialog answers as Cancel.
    fixture.Trigger("fileImport");
    // Both sheets are offered, in the order of the workbook, even though the first is no table.
    QCOMPARE(fixture.dialogs.offeredSheets, QList<QStringList>{Split("Notizen|Codierung")});
    QCOMPARE(fixture.View().Text(), QString());
    QCOMPARE(fixture.dialogs.messages, QStringList());
    // The sheet chosen is read, not the first.
    fixture.dialogs.sheetChosen = QStringLiteral("Codierung");
    fixture.dialogs.fileNamesToOpen.enqueue(path);
    fixture.Trigger("fileImport");
    QCOMPARE(fixture.View().Text(), Utf8(kStudyText));
    QVERIFY(fixture.frame->statusBar()->currentMessage().contains(Utf8("(Blatt „Codierung“)")));
    // The notes chosen: their fault, named by sheet and cell.
    fixture.dialogs.sheetChosen = QStringLiteral("Notizen");
    // Needed from here on: the sheet imported just before is unsaved text, so this import passes
    // the guard.
    fixture.dialogs.saveChanges = ratemark::UserDialogs::SaveChanges::Discard;
    fixture.dialogs.fileNamesToOpen.enqueue(path);
    fixture.Trigger("fileImport");
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY2(fixture.dialogs.messages.constFirst().contains(QStringLiteral("Blatt Notizen")), qPrintable(fixture.dialogs.messages.constFirst()));
    // The faulty sheet was chosen, but the text of the earlier import stays.
    QCOMPARE(fixture.View().Text(), Utf8(kStudyText));
}

void ImportTest::wordsTakeTheirOrderFromACodeBook() {
    FrameFixture fixture;
    // Set for the whole test, since each import after the first one that succeeds finds unsaved
    // text.
    fixture.dialogs.saveChanges = ratemark::UserDialogs::SaveChanges::Discard;
    {
        QSettings settings;
        settings.setValue(QStringLiteral("analysis/bootstrapReplicates"), 0);
        settings.setValue(QStringLiteral("analysis/metric"), QStringLiteral("ordinal"));
    }
    const QString path = fixture.scratch.FilePath(QStringLiteral("export.json"));
    QVERIFY(WriteBytes(path, LabelStudioFile()));
    // One import from file name to result. The name is queued on each call, because the dialog
    // takes it out of the queue.
    const auto import = [&] {
        fixture.dialogs.fileNamesToOpen.enqueue(path);
        fixture.Trigger("fileImport");
    };
    // Cancel at the question: nothing happens.
    import();
    // The question shows the distinct words in sorted order, each once, though "gut" was given
    // five times.
    QCOMPARE(fixture.dialogs.wordsAskedAbout, QList<QStringList>{Split("gut|mittel|schlecht")});
    QCOMPARE(fixture.View().Text(), QString());

    // Words in sorted order: an ordinal metric has no order to go by, and says so.
    fixture.dialogs.codeBookChosen = QString();
    import();
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QCOMPARE(fixture.frame->Overview().CurrentState(), ratemark::OverviewPane::State::Empty);
    const QList<ratemark::RunMessage>& messages = fixture.frame->Messages().Messages();
    // Looks through the messages for a failure that mentions the code book, without relying on its
    // place or its full wording.
    QVERIFY(std::any_of(messages.begin(), messages.end(), [](const ratemark::RunMessage& message) {
        return message.severity == ratemark::RunMessage::Severity::Failure && message.line.contains(QStringLiteral("Codebuch"));
    }));
    QVERIFY(fixture.dialogs.messages.isEmpty());  // the report is there: no box

    // A code book gives the order: schlecht 1, mittel 2, gut 3.
    const QString book = fixture.scratch.FilePath(QStringLiteral("codebuch.txt"));
    // A word's line gives its code, so the first line, schlecht, becomes 1. This reverses the
    // alphabetical order used before.
    QVERIFY(WriteBytes(book, "schlecht\nmittel\ngut\n"));
    fixture.dialogs.codeBookChosen = book;
    import();
    // Codes 1 and 3 change places and 2 stays: the study's "1 2 1" turns into "3 2 3" and "3 999
    // 3" into "1 999 1". The 999 is no word and is not renumbered.
    QCOMPARE(fixture.View().Text(),
             QStringLiteral("Anna Ben Cem\n3 2 3\n2 2 999\n1 999 1\n3 3 3\n\nKategorien:\n1 = schlecht\n2 = mittel\n3 = gut\n"));
    fixture.Trigger("compute");
    fixture.WaitForCompute();
    QCOMPARE(fixture.frame->Overview().CurrentState(), ratemark::OverviewPane::State::Current);
    QCOMPARE(fixture.frame->Overview().CategoryLabels().text(), QStringLiteral("Kategorien: 1 = schlecht, 2 = mittel, 3 = gut"));

    // A code book that misses a word names it.
    QVERIFY(WriteBytes(book, "schlecht\ngut\n"));
    import();
    // The code book chosen is still the same path, now rewritten without mittel. No message box
    // had come up before, so the one counted here belongs to this import.
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY2(fixture.dialogs.messages.constFirst().contains(Utf8("„mittel“")), qPrintable(fixture.dialogs.messages.constFirst()));
}

void ImportTest::damagedFilesAreNamedAndChangeNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The bytes of an intact file, cut after 300, so the beginning is right and the fault comes up
    // while reading on.
    QTest::newRow("SPSS cut short") << QStringLiteral("kaputt.sav") << SavFile().left(300);
    // Starts with the signature of a zip archive, which an .xlsx file is, so a look at the first
    // bytes alone would accept it.
    QTest::newRow("Excel that is no archive") << QStringLiteral("kaputt.xlsx") << QByteArray("PK\x03\x04 nicht mehr");
    // With no bytes to go by, the name alone tells what the file was meant to be.
    QTest::newRow("Stata of no bytes") << QStringLiteral("leer.dta") << QByteArray();
    // Anna gives one unit two labels, which cannot become a single code, although the JSON itself
    // is well formed.
    QTest::newRow("doccano with two labels") << QStringLiteral("mehrfach.jsonl")
                                             << QByteArray("{\"id\": 1, \"label\": [\"gut\", \"mittel\"], \"user\": \"Anna\"}\n");
}

void ImportTest::damagedFilesAreNamedAndChangeNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    FrameFixture fixture;
    const QString before = QStringLiteral("A B\n1 2\n");
    // Real text in the editor, so that the comparison at the end shows the failed import kept it.
    // The guard is answered with Discard, and still nothing may be lost.
    fixture.View().ReplaceText(before);
    fixture.dialogs.saveChanges = ratemark::UserDialogs::SaveChanges::Discard;
    const QString path = fixture.scratch.FilePath(name);
    QVERIFY(WriteBytes(path, bytes));
    fixture.dialogs.fileNamesToOpen.enqueue(path);
    fixture.Trigger("fileImport");
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    const QString message = fixture.dialogs.messages.constFirst();
    // All forms share this first line, with the file name put in for %1.
    QVERIFY2(message.startsWith(Utf8("„%1“ kann nicht importiert werden:\n").arg(name)), qPrintable(message));
    // The first line takes 33 characters besides the name, so a length of more than the name plus
    // 40 leaves at least eight for a reason.
    QVERIFY2(message.size() > name.size() + 40, qPrintable(message));  // says what is wrong
    QCOMPARE(fixture.View().Text(), before);
}

// Supplies main with an application object, which the windows, the clipboard and the timers above
// need before the first test runs.
QTEST_MAIN(ImportTest)
#include "import_test.moc"
