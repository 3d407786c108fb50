/*
 * Keeps a table as one text buffer with lists of cells and row starts, and hands it out as records
 * cut to a fixed column window. A row's cells run up to the next row's first cell, so a row must
 * be started before its cells are added and completed before the next one starts. GridRows moves
 * forward through a grid it does not own, which must outlive it.
 */
#include "input/cell_grid.h"

namespace ratemark {

void CellGrid::StartRow(int64_t line) { rows_.push_back({line, cells_.size()}); }

void CellGrid::Add(int32_t column, std::string_view text) {
    cells_.push_back({column, static_cast<uint32_t>(text.size()), text_.size()});
    text_.append(text);
}

void CellGrid::Fill(size_t row, int32_t firstColumn, int32_t width, CsvRecord& record) const {
    record.resize(static_cast<size_t>(width));
    for (CsvField& field : record) {
        field.text.clear();
        field.line = rows_[row].line;
    }
    for (size_t i = rows_[row].firstCell; i < EndCell(row); ++i) {
        const Cell& cell = cells_[i];
        // With firstColumn 2 and width 3, column 4 lands at index 2, while columns 1 and 5 give -1
        // and 3 and are left out.
        const int64_t at = static_cast<int64_t>(cell.column) - firstColumn;
        if (at < 0 || at >= width) continue;
        record[static_cast<size_t>(at)].text.assign(text_, cell.offset, cell.length);
    }
}

std::optional<int32_t> CellGrid::FirstFilledFrom(size_t row, int32_t column) const {
    for (size_t i = rows_[row].firstCell; i < EndCell(row); ++i) {
        if (cells_[i].column >= column && cells_[i].length > 0) return cells_[i].column;
    }
    return std::nullopt;
}

int32_t CellGrid::LastFilled(size_t row) const {
    // i stays one past the cell looked at, because an unsigned index could not drop below zero to
    // end the loop.
    for (size_t i = EndCell(row); i > rows_[row].firstCell; --i) {
        if (cells_[i - 1].length > 0) return cells_[i - 1].column;
    }
    return -1;
}

std::string_view CellGrid::Text(size_t row, int32_t column) const {
    for (size_t i = rows_[row].firstCell; i < EndCell(row); ++i) {
        // The view points into the grid's buffer, so a later Add may invalidate it.
        if (cells_[i].column == column) return std::string_view(text_).substr(cells_[i].offset, cells_[i].length);
    }
    return {};
}

bool GridRows::Next(CsvRecord& row) {
    // Rows without any text are skipped, as blank lines in a delimited text are.
    while (skipEmptyRows_ && next_ < grid_.RowCount() && !grid_.FirstFilledFrom(next_, firstColumn_)) {
        ++next_;
    }
    if (next_ >= grid_.RowCount()) return false;
    grid_.Fill(next_++, firstColumn_, width_, row);
    return true;
}

}  // namespace ratemark
