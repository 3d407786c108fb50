/*
 * Writes the analysis as CSV into memory, reads it back and sorts the rows by their scope into
 * three tables. Each table is then turned from rows into columns by TableOf, which leaves out the
 * columns that mean nothing for that scope and decides per column between numbers and text. Coder
 * names may be changed on the way through the CSV, so NamesAsRead supplies the way back to the
 * originals. The two column builders at the end are independent of this path.
 */
#include "tidy_tables.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <set>
#include <optional>
#include <span>
#include <sstream>
#include <string_view>
#include <utility>

#include "input/csv_records.h"
#include "input_error.h"
#include "output/csv_writer.h"

namespace ratemark::bindings {
namespace {

// Columns that hold text even where a cell reads as a number (a coder named "2").
const std::set<std::string, std::less<>> kTextColumns = {"scope", "coder", "other_coder", "figure",
                                                          "p_method", "reason_code", "reason"};

// The whole text must be a number: "0.5" is one, while "0.5x", "" and " 0.5" are not. from_chars
// ignores the locale, so the decimal sign is a point on every machine.
std::optional<double> Number(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The CSV writer guards a name a spreadsheet would take for a formula with an apostrophe, and
// its reader trims the blanks around a field without quotes: each coder name as it comes back
// from the CSV, to the name itself.
std::map<std::string, std::string, std::less<>> NamesAsRead(const std::vector<std::string>& names) {
    std::map<std::string, std::string, std::less<>> byRead;
    for (const std::string& name : names) {
        // The same characters must be listed here as the CSV writer guards, or a guarded name
        // would not be found again. "=A" comes back as "'=A", and that is the key that leads to
        // "=A".
        const bool guarded = !name.empty() && std::string_view("=+-@\t\r").find(name.front()) != std::string_view::npos;
        const std::string written = guarded ? "'" + name : name;
        // Decided on the text with its apostrophe, as it stands in the file. Quotes protect
        // blanks: "Ann " comes back as "Ann", but "Ann, B " has a comma, is quoted and keeps its
        // last blank.
        const bool quoted = written.find_first_of(",\"\r\n") != std::string::npos;
        byRead.emplace(quoted ? written : std::string(Trimmed(written)), name);
    }
    return byRead;
}

// Every row must have at least as many cells as the header, since cells are fetched by the
// header's position without a check; TidyTablesOf makes sure of it before calling.
TidyTable TableOf(const std::vector<CsvRecord>& rows, const CsvRecord& header, std::span<const std::string_view> dropped,
                  const std::map<std::string, std::string, std::less<>>& coderNames) {
    TidyTable table;
    table.rows = rows.size();
    for (size_t column = 0; column < header.size(); ++column) {
        const std::string& name = header[column].text;
        if (std::find(dropped.begin(), dropped.end(), name) != dropped.end()) continue;
        TidyColumn tidy;
        tidy.name = name;
        tidy.numeric = !kTextColumns.contains(name);
        // The one column marked as a count; the flag has meaning only if the column also stays
        // numeric.
        tidy.whole = name == "n";
        // A first pass settles the type before any cell is stored, because one cell that is no
        // number turns the whole column into text. Empty cells do not vote: "0.5", "", "0.7" stays
        // numeric with NaN in the middle, and a column without any filled cell is numeric too.
        for (const CsvRecord& row : rows) {
            if (tidy.numeric && !row[column].text.empty() && !Number(row[column].text)) tidy.numeric = false;
        }
        const bool coder = name == "coder" || name == "other_coder";
        for (const CsvRecord& row : rows) {
            const std::string& cell = row[column].text;
            if (tidy.numeric) {
                // Number also fails on an empty cell, and that is the only failure left after the
                // first pass, so NaN here stands for "empty".
                tidy.numbers.push_back(Number(cell).value_or(std::numeric_limits<double>::quiet_NaN()));
            } else if (const auto known = coderNames.find(cell); coder && known != coderNames.end()) {
                // Names are restored in the two coder columns only; a reason or a figure that
                // happens to equal a changed name stays as it is.
                tidy.texts.push_back(known->second);
            } else {
                tidy.texts.push_back(cell);
            }
        }
        table.columns.push_back(std::move(tidy));
    }
    return table;
}

}  // namespace

// The column starts at full length with every cell NaN, so a caller can fill rows by index in any
// order and a row left out reads as empty.
TidyColumn NumberColumn(std::string name, size_t rows, bool whole) {
    TidyColumn column;
    column.name = std::move(name);
    column.numeric = true;
    column.whole = whole;
    column.numbers.assign(rows, std::numeric_limits<double>::quiet_NaN());
    return column;
}

// numeric keeps its default of false, which marks texts as the vector in use; numbers stays empty.
TidyColumn TextColumn(std::string name, size_t rows) {
    TidyColumn column;
    column.name = std::move(name);
    column.texts.assign(rows, std::string());
    return column;
}

TidyTables TidyTablesOf(const agreement::AnalysisRecord& record) {
    std::ostringstream csv;
    WriteAnalysisCsv(record, csv);
    const std::string text = std::move(csv).str();
    CsvRecordReader reader(text, ',');
    CsvRecord header;
    if (!reader.Next(header)) throw InputError("the analysis wrote no table");
    // The header's size serves as "not found", as no column can have that index.
    size_t scopeColumn = header.size();
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i].text == "scope") scopeColumn = i;
    }
    if (scopeColumn == header.size()) throw InputError("the analysis' table has no scope column");
    std::map<std::string, std::vector<CsvRecord>, std::less<>> byScope;
    CsvRecord row;
    while (reader.Next(row)) {
        if (row.size() != header.size()) throw InputError("the analysis' table has a row of another length");
        byScope[row[scopeColumn].text].push_back(row);
    }
    // The loop ends both at the end of the table and at a fault, so the reader is asked which it
    // was before the rows are used.
    if (reader.error()) throw InputError("the analysis' table cannot be read back");
    const auto coderNames = NamesAsRead(record.coderNames);
    constexpr std::string_view kStudyDrops[] = {"scope", "coder", "other_coder"};
    constexpr std::string_view kPairDrops[] = {"scope"};
    constexpr std::string_view kCoderDrops[] = {"scope", "other_coder"};
    // Looking up a scope without rows creates an empty list, so a table without pairs, for
    // example, still has its columns and 0 rows. Rows of any other scope are left out.
    return {TableOf(byScope["study"], header, kStudyDrops, coderNames),
            TableOf(byScope["pair"], header, kPairDrops, coderNames),
            TableOf(byScope["coder"], header, kCoderDrops, coderNames)};
}

}  // namespace ratemark::bindings
