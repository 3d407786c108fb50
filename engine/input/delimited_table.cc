/*
 * Settles the table layout from what the user named and the column options, then passes the bytes
 * on with word codes allowed and a preferred separator.
 */
#include "input/delimited_table.h"

namespace ratemark {

TableLayout ChosenTableLayout(bool longNamed, bool wideNamed, const TableOptions& options) {
    const bool longColumnChosen = options.unitColumn || options.coderColumn || options.codeColumn;
    // A named CSV or TSV outranks a long table's column option: with wideNamed and unitColumn set,
    // the result is kWide.
    if (longNamed || (!wideNamed && longColumnChosen)) return TableLayout::kLong;
    if (wideNamed) return TableLayout::kWide;
    return options.layout;
}

TableReading ReadDelimitedTable(std::string_view bytes, DelimitedForm form, bool formNamed,
                                TableOptions options) {
    options.wordCodes = true;
    options.preferredSeparator = form == DelimitedForm::kTsv ? '\t' : ',';
    options.layout = ChosenTableLayout(form == DelimitedForm::kLong,
                                       formNamed && form != DelimitedForm::kLong, options);
    return ReadDelimitedBytes(bytes, options);
}

}  // namespace ratemark
