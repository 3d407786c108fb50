// Data texts that strain the engine: 50 coders x 999 rows with hundreds of categories and
// codes at the ends of the 32-bit range, megabytes of junk, odd bytes. Each gives either the
// engine's own messages or a report whose integer parts match a count made straight from
// the codes. The report of a large case runs to hundreds of megabytes, so it is checked as
// it streams past and never kept whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "adversarial_texts.h"
#include "input/text_encoding.h"
#include "output/messages.h"
#include "ratemark_engine.h"
#include "report_sink.h"

namespace ratemark::testing {
namespace {

constexpr int32_t kMissing = 999;
constexpr std::string_view kPairHeading = "\n \n \n=== Paar ";
constexpr std::string_view kTableStart = "Kodierungen: \n";
constexpr std::string_view kAgreements = "\n\xDC" "bereinstimmungen: ";
constexpr std::string_view kTotal = "Gesamtzahl paarweise Beobachtungen:   ";
constexpr std::string_view kReference =
    "\n\nFormeln in Hubert, L. (1977): Kappa revisited, Psychological Bulletin 84:289-297\n ";

// What the report said about one pair.
struct PairSeen {
    std::string heading;
    int64_t agreements = -1;
    std::vector<int64_t> totals;  // Cohen's and Scott's numbers of units, as printed
};

int64_t NumberAfter(std::string_view text, std::string_view label, size_t from = 0) {
    const size_t at = text.find(label, from);
    if (at == std::string_view::npos) return -1;
    return std::stoll(std::string(text.substr(at + label.size(), 12)));
}

// Keeps the header, each pair's counts, the first and the last table and the closing
// block; everything else only passes through.
class ScanningReport final : public ReportSink {
public:
    bool Begin() override {
        *this = ScanningReport();
        return true;
    }
    void Append(std::string_view block) override {
        bytes += block.size();
        if (header.empty() && pairs.empty()) {
            header = block;
            return;
        }
        // a pair's heading and its table may come in one block
        if (block.starts_with(kPairHeading)) {
            const size_t table = block.find(kTableStart);
            pairs.push_back({std::string(block.substr(0, table)), -1, {}});
            if (table == std::string_view::npos) return;
            block.remove_prefix(table);
        }
        if (block.starts_with(kTableStart)) {
            (firstTable.empty() ? firstTable : lastTable) = block;
        } else if (block.starts_with(kAgreements) && !pairs.empty()) {
            PairSeen& pair = pairs.back();
            pair.agreements = NumberAfter(block, kAgreements);
            for (size_t at = block.find(kTotal); at != std::string_view::npos;
                 at = block.find(kTotal, at + 1)) {
                pair.totals.push_back(NumberAfter(block, kTotal, at));
            }
        } else {
            closing = block;
        }
    }
    bool Intact() const override { return true; }
    std::string FailureReason() const override { return {}; }

    std::string header;
    std::vector<PairSeen> pairs;
    std::string firstTable;
    std::string lastTable;
    std::string closing;
    size_t bytes = 0;
};

// A string literal with every byte, NUL bytes included.
template <size_t N>
constexpr std::string_view Bytes(const char (&literal)[N]) {
    return std::string_view(literal, N - 1);
}

// A table field: four wide, and a wider value after one blank.
std::string Field(int64_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4lld", static_cast<long long>(value));
    return std::strlen(buffer) > 4 || buffer[0] != ' ' ? std::string(" ") + buffer : std::string(buffer);
}

// One pair counted straight from the codes, the slow and obvious way.
struct PairCount {
    std::vector<int32_t> columnOrder;  // common categories first, then the coder's own
    std::vector<int32_t> rowOrder;
    size_t common = 0;
    std::map<std::pair<int32_t, int32_t>, int64_t> cells;  // (row code, column code)
    int64_t agreements = 0;
    int64_t units = 0;        // N
    int64_t commonUnits = 0;  // M
    int64_t sumAB = 0;        // sum over common categories of a_k * b_k

