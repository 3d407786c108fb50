// Tables as R, Python, spreadsheets and annotation tools write them, each with its expected
// reading: the study, or the error with its line, column and value.
#include "input/table_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "input/text_encoding.h"

namespace ratemark {
namespace {

// Keeps the expected code lists below readable as small tables.
constexpr int32_t M = kMissingCode;

// The codes run unit by unit, with one entry per coder in the order of the coder names. The unit
// ids stay empty when the table has no id column.
struct ExpectedStudy {
    std::vector<std::string> coders;
    std::vector<std::string> unitIds;
    std::vector<int32_t> codes;
};

// Lines and columns count from 1. A zero column means the whole row or table is at fault, and a
// zero line that no single row is, as with too many coders.
struct ExpectedError {
    TableFault fault;
    int64_t line;
    int32_t column;
    std::string value;
    std::string message;  // checked when not empty
};

// A case sets either the study or the error. The test looks at the error first, so a study given
// beside it would go unchecked.
struct TableCase {
    const char* name;
    std::string bytes;  // as the file holds them; decoded as both programs decode
    TableOptions options;
    // The default initialisers let a study case leave out the error, while an error case passes
    // std::nullopt here to reach the next member.
    std::optional<ExpectedStudy> study{};
    std::optional<ExpectedError> error{};
};

// The limits of the classic report, which the cases below pin at 50 coders, 999 units and names of
// 9 characters.
TableOptions Classic() { return {.limits = ReaderLimits::Classic()}; }

// A wide table of `coders` x `units` codes 1, with names C1, C2, ...
std::string WideTable(int coders, int units) {
    std::string text;
    // WideTable(2, 1) gives "C1,C2", then "1,1". Without an id column, the expected unit ids are
    // empty.
    for (int c = 1; c <= coders; ++c) text.append(c > 1 ? ",C" : "C").append(std::to_string(c));
    text += "\n";
    for (int u = 0; u < units; ++u) {
        for (int c = 1; c <= coders; ++c) text += c > 1 ? ",1" : "1";
        text += "\n";
    }
    return text;
}

class TableReaderTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableReaderTest, ReadsTheStudyOrNamesTheFault) {
    const TableCase& test = GetParam();
    // Decoding comes first because the reader is given UTF-8: the Windows-1252 byte FC in a name
    // must arrive as C3 BC, the same as in a UTF-8 file.
    const TableReading reading = ReadTable(DecodeText(test.bytes).utf8, test.options);
    if (test.error) {
        ASSERT_TRUE(reading.error) << "read " << reading.ratings.unitCount << " units";
        const TableError& error = *reading.error;
        EXPECT_EQ(error.fault, test.error->fault) << error.message;
        EXPECT_EQ(error.line, test.error->line) << error.message;
        EXPECT_EQ(error.column, test.error->column) << error.message;
        EXPECT_EQ(error.value, test.error->value) << error.message;
        // An empty expected message means that the wording is not checked, not that the message
        // must be empty.
        if (!test.error->message.empty()) {
            EXPECT_EQ(error.message, test.error->message);
        }
        // An error case holds no study, so the comparisons below must not be reached.
        return;
    }
    // The streamed text is evaluated only when the assertion fails, so the error is not
    // dereferenced after a good reading.
    ASSERT_TRUE(reading.ok()) << reading.error->message;
    // a long table arrives as what was coded: compared here as units × coders
    const Ratings ratings = AsUnitsByCoders(reading.ratings);
    EXPECT_EQ(ratings.coderNames, test.study->coders);
    EXPECT_EQ(ratings.unitIds, test.study->unitIds);
    EXPECT_EQ(ratings.codes, test.study->codes);
    // Guards the shape by itself: two units and three coders must give six codes, missing ones
    // included.
    EXPECT_EQ(static_cast<size_t>(ratings.unitCount) * ratings.coderNames.size(), ratings.codes.size());
}

// An empty first header cell, as R writes it for row names, marks the id column. Empty cells, NA,
// "." and 999 all read as missing, and 0999 does too, so the number counts and not its spelling.
// "2.0" is accepted as 2. A chosen id column is matched without regard to case and may stand
// between coders. A preferred separator found only inside quotes gives way to the one outside
// them. Literals are split after \xA4 because a hex escape would otherwise swallow the following
// "f".
INSTANTIATE_TEST_SUITE_P(
    Wide, TableReaderTest,
    ::testing::Values(
        TableCase{"RWriteCsvWithRowNames",
                  "\"\",\"A\",\"B\",\"C\"\n\"1\",1,2,NA\n\"2\",3,3,3\n", {},
                  ExpectedStudy{{"A", "B", "C"}, {"1", "2"}, {1, 2, M, 3, 3, 3}}},
        TableCase{"RWriteCsvWithoutRowNames", "\"A\",\"B\"\n1,NA\n2,2\n", {},
                  ExpectedStudy{{"A", "B"}, {}, {1, M, 2, 2}}},
        TableCase{"GermanSemicolonUtf8WithMark",
                  "\xEF\xBB\xBFM\xC3\xBCller;Schmidt\r\n1;2\r\n.;999\r\n", {},
                  ExpectedStudy{{"M\xC3\xBCller", "Schmidt"}, {}, {1, 2, M, M}}},
        TableCase{"GermanSemicolonWindows1252", "M\xFCller;Schmidt\r\n1;2\r\n", {},
                  ExpectedStudy{{"M\xC3\xBCller", "Schmidt"}, {}, {1, 2}}},
        TableCase{"TsvWithEmptyCells", "A\tB\tC\n1\t\t2\n\t3\t3\n",
                  {.preferredSeparator = '\t'},
                  ExpectedStudy{{"A", "B", "C"}, {}, {1, M, 2, M, 3, 3}}},
        TableCase{"UnitColumnDetected", "Unit,A,B\nu1,1,2\nu2,2,2\n", {},
                  ExpectedStudy{{"A", "B"}, {"u1", "u2"}, {1, 2, 2, 2}}},
        TableCase{"IdColumnChosenAnywhere", "A,Artikel,B\n1,x,2\n",
                  {.idColumn = IdColumn::kNamed, .idColumnName = "artikel"},
                  ExpectedStudy{{"A", "B"}, {"x"}, {1, 2}}},
        TableCase{"IdColumnRefused", "id,B\n1,2\n", {.idColumn = IdColumn::kNone},
                  ExpectedStudy{{"id", "B"}, {}, {1, 2}}},
        TableCase{"QuotesHoldSeparatorsQuotesAndLineBreaks",
                  "id,\"A, Anna\",\"B \"\"Bo\"\"\"\n\"zwei\r\nZeilen\",1, \"2\" \n", {},
                  ExpectedStudy{{"A, Anna", "B \"Bo\""}, {"zwei\r\nZeilen"}, {1, 2}}},
        TableCase{"SeparatorFromOutsideQuotes", "\"a;b;c\",d\n1,2\n", {.preferredSeparator = ';'},
                  ExpectedStudy{{"a;b;c", "d"}, {}, {1, 2}}},
        TableCase{"SignsPaddingLoneCrAndBlankLinesAtTheEnd", "A , B\r -3 ,+4\r2.0,0999\r\r\n\n", {},
                  ExpectedStudy{{"A", "B"}, {}, {-3, 4, 2, M}}},
        TableCase{"ClassicLimitsExactlyMet", WideTable(50, 999), Classic(),
                  ExpectedStudy{[] {
                                    std::vector<std::string> names;
                                    // Must name the coders as WideTable does, C1 to C50. This case
                                    // sits exactly on both limits, with 50 × 999 = 49950 codes;
                                    // the fault cases go one beyond each.
                                    for (int c = 1; c <= 50; ++c) names.push_back(std::string("C").append(std::to_string(c)));
                                    return names;
                                }(),
                                {}, std::vector<int32_t>(50 * 999, 1)}},
        TableCase{"NineCharactersCountedNotBytes", "Sch\xC3\xA4" "ferin,B\n1,2\n", Classic(),
                  ExpectedStudy{{"Sch\xC3\xA4" "ferin", "B"}, {}, {1, 2}}}),
    [](const auto& param) { return std::string(param.param.name); });

INSTANTIATE_TEST_SUITE_P(
    WideFaults, TableReaderTest,
    ::testing::Values(
        TableCase{"Fraction", "A,B\n1,2\n\n2,1.5\n", {}, std::nullopt,
                  ExpectedError{TableFault::kNotInteger, 4, 2, "1.5",
                                "Zeile 4, Spalte 2 (B): \u201E" "1.5\u201C ist kein ganzzahliger Code"}},
        TableCase{"LineCountedThroughQuotedLineBreaks", "id,A,B\n\"zwei\nZeilen\",1,2\nx,1,0x10\n", {},
                  std::nullopt, ExpectedError{TableFault::kNotInteger, 4, 3, "0x10", ""}},
        TableCase{"Exponent", "A;B\n1e3;1\n", {}, std::nullopt,
                  ExpectedError{TableFault::kNotInteger, 2, 1, "1e3", ""}},
        TableCase{"BeyondThirtyTwoBits", "A,B\n1,2147483648\n", {}, std::nullopt,
                  ExpectedError{TableFault::kOutOfRange, 2, 2, "2147483648",
                                "Zeile 2, Spalte 2 (B): \u201E" "2147483648\u201C liegt au\u00DF" "erhalb der "
                                "ganzen 32-Bit-Zahlen (-2147483648 bis 2147483647)"}},
        TableCase{"RowWithACellTooMany", "A,B\n1,2\n1,2,3\n", {}, std::nullopt,
                  ExpectedError{TableFault::kRowLength, 3, 0, "1 2 3",
                                "Zeile 3: 3 Zellen, die Kopfzeile hat 2: \u201E" "1 2 3\u201C"}},
        TableCase{"UnclosedQuote", "A,B\n1,\"2\n3,4\n", {}, std::nullopt,
                  ExpectedError{TableFault::kUnclosedQuote, 2, 2, "\"2\n3,4\n", ""}},
        TableCase{"TextAfterQuote", "A,B\n\"1\"x,2\n", {}, std::nullopt,
                  ExpectedError{TableFault::kTextAfterQuote, 2, 1, "\"1\"x", ""}},
        TableCase{"EmptyCoderName", "A,,B\n1,2,3\n", {}, std::nullopt,
                  ExpectedError{TableFault::kEmptyCoderName, 1, 2, "", "Zeile 1, Spalte 2: Codierername fehlt"}},
        TableCase{"CoderNamedTwice", "A,B,A\n1,2,3\n", {}, std::nullopt,
                  ExpectedError{TableFault::kDuplicateCoderName, 1, 3, "A", ""}},
        TableCase{"ChosenIdColumnAbsent", "A,B\n1,2\n",
                  {.idColumn = IdColumn::kNamed, .idColumnName = "Fall"}, std::nullopt,
                  ExpectedError{TableFault::kMissingColumn, 1, 0, "Fall", ""}},
        TableCase{"HeaderOnly", "A,B\n\n", {}, std::nullopt, ExpectedError{TableFault::kNoUnits, 1, 0, "", ""}},
        TableCase{"OnlyAnIdColumn", "id\n1\n", {}, std::nullopt, ExpectedError{TableFault::kNoCoders, 1, 0, "", ""}},
        TableCase{"Empty", "\r\n\n", {}, std::nullopt, ExpectedError{TableFault::kEmpty, 0, 0, "", ""}},
        TableCase{"FiftyOneCoders", WideTable(51, 1), Classic(), std::nullopt,
                  ExpectedError{TableFault::kTooManyCoders, 0, 0, "51",
                                "Tabelle hat 51 Codierer; der klassische Bericht erlaubt h\u00F6" "chstens 50"}},
        TableCase{"ThousandUnits", WideTable(2, 1000), Classic(), std::nullopt,
                  ExpectedError{TableFault::kTooManyUnits, 0, 0, "1000",
                                "Tabelle hat 1000 Einheiten; der klassische Bericht erlaubt h\u00F6" "chstens 999"}},
        TableCase{"TenCharacterName", "A,Beobachter\n1,2\n", Classic(), std::nullopt,
                  ExpectedError{TableFault::kNameTooLong, 1, 2, "Beobachter",
                                "Zeile 1, Spalte 2: Codierername \u201E" "Beobachter\u201C hat 10 Zeichen; "
                                "der klassische Bericht erlaubt h\u00F6" "chstens 9"}},
        TableCase{"OtherLimitsSayAllowed", "A,B,C\n1,2,3\n", {.limits = {2, 10, 5}}, std::nullopt,
                  ExpectedError{TableFault::kTooManyCoders, 0, 0, "3",
                                "Tabelle hat 3 Codierer; erlaubt sind h\u00F6" "chstens 2"}}),
    [](const auto& param) { return std::string(param.param.name); });

// Without a layout option, the header decides. In the first case the rows bring up coders B, A, C
// and units u2, u1. Unit u2 has 1 from B, a written NA from A and no row from C, which gives 1, M,
// M; an absent row and a written NA thus compare alike. Extra columns such as Zeit are ignored,
// and chosen column names match without regard to case. When wide is forced, "unit" still serves
// as the id column and the other two become coders.
INSTANTIATE_TEST_SUITE_P(
    Long, TableReaderTest,
    ::testing::Values(
        // Units and coders in the order they first appear; a unit without C is missing for C.
        TableCase{"ShuffledRowsAnySubsetOfCoders",
                  "coder,unit,code\nB,u2,1\nA,u1,2\nC,u1,3\nB,u1,2\nA,u2,NA\n", {},
                  ExpectedStudy{{"B", "A", "C"}, {"u2", "u1"}, {1, M, M, 2, 2, 3}}},
        TableCase{"UsualNamesAndExtraColumns", "Zeit;Item;Rater;Label\n9:00;1;x;4\n9:01;1;y;5\n", {},
                  ExpectedStudy{{"x", "y"}, {"1"}, {4, 5}}},
        TableCase{"ColumnsChosenByOption", "Artikel\tPerson\tWert\na\tP\t1\n",
                  {.layout = TableLayout::kLong, .preferredSeparator = '\t', .unitColumn = "artikel",
                   .coderColumn = "PERSON", .codeColumn = "Wert"},
                  ExpectedStudy{{"P"}, {"a"}, {1}}},
        TableCase{"WideWhenAskedDespiteTheHeader", "unit,coder,code\nu,1,2\n", {.layout = TableLayout::kWide},
                  ExpectedStudy{{"coder", "code"}, {"u"}, {1, 2}}}),
    [](const auto& param) { return std::string(param.param.name); });

INSTANTIATE_TEST_SUITE_P(
    LongFaults, TableReaderTest,
    ::testing::Values(
        TableCase{"CoderCodedAUnitTwice", "unit,coder,code\nu2,B,1\nu1,A,2\nu1,B,2\nu2,B,2\n", {},
                  std::nullopt,
                  ExpectedError{TableFault::kCodedTwice, 5, 0, "u2",
                                "Zeile 5: Codierer \u201E" "B\u201C hat Einheit \u201E" "u2\u201C zweimal "
                                "codiert (zuerst in Zeile 2)"}},
        // the code given twice is met before the fault further down, and a fault before it first
        TableCase{"CodedTwiceBeforeAFault", "unit,coder,code\nu1,A,1\nu2,A,1\nu1,A,2\nu3,A,x1\n", {},
                  std::nullopt, ExpectedError{TableFault::kCodedTwice, 4, 0, "u1", ""}},
        TableCase{"FaultBeforeCodedTwice", "unit,coder,code\nu1,A,1\nu3,A,x1\nu1,A,2\n", {}, std::nullopt,
                  ExpectedError{TableFault::kNotInteger, 3, 3, "x1", ""}},
        TableCase{"MissingCodeGivenTwice", "unit,coder,code\nu1,A,NA\nu1,B,2\nu1,A,\n", {}, std::nullopt,
                  ExpectedError{TableFault::kCodedTwice, 4, 0, "u1", ""}},
        TableCase{"CodeColumnAbsent", "unit,coder,wert\nu,A,1\n", {.layout = TableLayout::kLong},
                  std::nullopt,
                  ExpectedError{TableFault::kMissingColumn, 1, 0, "",
                                "Zeile 1: keine Spalte f\u00FCr die Codes (gesucht: code, rating, label, "
                                "category, kategorie, value)"}},
        TableCase{"UnitMissing", "unit,coder,code\n,A,1\n", {}, std::nullopt,
                  ExpectedError{TableFault::kEmptyUnit, 2, 1, "", "Zeile 2, Spalte 1 (unit): Einheit fehlt"}},
        TableCase{"TextCode", "unit,coder,code\nu,A,gut\n", {}, std::nullopt,
                  ExpectedError{TableFault::kNotInteger, 2, 3, "gut", ""}},
        TableCase{"LongCoderName", "unit,coder,code\nu,A,1\nu,Beobachter,1\n", Classic(), std::nullopt,
                  ExpectedError{TableFault::kNameTooLong, 3, 2, "Beobachter", ""}},
        TableCase{"ThousandUnits", [] {
                      std::string text = "unit,coder,code\n";
                      // One coder and ids 0 to 999 give 1000 different units, one more than the
                      // classic limit; no pair repeats, so no other fault can come first.
                      for (int u = 0; u < 1000; ++u) text.append(std::to_string(u)).append(",A,1\n");
                      return text;
                  }(),
                  Classic(), std::nullopt,
                  ExpectedError{TableFault::kTooManyUnits, 0, 0, "1000", ""}}),
    [](const auto& param) { return std::string(param.param.name); });

// A long table of a large crowd keeps what was coded: a cell per row, never units × coders.
TEST(LongTable, KeepsOnlyWhatWasCoded) {
    std::string text = "unit,coder,code\n";
    for (int unit = 0; unit < 2000; ++unit) {
        for (int k = 0; k < 3; ++k) {
            // The offsets 0, 1013 and 2026 stay distinct modulo 5000, so no coder codes a unit
            // twice. Since 7 and 5000 share no factor, the first row of each unit alone brings
            // 2000 different coders. A full table would need at least 4,000,000 entries, against
            // 6000 rows here. The codes run from 1 to 4 and none is missing.
            text += "u" + std::to_string(unit) + ",c" + std::to_string((unit * 7 + k * 1013) % 5000) + "," +
                    std::to_string(1 + (unit + k) % 4) + "\n";
        }
    }
    // The text is plain ASCII, so it needs no decoding. The default options must admit far more
    // units and coders than the classic limits do.
    const TableReading reading = ReadTable(text, {});
    ASSERT_TRUE(reading.ok()) << reading.error->message;
    const Ratings& ratings = reading.ratings;
    ASSERT_TRUE(ratings.CodedOnly());
    // The codes vector belongs to the full units × coders form and must stay empty here; the cells
    // carry the data.
    EXPECT_TRUE(ratings.codes.empty());
    EXPECT_EQ(ratings.unitCount, 2000);
    EXPECT_EQ(ratings.cells.size(), 6000u);
    // One boundary more than there are units, so that the last unit has an end as well.
    EXPECT_EQ(ratings.unitStart.size(), 2001u);
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        const auto cells = ratings.UnitCells(unit);
        ASSERT_EQ(cells.size(), 3u);
        // The strict comparison checks two rules at once: cells are sorted by coder index, and no
        // coder appears twice in a unit.
        for (size_t i = 1; i < cells.size(); ++i) EXPECT_LT(cells[i - 1].coder, cells[i].coder);
        for (int k = 0; k < 3; ++k) {
            const std::string coder = "c" + std::to_string((unit * 7 + k * 1013) % 5000);
            // Coder indices follow first appearance and not the number in the name, so the index
            // has to be looked up by name.
            const auto at = std::find(ratings.coderNames.begin(), ratings.coderNames.end(), coder);
            ASSERT_NE(at, ratings.coderNames.end());
            // Recomputes the code from the generating formula: for unit 1 and k = 2, the coder is
            // c2033 and the code 1 + 3 % 4 = 4.
            EXPECT_EQ(ratings.Code(unit, static_cast<int32_t>(at - ratings.coderNames.begin())), 1 + (unit + k) % 4);
        }
    }
}

}  // namespace
}  // namespace ratemark
