// Words as codes and the code book that orders them; value labels and coder names from the
// labels of statistics files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/code_book.h"
#include "input/stat_file_reader.h"
#include "input/table_file.h"
#include "reader_fixtures.h"

namespace ratemark {
namespace {

// Short enough to keep the expected code lists readable. It marks a cell without a code; the code
// book fault asserted further down gives its number as 999.
constexpr int32_t M = kMissingCode;

// Reads the text as a delimited table, with the code book parsed first if one is given. A fault in
// the book is a non-fatal failure, so the table is still read afterwards; the fault text is
// dereferenced only when that check fails. Without a book the table options keep their default.
TableReading ReadWords(const std::string& text, std::optional<std::string> book = std::nullopt) {
    TableFileOptions options;
    if (book) {
        CodeBookReading reading = ReadCodeBook(*book);
        EXPECT_FALSE(reading.error) << *reading.error;
        options.table.codeBook = reading.book;
    }
    return ReadTableBytes(text, TableFormat::kDelimited, options);
}

// Header line, then three rows for two coders. The blank second cell of the "mittel" row must come
// out as M at index 3 of the codes, which run row by row.
const std::string kWordTable = "A,B\ngut,schlecht\nmittel,\nschlecht,gut\n";

TEST(WordCodes, AreNumberedInSortedOrderWithoutAnOrderForMetrics) {
    const TableReading reading = ReadWords(kWordTable);
    ASSERT_TRUE(reading.ok()) << reading.error->message;
    // Sorted, the words are gut, mittel, schlecht, so they get 1, 2 and 3 whatever their order of
    // appearance: "schlecht" is met second but is coded 3.
    EXPECT_EQ(reading.ratings.codes, (std::vector<int32_t>{1, 3, 2, M, 3, 1}));
    EXPECT_EQ(reading.ratings.categoryLabels,
              (std::vector<std::pair<int32_t, std::string>>{{1, "gut"}, {2, "mittel"}, {3, "schlecht"}}));
    EXPECT_TRUE(reading.ratings.CodesFromWords());
    // Alphabetical order says nothing about rank, so the reading has to flag that its codes carry
    // no usable order.
    EXPECT_TRUE(reading.ratings.CodeOrderArbitrary());
}

TEST(WordCodes, TakeTheCodeBooksOrder) {
    struct BookCase {
        const char* book;
        std::vector<int32_t> codes;
        std::vector<std::pair<int32_t, std::string>> labels;
    };
    const BookCase cases[] = {
        {"schlecht\nmittel\n\ngut\n", {3, 1, 2, M, 1, 3}, {{1, "schlecht"}, {2, "mittel"}, {3, "gut"}}},
        {"code;label\r\n10;gut\r\n20;mittel\r\n30;\"schlecht\"\r\n", {10, 30, 20, M, 30, 10},
         {{10, "gut"}, {20, "mittel"}, {30, "schlecht"}}},
        // Code book order is not code order: labels come sorted by code.
        {"5\tgut\n-1\tmittel\n0\tschlecht\n", {5, 0, -1, M, 0, 5}, {{-1, "mittel"}, {0, "schlecht"}, {5, "gut"}}},
    };
    for (const BookCase& test : cases) {
        const TableReading reading = ReadWords(kWordTable, test.book);
        ASSERT_TRUE(reading.ok()) << test.book << ": " << reading.error->message;
        EXPECT_EQ(reading.ratings.codes, test.codes) << test.book;
        EXPECT_EQ(reading.ratings.categoryLabels, test.labels) << test.book;
        EXPECT_EQ(reading.ratings.codeOrigin, CodeOrigin::kWordsInCodeBook) << test.book;
        // The same words as in the sorted case, but here the book supplies the order, so it counts
        // as meaningful.
        EXPECT_FALSE(reading.ratings.CodeOrderArbitrary());
    }
}

TEST(WordCodes, ACodeBookLabelsNumbersAndRefusesWhatItLacks) {
    const std::string book = "1,gut\n2,schlecht\n";
    // With a book, words and numbers may share a table: "gut" in the third cell becomes 1, the
    // same code as the literal 1 beside it.
    const TableReading numbers = ReadWords("A,B\n1,2\ngut,1\n", book);
    ASSERT_TRUE(numbers.ok()) << numbers.error->message;
    EXPECT_EQ(numbers.ratings.codes, (std::vector<int32_t>{1, 2, 1, 1}));
    EXPECT_EQ(numbers.ratings.codeOrigin, CodeOrigin::kWordsInCodeBook);

    const TableReading plain = ReadWords("A,B\n1,2\n", book);
    ASSERT_TRUE(plain.ok());
    // The origin depends on what the cells hold, not on whether a book was given. One word was
    // enough above; with numbers alone it stays kNumbers, although the book still labels them.
    EXPECT_EQ(plain.ratings.codeOrigin, CodeOrigin::kNumbers);
    EXPECT_EQ(plain.ratings.categoryLabels.size(), 2u);

    const TableReading word = ReadWords("A,B\n1,2\nmittel,1\n", book);
    ASSERT_FALSE(word.ok());
    EXPECT_EQ(word.error->fault, TableFault::kNotInCodeBook);
    EXPECT_EQ(word.error->message,
              "Zeile 3, Spalte 1 (A): Kategorie \u201Emittel\u201C steht nicht im Codebuch");
    const TableReading number = ReadWords("A,B\n1,7\n", book);
    ASSERT_FALSE(number.ok());
    EXPECT_EQ(number.error->message, "Zeile 2, Spalte 2 (B): Code \u201E" "7\u201C steht nicht im Codebuch");
}

TEST(WordCodes, WordsAndNumbersTogetherNameBothCells) {
    const TableReading reading = ReadWords("A,B\n1,2\n3,gut\n");
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.error->fault, TableFault::kWordsAndNumbers);
    EXPECT_EQ(reading.error->message,
              "Zeile 3, Spalte 2 (B): \u201Egut\u201C ist ein Wort, aber Zeile 2, Spalte 1 hat die Zahl "
              "\u201E" "1\u201C; Codes sind alle Zahlen oder alle W\u00F6rter, au\u00DF" "er ein Codebuch nennt sie");
    // Cells that start like a number stay faults: a mistyped number is no category.
    const TableReading fraction = ReadWords("A,B\ngut,1.5\n");
    ASSERT_FALSE(fraction.ok());
    // The word "gut" comes first in the row, yet 1.5 is reported as a non-integer and not as a mix
    // of words and numbers.
    EXPECT_EQ(fraction.error->fault, TableFault::kNotInteger);
}

TEST(WordCodes, SkipTheMissingCode) {
    // The argument counts from 0, so the code is normally one more: 997 gives 998. Index 998 would
    // give 999, the missing code, so codes from there on move up by one.
    EXPECT_EQ(NthWordCode(0), 1);
    EXPECT_EQ(NthWordCode(997), 998);
    EXPECT_EQ(NthWordCode(998), 1000);
    std::string table = "A\n";
    // Numbering from w1000 to w1999 keeps all words the same length, so sorted order equals row
    // order and row index 998 holds the word with index 998.
    for (int i = 0; i < 1000; ++i) table.append("w").append(std::to_string(1000 + i)).append("\n");
    const TableReading reading = ReadWords(table);
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(reading.ratings.codes[998], 1000);
    // A thousand words with one code skipped end at 1001, not 1000.
    EXPECT_EQ(reading.ratings.categoryLabels.back().first, 1001);
}

TEST(CodeBookFile, FaultsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"gut\nmittel\ngut\n", "Codebuch, Zeile 3: Label \u201Egut\u201C kommt zweimal vor"},
        {"1,gut\n1,mittel\n", "Codebuch, Zeile 2: Code 1 kommt zweimal vor"},
        {"1,gut\nmittel\n", "Codebuch, Zeile 2: \u201Emittel\u201C hat keinen Code vor dem Label; die erste "
                            "Zeile gibt Codes an (Code,Label)"},
        {"1,gut\n999,fehlt\n", "Codebuch, Zeile 2: 999 markiert fehlende Codes und kann keine Kategorie sein"},
        {"gut\nNA\n", "Codebuch, Zeile 2: leeres Label oder ein Zeichen f\u00FCr fehlende Codes: \u201ENA\u201C"},
        {"\n\n", "Codebuch ist leer: keine Zeile mit einem Label"},
    };
    for (const auto& [text, message] : cases) {
        const CodeBookReading reading = ReadCodeBook(text);
        ASSERT_TRUE(reading.error) << text;
        EXPECT_EQ(*reading.error, message);
        // A fault leaves no partial book, even where earlier lines were valid, such as "1,gut"
        // before the line without a code.
        EXPECT_TRUE(reading.book.categories.empty());
    }
}

