/*
 * Builds statistics files and spreadsheet workbooks as byte strings, so a test can hand them to a
 * reader without keeping sample files. Statistics files go through ReadStat's writer, which passes
 * its output piece by piece to a callback that appends to a string. It needs a fixed order of
 * calls: labels and variables first, then the start of writing, the rows and the end. Workbooks
 * are put together as XML text and packed by WriteZip, which goes through a temporary file and
 * returns its content. Errors reported by ReadStat or minizip while writing surface as
 * std::runtime_error.
 */
#include "reader_fixtures.h"

#include <minizip/zip.h>
#include <readstat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "input/sheet_table.h"

namespace ratemark::testing {
namespace {

// ReadStat calls this for each piece of output, with the pointer given to the
// readstat_begin_writing call as context, so that pointer has to be a std::string. Returning the
// full length reports that the whole piece was taken; a smaller number would count as a write
// error.
ssize_t Append(const void* data, size_t length, void* context) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), length);
    return static_cast<ssize_t>(length);
}

// Turns a ReadStat error code into an exception with the library's message, so a failed step ends
// the test case instead of leaving a cut-off file for the reader.
void Check(readstat_error_t error) {
    if (error != READSTAT_OK) throw std::runtime_error(readstat_error_message(error));
}

// Works in one pass over the input, so the ampersands it adds are not escaped again: "a<b" becomes
// "a&lt;b". Apostrophes pass unchanged, which suits element text and attributes in double quotes
// but not attributes in single quotes.
std::string Escaped(const std::string& text) {
    std::string xml;
    for (const char c : text) {
        switch (c) {
            case '&': xml += "&amp;"; break;
            case '<': xml += "&lt;"; break;
            case '>': xml += "&gt;"; break;
            case '"': xml += "&quot;"; break;
            // a line break in an attribute stays one only as a character reference
            case '\n': xml += "&#10;"; break;
            default: xml += c;
        }
    }
    return xml;
}

}  // namespace