    std::string TableText() const {
        std::string text(kTableStart);
        text += "Code";
        for (const int32_t code : columnOrder) text += Field(code);
        text += " Sum\n";
        std::map<int32_t, int64_t> columnSums;
        for (const int32_t rowCode : rowOrder) {
            text += Field(rowCode);
            int64_t rowSum = 0;
            for (const int32_t columnCode : columnOrder) {
                const auto cell = cells.find({rowCode, columnCode});
                const int64_t count = cell == cells.end() ? 0 : cell->second;
                text += Field(count);
                rowSum += count;
                columnSums[columnCode] += count;
            }
            text += Field(rowSum) + "\n";
        }
        text += "Sum ";
        for (const int32_t code : columnOrder) text += Field(columnSums[code]);
        text += Field(units) + "\n";
        return text;
    }
};

std::vector<int32_t> CodesInOrder(const CodeMatrix& matrix, int32_t coder) {
    std::vector<int32_t> codes;
    std::unordered_set<int32_t> seen;
    for (int32_t row = 0; row < matrix.rows; ++row) {
        const int32_t code = matrix.At(row, coder);
        if (code != kMissing && seen.insert(code).second) codes.push_back(code);
    }
    return codes;
}

PairCount CountPair(const CodeMatrix& matrix, int32_t columnCoder, int32_t rowCoder) {
    PairCount pair;
    const std::vector<int32_t> columnCodes = CodesInOrder(matrix, columnCoder);
    const std::vector<int32_t> rowCodes = CodesInOrder(matrix, rowCoder);
    const std::unordered_set<int32_t> columnSet(columnCodes.begin(), columnCodes.end());
    std::unordered_set<int32_t> commonSet;
    for (const int32_t code : rowCodes) {
        if (columnSet.contains(code)) {
            commonSet.insert(code);
            pair.columnOrder.push_back(code);
        }
    }
    pair.common = pair.columnOrder.size();
    pair.rowOrder = pair.columnOrder;
    for (const int32_t code : columnCodes) {
        if (!commonSet.contains(code)) pair.columnOrder.push_back(code);
    }
    for (const int32_t code : rowCodes) {
        if (!commonSet.contains(code)) pair.rowOrder.push_back(code);
    }
    std::map<int32_t, int64_t> a;
    std::map<int32_t, int64_t> b;
    for (int32_t row = 0; row < matrix.rows; ++row) {
        const int32_t x = matrix.At(row, columnCoder);
        const int32_t y = matrix.At(row, rowCoder);
        if (x == kMissing || y == kMissing) continue;
        ++pair.cells[{y, x}];
        ++pair.units;
        if (x == y) ++pair.agreements;
        if (commonSet.contains(x) && commonSet.contains(y)) {
            ++pair.commonUnits;
            ++a[y];
            ++b[x];
        }
    }
    for (const auto& [code, count] : a) pair.sumAB += count * b[code];
    return pair;
}

// What a run over `matrix` must show and print, worked out pair by pair from the counts.
struct Expected {
    std::vector<std::string> messages;
    std::vector<PairSeen> pairs;  // heading and counts of every pair that got a heading
    std::vector<PairCount> computed;
    std::optional<PairCount> firstTable;  // of the first and the last pair whose table
    std::optional<PairCount> lastTable;   // was printed
    std::vector<int32_t> categories;            // the run's codes in order of registration
    std::map<int32_t, int64_t> frequencies;     // how often any coder of a pair gave a code
    int64_t unitSum = 0;                        // sum of N over the computed pairs
    bool failed = false;
};

Expected Predict(const CodeMatrix& matrix) {
    Expected expected;
    const size_t listCapacity = 4 * static_cast<size_t>(matrix.rows) - 1;
    std::set<int32_t> registered;
    for (int32_t first = 0; first + 1 < matrix.coders && !expected.failed; ++first) {
        for (int32_t second = first + 1; second < matrix.coders; ++second) {
            PairSeen seen;
            seen.heading = std::string(kPairHeading) + CoderName(first) + " (Spalten), " +
                           CoderName(second) + " (Zeilen) ===\n \n";
            PairCount pair = CountPair(matrix, first, second);
            if (pair.common == 0) {
                expected.messages.emplace_back(messages::kNoCommonCategories);
                expected.pairs.push_back(seen);
                continue;
            }
            if (!expected.firstTable) expected.firstTable = pair;
            expected.lastTable = pair;
            if (pair.columnOrder.size() != pair.rowOrder.size()) {
                expected.messages.emplace_back(messages::kCategoryCountsDiffer);
            }
            if (pair.common < pair.columnOrder.size() && pair.common < pair.rowOrder.size()) {
                expected.messages.emplace_back(messages::kOffDiagonalCategories);
            }
            std::vector<int32_t> newCodes;
            const auto note = [&](int32_t code) {
                if (!registered.contains(code) &&
                    std::find(newCodes.begin(), newCodes.end(), code) == newCodes.end()) {
                    newCodes.push_back(code);
                }
            };
            for (const int32_t code : pair.rowOrder) note(code);
            for (size_t k = pair.common; k < pair.columnOrder.size(); ++k) {
                note(pair.columnOrder[k]);
            }
            if (registered.size() + newCodes.size() > listCapacity) {
                expected.messages.emplace_back(messages::kTooManyCategories);
                expected.messages.emplace_back(messages::kKappaFailed);
                expected.pairs.push_back(seen);
                expected.failed = true;
                break;
            }
            seen.agreements = pair.agreements;
            // p0 <= pe for Cohen, in exact integers: A / M <= sumAB / M^2.
            if (pair.commonUnits > 0 && pair.agreements * pair.commonUnits <= pair.sumAB) {
                seen.totals = {pair.commonUnits};
                expected.messages.emplace_back(messages::kKappaNotPositive);
                expected.messages.emplace_back(messages::kKappaFailed);
                expected.pairs.push_back(seen);
                expected.failed = true;
                break;
            }
            registered.insert(newCodes.begin(), newCodes.end());
            expected.categories.insert(expected.categories.end(), newCodes.begin(), newCodes.end());
            seen.totals = pair.commonUnits > 0 ? std::vector<int64_t>{pair.commonUnits, pair.units}
                                               : std::vector<int64_t>{pair.units};
            expected.pairs.push_back(seen);
            expected.unitSum += pair.units;
            for (int32_t row = 0; row < matrix.rows; ++row) {
                const int32_t x = matrix.At(row, first);
                const int32_t y = matrix.At(row, second);
                if (x == kMissing || y == kMissing) continue;
                ++expected.frequencies[x];
                ++expected.frequencies[y];
            }
            expected.computed.push_back(std::move(pair));
        }
    }
    if (expected.failed || expected.computed.empty()) {
        expected.messages.emplace_back(messages::kCrossTablesFailed);
    }
    return expected;
}

struct LargeCase {
    const char* name;
    CodeMatrix (*make)();
    // How the run ends: the message that stops it, or all 1225 pairs computed.
    std::string_view stop;
};

std::vector<int32_t> WholeRangePool() {
    std::mt19937 random(7);
    std::vector<int32_t> pool(100000);
    for (int32_t& code : pool) code = static_cast<int32_t>(random());
    return pool;
}

const LargeCase kLargeCases[] = {
    // Coders who code at random agree less than chance predicts: the first such pair ends
    // the run.
    {"RandomCodes1To999", [] { return RandomCodes(50, 999, CodeRange(1, 999), 1); },
     messages::kKappaNotPositive},
    {"RandomCodesNearIntLimits",
     [] { return WithPositiveFirstCode(RandomCodes(50, 999, CodesNearLimits(500), 2)); },
     messages::kKappaNotPositive},
    {"AgreeingCoders300Categories",
     [] { return MostlyAgreeingCodes(50, 999, CodeRange(1, 300), 0.9, 3); }, {}},
    {"AgreeingCodersNearIntLimits",
     [] {
         return WithPositiveFirstCode(MostlyAgreeingCodes(50, 999, CodesNearLimits(150), 0.9, 4));
     },
     {}},
    // Codes from all over the 32-bit range outgrow the run's list of 4 x 999 - 1 codes.
    {"AgreeingCodersWholeIntRange",
     [] {
         return WithPositiveFirstCode(MostlyAgreeingCodes(50, 999, WholeRangePool(), 0.9, 5));
     },
     messages::kTooManyCategories},
};

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class LargeDataTest : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeDataTest, MessagesAndCountsMatchACountFromTheCodes) {
    const CodeMatrix matrix = GetParam().make();
    const Expected expected = Predict(matrix);

    RecordingMessages messages;
    ScanningReport report;
    const RunResult result = RunReliability(ToDataText(matrix), messages, report);

    if (GetParam().stop.empty()) {
        EXPECT_EQ(result.pairCount, 1225);
    } else {
        EXPECT_NE(std::find(messages.shown.begin(), messages.shown.end(), GetParam().stop),
                  messages.shown.end());
    }
    EXPECT_EQ(messages.shown, expected.messages);
    EXPECT_EQ(result.pairCount, expected.failed ? -1 : int32_t(expected.computed.size()));
    EXPECT_TRUE(report.header.starts_with("\nCodierer: C1\nCodierer: C2\n"));
    EXPECT_TRUE(report.header.ends_with("\nAnzahl Codierer: 50\n\nAnzahl Datenzeilen: 999   "));

    ASSERT_EQ(report.pairs.size(), expected.pairs.size());
    for (size_t i = 0; i < expected.pairs.size(); ++i) {
        EXPECT_EQ(report.pairs[i].heading, expected.pairs[i].heading) << "pair " << i;
        EXPECT_EQ(report.pairs[i].agreements, expected.pairs[i].agreements) << "pair " << i;
        EXPECT_EQ(report.pairs[i].totals, expected.pairs[i].totals) << "pair " << i;
    }
    // The first and the last table, cell by cell.
    if (expected.firstTable) {
        EXPECT_EQ(report.firstTable, expected.firstTable->TableText());
    }
    if (expected.lastTable && !report.lastTable.empty()) {
        EXPECT_EQ(report.lastTable, expected.lastTable->TableText());
    }

    if (expected.failed || expected.computed.size() < 2) {
        EXPECT_EQ(report.closing, kReference);
        return;
    }
    // The summary: pair count, every category with its frequency, the sum of all units.
    std::string categories = "\nSaemtliche Kategorien: ";
    std::string frequencies = "\nGlobale Haeufigkeiten: ";
    for (const int32_t code : expected.categories) {
        categories += Field(code);
        frequencies += Field(expected.frequencies.count(code) ? expected.frequencies.at(code) : 0);
    }
    char unitLine[80];
    std::snprintf(unitLine, sizeof unitLine, "\nSumme aller paarweisen Beobachtungen: %g\n",
                  2.0 * double(expected.unitSum));
    const std::string& summary = report.closing;
    EXPECT_TRUE(summary.starts_with("\n \n \n=== Alle " + std::to_string(expected.computed.size()) +
                                    " Paare === \n"));
    EXPECT_NE(summary.find(categories + frequencies + unitLine), std::string::npos);
    EXPECT_TRUE(summary.ends_with(kReference));
    EXPECT_EQ(summary.find("nan"), std::string::npos);
    EXPECT_EQ(summary.find("inf"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(FiftyCodersBy999Rows, LargeDataTest, ::testing::ValuesIn(kLargeCases),
                         [](const ::testing::TestParamInfo<LargeCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// ---- Texts of many megabytes ----

constexpr size_t kMegabytes = size_t{1} << 20;

// A spreadsheet pasted whole: a title row and far more than 999 rows of tab-separated codes.
std::string PastedSpreadsheet() {
    std::string text = "A\tB\tC\tD\tE\r\n";
    for (int row = 0; text.size() < 16 * kMegabytes; ++row) {
        for (int column = 0; column < 5; ++column) {
            text += std::to_string(1 + (row + column) % 4);
            text += column < 4 ? "\t" : "\r\n";
        }
    }
    return text;
}

// Random bytes, with a blank every few bytes so that the words are short names.
std::string BinaryJunk(int wordLength) {
    std::mt19937 random(11);
    std::string text;
    text.reserve(16 * kMegabytes);
    while (text.size() < 16 * kMegabytes) {
        const auto byte = static_cast<char>(random() % 256);
        text += (wordLength > 0 && text.size() % size_t(wordLength) == 0) ? ' ' : byte;
    }
    return text;
}

struct HugeTextCase {
    const char* name;
    std::string (*make)();
    // The reader's message, or its start when it quotes the text; when the read succeeds,
    // the start of its hint, or empty.
    std::string_view readerMessage;
    std::string_view reportStart;  // the report must begin with this, and stay small
};

const std::vector<std::string> kFailedRunMessages = {
    std::string(messages::kReadFailed), std::string(messages::kNoVariables),
    std::string(messages::kCrossTablesFailed)};

std::vector<std::string> FailedRead(std::string readerMessage) {
    std::vector<std::string> shown = {std::move(readerMessage)};
    shown.insert(shown.end(), kFailedRunMessages.begin(), kFailedRunMessages.end());
    return shown;
}

const HugeTextCase kHugeTexts[] = {
    {"PastedSpreadsheet", PastedSpreadsheet, messages::kTooManyRows,
     "\nCodierer: A\nCodierer: B\nCodierer: C\nCodierer: D\nCodierer: E\nAnzahl Codierer: 5\n"},
    // A word longer than a name; the message quotes only its start.
    {"BinaryJunk", [] { return BinaryJunk(0); }, messages::kNameTooLong, "\nCodierer: "},
    // 51 names, or a word that starts with a digit too early: either way the reader refuses.
    {"ShortWordsOfJunk", [] { return BinaryJunk(5); }, "", "\nCodierer: "},
    {"OneEndlessWord", [] { return std::string(16 * kMegabytes, 'x'); }, messages::kNameTooLong, ""},
    {"OneEndlessNumber", [] { return std::string(16 * kMegabytes, '7'); },
     messages::kNoCoderNames, ""},
    {"EndlessFirstCode", [] { return "A B\n" + std::string(16 * kMegabytes, '7'); },
     messages::kFirstRowFault, "\nCodierer: A\nCodierer: B\n"},
    {"EndlessCodeInARow", [] { return "A B\n1 1\n2 " + std::string(16 * kMegabytes, '7'); },
     messages::kCodeOutOfRange, "\nCodierer: A\nCodierer: B\n"},
    {"EndlessCodeAtARowStart", [] { return "A B\n1 1\n" + std::string(16 * kMegabytes, '7'); },
     messages::kCodeOutOfRange, "\nCodierer: A\nCodierer: B\n"},
    {"OnlyWhiteSpace", [] { return std::string(16 * kMegabytes, ' ') + "\r\n\t\v\f"; },
     messages::kNoCoderNames, ""},
    // The data ends at the first word that cannot start a row; the junk after it is ignored.
    {"JunkAfterTheData", [] { return "A B\n1 1\n2 2\n1 1\nEnde " + BinaryJunk(0); },
     "--> Hinweis: Die Daten enden vor Datenzeile 4 bei „Ende“",
     "\nCodierer: A\nCodierer: B\nAnzahl Codierer: 2\n\nAnzahl Datenzeilen: 3   \n \n \n=== Paar "},
};

void PrintTo(const HugeTextCase& c, std::ostream* os) { *os << c.name; }

class HugeTextTest : public ::testing::TestWithParam<HugeTextCase> {};

TEST_P(HugeTextTest, EndsWithTheReadersVerdictAndASmallReport) {
    const HugeTextCase& huge = GetParam();
    RecordingMessages messages;
    MemoryReport report;
    const RunResult result = RunReliability(huge.make(), messages, report);

    const bool readSucceeds = huge.reportStart.find("Paar") != std::string_view::npos;
    if (readSucceeds) {
        EXPECT_EQ(result.pairCount, 1);
        // the only message is the hint where the data ended early, if there is one
        EXPECT_EQ(messages.shown.size(), huge.readerMessage.empty() ? 0u : 1u);
        if (!messages.shown.empty()) {
            EXPECT_TRUE(messages.shown[0].starts_with(huge.readerMessage));
        }
    } else {
        ASSERT_EQ(messages.shown.size(), 4u);
        EXPECT_TRUE(messages.shown[0].starts_with(huge.readerMessage)) << messages.shown[0];
        EXPECT_LT(Utf8Length(messages.shown[0]), 100u);  // a quoted word is cut short
        EXPECT_EQ(std::vector<std::string>(messages.shown.begin() + 1, messages.shown.end()),
                  kFailedRunMessages);
    }
    EXPECT_TRUE(report.Text().starts_with(huge.reportStart));
    EXPECT_LT(report.Text().size(), 2000u);
}

INSTANTIATE_TEST_SUITE_P(Megabytes, HugeTextTest, ::testing::ValuesIn(kHugeTexts),
                         [](const ::testing::TestParamInfo<HugeTextCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// ---- Odd bytes in names and between items ----

// Each text must give the report of "A B / 1 1 / 2 2 / 1 2 / 2 2" with the names changed. A
// control character in a name (a NUL, the bytes Windows-1252 leaves open, read as C1
// controls) shows as "?"; every other byte is copied as it is.
struct OddBytesCase {
    const char* name;
    std::string_view text;
    std::string_view firstName;
    std::string_view secondName;
};

const std::string_view kPlainText = "A B\n1 1\n2 2\n1 2\n2 2\n";

constexpr OddBytesCase kOddBytes[] = {
    {"HighBytesInNames", "\x80\x81\x8D\x9F\xA0 \xE4\xF6\xFC\xDF\xFF\n1 1\n2 2\n1 2\n2 2\n",
     "\x80??\x9F\xA0", "\xE4\xF6\xFC\xDF\xFF"},
    {"TabsBetweenItems", "A\tB\t\n1\t1\n2\t\t2\n1\t2\n2\t2\t", "A", "B"},
    {"CarriageReturnsWithoutLineFeeds", "A B\r1 1\r2 2\r1 2\r2 2\r", "A", "B"},
    {"VerticalTabsAndFormFeeds", "A\vB\f1 1\v2 2\f1 2 2 2", "A", "B"},
    {"NulInsideAName", Bytes("A\0x B\n1 1\n2 2\n1 2\n2 2\n"), "A?x", "B"},
    // No-break space is no white space for the reader: it joins what it stands between.
    {"NoBreakSpaceJoinsWords", "A\xA0" "a B\n1 1\n2 2\n1 2\n2 2\n", "A\xA0" "a", "B"},
};

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string ReplaceNames(std::string report, std::string_view first, std::string_view second) {
    const std::string firstLine = "\nCodierer: " + std::string(first) + "\n";
    const std::string secondLine = "\nCodierer: " + std::string(second) + "\n";
    const std::string heading =
        "=== Paar " + std::string(first) + " (Spalten), " + std::string(second) + " (Zeilen)";
    report = ReplaceAll(std::move(report), "\nCodierer: A\n", firstLine);
    report = ReplaceAll(std::move(report), "\nCodierer: B\n", secondLine);
    return ReplaceAll(std::move(report), "=== Paar A (Spalten), B (Zeilen)", heading);
}

void PrintTo(const OddBytesCase& c, std::ostream* os) { *os << c.name; }

class OddBytesTest : public ::testing::TestWithParam<OddBytesCase> {};

TEST_P(OddBytesTest, NamesAreCopiedByteForByteAndWhiteSpaceIsTheLocales) {
    RecordingMessages plainMessages;
    MemoryReport plain;
    RunReliability(kPlainText, plainMessages, plain);

    RecordingMessages messages;
    MemoryReport report;
    RunReliability(GetParam().text, messages, report);
    EXPECT_EQ(messages.shown, plainMessages.shown);
    EXPECT_EQ(report.Text(),
              ReplaceNames(plain.Text(), GetParam().firstName, GetParam().secondName));
}

INSTANTIATE_TEST_SUITE_P(DataText, OddBytesTest, ::testing::ValuesIn(kOddBytes),
                         [](const ::testing::TestParamInfo<OddBytesCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// A NUL byte among the codes is a character like any other that is no digit.
TEST(OddBytes, NulAmongTheCodesEndsAnInteger) {
    RecordingMessages plainMessages;
    MemoryReport plain;
    RunReliability(kPlainText, plainMessages, plain);

    // In the first code: the word is no number, and the read is refused, naming it.
    RecordingMessages firstCode;
    MemoryReport firstCodeReport;
    RunReliability(Bytes("A B\n1\0 1\n2 2\n1 2\n2 2\n"), firstCode, firstCodeReport);
    EXPECT_EQ(firstCode.shown,
              FailedRead(std::string(messages::kFirstRowFault) + " (Datenzeile 1: „1?“)"));

    // At the start of a row: the data ends there, with a hint that names the row.
    RecordingMessages rowStart;
    MemoryReport rowStartReport;
    RunReliability(Bytes("A B\n1 1\n2 2\n1 2\n2 2\n\0 1 1"), rowStart, rowStartReport);
    EXPECT_EQ(rowStartReport.Text(), plain.Text());
    ASSERT_EQ(rowStart.shown.size(), 1u);
    EXPECT_TRUE(rowStart.shown[0].starts_with("--> Hinweis: Die Daten enden vor Datenzeile 5 bei „?“"));

    // Inside a row: the row breaks off.
    RecordingMessages messages;
    MemoryReport report;
    RunReliability(Bytes("A B\n1 1\n2\0 2\n"), messages, report);
    EXPECT_EQ(messages.shown, FailedRead(std::string(messages::kNotRectangular) + " (Datenzeile 2: „2?“)"));
}

}  // namespace
}  // namespace ratemark::testing
