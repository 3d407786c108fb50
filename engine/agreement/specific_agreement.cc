/*
 * Turns a pair's cross table into positive and negative agreement per code. One pass over the
 * cells collects the row, column and diagonal counts, and a second pass over the codes derives
 * both figures from them and the number of units.
 */
#include "agreement/specific_agreement.h"

namespace ratemark::agreement {

std::vector<SpecificAgreement> SpecificAgreements(const PairTable& table) {
    const size_t q = table.CategoryCount();
    std::vector<SpecificAgreement> codes(q);
    for (size_t j = 0; j < q; ++j) codes[j].code = table.codes[j];
    for (const TableCell& cell : table.cells) {
        // A cell's row and column are positions in table.codes, not codes.
        codes[static_cast<size_t>(cell.row)].firstCoded += cell.count;
        codes[static_cast<size_t>(cell.column)].secondCoded += cell.count;
        if (cell.row == cell.column) codes[static_cast<size_t>(cell.row)].bothCoded += cell.count;
    }
    for (SpecificAgreement& code : codes) {
        // Integer counts: the denominators are exactly 0 or at least 1.
        const int64_t coded = code.firstCoded + code.secondCoded;
        // With 10 units, 4 coded j by the first coder, 5 by the second and 3 by both: neither = 10
        // − 9 + 3 = 4, oneOnly = 9 − 6 = 3, positive = 6/9, negative = 8/11.
        const int64_t neither = table.units - coded + code.bothCoded;  // d_j
        const int64_t oneOnly = coded - 2 * code.bothCoded;            // b_j + c_j
        code.positive = coded == 0 ? Figure::NotDefined(kCodeNotUsed)
                                   : Figure::Estimate(2.0 * static_cast<double>(code.bothCoded) /
                                                      static_cast<double>(coded));
        code.negative = 2 * neither + oneOnly == 0
                            ? Figure::NotDefined(kNoOtherCode)
                            : Figure::Estimate(2.0 * static_cast<double>(neither) /
                                               static_cast<double>(2 * neither + oneOnly));
    }
    return codes;
}

}  // namespace ratemark::agreement
