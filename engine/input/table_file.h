#pragma once
// One door for every table form: delimited text (CSV, TSV, long), SPSS, Stata and SAS files,
// Excel and OpenDocument workbooks, and annotation exports, read into Ratings. Words are codes
// here in every form; a code book orders them.
//
// Every form reads from bytes in memory, so the desktop program, a fuzzer and the command line
// share one path; ReadTableFile adds what a path needs: the size check before anything is read,
// the form from the extension, the code book from its file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "input/table_reader.h"

namespace ratemark {

enum class TableFormat {
    kDelimited,     // CSV, TSV, semicolons; wide or long (TableOptions)
    kSpss,          // .sav, .zsav
    kSpssPortable,  // .por
    kStata,         // .dta
    kSas,           // .sas7bdat
    kXlsx,
    kOds,
    kLabelStudio,   // .json
    kDoccano,       // .jsonl
    kProdigy,       // .jsonl
    kJsonLines,     // .jsonl: doccano or Prodigy, as the first record shows
};

// Files beyond this are refused before they are read: a coding study of a million codes takes
// far less in any of these forms.
inline constexpr size_t kLargestTableFile = size_t{256} << 20;
inline constexpr size_t kLargestCodeBook = size_t{16} << 20;

struct TableFileOptions {
    TableOptions table = WordTable();  // layout, columns, limits, code book
    std::string sheet;                 // workbooks: the sheet's name; empty for the first
    std::string codeBookPath;          // ReadTableFile: read into table.codeBook when set
    size_t largestFile = kLargestTableFile;

    static TableOptions WordTable() {
        TableOptions options;
        options.wordCodes = true;
        return options;
    }
};

// The form a file's extension names (in any case): .csv .tsv .sav .zsav .por .dta .sas7bdat
// .xlsx .ods .json (Label Studio) .jsonl (doccano or Prodigy); nullopt for any other.
std::optional<TableFormat> FormatOfPath(std::string_view path);

TableReading ReadTableBytes(std::string_view bytes, TableFormat format, const TableFileOptions& options);

// `format` unset: from the path's extension. A file over options.largestFile is refused
// before it is read.
TableReading ReadTableFile(const std::string& path, std::optional<TableFormat> format,
                           const TableFileOptions& options);

// A code book from its file (at most kLargestCodeBook), its faults naming the file.
CodeBookReading ReadCodeBookFile(const std::string& path);

}  // namespace ratemark
