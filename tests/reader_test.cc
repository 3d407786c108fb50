// One small study in every table form gives the same Ratings: names, units, codes and the
// missing ones; words become codes in sorted or code-book order; statistics files lend their
// labels to cryptic names and to categories.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input/table_file.h"
#include "reader_fixtures.h"

namespace ratemark {
namespace {

using testing::SheetFixture;
using testing::StatKind;
using testing::StatVariable;

// Stands in the expected codes where a coder gave none, whichever way the source file expresses
// the gap.
constexpr int32_t M = kMissingCode;
constexpr std::optional<double> S = std::nullopt;  // system-missing

// Units 1 to 4, coders Anna, Ben and Cem; Cem did not code unit 2, Ben not unit 3.
const std::vector<std::string> kCoders = {"Anna", "Ben", "Cem"};
// Unit names are texts, although most forms store them as numbers; a stored 1 has to come back as
// "1", not "1.0".
const std::vector<std::string> kUnits = {"1", "2", "3", "4"};
// Unit by unit, three coders each, so a code stands at unit * 3 + coder, counted from zero. The
// gaps are at 5 (unit 2, Cem) and 7 (unit 3, Ben).
const std::vector<int32_t> kCodes = {1, 2, 1, 2, 2, M, 3, M, 3, 1, 1, 1};
// The alphabetical order of the words is also the order of the codes, so numbering sorted words
// from 1 gives back kCodes. Another word must keep this, or the word forms would no longer match
// the numeric ones.
const std::vector<std::pair<int32_t, std::string>> kWords = {{1, "gut"}, {2, "mittel"}, {3, "schlecht"}};

// The study's codes given as unit, coder, code (words or numbers), in the order coded.
struct LongRow {
    int unit;
    const char* coder;
    int code;
};
// Ten rows for twelve pairs of unit and coder: the two gaps have no row at all. This list must
// agree with kCodes, as the long forms and the annotation exports are made from it.
const std::vector<LongRow> kLongRows = {{1, "Anna", 1}, {1, "Ben", 2}, {1, "Cem", 1}, {2, "Anna", 2},
                                        {2, "Ben", 2},  {3, "Anna", 3}, {3, "Cem", 3}, {4, "Anna", 1},
                                        {4, "Ben", 1},  {4, "Cem", 1}};
// Looks the word up by position, so codes must run from 1 without gaps; 3 gives "schlecht".
std::string Word(int code) { return kWords[static_cast<size_t>(code - 1)].second; }

// Writes the rows as delimited text under a header line, with the code as a word or a number.
// Nothing is quoted, so names and words must not contain the separator.
std::string LongText(char separator, bool words) {
    std::string text = std::string("unit") + separator + "coder" + separator + "code\n";
    for (const LongRow& row : kLongRows) {
        text += std::to_string(row.unit) + separator + row.coder + separator +
                (words ? Word(row.code) : std::to_string(row.code)) + "\n";
    }
    return text;
}

// Mixes the ways a sheet can hold the same codes: plain numbers, numbers stored as 2.0 and 1.0,
// and a formula whose stored result is 2. The two empty strings are the gaps of units 2 and 3.
testing::SheetCells WideCells() {
    return {{"unit", "Anna", "Ben", "Cem"},
            {"#1", "#1", "#2.0", "#1"},
            {"#2", "=1+1|2", "#2", ""},
            {"#3", "#3", "", "#3"},
            {"#4", "#1", "#1", "#1.0"}};
}

// The units stay numeric cells while coders and categories are texts, under German headings
// instead of the names LongText uses.
testing::SheetCells LongWordCells() {
    testing::SheetCells cells = {{"Einheit", "Codierer", "Kategorie"}};
    for (const LongRow& row : kLongRows) cells.push_back({std::string("#").append(std::to_string(row.unit)), row.coder, Word(row.code)});
    return cells;
}

// V1 and V2 are called by their labels; Cem keeps its name. The portable file knows capitals only.
std::vector<StatVariable> WideStat(bool userMissing, bool portable = false) {
    // Ben's gap at unit 3 is either -9 declared as missing or a system-missing value, while Cem's
    // at unit 2 is system-missing in both variants. All of them must end as the same missing code.
    return {{portable ? "UNIT" : "unit", "", {1, 2, 3, 4}, {}, false, {}},
            {"V1", "Anna", {1, 2, 3, 1}, {}, true, {}},
            {"V2", "Ben", {2, 2, userMissing ? -9 : S, 1}, {}, true, userMissing ? std::vector<double>{-9} : std::vector<double>{}},
            {portable ? "VAR00003" : "Cem", portable ? "Cem" : "Cem Yilmaz", {1, S, 3, 1}, {}, true, {}}};
}

// Fills three columns in step, one value each per row, so they end up equally long, as
// WriteStatFile requires. The coder is a text column; the code is a labelled number.
std::vector<StatVariable> LongStat() {
    StatVariable unit{"unit", "", {}, {}, false, {}};
    StatVariable coder{"coder", "", {}, {}, false, {}};
    StatVariable code{"code", "", {}, {}, true, {}};
    for (const LongRow& row : kLongRows) {
        unit.numbers.push_back(row.unit);
        coder.texts.push_back(row.coder);
        code.numbers.push_back(row.code);
    }
    return {unit, coder, code};
}

// The words match kWords, but the codes in these files are numbers, so the test still expects the
// numeric origin. The label for -9 belongs to the value that WideStat can declare missing.
std::vector<std::pair<double, std::string>> StatLabels() {
    return {{1, "gut"}, {2, "mittel"}, {3, "schlecht"}, {-9, "keine Angabe"}};
}

// Writes one task per unit with its coders' annotations nested inside. The two extra annotations
// always start with a comma, which is valid JSON only because every unit has at least one row. If
// the reader counted either of them, a fourth coder would appear.
std::string LabelStudio() {
    std::string json = "[";
    for (int unit = 1; unit <= 4; ++unit) {
        json += std::string(unit > 1 ? "," : "") + "{\"id\":" + std::to_string(unit) + ",\"data\":{\"text\":\"t\"},\"annotations\":[";
        bool first = true;
        for (const LongRow& row : kLongRows) {
            if (row.unit != unit) continue;
            json += std::string(first ? "" : ",") + "{\"id\":7,\"completed_by\":{\"id\":3,\"email\":\"" + row.coder +
                    "\"},\"was_cancelled\":false,\"result\":[{\"from_name\":\"sentiment\",\"to_name\":\"text\","
                    "\"type\":\"choices\",\"value\":{\"choices\":[\"" + Word(row.code) + "\"]}}]}";
            first = false;
        }
        // A cancelled annotation and one of spans only give no code.
        json += ",{\"completed_by\":9,\"was_cancelled\":true,\"result\":[{\"value\":{\"choices\":[\"gut\"]}}]}"
                ",{\"completed_by\":9,\"result\":[{\"type\":\"labels\",\"value\":{\"start\":0,\"end\":1,\"labels\":[\"X\"]}}]}]}";
    }
    return json + "]";
}

// Writes one line per annotation, so a unit's id returns on several lines: unit 1 takes three. The
// reader has to bring them together by id.
std::string Doccano() {
    std::string text;
    for (const LongRow& row : kLongRows) {
        text += "{\"id\": " + std::to_string(row.unit) + ", \"text\": \"t\", \"label\": [\"" + Word(row.code) +
                "\"], \"user\": \"" + row.coder + "\"}\n";
    }
    return text;
}

// The same annotations with one line per unit and the coders as label and user pairs inside it.
// Lines end in a carriage return and a line feed, so the reader must cope with both.
std::string DoccanoPairs() {
    std::string text;
    for (int unit = 1; unit <= 4; ++unit) {
        text += "{\"id\": " + std::to_string(unit) + ", \"text\": \"t\", \"annotations\": [";
        bool first = true;
        for (const LongRow& row : kLongRows) {
            if (row.unit != unit) continue;
            text += std::string(first ? "" : ", ") + "{\"label\": \"" + Word(row.code) + "\", \"user\": \"" + row.coder + "\"}";
            first = false;
        }
        text += "]}\r\n";
    }
    return text;
}

// The unit is in _input_hash and the coder in _annotator_id; the session id has "x-" before the
// name and must not be taken for it. Dora gives only the ignored answer, so she must not turn up
// among the coders.
std::string Prodigy() {
    std::string text;
    for (const LongRow& row : kLongRows) {
        text += "{\"text\":\"t\",\"_input_hash\":" + std::to_string(row.unit) + ",\"_task_hash\":-5,"
                "\"options\":[{\"id\":\"gut\"},{\"id\":\"mittel\"},{\"id\":\"schlecht\"}],\"accept\":[\"" +
                Word(row.code) + "\"],\"answer\":\"accept\",\"_session_id\":\"x-" + row.coder +
                "\",\"_annotator_id\":\"" + row.coder + "\"}\n";
    }
    // An ignored answer is no code.
    return text + "{\"_input_hash\":4,\"accept\":[],\"options\":[],\"answer\":\"ignore\",\"_annotator_id\":\"Dora\"}\n";
}

// The file's content is a function, so it is built inside the running test, and an exception from
// a writer fails that case alone.
struct FormCase {
    const char* name;
    std::function<std::string()> bytes;
    TableFormat format;
    bool words = false;  // the codes came as words: numbered gut 1, mittel 2, schlecht 3
    TableOptions options = TableFileOptions::WordTable();
};

class EveryForm : public ::testing::TestWithParam<FormCase> {};

// Compares each form with the same expected study. The assertion on ok() must come first, since
// the ratings mean nothing after a failed reading. Words numbered by sorting carry no ranking,
// which is why their order has to be reported as arbitrary.
TEST_P(EveryForm, GivesTheSameStudy) {
    const FormCase& test = GetParam();
    TableFileOptions options;
    options.table = test.options;
    const TableReading reading = ReadTableBytes(test.bytes(), test.format, options);
    ASSERT_TRUE(reading.ok()) << reading.error->message;
    EXPECT_EQ(reading.ratings.coderNames, kCoders);
    EXPECT_EQ(reading.ratings.unitIds, kUnits);
    EXPECT_EQ(reading.ratings.unitCount, 4);
    EXPECT_EQ(AsUnitsByCoders(reading.ratings).codes, kCodes);  // long forms arrive as what was coded
    if (test.words) {
        EXPECT_EQ(reading.ratings.categoryLabels, kWords);
        EXPECT_EQ(reading.ratings.codeOrigin, CodeOrigin::kWordsSorted);
        EXPECT_TRUE(reading.ratings.CodeOrderArbitrary());
    } else {
        EXPECT_EQ(reading.ratings.codeOrigin, CodeOrigin::kNumbers);
    }
}

// Keeps the word table options and changes the separator to prefer, for the case separated by
// tabs.
TableOptions Tabs() {
    TableOptions options = TableFileOptions::WordTable();
    options.preferredSeparator = '\t';
    return options;
}

// CsvWide shows a gap both as an empty field (unit 2) and as NA (unit 3). The Stata case passes
// false to WideStat, as declared missing values are for SPSS only. The case names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, EveryForm,
    ::testing::Values(
        FormCase{"CsvWide", [] { return std::string("unit;Anna;Ben;Cem\n1;1;2;1\n2;2;2;\n3;3;NA;3\n4;1;1;1\n"); },
                 TableFormat::kDelimited},
        FormCase{"TsvLongWords", [] { return LongText('\t', true); }, TableFormat::kDelimited, true, Tabs()},
        FormCase{"CsvLong", [] { return LongText(',', false); }, TableFormat::kDelimited},
        FormCase{"SavWideWithUserMissing", [] { return testing::WriteStatFile(StatKind::kSav, WideStat(true), StatLabels()); },
                 TableFormat::kSpss},
        FormCase{"ZsavLong", [] { return testing::WriteStatFile(StatKind::kZsav, LongStat(), StatLabels()); },
                 TableFormat::kSpss},
        FormCase{"PorWide", [] { return testing::WriteStatFile(StatKind::kPor, WideStat(true, true), StatLabels()); },
                 TableFormat::kSpssPortable},
        FormCase{"DtaWide", [] { return testing::WriteStatFile(StatKind::kDta, WideStat(false), StatLabels()); },
                 TableFormat::kStata},
        FormCase{"DtaLong", [] { return testing::WriteStatFile(StatKind::kDta, LongStat(), StatLabels()); },
                 TableFormat::kStata},
        FormCase{"Sas7bdatLong", [] { return testing::WriteStatFile(StatKind::kSas7bdat, LongStat()); },
                 TableFormat::kSas},
        FormCase{"XlsxWide", [] { return testing::WriteXlsx({{"Codierung", WideCells(), {}}}); }, TableFormat::kXlsx},
        FormCase{"XlsxLongWords", [] { return testing::WriteXlsx({{"Codierung", LongWordCells(), {}}}); },
                 TableFormat::kXlsx, true},
        FormCase{"OdsWide", [] { return testing::WriteOds({{"Codierung", WideCells(), {}}}); }, TableFormat::kOds},
        FormCase{"OdsLongWords", [] { return testing::WriteOds({{"Codierung", LongWordCells(), {}}}); },
                 TableFormat::kOds, true},
        FormCase{"LabelStudio", LabelStudio, TableFormat::kLabelStudio, true},
        FormCase{"Doccano", Doccano, TableFormat::kJsonLines, true},
        FormCase{"DoccanoPairsInOneLine", DoccanoPairs, TableFormat::kDoccano, true},
        FormCase{"Prodigy", Prodigy, TableFormat::kJsonLines, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ratemark