TEST(StatisticsFiles, ValueLabelsNameTheCategoriesButNotTheMissingOnes) {
    using testing::StatVariable;
    const std::vector<StatVariable> variables = {
        {"V1", "Anna", {1, 2, -9}, {}, true, {-9}},
        {"VAR00002", "Ben", {2, 3, 1}, {}, true, {}},
    };
    const std::string bytes = testing::WriteStatFile(testing::StatKind::kSav, variables,
                                                     {{1, "gut"}, {2, "mittel"}, {3, "schlecht"}, {-9, "keine Angabe"}, {2.5, "halb"}});
    // Codes run case by case: (1, 2), (2, 3), (-9, 1). Anna's variable declares -9 missing, so it
    // becomes M and its label is dropped; the label on 2.5 goes too, since no integer code can
    // match it.
    const TableReading reading = ReadTableBytes(bytes, TableFormat::kSpss, {});
    ASSERT_TRUE(reading.ok()) << reading.error->message;
    EXPECT_EQ(reading.ratings.coderNames, (std::vector<std::string>{"Anna", "Ben"}));
    EXPECT_EQ(reading.ratings.codes, (std::vector<int32_t>{1, 2, 2, 3, M, 1}));
    EXPECT_EQ(reading.ratings.categoryLabels,
              (std::vector<std::pair<int32_t, std::string>>{{1, "gut"}, {2, "mittel"}, {3, "schlecht"}}));
    EXPECT_EQ(reading.ratings.codeOrigin, CodeOrigin::kNumbers);
}

