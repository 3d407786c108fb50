// What goes wrong in each form gives one message that says what: damaged and truncated files,
// sheets with empty or merged headings, several labels for one unit, files over the limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "input/table_file.h"
#include "input_choice.h"
#include "reader_fixtures.h"

namespace ratemark {
namespace {

using testing::StatKind;
using testing::StatVariable;

// Gives the table readers damaged, contradictory or oversized input and checks that they answer
// with a readable message. Fixtures build a valid file in memory for each format; the tests cut or
// change its bytes and pass them to ReadTableBytes with the format named. The outcome holds either
// ratings or an error, so ok() is checked before one of them is used. Tests of file size,
// extension and code book go through real temporary files and ReadTableFile, and the last test
// enters through the command line's option values.
std::vector<StatVariable> SmallStudy() {
    // Ben has no value for the third unit, so the files written from this study also contain a
    // missing value.
    return {{"unit", "", {}, {"a", "b", "c"}, false, {}},
            {"V1", "Anna", {1, 2, 3}, {}, true, {}},
            {"V2", "Ben", {1, 2, std::nullopt}, {}, true, {}}};
}

// In these cells a leading # marks a number and a leading ! an error value; other cells are text.
// The messages expected below tell "#1" as a number from "gut" as a word.
const testing::SheetCells kSheet = {{"unit", "Anna", "Ben"}, {"a", "#1", "#2"}, {"b", "#2", "#2"}};

struct DamageCase {
    const char* name;
    TableFormat format;
    // A function and not the bytes themselves, so a file is built when its test runs and not when
    // the cases are registered.
    std::function<std::string()> bytes;
    std::string messageStart;  // what every fault of a truncated file begins with
};

std::vector<DamageCase> DamageCases() {
    const std::string stat = "Die Datei ist keine lesbare ";
    return {
        {"Sav", TableFormat::kSpss, [] { return testing::WriteStatFile(StatKind::kSav, SmallStudy(), {{1, "gut"}}); },
         stat + "SPSS-Datei (.sav/.zsav): "},
        {"Zsav", TableFormat::kSpss, [] { return testing::WriteStatFile(StatKind::kZsav, SmallStudy()); },
         stat + "SPSS-Datei (.sav/.zsav): "},
        {"Por", TableFormat::kSpssPortable,
         [] {
             auto study = SmallStudy();
             // The portable file gets its variable name in capitals; V1 and V2 already have
             // theirs. The change is made on a local copy, so the other formats keep "unit".
             study[0].name = "UNIT";
             return testing::WriteStatFile(StatKind::kPor, study);
         },
         stat + "SPSS-Portable-Datei (.por): "},
        {"Dta", TableFormat::kStata, [] { return testing::WriteStatFile(StatKind::kDta, SmallStudy(), {{1, "gut"}}); },
         stat + "Stata-Datei (.dta): "},
        {"Sas7bdat", TableFormat::kSas, [] { return testing::WriteStatFile(StatKind::kSas7bdat, SmallStudy()); },
         stat + "SAS-Datei (.sas7bdat): "},
        {"Xlsx", TableFormat::kXlsx, [] { return testing::WriteXlsx({{"Codierung", kSheet, {}}}); },
         stat + "Excel-Arbeitsmappe (.xlsx): "},
        {"Ods", TableFormat::kOds, [] { return testing::WriteOds({{"Codierung", kSheet, {}}}); },
         stat + "OpenDocument-Tabelle (.ods): "},
        {"LabelStudio", TableFormat::kLabelStudio,
         [] {
             return std::string(
                 "[{\"id\": 1, \"annotations\": [{\"completed_by\": 1, \"result\": [{\"value\": {\"choices\": "
                 "[\"gut\"]}}]}, {\"completed_by\": 2, \"result\": [{\"value\": {\"choices\": [\"schlecht\"]}}]}]}]");
         },
         "Die Datei ist kein g\u00FCltiges JSON: Zeile 1, Zeichen "},
    };
}

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, TruncatedGivesOneMessageSayingWhat) {
    const DamageCase& test = GetParam();
    const std::string whole = test.bytes();
    // The whole file must be readable first. Otherwise a faulty fixture would fail for its own
    // reasons and the checks on the cut file would prove nothing.
    const TableReading intact = ReadTableBytes(whole, test.format, {});
    ASSERT_TRUE(intact.ok()) << intact.error->message;

    const TableReading half = ReadTableBytes(whole.substr(0, whole.size() / 2), test.format, {});
    ASSERT_FALSE(half.ok());
    // Just the start is compared, because the text after it depends on where the cut falls in the
    // particular format.
    EXPECT_EQ(half.error->message.substr(0, test.messageStart.size()), test.messageStart) << half.error->message;
    EXPECT_EQ(half.error->message.find('\n'), std::string::npos) << half.error->message;

    // An empty file and plain comma-separated text must be refused under each of these formats.
    // The format is given by the caller, so the reader may not switch to another one that would
    // fit the content.
    const TableReading empty = ReadTableBytes("", test.format, {});
    ASSERT_FALSE(empty.ok());
    const TableReading text = ReadTableBytes("Anna,Ben\n1,2\n", test.format, {});
    ASSERT_FALSE(text.ok());
}

// Every cut and every changed byte: a message or a study, never a crash (the sanitizer build
// and the fuzzer look closer).
TEST_P(DamagedFile, AnyCutOrChangedByteEndsInAMessageOrAStudy) {
    const DamageCase& test = GetParam();
    const std::string whole = test.bytes();
    // The lengths run from 0 to one byte less than the whole file. Each cut is read from the
    // start, so the work grows with the square of the file size and the fixtures must stay small.
    for (size_t length = 0; length < whole.size(); ++length) {
        const TableReading cut = ReadTableBytes(whole.substr(0, length), test.format, {});
        // The error is looked at only when ok() is false, because a successful reading has none. A
        // cut may still leave a readable study, for instance when nothing but a final line break
        // is lost.
        EXPECT_TRUE(cut.ok() || !cut.error->message.empty()) << length;
    }
    for (size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        // The mask is not zero, so the exclusive or changes the byte whatever its value, and each
        // round damages exactly one position of a fresh copy.
        changed[at] = static_cast<char>(changed[at] ^ 0x5A);
        const TableReading reading = ReadTableBytes(changed, test.format, {});
        EXPECT_TRUE(reading.ok() || !reading.error->message.empty()) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DamagedFile, ::testing::ValuesIn(DamageCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DamagedFile, JsonLinesNameTheLine) {
    const std::string prodigy =
        "{\"_input_hash\": 1, \"_annotator_id\": \"A\", \"label\": \"X\", \"answer\": \"accept\"}\n"
        "{\"_input_hash\": 1, \"_annotator_id\": \"B\", \"label\": \"X\", \"ans";
    const TableReading reading = ReadTableBytes(prodigy, TableFormat::kJsonLines, {});
    ASSERT_FALSE(reading.ok());
    // The second line breaks off inside a key. It has 59 characters, so the message names
    // character 60, the first place where the parser finds nothing.
    EXPECT_EQ(reading.error->fault, TableFault::kDamagedFile);
    EXPECT_EQ(reading.error->message,
              "Die Datei ist kein g\u00FCltiges JSON: Zeile 2, Zeichen 60: der Text endet mitten in einem Wert "
              "(abgeschnitten?)");
    // This line is valid JSON, so the fault lies in the content: there is no field that names the
    // coder. The message lists the field names that were tried.
    const TableReading doccano = ReadTableBytes("{\"id\": 1, \"label\": [\"a\"]}\n", TableFormat::kDoccano, {});
    ASSERT_FALSE(doccano.ok());
    EXPECT_EQ(doccano.error->message,
              "Zeile 1: Codierer fehlt (gesucht: user, username, annotator, annotator_id, user_id)");
    // Here each label is a stretch of text with a start, an end and a name, not one code for the
    // whole unit, so it cannot become a rating.
    const TableReading spans =
        ReadTableBytes("{\"id\": 1, \"user\": \"A\", \"label\": [[0, 4, \"ORG\"]]}\n", TableFormat::kDoccano, {});
    ASSERT_FALSE(spans.ok());
    EXPECT_NE(spans.error->message.find("Spannen-Labels"), std::string::npos) << spans.error->message;
}

TEST(Annotations, SeveralLabelsForOneUnitNameTheUnit) {
    struct MultiCase {
        TableFormat format;
        std::string text;
        std::string message;
    };
    // The messages end alike for the three formats, so a change of this wording needs just one
    // edit here.
    const std::string notYet = "; mehrere Labels je Einheit (Multi-Label) werden noch nicht unterst\u00FCtzt";
    const MultiCase cases[] = {
        {TableFormat::kLabelStudio,
         "[{\"id\": 17, \"annotations\": [{\"completed_by\": {\"email\": \"anna@example.org\"}, \"result\": ["
         "{\"value\": {\"choices\": [\"gut\"]}}, {\"value\": {\"choices\": [\"mittel\"]}}]}]}]",
         "Aufgabe 1 (id 17): Codierer \u201E" "anna@example.org\u201C hat Einheit \u201E" "17\u201C 2 Labels gegeben "
         "(\u201Egut\u201C, \u201Emittel\u201C)" + notYet},
        {TableFormat::kDoccano,
         "{\"id\": 3, \"user\": \"ben\", \"label\": [\"a\"]}\n{\"id\": 4, \"user\": \"ben\", \"label\": [\"a\", \"b\"]}\n",
         "Zeile 2: Codierer \u201E" "ben\u201C hat Einheit \u201E" "4\u201C 2 Labels gegeben (\u201E" "a\u201C, \u201E" "b\u201C)" + notYet},
        {TableFormat::kProdigy,
         "{\"_input_hash\": -12, \"_annotator_id\": \"cem\", \"options\": [{\"id\": \"A\"}, {\"id\": \"B\"}], "
         "\"accept\": [\"A\", \"B\"], \"answer\": \"accept\"}\n",
         "Zeile 1: Codierer \u201E" "cem\u201C hat Einheit \u201E-12\u201C 2 Labels gegeben (\u201E" "A\u201C, \u201E" "B\u201C)" + notYet},
    };
    for (const MultiCase& test : cases) {
        const TableReading reading = ReadTableBytes(test.text, test.format, {});
        ASSERT_FALSE(reading.ok()) << test.text;
        EXPECT_EQ(reading.error->fault, TableFault::kMultipleLabels);
        EXPECT_EQ(reading.error->message, test.message);
    }
}

// For a record with one label and an answer, the label belongs to the unit's name, here "5 X". The
// second record is therefore a second answer to the same question, and it is refused instead of
// replacing the first.
TEST(Annotations, ACoderAnsweringTwiceIsNamedWithBothRecords) {
    const std::string prodigy =
        "{\"_input_hash\": 5, \"_annotator_id\": \"A\", \"label\": \"X\", \"answer\": \"accept\"}\n"
        "{\"_input_hash\": 5, \"_annotator_id\": \"A\", \"label\": \"X\", \"answer\": \"reject\"}\n";
    const TableReading reading = ReadTableBytes(prodigy, TableFormat::kProdigy, {});
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.error->message,
              "Zeile 2: Codierer \u201E" "A\u201C hat Einheit \u201E" "5 X\u201C zweimal codiert (zuerst in Zeile 1)");
}

struct SheetCase {
    const char* name;
    std::vector<testing::SheetFixture> sheets;
    std::string sheet;  // asked for by name
    std::string message;
};

class SheetFault : public ::testing::TestWithParam<SheetCase> {};

// The same cells are written as .xlsx and as .ods and must give the same message word for word, so
// the checks cannot depend on how either format stores its cells.
TEST_P(SheetFault, NamesTheSheetAndTheCell) {
    const SheetCase& test = GetParam();
    TableFileOptions options;
    options.sheet = test.sheet;
    for (const TableFormat format : {TableFormat::kXlsx, TableFormat::kOds}) {
        const std::string bytes =
            format == TableFormat::kXlsx ? testing::WriteXlsx(test.sheets) : testing::WriteOds(test.sheets);
        const TableReading reading = ReadTableBytes(bytes, format, options);
        ASSERT_FALSE(reading.ok()) << (format == TableFormat::kXlsx ? "xlsx" : "ods");
        EXPECT_EQ(reading.error->message, test.message) << (format == TableFormat::kXlsx ? "xlsx" : "ods");
    }
}

// EmptyHeading and MergedHeading hold the same cells and differ only in the merged range, which
// must be reported ahead of the empty heading it causes. A line break in a sheet name is shown as
// "?", which keeps the message on one line. NamedSheetRead asks for "codierung" and finds
// "Codierung"; its expected fault, words mixed with numbers, shows that the sheet was found and
// read.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetFault,
    ::testing::Values(
        SheetCase{"EmptyHeading", {{"Codierung", {{"unit", "Anna", "", "Cem"}, {"a", "#1", "#1", "#2"}}, {}}}, "",
                  "Blatt Codierung, Zelle C1: leere \u00DC" "berschrift"},
        SheetCase{"MergedHeading", {{"Codierung", {{"unit", "Anna", "", "Cem"}, {"a", "#1", "#1", "#2"}}, {"B1:C1"}}}, "",
                  "Blatt Codierung, Zellen B1:C1: verbundene Zellen; jede Spalte braucht ihre eigene \u00DC"
                  "berschrift und jede Zelle ihren eigenen Wert"},
        SheetCase{"ValueWithoutHeading", {{"Codierung", {{"unit", "Anna"}, {"a", "#1", "#3"}}, {}}}, "",
                  "Blatt Codierung, Zelle C2: \u201E" "3\u201C steht in einer Spalte ohne \u00DC" "berschrift"},
        SheetCase{"Fraction", {{"Codierung", {{"unit", "Anna", "Ben"}, {"a", "#1", "#1"}, {"b", "#2", "#1.5"}}, {}}}, "",
                  "Blatt Codierung, Zelle C3 (Ben): \u201E" "1.5\u201C ist kein ganzzahliger Code"},
        SheetCase{"ErrorValue", {{"Codierung", {{"Anna", "Ben"}, {"#1", "!#DIV/0!"}}, {}}}, "",
                  "Blatt Codierung, Zelle B2: Fehlerwert \u201E#DIV/0!\u201C statt eines Werts"},
        SheetCase{"SheetNameWithALineBreak", {{"Co\ndierung", {{"unit", "Anna", "", "Cem"}, {"a", "#1", "#1", "#2"}}, {}}},
                  "", "Blatt Co?dierung, Zelle C1: leere \u00DC" "berschrift"},
        SheetCase{"NamedSheetAbsent", {{"Notizen", {{"x"}}, {}}, {"Codierung", {{"A"}, {"#1"}}, {}}}, "Fehlt",
                  "Die Arbeitsmappe hat kein Blatt \u201E" "Fehlt\u201C (Bl\u00E4tter: Notizen, Codierung)"},
        SheetCase{"NamedSheetRead", {{"Notizen", {{"x"}}, {}}, {"Codierung", {{"A", "B"}, {"#1", "gut"}}, {}}}, "codierung",
                  "Blatt Codierung, Zelle B2 (B): \u201Egut\u201C ist ein Wort, aber Blatt Codierung, Zelle A2 hat "
                  "die Zahl \u201E" "1\u201C; Codes sind alle Zahlen oder alle W\u00F6rter, au\u00DF" "er ein Codebuch nennt sie"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SheetFault, ArchivesWithoutTheirPartsSayWhichIsMissing) {
    // The archive itself is intact, so both readers get past the unpacking and must name the part
    // they looked for, each its own.
    const std::string noWorkbook = testing::WriteZip({{"hallo.txt", "x"}});
    const TableReading xlsx = ReadTableBytes(noWorkbook, TableFormat::kXlsx, {});
    ASSERT_FALSE(xlsx.ok());
    EXPECT_EQ(xlsx.error->message, "Die Datei ist keine lesbare Excel-Arbeitsmappe (.xlsx): es fehlt xl/workbook.xml");
    const TableReading ods = ReadTableBytes(noWorkbook, TableFormat::kOds, {});
    ASSERT_FALSE(ods.ok());
    EXPECT_EQ(ods.error->message, "Die Datei ist keine lesbare OpenDocument-Tabelle (.ods): es fehlt content.xml");
    // The entity is declared in a document type declaration. The reader refuses the declaration as
    // a whole, so "&a;" is not expanded.
    const std::string doctype = testing::WriteZip(
        {{"content.xml", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><x>&a;</x>"}});
    const TableReading entity = ReadTableBytes(doctype, TableFormat::kOds, {});
    ASSERT_FALSE(entity.ok());
    EXPECT_EQ(entity.error->message, "Die Datei ist keine lesbare OpenDocument-Tabelle (.ods): content.xml, eine "
                                     "Dokumenttyp-Deklaration (DTD) ist nicht erlaubt");
}

// Keeps a file on disk for as long as the object lives: the constructor writes it and the
// destructor removes it, also when an ASSERT leaves the test early. The object must therefore
// outlive the reading of its path.
class TempFile {
public:
    // The process id in the name keeps test programs running at the same time apart. Within one
    // process the names must differ, because two live objects with the same name would share one
    // file.
    TempFile(const std::string& name, const std::string& content)
        : path_(std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)) {
        // The unnamed stream is closed at the end of this statement, so the content is written out
        // before the path is used. Binary mode keeps the bytes of archives and the expected file
        // sizes unchanged.
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

TEST(TableFile, RefusesAFileOverTheLimitBeforeReadingIt) {
    // The heading line has 4 bytes and the digits 4096, which gives the 4100 bytes of the message.
    const TempFile big("gross.csv", "A,B\n" + std::string(4096, '1'));
    TableFileOptions options;
    options.largestFile = 1024;
    const TableReading reading = ReadTableFile(big.path(), std::nullopt, options);
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.error->fault, TableFault::kTooLarge);
    EXPECT_EQ(reading.error->message, "Die Datei ist 4100 Bytes gro\u00DF; gelesen werden h\u00F6" "chstens 1024 Bytes");

    // A file with a hole: nothing of it is ever on disk, so only the size check can see it.
    const TempFile hole("riesig.sav", "");
    // Growing the empty file sets its size without writing data. At twice the default limit it has
    // 512 MiB, and the message gives sizes this large in MiB instead of bytes.
    std::filesystem::resize_file(hole.path(), 2 * kLargestTableFile);
    const TableReading huge = ReadTableFile(hole.path(), std::nullopt, {});
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error->message, "Die Datei ist 512 MiB gro\u00DF; gelesen werden h\u00F6" "chstens 256 MiB");
}

TEST(TableFile, TakesTheFormFromTheExtensionAndTheCodeBookFromItsFile) {
    const TempFile table("studie.XLSX", testing::WriteXlsx({{"Codierung", {{"A", "B"}, {"gut", "schlecht"}}, {}}}));
    // The position in the code book is the code: schlecht is 1 and gut is 2. The row "gut,
    // schlecht" must therefore become 2, 1, while numbering by alphabet or by first appearance
    // would give 1, 2.
    const TempFile book("codebuch.txt", "schlecht\ngut\n");
    TableFileOptions options;
    options.codeBookPath = book.path();
    const TableReading reading = ReadTableFile(table.path(), std::nullopt, options);
    ASSERT_TRUE(reading.ok()) << reading.error->message;
    EXPECT_EQ(reading.ratings.codes, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(reading.ratings.codeOrigin, CodeOrigin::kWordsInCodeBook);

    // The extension .xls is not taken as a short form of .xlsx. With no format given, the file is
    // refused because of its name, whatever it contains.
    const TempFile unknown("studie.xls", "x");
    const TableReading refused = ReadTableFile(unknown.path(), std::nullopt, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error->fault, TableFault::kUnknownForm);
    // These calls look at the name alone, so no such files need to exist.
    EXPECT_EQ(FormatOfPath("a.sas7bdat"), TableFormat::kSas);
    EXPECT_EQ(FormatOfPath("a.zsav"), TableFormat::kSpss);
    EXPECT_EQ(FormatOfPath("a.jsonl"), TableFormat::kJsonLines);
}

TEST(CommandLineInput, NewOptionsChooseTheSheetTheCodeBookAndTheForm) {
    // This code book writes its numbers out, unlike a plain list of words where the position
    // counts.
    const TempFile book("kategorien.txt", "1,schlecht\n2,gut\n");
    InputChoice choice;
    std::string fault;
    InputOptionValues given;
    given.sheet = "Codierung";
    given.codeBook = book.path();
    given.form = "xlsx";
    ASSERT_TRUE(ApplyInputValues(given, choice, fault)) << fault;
    EXPECT_EQ(choice.sheet, "Codierung");
    // A form given by the user goes before the extension, so x.csv is read as .xlsx.
    EXPECT_EQ(ChosenForm(choice, std::string("x.csv")), InputForm::kXlsx);

    // The data row mixes a word and a number, which is allowed here because the code book names
    // both: gut is 2, and 1 stands for itself. The first sheet has no ratings, so the result also
    // shows that the chosen sheet was read.
    const std::string bytes = testing::WriteXlsx({{"Notizen", {{"x"}}, {}}, {"Codierung", {{"A", "B"}, {"gut", "#1"}}, {}}});
    const TableReading reading = ReadTableInput(bytes, InputForm::kXlsx, choice, ReaderLimits::Classic());
    ASSERT_TRUE(reading.ok()) << reading.error->message;
    EXPECT_EQ(reading.ratings.codes, (std::vector<int32_t>{2, 1}));

    InputOptionValues annotations;
    annotations.annotations = "prodigy";
    // The same choice is used again, so naming an annotation format must replace the .xlsx form
    // set before.
    ASSERT_TRUE(ApplyInputValues(annotations, choice, fault)) << fault;
    EXPECT_EQ(choice.form, InputForm::kProdigy);
    // An empty choice leaves the decision to the extension, in capitals too. A .json file is taken
    // as a Label Studio export, while .jsonl gets the general form for JSON lines, since the name
    // does not tell which tool wrote it.
    for (const auto& [path, form] : std::vector<std::pair<std::string, InputForm>>{
             {"a.SAV", InputForm::kSpss}, {"a.zsav", InputForm::kSpss}, {"a.por", InputForm::kSpssPortable},
             {"a.dta", InputForm::kStata}, {"a.sas7bdat", InputForm::kSas}, {"a.ods", InputForm::kOds},
             {"a.json", InputForm::kLabelStudio}, {"a.jsonl", InputForm::kJsonLines}, {"a.txt", InputForm::kText}}) {
        EXPECT_EQ(ChosenForm({}, path), form) << path;
    }
}

}  // namespace
}  // namespace ratemark
