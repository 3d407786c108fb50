/*
 * Turns a tab-separated paste into lines of codes in which each empty cell carries the missing
 * code. CountEmptyCells and WithMissingCodes both normalise line ends and pick their lines through
 * HoldsCodeCells, so the count matches the cells that get filled.
 */
#include "pasted_cells.h"

#include <algorithm>

#include <QStringList>

#include "document_codec.h"
#include "ratings.h"

namespace ratemark {
namespace {

bool IsEmptyCell(const QString& cell) { return cell.trimmed().isEmpty(); }

bool IsNumber(const QString& cell) {
    bool ok = false;
    cell.trimmed().toLongLong(&ok);
    return ok;
}

// Whether the empty cells of `line`, the text's `index`-th, stand for codes.
bool HoldsCodeCells(const QString& line, qsizetype index) {
    // Only the first line can be a header: "A\t\tB" holds no integer and is left alone, while
    // "1\t\t3" counts as codes.
    if (!line.contains(u'\t')) return false;
    if (index > 0) return true;
    const QStringList cells = line.split(u'\t');
    return std::any_of(cells.begin(), cells.end(), IsNumber);
}

}  // namespace

int CountEmptyCells(const QString& text) {
    const QStringList lines = NormaliseLineEnds(text).split(u'\n');
    int empty = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!HoldsCodeCells(lines.at(i), i)) continue;
        const QStringList cells = lines.at(i).split(u'\t');
        empty += static_cast<int>(std::count_if(cells.begin(), cells.end(), IsEmptyCell));
    }
    return empty;
}

QString WithMissingCodes(const QString& text) {
    QStringList lines = NormaliseLineEnds(text).split(u'\n');
    const QString missing = QString::number(kMissingCode);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!HoldsCodeCells(lines.at(i), i)) continue;
        QStringList cells = lines.at(i).split(u'\t');
        // "1\t \t3" becomes "1 999 3": blanks count as empty, and other cells are trimmed so that
        // the join leaves one blank between codes.
        for (QString& cell : cells) cell = IsEmptyCell(cell) ? missing : cell.trimmed();
        lines[i] = cells.join(u' ');
    }
    return lines.join(u'\n');
}

}  // namespace ratemark
