#include "input/data_text_writer.h"

#include <gtest/gtest.h>

namespace ratemark {
namespace {

TEST(DataTextWriterTest, WritesNamesThenOneRowPerUnitWithMissingAs999) {
    Ratings ratings{{"A", "M\xC3\xBCller"}, {"u1", "u2"}, 2, {1, kMissingCode, -4, 2}};
    const DataTextWriting writing = WriteDataText(ratings);
    ASSERT_FALSE(writing.error);
    EXPECT_EQ(writing.utf8, "A M\xC3\xBCller\n1 999\n-4 2\n");
}

TEST(DataTextWriterTest, RefusesWhatTheDataTextWouldReadDifferently) {
    const auto error = [](Ratings ratings) { return WriteDataText(ratings).error.value_or(""); };
    EXPECT_EQ(error({{"A", "2B"}, {}, 1, {1, 1}}),
              "Codierername \u201E" "2B\u201C beginnt mit einer Ziffer");
    EXPECT_NE(error({{"Anna B", "C"}, {}, 1, {1, 1}}).find("enth\u00E4lt Leerraum"), std::string::npos);
    EXPECT_NE(error({{"", "C"}, {}, 1, {1, 1}}).find("leer"), std::string::npos);
    EXPECT_NE(error({{"A", "B"}, {}, 1, {-1, 1}}).find("erste Code ist negativ (-1)"), std::string::npos);
}

}  // namespace
}  // namespace ratemark
