#include "input/data_text_writer.h"

#include <gtest/gtest.h>

#include "input/data_text_reader.h"
#include "run_fixture.h"

namespace ratemark {
namespace {

// A dense table of codes, units by coders.
Ratings Dense(std::vector<std::string> names, std::vector<std::string> unitIds, int32_t units,
              std::vector<int32_t> codes) {
    Ratings ratings;
    ratings.coderNames = std::move(names);
    ratings.unitIds = std::move(unitIds);
    ratings.unitCount = units;
    ratings.codes = std::move(codes);
    return ratings;
}

TEST(DataTextWriterTest, WritesNamesThenOneRowPerUnitWithMissingAs999) {
    Ratings ratings = Dense({"A", "M\xC3\xBCller"}, {"u1", "u2"}, 2, {1, kMissingCode, -4, 2});
    const DataTextWriting writing = WriteDataText(ratings);
    ASSERT_FALSE(writing.error);
    EXPECT_EQ(writing.utf8, "A M\xC3\xBCller\n1 999\n-4 2\n");
}

TEST(DataTextWriterTest, RefusesWhatTheDataTextWouldReadDifferently) {
    const auto error = [](Ratings ratings) { return WriteDataText(ratings).error.value_or(""); };
    EXPECT_EQ(error(Dense({"A", "2B"}, {}, 1, {1, 1})),
              "Codierername \u201E" "2B\u201C beginnt mit einer Ziffer");
    EXPECT_NE(error(Dense({"Anna B", "C"}, {}, 1, {1, 1})).find("enth\u00E4lt Leerraum"), std::string::npos);
    EXPECT_NE(error(Dense({"", "C"}, {}, 1, {1, 1})).find("leer"), std::string::npos);
    EXPECT_NE(error(Dense({"A", "B"}, {}, 1, {-1, 1})).find("erste Code ist negativ (-1)"), std::string::npos);
}

// Words and value labels survive the data text: written below the data, read back with their
// codes and whether their order means anything.
TEST(DataTextWriterTest, CategoryLabelsGoBelowTheDataAndComeBack) {
    Ratings words = Dense({"A", "B"}, {}, 3, {1, 2, 2, 2, 3, kMissingCode});
    words.categoryLabels = {{1, "negativ"}, {2, "neutral\tbis gut"}, {3, "sehr positiv"}};
    words.codeOrigin = CodeOrigin::kWordsSorted;
    const DataTextWriting writing = WriteDataText(words);
    ASSERT_FALSE(writing.error);
    EXPECT_EQ(writing.utf8,
              "A B\n1 2\n2 2\n3 999\n\nKategorien (W\u00F6rter, alphabetisch nummeriert):\n"
              "1 = negativ\n2 = neutral bis gut\n3 = sehr positiv\n");
    DataTextReading reading = ReadDataText(writing.utf8, ReaderLimits::Classic());
    ASSERT_FALSE(reading.failure);
    EXPECT_FALSE(reading.hint);  // the block is no data ending early
    EXPECT_EQ(reading.ratings.codes, words.codes);
    EXPECT_EQ(reading.ratings.categoryLabels,
              (std::vector<std::pair<int32_t, std::string>>{{1, "negativ"}, {2, "neutral bis gut"}, {3, "sehr positiv"}}));
    EXPECT_TRUE(reading.ratings.CodeOrderArbitrary());

    // Labels of numbers (a code book, value labels): their order is the numbers'. A report
    // appended by an earlier Compute stays out of the block; a line of another form ends it.
    words.codeOrigin = CodeOrigin::kNumbers;
    const std::string text = WriteDataText(words).utf8 + "Notiz ohne Gleichheitszeichen\n4 = nicht mehr im Block\n";
    reading = ReadDataText(text + "\nCodierer: A\n", ReaderLimits::Classic());
    EXPECT_FALSE(reading.ratings.CodeOrderArbitrary());
    EXPECT_EQ(reading.ratings.categoryLabels.size(), 3u);
    // Anything else below the data is still a data ending early.
    reading = ReadDataText("A B\n1 2\nKategorie: 1 = x\n", ReaderLimits::Classic());
    EXPECT_TRUE(reading.hint);
    EXPECT_TRUE(reading.ratings.categoryLabels.empty());
}

// The classic report names the labels under each cross table, in Windows-1252 with "?" where
// it has no character; without labels the report is what it always was.
TEST(DataTextWriterTest, ReportHasALegendUnderEachCrossTable) {
    const std::string data = "A B C\n1 1 2\n2 2 2\n1 2 1\n3 3 3\n";
    const std::string plain = testing::RunEngine(data).report;
    const std::string labelled =
        testing::RunEngine(data + "\nKategorien:\n1 = schlecht\n2 = gut\n3 = \u010Cech \u00FCbrig\n").report;
    const std::string legendAB = "Kategorien:\n   1 = schlecht\n   2 = gut\n   3 = ?ech \xFC" "brig\n";
    size_t at = labelled.find("Sum ");
    ASSERT_NE(at, std::string::npos);
    at = labelled.find('\n', at) + 1;
    EXPECT_EQ(labelled.substr(at, legendAB.size()), legendAB);
    // Three pairs, three legends; take them out and the report is the one without labels.
    std::string without = labelled;
    size_t legends = 0;
    for (size_t found = without.find("Kategorien:\n"); found != std::string::npos; found = without.find("Kategorien:\n")) {
        const size_t end = without.find("\n\xDC" "bereinstimmungen", found);
        ASSERT_NE(end, std::string::npos);
        without.erase(found, end - found);
        ++legends;
    }
    EXPECT_EQ(legends, 3u);
    EXPECT_EQ(without, plain);
}

}  // namespace
}  // namespace ratemark
