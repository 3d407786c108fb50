// Words from the data and file names inside messages: one message stays one line, and no
// byte of it can steer a terminal.
#include <gtest/gtest.h>

#include <string>

#include "input/text_encoding.h"
#include "output/messages.h"
#include "output/shown_text.h"

namespace ratemark {
namespace {

struct ShownCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ShownTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextTest, ReplacesControlsOnly) { EXPECT_EQ(ShownText(GetParam().text), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Words, ShownTextTest,
    ::testing::Values(
        ShownCase{"OrdinaryNamesStayByteForByte", "M\xC3\xBCller_\\/\"'\xE2\x82\xAC\xF0\x9F\x98\x80",
                  "M\xC3\xBCller_\\/\"'\xE2\x82\xAC\xF0\x9F\x98\x80"},
        ShownCase{"LineBreaks", "A\nB\r\vC", "A?B??C"},
        ShownCase{"EscapeSequences", "\x1B[2J\x1B]0;Titel\x07", "?[2J?]0;Titel?"},
        ShownCase{"NulAndDelete", std::string("a\0b\x7F", 4), "a?b?"},
        // C1 controls: U+009B starts a sequence like ESC [ on some terminals
        ShownCase{"C1Controls", "\xC2\x80\xC2\x9B" "31m\xC2\x9D", "??31m?"},
        ShownCase{"NoBreakSpaceIsNoControl", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        ShownCase{"BytesThatAreNoUtf8", "a\xFF\xC3", "a??"},
        ShownCase{"Empty", "", ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ShownText, CutsAfterWholeCharacters) {
    EXPECT_EQ(ShownText(std::string(40, 'x'), 40), std::string(40, 'x'));
    EXPECT_EQ(ShownText(std::string(41, 'x'), 40), std::string(40, 'x') + "...");
    std::string umlauts;
    for (int i = 0; i < 41; ++i) umlauts += "\xC3\xA4";
    EXPECT_EQ(ShownText(umlauts, 40), umlauts.substr(0, 80) + "...");
    EXPECT_EQ(ShownText(std::string(41, '\x1B'), 40), std::string(40, '?') + "...");
}

bool HasControl(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
    }
    return false;
}

// Every message that quotes a word or a path: whatever the word, the message is one line
// without controls. A Windows-1252 name's byte 0x9D decodes to the control U+009D.
TEST(ShownText, NoMessageCarriesAControl) {
    const std::string hostile[] = {
        "Name\n--> Hinweis: gef\xC3\xA4lscht", "\x1B[31mrot\x1B[0m", "\x1B]0;Fenster\x07",
        DecodeText("Ma\x9D" "er\n\xFC").utf8, std::string("a\0b", 3), "\xC2\x9B" "2J"};
    const RunEventKind quoting[] = {RunEventKind::kTooManyCoders, RunEventKind::kNameTooLong,
                                    RunEventKind::kFirstRowFault, RunEventKind::kNotRectangular,
                                    RunEventKind::kCodeOutOfRange, RunEventKind::kTooManyRows,
                                    RunEventKind::kDataEndsEarly, RunEventKind::kReportNotWritten};
    for (const std::string& word : hostile) {
        for (const RunEventKind kind : quoting) {
            const std::string text = MessageText(RunEvent{kind, std::nullopt, word, 2});
            EXPECT_FALSE(HasControl(text)) << static_cast<int>(kind) << ": " << ShownText(text);
        }
    }
    EXPECT_EQ(MessageText(RunEvent{RunEventKind::kReportNotWritten, std::nullopt,
                                   "/tmp/a\nb\x1B[2J (keine Schreibberechtigung)"}),
              std::string(messages::kReportNotWritten) + "/tmp/a?b?[2J (keine Schreibberechtigung)");
}

}  // namespace
}  // namespace ratemark