// All variables must hold equally many values: the row count comes from the last one, and every
// variable is indexed up to it. A variable counts as text as soon as its texts are not empty, and
// its numbers are then ignored.
std::string WriteStatFile(StatKind kind, const std::vector<StatVariable>& variables,
                          const std::vector<std::pair<double, std::string>>& labels) {
    std::string bytes;
    readstat_writer_t* writer = readstat_writer_init();
    readstat_set_data_writer(writer, Append);
    // Stata attaches value labels to integers, so for this format the label set, the labelled
    // variables and their inserted values all use INT32. The three choices must stay in step; a
    // value's fraction is dropped by the cast.
    const bool stata = kind == StatKind::kDta;
    readstat_label_set_t* set = nullptr;
    if (!labels.empty()) {
        set = readstat_add_label_set(writer, stata ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE, "category_codes");
        for (const auto& [value, label] : labels) {
            if (stata) {
                readstat_label_int32_value(set, static_cast<int32_t>(value), label.c_str());
            } else {
                readstat_label_double_value(set, value, label.c_str());
            }
        }
    }
    std::vector<readstat_variable_t*> added;
    size_t rows = 0;
    for (const StatVariable& variable : variables) {
        const bool text = !variable.texts.empty();
        // The width is counted in bytes, not characters, since size() counts UTF-8 bytes. The
        // coder names Anna, Ben and Cem give 4.
        size_t width = 0;
        for (const std::string& value : variable.texts) width = std::max(width, value.size());
        // A string column gets a width of at least 1, even when all its texts are empty; numeric
        // columns pass 0.
        readstat_variable_t* one = readstat_add_variable(
            writer, variable.name.c_str(),
            text ? READSTAT_TYPE_STRING : (stata && variable.valueLabels ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE),
            text ? std::max<size_t>(width, 1) : 0);
        if (!variable.label.empty()) readstat_variable_set_label(one, variable.label.c_str());
        // Without labels there is no set, so a variable that asks for value labels is written
        // plain. The SAS case in the tests relies on this.
        if (variable.valueLabels && set != nullptr) readstat_variable_set_label_set(one, set);
        // This only declares the value as missing. The rows still store it as an ordinary number,
        // so -9 stands in the data as -9 and the reader has to apply the declaration.
        for (const double missing : variable.userMissing) readstat_variable_add_missing_double_value(one, missing);
        // Keeps the handles in the same order as the variables, because the row loop pairs the two
        // by index.
        added.push_back(one);
        rows = text ? variable.texts.size() : variable.numbers.size();
    }
    // ZSAV shares the begin call of SAV and differs by this setting alone, which therefore has to
    // be made before writing begins.
    if (kind == StatKind::kZsav) readstat_writer_set_compression(writer, READSTAT_COMPRESS_BINARY);
    // From here on the address of bytes is the context that Append receives. The row count is
    // announced up front, so the loop below must write exactly that many rows.
    switch (kind) {
        case StatKind::kSav:
        case StatKind::kZsav: Check(readstat_begin_writing_sav(writer, &bytes, static_cast<long>(rows))); break;
        case StatKind::kPor: Check(readstat_begin_writing_por(writer, &bytes, static_cast<long>(rows))); break;
        case StatKind::kDta: Check(readstat_begin_writing_dta(writer, &bytes, static_cast<long>(rows))); break;
        case StatKind::kSas7bdat:
            Check(readstat_begin_writing_sas7bdat(writer, &bytes, static_cast<long>(rows)));
            break;
    }
    for (size_t row = 0; row < rows; ++row) {
        Check(readstat_begin_row(writer));
        for (size_t v = 0; v < variables.size(); ++v) {
            const StatVariable& variable = variables[v];
            // Text has to be tested first: a text variable may have no numbers at all, and looking
            // at numbers[row] would then read past the end. Only numeric variables can have a
            // missing value here; an empty text is written as an empty string.
            if (!variable.texts.empty()) {
                Check(readstat_insert_string_value(writer, added[v], variable.texts[row].c_str()));
            } else if (!variable.numbers[row]) {
                Check(readstat_insert_missing_value(writer, added[v]));
            } else if (stata && variable.valueLabels) {
                Check(readstat_insert_int32_value(writer, added[v], static_cast<int32_t>(*variable.numbers[row])));
            } else {
                Check(readstat_insert_double_value(writer, added[v], *variable.numbers[row]));
            }
        }
        Check(readstat_end_row(writer));
    }
    // The string is complete only after this call, as a format may keep parts for the end. The
    // writer is freed afterwards.
    Check(readstat_end_writing(writer));
    readstat_writer_free(writer);
    return bytes;
}

// Packs the entries in the order given and returns the archive's bytes. The process id in the
// temporary name keeps test processes running side by side apart; calls within one process share
// the path, so they must run one after another.
std::string WriteZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("ratemark-fixture-" + std::to_string(::getpid()) + ".zip");
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) throw std::runtime_error("zipOpen64");
    for (const auto& [name, content] : entries) {
        // The ODF mimetype entry stays uncompressed, as the format asks.
        const bool stored = name == "mimetype";
        // The zeroed entry info carries no time stamp, so the archive does not change with the
        // clock.
        const zip_fileinfo info{};
        // The three steps must run in this order, and the chain stops at the first that fails. The
        // archive is then closed before the exception, which has the same text whichever step
        // failed.
        if (zipOpenNewFileInZip(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                                stored ? 0 : Z_DEFAULT_COMPRESSION) != ZIP_OK ||
            zipWriteInFileInZip(archive, content.data(), static_cast<unsigned>(content.size())) != ZIP_OK ||
            zipCloseFileInZip(archive) != ZIP_OK) {
            zipClose(archive, nullptr);
            throw std::runtime_error("zipOpenNewFileInZip");
        }
    }
    // Closing writes the ZIP directory at the end of the file, so the bytes can be read back only
    // after it.
    if (zipClose(archive, nullptr) != ZIP_OK) throw std::runtime_error("zipClose");
    std::ifstream file(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
}

