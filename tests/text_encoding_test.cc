/*
 * Checks that DecodeText turns raw bytes into UTF-8 and names the encoding it found, and that the
 * Windows-1252 helpers convert and count characters correctly. Each table row holds input bytes,
 * the expected UTF-8 and the expected encoding, and one parameterized body runs it as a test of
 * its own. The remaining tests call the helpers directly on literal strings. No state passes from
 * one test to another.
 */
#include "input/text_encoding.h"
#include "text/windows_1252.h"

#include <gtest/gtest.h>

namespace ratemark {
namespace {

struct DecodeCase {
    const char* name;
    // Held as a std::string because the UTF-16 cases contain zero bytes, which would end a C
    // string early.
    std::string bytes;
    std::string utf8;
    SourceEncoding encoding;
};

// GoogleTest picks this overload up by argument lookup, so a failing case shows its name instead
// of a dump of the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, DecodesToUtf8) {
    const DecodedText decoded = DecodeText(GetParam().bytes);
    EXPECT_EQ(decoded.utf8, GetParam().utf8);
    EXPECT_EQ(decoded.encoding, GetParam().encoding);
}

// Literals such as "\xDC" "ber" are split because a hex escape would go on to swallow b and e as
// digits. The UTF-16 rows give their length, 8, 6 or 5 bytes, so that embedded zeros survive.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeTextTest,
    ::testing::Values(
        DecodeCase{"Ascii", "A B\n1 2", "A B\n1 2", SourceEncoding::kUtf8},
        DecodeCase{"Utf8", "M\xC3\xBCller", "M\xC3\xBCller", SourceEncoding::kUtf8},
        DecodeCase{"Utf8WithMark", "\xEF\xBB\xBF" "A", "A", SourceEncoding::kUtf8WithByteOrderMark},
        DecodeCase{"Windows1252", "M\xFCller \x80", "M\xC3\xBCller \xE2\x82\xAC", SourceEncoding::kWindows1252},
        // a lone lead byte, an overlong form and an encoded surrogate are not UTF-8
        DecodeCase{"TruncatedUtf8IsWindows1252", "A\xC3", "A\xC3\x83", SourceEncoding::kWindows1252},
        DecodeCase{"OverlongIsWindows1252", "\xC0\xAF", "\xC3\x80\xC2\xAF", SourceEncoding::kWindows1252},
        DecodeCase{"SurrogateIsWindows1252", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", SourceEncoding::kWindows1252},
        DecodeCase{"UndefinedBytesKept", "\x81\x9D", "\xC2\x81\xC2\x9D", SourceEncoding::kWindows1252},
        // without a mark each line is decided on its own: UTF-8 where it is valid
        DecodeCase{"Windows1252LineBelowUtf8", "M\xC3\xBCller B\n\xDC" "ber\xFC\n",
                   "M\xC3\xBCller B\n\xC3\x9C" "ber\xC3\xBC\n", SourceEncoding::kWindows1252},
        DecodeCase{"Windows1252LineAboveUtf8", "\xC4rzte\r\nM\xC3\xBCller", "\xC3\x84rzte\r\nM\xC3\xBCller",
                   SourceEncoding::kWindows1252},
        DecodeCase{"Utf8LinesAroundAWindows1252Line", "\xC3\xA4\n\xE4\n\xC3\xA4", "\xC3\xA4\n\xC3\xA4\n\xC3\xA4",
                   SourceEncoding::kWindows1252},
        // a character cut by the line's end is no UTF-8 on either line
        DecodeCase{"CharacterCutByALineFeed", "\xC3\n\xBC", "\xC3\x83\n\xC2\xBC", SourceEncoding::kWindows1252},
        DecodeCase{"Utf8LinesStayUtf8", "A\n\xC3\xBC\n\n\xF0\x9F\x98\x80\n", "A\n\xC3\xBC\n\n\xF0\x9F\x98\x80\n",
                   SourceEncoding::kUtf8},
        // a byte-order mark still decides for the whole text
        DecodeCase{"MarkedUtf8KeepsItsReplacements", "\xEF\xBB\xBF\xC3\xBC\n\xFC", "\xC3\xBC\n\xEF\xBF\xBD",
                   SourceEncoding::kUtf8WithByteOrderMark},
        DecodeCase{"Utf16Le", std::string("\xFF\xFE" "A\0\xFC\0\x41\x01", 8), "A\xC3\xBC\xC5\x81", SourceEncoding::kUtf16Le},
        DecodeCase{"Utf16BeSurrogatePair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80", SourceEncoding::kUtf16Be},
        DecodeCase{"Utf16OddByteAndLoneSurrogate", std::string("\xFF\xFE\x00\xD8" "A", 5), "\xEF\xBF\xBD\xEF\xBF\xBD", SourceEncoding::kUtf16Le}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextEncodingTest, Windows1252RoundTripsEveryByte) {
    std::string all;
    // The counter is an int: an unsigned char would wrap from 255 to 0 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}

TEST(TextEncodingTest, CharactersWindows1252CannotHoldBecomeQuestionMarks) {
    // One question mark stands for one character, not one byte: the two-byte U+0141 and the
    // four-byte U+1F600 each give a single mark.
    EXPECT_EQ(Utf8ToWindows1252("\xC5\x81ukasz M\xC3\xBCller \xF0\x9F\x98\x80"), "?ukasz M\xFCller ?");
}

TEST(TextEncodingTest, LengthCountsCharacters) {
    // Ten bytes but nine characters, as the two bytes C3 A4 count once.
    EXPECT_EQ(Utf8Length("Sch\xC3\xA4" "ferin"), 9u);
    EXPECT_EQ(Utf8Length("\xC5\x81ukasz"), 6u);
    EXPECT_EQ(Utf8Length(""), 0u);
}

}  // namespace
}  // namespace ratemark
