#pragma once
// A table held in memory cell by cell: a workbook's sheet or a statistics file's cases,
// which their libraries read whole, handed to the table reader row by row. The text lives
// in one buffer, so that a million cases cost bytes, not a million strings.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/table_reader.h"

namespace ratemark {

class CellGrid {
public:
    // Rows come in rising line order, cells within a row in rising column order (from 0).
    void StartRow(int64_t line);
    void Add(int32_t column, std::string_view text);

    size_t RowCount() const { return rows_.size(); }
    int64_t Line(size_t row) const { return rows_[row].line; }
    // The row's cells from `firstColumn`, `width` of them, empty where nothing was added.
    void Fill(size_t row, int32_t firstColumn, int32_t width, CsvRecord& record) const;
    // The first cell of the row at or beyond `column` that holds text.
    std::optional<int32_t> FirstFilledFrom(size_t row, int32_t column) const;
    int32_t LastFilled(size_t row) const;  // -1 for a row without text
    std::string_view Text(size_t row, int32_t column) const;

private:
    struct Cell {
        int32_t column;
        uint32_t length;
        size_t offset;
    };
    struct Row {
        int64_t line;
        size_t firstCell;
    };
    size_t EndCell(size_t row) const { return row + 1 < rows_.size() ? rows_[row + 1].firstCell : cells_.size(); }

    std::string text_;
    std::vector<Cell> cells_;
    std::vector<Row> rows_;
};

// Rows of a grid from `firstRow` on, each cut to the columns firstColumn .. firstColumn+width-1;
// places named by `place(line, column from 1)`. A sheet's rows without text are skipped, as
// blank lines of a delimited text are; a case whose values are all missing is a unit.
class GridRows : public TableRows {
public:
    using PlaceName = std::function<std::string(int64_t line, int32_t column)>;

    GridRows(const CellGrid& grid, size_t firstRow, int32_t firstColumn, int32_t width,
             bool skipEmptyRows, PlaceName place)
        : grid_(grid), next_(firstRow), firstColumn_(firstColumn), width_(width),
          skipEmptyRows_(skipEmptyRows), place_(std::move(place)) {}

    bool Next(CsvRecord& row) override;
    std::optional<TableError> Fault() const override { return std::nullopt; }
    std::string Place(int64_t line, int32_t column) const override {
        return line == 0 && column == 0 ? std::string() : place_(line, column);
    }

private:
    const CellGrid& grid_;
    size_t next_;
    int32_t firstColumn_;
    int32_t width_;
    bool skipEmptyRows_;
    PlaceName place_;
};

}  // namespace ratemark
