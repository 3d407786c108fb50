#pragma once
// Files of every table form, written by the tests themselves: statistics files through
// ReadStat's writer, workbooks as ZIP archives of plain XML, annotation exports as text.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ratemark::testing {

// A statistics file's variable: numbers (nullopt: system-missing) or texts.
struct StatVariable {
    std::string name;
    std::string label;
    std::vector<std::optional<double>> numbers;  // used when texts is empty
    std::vector<std::string> texts;
    bool valueLabels = false;        // carries the file's one set of value labels
    std::vector<double> userMissing;  // SPSS only
};

enum class StatKind { kSav, kZsav, kPor, kDta, kSas7bdat };

// The file's bytes; `labels` is its one set of value labels (code, label).
std::string WriteStatFile(StatKind kind, const std::vector<StatVariable>& variables,
                          const std::vector<std::pair<double, std::string>>& labels = {});

// A sheet's cells by rows: "" no cell, "#2.0" a number as stored, "=A1+1|2" a formula with
// its stored number, "!#DIV/0!" an error value, anything else a shared string.
using SheetCells = std::vector<std::vector<std::string>>;

struct SheetFixture {
    std::string name;
    SheetCells cells;
    std::vector<std::string> merged;  // "B1:C1"
};

std::string WriteXlsx(const std::vector<SheetFixture>& sheets);
std::string WriteOds(const std::vector<SheetFixture>& sheets);

// A ZIP archive of the given entries (name, content), for damaged workbooks.
std::string WriteZip(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace ratemark::testing