TEST(StatisticsFiles, LabelledCoderAndUnitNumbersGiveTheirNames) {
    using testing::StatVariable;
    // The labels of one set name coders 1 and 2 and categories 1 and 2 alike: only the coder
    // variable takes them as names; the code variable keeps its numbers.
    const std::vector<StatVariable> variables = {
        {"unit", "", {7, 7, 8}, {}, false, {}},
        {"coder", "", {1, 2, 1}, {}, true, {}},
        {"code", "", {2, 1, 2}, {}, true, {}}};
    const std::string bytes = testing::WriteStatFile(testing::StatKind::kSav, variables, {{1, "Anna"}, {2, "Ben"}});
    const TableReading reading = ReadTableBytes(bytes, TableFormat::kSpss, {});
    ASSERT_TRUE(reading.ok()) << reading.error->message;
    EXPECT_EQ(reading.ratings.coderNames, (std::vector<std::string>{"Anna", "Ben"}));
    EXPECT_EQ(reading.ratings.unitIds, (std::vector<std::string>{"7", "8"}));
    // One row per code turns into one row per unit: unit 7 has 2 from Anna and 1 from Ben, unit 8
    // has 2 from Anna and nothing from Ben, hence the closing M.
    EXPECT_EQ(AsUnitsByCoders(reading.ratings).codes, (std::vector<int32_t>{2, 1, 2, M}));
}

TEST(StatisticsFiles, NamesGiveWayToLabelsOnlyWhereTheySayNothing) {
    using testing::StatVariable;
    const std::vector<StatVariable> variables = {
        {"V1", "Gleich", {1}, {}, false, {}}, {"V2", "Gleich", {1}, {}, false, {}},
        {"anna", "Anna Schmidt", {1}, {}, false, {}}, {"var_4", "", {1}, {}, false, {}},
        {"var5", "Dora", {2.5}, {}, false, {}}};
    const TableReading reading = ReadTableBytes(testing::WriteStatFile(testing::StatKind::kDta, variables),
                                                TableFormat::kStata, {});
    ASSERT_FALSE(reading.ok());
    EXPECT_EQ(reading.error->message,
              "Fall 1, Variable var5 (Dora): \u201E" "2.5\u201C ist kein ganzzahliger Code");
    EXPECT_EQ(reading.error->line, 1);
    EXPECT_EQ(reading.error->column, 5);

    // Drops var5, whose 2.5 made the whole file fail, so that the coder names of the other four
    // can be checked.
    const std::vector<StatVariable> valid(variables.begin(), variables.end() - 1);
    const TableReading names = ReadTableBytes(testing::WriteStatFile(testing::StatKind::kDta, valid),
                                              TableFormat::kStata, {});
    ASSERT_TRUE(names.ok()) << names.error->message;
    // Two coders may not share a label; a name with meaning keeps it; no label, no change.
    EXPECT_EQ(names.ratings.coderNames, (std::vector<std::string>{"V1", "V2", "anna", "var_4"}));

    // A generic name is V, Var or Variable in either case, perhaps an underscore, then digits to
    // the end. The counterexamples below lack the digits, have letters around them or start with
    // another word.
    for (const char* generic : {"V1", "v12", "VAR00001", "var_3", "Variable2"}) {
        EXPECT_TRUE(IsGenericVariableName(generic)) << generic;
    }
    for (const char* meaningful : {"V", "Vx1", "coder1", "var1a", "Anna", "var_", "v_"}) {
        EXPECT_FALSE(IsGenericVariableName(meaningful)) << meaningful;
    }
}

}  // namespace
}  // namespace ratemark
