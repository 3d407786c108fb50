#pragma once
// A spreadsheet selection on the clipboard is tab-separated text in which an empty cell is
// nothing between two tabs. Pasted as it is, every code after an empty cell moves one coder to
// the left; filled with the missing code, each stays in its column.
#include <QString>

namespace ratemark {

// The empty (or blank) cells of the lines that hold a tab. A first line without any number is
// a header of names and its empty cells are not codes.
int CountEmptyCells(const QString& text);

// The text with 999 in each of those cells and the cells of those lines joined by a blank;
// lines without a tab stay as they are. Line ends become "\n".
QString WithMissingCodes(const QString& text);

}  // namespace ratemark
