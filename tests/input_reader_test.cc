// The data text's grammar: names, the first code, rows of codes, and where the data ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/data_text_reader.h"
#include "input/text_encoding.h"
#include "output/classic_report.h"
#include "output/messages.h"

namespace ratemark {
namespace {

// Feeds short texts through the reading path and checks what comes out: data, messages and the
// header block of the report. Read decodes the bytes to UTF-8, hands them to ReadDataText with the
// classic limits and gathers everything in a ReadOutcome, whose result is 1 for success and 0 for
// a failure. GrammarTest runs a table of inputs through it, with At and EndsEarly building the
// expected messages. The separate tests cover mixed encodings, the header after success and
// failure, and the limits on coders, rows and name length.
struct ReadOutcome {
    int32_t result;
    std::vector<std::string> messages;
    std::string report;  // the header block as far as the reader got
    Ratings data;
};

// A hint alone leaves the result at 1, because the data before the stopping point are kept; only a
// failure makes it 0. The hint comes first if both are present. The header is appended in either
// case, so tests can see how far a failed read got.
ReadOutcome Read(std::string_view bytes) {
    const DataTextReading reading = ReadDataText(DecodeText(bytes).utf8, ReaderLimits::Classic());
    ReadOutcome outcome{reading.failure ? 0 : 1, {}, {}, reading.ratings};
    if (reading.hint) outcome.messages.push_back(MessageText(*reading.hint));
    if (reading.failure) outcome.messages.push_back(MessageText(*reading.failure));
    AppendHeader(outcome.report, reading.header);
    return outcome;
}

// One input with its expected outcome. Names decide which branch of the test runs: a case that
// should fail must leave them empty, and then its codes are not looked at.
struct GrammarCase {
    const char* name;
    std::string text;
    std::vector<std::string> names;  // empty: the read fails
    std::vector<int32_t> codes;      // row by row
    std::string message;             // the failure or the hint; empty: no message
};

void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.name; }

// Names(3) gives "C1 C2 C3 ". The trailing blank lets a caller append codes directly without the
// first one merging into the last name.
std::string Names(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text.append("C").append(std::to_string(i)).append(" ");
    return text;
}

// Each row ends in a line break, so further rows or a broken last row can be appended as they are.
std::string Rows(int count, std::string_view row) {
    std::string text;
    for (int i = 0; i < count; ++i) text.append(row).append("\n");
    return text;
}

class GrammarTest : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(GrammarTest, ReadsNamesAndRows) {
    const GrammarCase& c = GetParam();
    const ReadOutcome outcome = Read(c.text);
    if (c.message.empty()) {
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.front();
    } else {
        // Comparing whole lists also rules out a second message beside the expected one.
        EXPECT_EQ(outcome.messages, std::vector<std::string>{c.message});
    }
    EXPECT_EQ(outcome.result, c.names.empty() ? 0 : 1);
    if (c.names.empty()) {
        // a failed read hands on no data
        EXPECT_EQ(outcome.data.unitCount, 0);
        EXPECT_EQ(outcome.data.CoderCount(), 0);
        EXPECT_TRUE(outcome.data.codes.empty());
        return;
    }
    EXPECT_EQ(outcome.data.coderNames, c.names);
    EXPECT_EQ(outcome.data.codes, c.codes);
    // Codes are stored row by row, so their number divided by the number of coders is the number
    // of units. The early return above keeps this from dividing by zero.
    EXPECT_EQ(outcome.data.unitCount, static_cast<int32_t>(c.codes.size() / c.names.size()));
}

using namespace ratemark::messages;
const std::vector<std::string> kAB = {"A", "B"};

// A reader failure names the data row and the word, or the end of the text.
std::string At(std::string_view message, int row, std::string_view word = {}) {
    // Without a word the fault lies at the end of the text. At(kNotRectangular, 2, "7abc") ends in
    // " (Datenzeile 2: „7abc“)", At(kNotRectangular, 2) in " (Datenzeile 2, Ende des Textes)".
    return std::string(message) + " (Datenzeile " + std::to_string(row) +
           (word.empty() ? std::string(", Ende des Textes)") : ": „" + std::string(word) + "“)");
}
// The expected hint for data that stop at a row boundary: row is the one that would have come
// next, counted from 1, and word is the whole word at which reading stopped.
std::string EndsEarly(int row, std::string_view word) {
    return "--> Hinweis: Die Daten enden vor Datenzeile " + std::to_string(row) + " bei „" +
           std::string(word) + "“, das keine ganze Zahl ist; was danach steht, wird nicht gelesen.";
}

// Names last until a word starts with a digit, and that word must be a code as a whole. Later
// codes may stop inside a word, so position decides: in "A B 1 7abc" the 7 completes row 1 and the
// letters end the data with a hint, but in "A B 1 2 7abc 4" the 7 opens row 2 and the letters
// break it. Likewise "3 1-2" gives 3, 1 and −2, which leaves row 3 short. The word "Codierer:" at
// a row boundary ends the data without a hint.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrammarTest,
    ::testing::Values(
        GrammarCase{"Empty", "", {}, {}, std::string(kNoCoderNames)},
        GrammarCase{"WhiteSpaceOnly", " \r\n\t\v\f ", {}, {}, std::string(kNoCoderNames)},
        GrammarCase{"FirstWordIsANumber", "12 A B 1 2", {}, {}, std::string(kNoCoderNames)},
        GrammarCase{"NamesWithoutCodes", "A B\n", {}, {}, At(kFirstRowFault, 1)},
        GrammarCase{"OneLine", "A B 1 2 3 4", kAB, {1, 2, 3, 4}, {}},
        GrammarCase{"SixLines", "A\nB\r\n1\n2\n3\n4\n", kAB, {1, 2, 3, 4}, {}},
        GrammarCase{"WordStartingWithDigitIsTheFirstCode", "A 2nd 5", {}, {}, At(kFirstRowFault, 1, "2nd")},
        GrammarCase{"SignOrLaterDigitMakesAName", "-x x2 1 2", {"-x", "x2"}, {1, 2}, {}},
        // a first code is refused whole rather than read in part
        GrammarCase{"MalformedFirstCode", "A B 7abc 3", {}, {}, At(kFirstRowFault, 1, "7abc")},
        GrammarCase{"ExponentFirstCode", "A B 1e3 3", {}, {}, At(kFirstRowFault, 1, "1e3")},
        GrammarCase{"HexadecimalFirstCode", "A B 0x10 3", {}, {}, At(kFirstRowFault, 1, "0x10")},
        GrammarCase{"LaterCodeStopsBeforeLetters", "A B 1 7abc", kAB, {1, 7}, EndsEarly(2, "7abc")},
        GrammarCase{"LettersInsideARowBreakIt", "A B 1 2 7abc 4", {}, {}, At(kNotRectangular, 2, "7abc")},
        GrammarCase{"NegativeCodes", "A B 1 -2 -3 +4", kAB, {1, -2, -3, 4}, {}},
        GrammarCase{"NegativeFirstCodeIsAName", "A B -1 2", {}, {}, At(kFirstRowFault, 1)},
        GrammarCase{"ShortLastRow", "A B 1 2 3", {}, {}, At(kNotRectangular, 2)},
        GrammarCase{"WordAtRowBoundaryEndsTheData", "A B 1 2 Ende 5 6", kAB, {1, 2}, EndsEarly(2, "Ende")},
        GrammarCase{"MissingMarkEndsTheData", "A B\n1 1\n2 2\nNA 1\n1 1\n", kAB, {1, 1, 2, 2}, EndsEarly(3, "NA")},
        GrammarCase{"AppendedReportEndsTheDataQuietly", "A B 1 2 3 4\nCodierer: A\n", kAB, {1, 2, 3, 4}, {}},
        GrammarCase{"DecimalPointEndsTheData", "A B 1 2.5 3", kAB, {1, 2}, EndsEarly(2, "2.5")},
        GrammarCase{"SignStartsTheNextCode", "A B 1 2 3 1-2", {}, {}, At(kNotRectangular, 3)},
        GrammarCase{"ExtremeCodes", "A B 1 -2147483648 2147483647 -31111 -31112 0", kAB,
                    {1, -2147483648, 2147483647, -31111, -31112, 0}, {}},
        GrammarCase{"FirstCodeBeyond32Bits", "A B 2147483648 1", {}, {}, At(kFirstRowFault, 1, "2147483648")},
        // a number beyond 32 bits is a fault wherever it stands, and never ends the data quietly
        GrammarCase{"RowStartBeyond32Bits", "A B 1 2 2147483648 1", {}, {}, At(kCodeOutOfRange, 2, "2147483648")},
        GrammarCase{"RowStartOfTwentyDigits", "A B\n1 2\n3 4\n99999999999999999999 1\nCodierer: A\n", {}, {},
                    At(kCodeOutOfRange, 3, "99999999999999999999")},
        GrammarCase{"RowStartBelow32Bits", "A B 1 2 -2147483649 1", {}, {}, At(kCodeOutOfRange, 2, "-2147483649")},
        GrammarCase{"RowStartBeyond32BitsBeforeLetters", "A B 1 2 2147483648x", {}, {}, At(kCodeOutOfRange, 2, "2147483648x")},
        GrammarCase{"LastRowStartBeyond32Bits", "A B 1 2 2147483648", {}, {}, At(kCodeOutOfRange, 2, "2147483648")},
        GrammarCase{"CodeBeyond32BitsInsideARow", "A B 1 2 3 -2147483649", {}, {}, At(kCodeOutOfRange, 2, "-2147483649")},
        GrammarCase{"SignAloneAtARowStartEndsTheData", "A B 1 2 - 1", kAB, {1, 2}, EndsEarly(2, "-")},
        GrammarCase{"LongFirstCodeWord", "A B 00000000000000000000042 1", kAB, {42, 1}, {}},
        GrammarCase{"NineCharacterName", "Neunzeich 1", {"Neunzeich"}, {1}, {}},
        // names reach the records in UTF-8, whether the text was Windows-1252 or UTF-8
        GrammarCase{"Windows1252Name", "\xC4rzte\x80 B\t1 1", {"\xC3\x84rzte\xE2\x82\xAC", "B"}, {1, 1}, {}},
        GrammarCase{"Utf8NameOfNineCharacters", "Sch\xC3\xA4" "ferin 1", {"Sch\xC3\xA4" "ferin"}, {1}, {}},
        GrammarCase{"Utf8ByteOrderMarkIsNoName", "\xEF\xBB\xBF" "A 1", {"A"}, {1}, {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// `cat daten.txt RATEMARK_OUT.txt > neu.txt`: the report below the UTF-8 data is in
// Windows-1252, and the names above it stay as they were.
TEST(InputReader, Utf8NamesSurviveAnAppendedWindows1252Report) {
    // The literal is split before "elik" because e is a hexadecimal digit and would otherwise be
    // taken into the escape; the same goes for the "b" after \xDC below.
    const std::string data = "M\xC3\xBCller J\xC3\xA4ger \xC3\x87" "elik\n1 1 2\n2 2 2\n1 2 1\n";
    const DataTextReading alone = ReadDataText(DecodeText(data).utf8, ReaderLimits::Classic());
    ASSERT_FALSE(alone.failure);
    std::string report;
    AppendHeader(report, alone.header);
    // Secures the premise: the report must hold ü as the single byte FC, or the joined text would
    // not mix two encodings.
    ASSERT_TRUE(report.find("M\xFCller") != std::string::npos);  // the report's own encoding

    // Three complete rows come before the report, so its first word, "Codierer:", stands at a row
    // boundary and ends the data quietly.
    const ReadOutcome outcome = Read(data + report + "\n\xDC" "bereinstimmungen: 2\n");
    EXPECT_EQ(outcome.data.coderNames, (std::vector<std::string>{"M\xC3\xBCller", "J\xC3\xA4ger", "\xC3\x87" "elik"}));
    EXPECT_EQ(outcome.data.codes, alone.ratings.codes);
    EXPECT_TRUE(outcome.messages.empty());
}

TEST(InputReader, HeaderBlockOfASuccessfulRead) {
    const ReadOutcome outcome = Read("A B\n1 2\n3 4\n");
    // The row count closes the block with three blanks and no line break; both belong to the
    // expected text.
    EXPECT_EQ(outcome.report,
              "\nCodierer: A\nCodierer: B\nAnzahl Codierer: 2\n\nAnzahl Datenzeilen: 2   ");
}

TEST(InputReader, ReportKeepsWhatWasReadBeforeAFailure) {
    EXPECT_EQ(Read("").report, "");
    EXPECT_EQ(Read("7 A").report, "");
    // The coder count is written once the names are complete, but the row count is missing because
    // row 2 broke off.
    EXPECT_EQ(Read("A B 1 2 3").report, "\nCodierer: A\nCodierer: B\nAnzahl Codierer: 2\n");
}

TEST(InputReader, AcceptsFiftyNamesAndRefusesTheFiftyFirstAfterWritingIt) {
    const std::string fifty = Names(50);
    std::string row;
    for (int i = 0; i < 50; ++i) row += "1 ";
    const ReadOutcome ok = Read(fifty + row);
    EXPECT_EQ(ok.result, 1);
    EXPECT_EQ(ok.data.CoderCount(), 50);

    // The codes would fit 51 coders, so the number of names is the sole reason for refusal.
    const ReadOutcome refused = Read(Names(51) + row + "1");
    ASSERT_EQ(refused.messages, std::vector<std::string>{std::string(kTooManyCoders) + " („C51“)"});
    // The surplus name is listed like the others, but no coder count follows, since the list of
    // names was never completed.
    std::string expected;
    for (int i = 1; i <= 51; ++i) expected += "\nCodierer: C" + std::to_string(i);
    EXPECT_EQ(refused.report, expected);
}

TEST(InputReader, AcceptsAtMost999Rows) {
    const ReadOutcome rows999 = Read("A B\n" + Rows(999, "1 2"));
    EXPECT_EQ(rows999.result, 1);
    EXPECT_EQ(rows999.data.unitCount, 999);

    // Further rows after the 1000th do not change the message. A 1000th row that breaks off after
    // one code is reported as incomplete, not as one row too many.
    const struct {
        std::string text;
        std::string message;
    } refused[] = {
        {"A B\n" + Rows(1000, "1 2"), std::string(kTooManyRows)},
        {"A B\n" + Rows(1000, "1 2") + Rows(5, "3 4"), std::string(kTooManyRows)},
        {"A B\n" + Rows(999, "1 2") + "1", At(kNotRectangular, 1000)},
    };
    for (const auto& c : refused) {
        const ReadOutcome outcome = Read(c.text);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.messages, std::vector<std::string>{std::string(c.message)});
        EXPECT_EQ(outcome.report, "\nCodierer: A\nCodierer: B\nAnzahl Codierer: 2\n");
    }
}

TEST(InputReader, RefusesALongNameAndNamesIt) {
    const ReadOutcome outcome = Read("A Zehnzeich1 B 1 2 3");
    EXPECT_EQ(outcome.result, 0);
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages.front(), std::string(kNameTooLong) + "Zehnzeich1");
    // Unlike a surplus coder, a name that is too long is not written to the report. Zehnzeich1 has
    // ten characters, one more than the longest name accepted in the grammar cases.
    EXPECT_EQ(outcome.report, "\nCodierer: A");

    // control bytes of pasted binary data do not reach the box
    const ReadOutcome binary = Read(std::string("A \x01\x02zu\0lang\x7F\xE4!", 14) + " 1");
    ASSERT_EQ(binary.messages.size(), 1u);
    // The explicit length of 14 above keeps the text from being cut at its zero byte. That byte,
    // 01, 02 and 7F each turn into a question mark, while E4, which is not valid UTF-8 here, is
    // read as Windows-1252 and arrives as ä.
    EXPECT_EQ(binary.messages.front(), std::string(kNameTooLong) + "??zu?lang?\xC3\xA4!");

    // a pasted endless word is named by its beginning only
    const ReadOutcome endless = Read(std::string(1 << 20, 'x'));
    ASSERT_EQ(endless.messages.size(), 1u);
    // Of the 1048576 characters the message quotes the first 40 and marks the cut with three dots.
    EXPECT_EQ(endless.messages.front(), std::string(kNameTooLong) + std::string(40, 'x') + "...");
}

}  // namespace
}  // namespace ratemark