// The sheets come first because shared strings get their numbers while the cells are written; the
// string table can be put together only when every sheet is done. The workbook's sheet list and
// its relationships grow in the same loop.
std::string WriteXlsx(const std::vector<SheetFixture>& sheets) {
    std::vector<std::string> strings;
    // Returns the position of a text in the shared table and adds it when it is new. For the cells
    // Einheit, Codierer, Kategorie, Anna, gut, Ben, mittel, Cem, gut the positions are 0 to 7 and
    // then 4 again.
    const auto stringIndex = [&](const std::string& text) {
        for (size_t i = 0; i < strings.size(); ++i) {
            if (strings[i] == text) return i;
        }
        strings.push_back(text);
        return strings.size() - 1;
    };
    std::vector<std::pair<std::string, std::string>> entries;
    std::string workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    std::string links =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (size_t s = 0; s < sheets.size(); ++s) {
        // One number ties three places together: the relationship id in the workbook, the same id
        // in the links, and the part's file name. The first sheet gets rId1 and
        // xl/worksheets/sheet1.xml; the link target is relative to xl/.
        const std::string number = std::to_string(s + 1);
        workbook += "<sheet name=\"" + Escaped(sheets[s].name) + "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
        links += "<Relationship Id=\"rId" + number +
                 "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                 "Target=\"worksheets/sheet" + number + ".xml\"/>";
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        for (size_t r = 0; r < sheets[s].cells.size(); ++r) {
            const std::string row = std::to_string(r + 1);
            xml += "<row r=\"" + row + "\">";
            for (size_t c = 0; c < sheets[s].cells[r].size(); ++c) {
                const std::string& cell = sheets[s].cells[r][c];
                // An empty cell is left out altogether, while the column still counts on. The row
                // "#3", "#3", "", "#3" in fourth place gives A4, B4 and D4, so a reader must place
                // cells by reference and not by counting.
                if (cell.empty()) continue;
                const std::string ref = CellName(static_cast<int32_t>(c), static_cast<int64_t>(r + 1));
                if (cell.front() == '#') {
                    // The digits are copied as they stand, so "#2.0" is stored as 2.0 and the
                    // reader has to accept a whole number written with a decimal point.
                    xml += "<c r=\"" + ref + "\"><v>" + cell.substr(1) + "</v></c>";
                } else if (cell.front() == '=') {
                    // Splits formula and stored result at the bar: in "=1+1|2" the bar is at
                    // position 4, which gives the formula 1+1 and the value 2. Each formula cell
                    // needs its bar.
                    const size_t bar = cell.find('|');
                    xml += "<c r=\"" + ref + "\"><f>" + Escaped(cell.substr(1, bar - 1)) + "</f><v>" +
                           cell.substr(bar + 1) + "</v></c>";
                } else if (cell.front() == '!') {
                    xml += "<c r=\"" + ref + "\" t=\"e\"><v>" + Escaped(cell.substr(1)) + "</v></c>";
                } else {
                    xml += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(stringIndex(cell)) + "</v></c>";
                }
            }
            xml += "</row>";
        }
        xml += "</sheetData>";
        // The merged ranges go after the cell data, the order the worksheet schema sets. Cells
        // covered by a range are not blanked here; the fixture leaves them empty itself.
        if (!sheets[s].merged.empty()) {
            xml += "<mergeCells>";
            for (const std::string& range : sheets[s].merged) xml += "<mergeCell ref=\"" + range + "\"/>";
            xml += "</mergeCells>";
        }
        xml += "</worksheet>";
        entries.emplace_back("xl/worksheets/sheet" + number + ".xml", std::move(xml));
    }
    workbook += "</sheets></workbook>";
    // The string table's id has a letter where the sheets have a number, so it cannot clash with
    // any of them.
    links += "<Relationship Id=\"rIdS\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
             "Target=\"sharedStrings.xml\"/></Relationships>";
    // Rich text runs: the reader must join them.
    std::string shared = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // The items must keep the order of strings, as cells refer to them by position. A text such as
    // "gut" is split into "g" and a bold "ut". The cut falls after the first byte, so longer texts
    // must begin with a single-byte character.
    for (const std::string& text : strings) {
        if (text.size() > 1) {
            shared += "<si><r><t>" + Escaped(text.substr(0, 1)) + "</t></r><r><rPr><b/></rPr><t>" +
                      Escaped(text.substr(1)) + "</t></r></si>";
        } else {
            shared += "<si><t>" + Escaped(text) + "</t></si>";
        }
    }
    shared += "</sst>";
    entries.emplace_back("[Content_Types].xml",
                         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    entries.emplace_back("_rels/.rels",
                         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                         "Target=\"xl/workbook.xml\"/></Relationships>");
    entries.emplace_back("xl/workbook.xml", workbook);
    entries.emplace_back("xl/_rels/workbook.xml.rels", links);
    entries.emplace_back("xl/sharedStrings.xml", shared);
    return WriteZip(entries);
}

// Takes the same cell notation as WriteXlsx, but texts stand in the cells themselves and positions
// follow from counting, since an ODS cell carries no reference.
std::string WriteOds(const std::vector<SheetFixture>& sheets) {
    std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
        "office:version=\"1.3\"><office:body><office:spreadsheet>";
    for (const SheetFixture& sheet : sheets) {
        content += "<table:table table:name=\"" + Escaped(sheet.name) + "\">";
        content += "<table:table-column table:number-columns-repeated=\"1024\"/>";
        for (const auto& row : sheet.cells) {
            content += "<table:table-row>";
            for (size_t c = 0; c < row.size(); ++c) {
                const std::string& cell = row[c];
                // The range texts are not read here: any entry in merged makes the second cell of
                // the first row span two columns, which matches "B1:C1". Comparing addresses finds
                // the first row even if a later one has equal content. The span is written for
                // number and text cells only.
                const bool merged = !sheet.merged.empty() && &row == &sheet.cells.front() && c == 1;
                const std::string span = merged ? " table:number-columns-spanned=\"2\"" : "";
                // Unlike in XLSX, an empty cell must be written, or the cells after it would move
                // one column to the left.
                if (cell.empty()) {
                    content += "<table:table-cell/>";
                } else if (cell.front() == '#') {
                    content += "<table:table-cell" + span + " office:value-type=\"float\" office:value=\"" +
                               cell.substr(1) + "\"><text:p>" + cell.substr(1) + "</text:p></table:table-cell>";
                } else if (cell.front() == '=') {
                    const size_t bar = cell.find('|');
                    content += "<table:table-cell table:formula=\"of:" + Escaped(cell.substr(1, bar - 1)) +
                               "\" office:value-type=\"float\" office:value=\"" + cell.substr(bar + 1) +
                               "\"><text:p>" + cell.substr(bar + 1) + "</text:p></table:table-cell>";
                } else if (cell.front() == '!') {
                    // The error cell also holds the number 0. A reader that looks at office:value
                    // alone would take it for a code, so it has to heed the error type.
                    content += "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"float\" "
                               "office:value=\"0\" calcext:value-type=\"error\"><text:p>" +
                               Escaped(cell.substr(1)) + "</text:p></table:table-cell>";
                } else {
                    content += "<table:table-cell" + span + " office:value-type=\"string\"><text:p>" +
                               Escaped(cell) + "</text:p></table:table-cell>";
                }
            }
            // The rest of the row, as LibreOffice writes it: one repeated empty cell.
            content += "<table:table-cell table:number-columns-repeated=\"1000\"/></table:table-row>";
        }
        // Empty rows down to the sheet's end, as LibreOffice writes them.
        content += "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
                   "table:number-columns-repeated=\"1024\"/></table:table-row>";
        content += "</table:table>";
    }
    content += "</office:spreadsheet></office:body></office:document-content>";
    // The mimetype entry stands first because ODF wants it at the start of the archive; WriteZip
    // keeps the order and recognises the name.
    return WriteZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                     {"content.xml", content},
                     {"META-INF/manifest.xml", "<?xml version=\"1.0\"?><manifest:manifest "
                                               "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>"}});
}

}  // namespace ratemark::testing
