/*
 * Counts, for one first coder at a time, how many units each later coder shares with them and
 * which pairs of categories the two gave. The constructor turns codes into category positions and
 * groups the cells by coder. TallyFirst then counts a coder's incidences either in a dense grid or
 * as a sorted list, and both routes emit the pairs by ascending second coder. The tally itself is
 * not changed after construction: counting writes only to the caller's Scratch and output vector.
 */
#include "agreement/pair_tally.h"

#include "agreement/unit_counts.h"

namespace ratemark::agreement {
namespace {

// A first coder's pairs are counted in a square per second coder when that grid is no larger
// than this many times their incidences (and this small in any case); otherwise their
// incidences are sorted.
constexpr int64_t kGridPerIncidence = 4;
constexpr int64_t kSmallestGrid = int64_t{1} << 12;
constexpr int64_t kLargestGrid = int64_t{1} << 22;

}  // namespace

// Builds the per-coder index as a counting sort: one pass over the units counts each coder's
// cells, a second puts them in place. The counting methods rely on the cells of a unit being in
// ascending coder order, since they take the cells after a coder's own as those of later coders.
SharedPairTally::SharedPairTally(const Ratings& ratings, std::span<const int32_t> categories)
    : ratings_(ratings), categories_(categories), coders_(ratings.CoderCount()) {
    const CategoryIndex positionOf(categories);
    cellCategory_.reserve(ratings.cells.size());
    // Runs parallel to ratings.cells, so the counting loops index it with the same j and look up
    // no codes.
    for (const CodedCell& cell : ratings.cells) cellCategory_.push_back(positionOf(cell.code));
    const auto coders = static_cast<size_t>(coders_);
    coderStart_.assign(coders + 1, 0);
    incidences_.assign(coders, 0);
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        const std::span<const CodedCell> cells = ratings.UnitCells(unit);
        for (size_t i = 0; i < cells.size(); ++i) {
            // Counted one place up, so that the running sum below turns counts into starts: 2, 0
            // and 3 cells give 0, 2, 2, 5.
            ++coderStart_[static_cast<size_t>(cells[i].coder) + 1];
            // A cell pairs with those after it in its unit, so each pair is counted once, for its
            // first coder. In a unit of three cells they add 2, 1 and 0.
            incidences_[static_cast<size_t>(cells[i].coder)] += static_cast<int64_t>(cells.size() - i - 1);
        }
    }
    for (size_t c = 0; c < coders; ++c) {
        coderStart_[c + 1] += coderStart_[c];
        allIncidences_ += incidences_[c];
    }
    coderCells_.resize(ratings.cells.size());
    // Each coder's next free slot in coderCells_; coderStart_ itself must stay intact as the
    // ranges' bounds.
    std::vector<size_t> next(coderStart_.begin(), coderStart_.end() - 1);
    for (int32_t unit = 0; unit < ratings.unitCount; ++unit) {
        const std::span<const CodedCell> cells = ratings.UnitCells(unit);
        for (size_t i = 0; i < cells.size(); ++i) {
            coderCells_[next[static_cast<size_t>(cells[i].coder)]++] = {unit, static_cast<int32_t>(i)};
        }
    }
}

void SharedPairTally::TallyFirst(int32_t first, const Wanted& wanted, Scratch& scratch,
                                 std::vector<TalliedPair>& out) const {
    out.clear();
    const int64_t q = static_cast<int64_t>(categories_.size());
    const int64_t grid = static_cast<int64_t>(coders_ - first - 1) * q * q;
    const int64_t incidences = Incidences(first);
    // A coder with no later coder on any of their units, such as the last one, leaves `out` empty
    // and allocates no grid.
    if (incidences == 0) return;
    // With 10 later coders and 5 categories the grid has 250 counters and is used however few the
    // incidences. With 1000 later coders and 10 categories it has 100,000 and needs at least
    // 25,000 incidences.
    if (grid <= kLargestGrid && grid <= std::max(kSmallestGrid, kGridPerIncidence * incidences)) {
        FromGrid(first, wanted, scratch, out);
    } else {
        FromItems(first, wanted, scratch, out);
    }
}

void SharedPairTally::FromGrid(int32_t first, const Wanted& wanted, Scratch& scratch,
                               std::vector<TalliedPair>& out) const {
    const auto q = static_cast<size_t>(categories_.size());
    const size_t square = q * q;
    const auto seconds = static_cast<size_t>(coders_ - first - 1);
    // Zeroes every counter, including those of pairs that share nothing, which is why TallyFirst
    // bounds the grid by the incidences.
    scratch.grid.assign(seconds * square, 0);
    const auto offset = static_cast<size_t>(first) + 1;
    for (size_t i = coderStart_[static_cast<size_t>(first)]; i < coderStart_[static_cast<size_t>(first) + 1]; ++i) {
        const CellOfCoder own = coderCells_[i];
        const size_t begin = ratings_.unitStart[static_cast<size_t>(own.unit)];
        const size_t end = ratings_.unitStart[static_cast<size_t>(own.unit) + 1];
        const size_t row = static_cast<size_t>(cellCategory_[begin + static_cast<size_t>(own.offset)]) * q;
        for (size_t j = begin + static_cast<size_t>(own.offset) + 1; j < end; ++j) {
            // Squares are numbered from the coder just after `first`; an earlier coder here would
            // wrap the unsigned subtraction and index outside the grid.
            const size_t second = static_cast<size_t>(ratings_.cells[j].coder) - offset;
            // With q = 3, first = 2, second coder 5 and categories 1 and 2, the counter is 2 * 9 +
            // 1 * 3 + 2 = 23.
            ++scratch.grid[second * square + row + static_cast<size_t>(cellCategory_[j])];
        }
    }
    std::vector<int64_t> margins(q, 0);
    for (size_t s = 0; s < seconds; ++s) {
        const int32_t* counts = scratch.grid.data() + s * square;
        int64_t shared = 0;
        for (size_t cell = 0; cell < square; ++cell) shared += counts[cell];
        if (shared == 0) continue;
        TalliedPair& pair = out.emplace_back();
        pair.second = static_cast<int32_t>(s + offset);
        pair.shared = shared;
        // A pair that is not wanted stays in `out` with its shared count and an empty table.
        if (!wanted(first, pair.second, shared)) continue;
        std::fill(margins.begin(), margins.end(), 0);
        size_t filled = 0;
        for (size_t row = 0; row < q; ++row) {
            for (size_t column = 0; column < q; ++column) {
                const int32_t count = counts[row * q + column];
                margins[row] += count;
                // Rows and columns share one margin, so a diagonal count is added twice. That does
                // no harm, as margins are only tested for zero.
                margins[column] += count;
                filled += count != 0 ? 1 : 0;
            }
        }
        PairTable& table = pair.table.emplace();
        table.codes.reserve(q);
        table.cells.reserve(filled);
        scratch.position.assign(q, -1);
        // Drops categories neither coder used and renumbers the rest in order: margins 4, 0, 2
        // give places 0, -1, 1 and a table of two codes.
        for (size_t category = 0; category < q; ++category) {
            if (margins[category] == 0) continue;
            scratch.position[category] = static_cast<int32_t>(table.codes.size());
            table.codes.push_back(categories_[category]);
        }
        for (size_t row = 0; row < q; ++row) {
            for (size_t column = 0; column < q; ++column) {
                const int32_t count = counts[row * q + column];
                if (count == 0) continue;
                table.cells.push_back({scratch.position[row], scratch.position[column], count});
            }
        }
        table.units = shared;
    }
}

void SharedPairTally::FromItems(int32_t first, const Wanted& wanted, Scratch& scratch,
                                std::vector<TalliedPair>& out) const {
    std::vector<Scratch::Item>& items = scratch.items;
    items.clear();
    for (size_t i = coderStart_[static_cast<size_t>(first)]; i < coderStart_[static_cast<size_t>(first) + 1]; ++i) {
        const CellOfCoder own = coderCells_[i];
        const size_t begin = ratings_.unitStart[static_cast<size_t>(own.unit)];
        const size_t end = ratings_.unitStart[static_cast<size_t>(own.unit) + 1];
        const int32_t row = cellCategory_[begin + static_cast<size_t>(own.offset)];
        for (size_t j = begin + static_cast<size_t>(own.offset) + 1; j < end; ++j) {
            items.push_back({ratings_.cells[j].coder, row, cellCategory_[j]});
        }
    }
    // Brings each second coder's incidences together and, within them, equal category pairs, so
    // that both can be counted as runs. Items that compare equal are identical, so an unstable
    // sort is enough.
    std::sort(items.begin(), items.end(), [](const Scratch::Item& a, const Scratch::Item& b) {
        if (a.second != b.second) return a.second < b.second;
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (size_t i = 0; i < items.size();) {
        size_t j = i;
        while (j < items.size() && items[j].second == items[i].second) ++j;
        TalliedPair& pair = out.emplace_back();
        pair.second = items[i].second;
        pair.shared = static_cast<int64_t>(j - i);
        if (wanted(first, pair.second, pair.shared)) {
            // The part handed over keeps its row and column order, which TableOf needs to count
            // its cells.
            pair.table = TableOf(std::span(items).subspan(i, j - i), scratch);
        }
        i = j;
    }
}

// A pair's table from its incidences, sorted by row and column category.
PairTable SharedPairTally::TableOf(std::span<const Scratch::Item> items, Scratch& scratch) const {
    PairTable table;
    if (scratch.position.size() != categories_.size()) scratch.position.assign(categories_.size(), -1);
    scratch.used.clear();
    for (const Scratch::Item& item : items) {
        for (const int32_t category : {item.row, item.column}) {
            if (scratch.position[static_cast<size_t>(category)] < 0) {
                scratch.position[static_cast<size_t>(category)] = 0;
                scratch.used.push_back(category);
            }
        }
    }
    // Puts the table's codes in the order of categories_ rather than the order in which the items
    // met them.
    std::sort(scratch.used.begin(), scratch.used.end());
    table.codes.reserve(scratch.used.size());
    for (size_t i = 0; i < scratch.used.size(); ++i) {
        scratch.position[static_cast<size_t>(scratch.used[i])] = static_cast<int32_t>(i);
        table.codes.push_back(categories_[static_cast<size_t>(scratch.used[i])]);
    }
    // Each run of equal row and column becomes one cell: (0,1), (0,1), (2,2) give counts 2 and 1.
    // An unsorted input would yield the same cell several times.
    for (size_t i = 0; i < items.size();) {
        size_t j = i;
        while (j < items.size() && items[j].row == items[i].row && items[j].column == items[i].column) ++j;
        table.cells.push_back({scratch.position[static_cast<size_t>(items[i].row)],
                               scratch.position[static_cast<size_t>(items[i].column)], static_cast<int64_t>(j - i)});
        i = j;
    }
    // One item stands for one shared unit, so the total equals the sum of the cell counts.
    table.units = static_cast<int64_t>(items.size());
    for (const int32_t category : scratch.used) scratch.position[static_cast<size_t>(category)] = -1;
    return table;
}

}  // namespace ratemark::agreement
