/*
 * Unpacks a workbook's content.xml and turns the XML events of one sheet into a grid of cell
 * texts, which ReadSheet then interprets. StartCell takes a cell's repeat count, spans and stored
 * value, Text gathers what is shown, EndCell chooses between the two and puts the cell into the
 * current row, and EndRow writes that row out as often as it repeats. Positions are running
 * counts, so an empty cell or row has to move them on too. Other sheets are passed over except for
 * their names.
 */
#include "input/ods_reader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "input/code_cell.h"
#include "input/sheet_choice.h"
#include "input/sheet_table.h"
#include "input/xml_events.h"
#include "input/zip_archive.h"

namespace ratemark {
namespace {

constexpr std::string_view kKind = "OpenDocument-Tabelle (.ods)";
// Rows are counted from 1 and columns from 0, so the limits are 1048576 rows and 16384 columns.
constexpr int64_t kLastRow = 1048576;
constexpr int32_t kLastColumn = 16383;
// Repeated cells with text are written out; a sheet that asks for more is refused.
constexpr int64_t kMostFilledCells = int64_t{1} << 26;

// A missing attribute means 1. Text that is no whole number of at least 1, such as "0", "3x" or
// one too large for 64 bits, gives -1, which callers have to test.
int64_t Count(const std::vector<XmlAttribute>& attributes, std::string_view name) {
    const auto text = Attribute(attributes, name);
    if (!text) return 1;
    int64_t count = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), count);
    if (error != std::errc{} || end != text->data() + text->size() || count < 1) return -1;
    return count;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// content.xml: every sheet's name; the cells of the chosen one. The chosen sheet is the first,
// or the one named, so the handler knows it when its table starts.
class ContentCells : public XmlHandler {
public:
    ContentCells(Sheet& sheet, const std::string& wanted) : sheet_(sheet), wanted_(wanted) {}

    void Start(XmlName element, const std::vector<XmlAttribute>& attributes) override {
        const std::string_view name = element.local;
        // A table inside a table has a depth above 0 and is no sheet of its own.
        if (name == "table" && depth_ == 0) {
            names.emplace_back(Attribute(attributes, "name").value_or(""));
            // ChosenSheet gets a list of this one name, so 0 means that it matches; of several
            // matches the first is read.
            const bool match = wanted_.empty() ? names.size() == 1 : ChosenSheet({names.back()}, wanted_) == 0;
            if (match && !found) {
                found = true;
                reading_ = true;
                sheet_.name = names.back();
            }
            ++depth_;
            return;
        }
        // Counts each element inside the table, read or not, so that End knows which closing tag
        // is the table's.
        if (depth_ > 0) ++depth_;
        if (!reading_) return;
        if (name == "annotation") ++ignored_;  // a comment on a cell, not its value
        if (ignored_ > 0) return;
        if (name == "table-row") {
            rowRepeat_ = Count(attributes, "number-rows-repeated");
            if (rowRepeat_ < 0) return Fail("ung\u00FCltige Zeilenwiederholung");
            cells_.clear();
            column_ = 0;
        } else if (name == "table-cell" || name == "covered-table-cell") {
            StartCell(attributes, name == "table-cell");
        } else if (inCell_ && name == "p") {
            // The first paragraph adds no break, so one paragraph stays as it is and two are
            // joined by a single line break.
            if (paragraphs_++ > 0) text_.push_back('\n');
            ++inParagraph_;
        } else if (inCell_ && name == "s") {
            const int64_t spaces = Count(attributes, "c");
            // A count outside 1 to 999 is taken as one space, which bounds what a single element
            // can add.
            text_.append(static_cast<size_t>(spaces > 0 && spaces < 1000 ? spaces : 1), ' ');
        } else if (inCell_ && name == "tab") {
            text_.push_back('\t');
        } else if (inCell_ && name == "line-break") {
            text_.push_back('\n');
        }
    }

    void End(XmlName element) override {
        // Closing the table ends the reading for good, as found stays set; later tables still add
        // their names.
        if (depth_ > 0 && --depth_ == 0) reading_ = false;
        if (!reading_) return;
        if (element.local == "annotation") {
            --ignored_;
            return;
        }
        if (ignored_ > 0) return;
        if (element.local == "p" && inParagraph_ > 0) --inParagraph_;
        if (element.local == "table-cell" || element.local == "covered-table-cell") EndCell();
        if (element.local == "table-row") EndRow();
    }

    void Text(std::string_view text) override {
        if (reading_ && inCell_ && ignored_ == 0 && inParagraph_ > 0) text_.append(text);
    }

    std::vector<std::string> names;
    bool found = false;
    std::optional<TableError> fault;

private:
    void Fail(const std::string& what, TableFault kind = TableFault::kDamagedFile, std::string value = "") {
        // The first fault is kept. The cell is named only while it lies within the sheet, since
        // the counts can stand just past its edge.
        if (fault) return;
        const std::string where = column_ <= kLastColumn && row_ + 1 <= kLastRow
                                      ? ", Zelle " + CellName(column_, row_ + 1)
                                      : "";
        fault = TableError{kind, row_ + 1, column_ + 1, std::move(value), SheetPlace(sheet_.name) + where + ": " + what};
        Stop(fault->message);
    }

    void StartCell(const std::vector<XmlAttribute>& attributes, bool plain) {
        cellRepeat_ = Count(attributes, "number-columns-repeated");
        if (cellRepeat_ < 0) return Fail("ung\u00FCltige Zellwiederholung");
        inCell_ = true;
        text_.clear();
        paragraphs_ = 0;
        inParagraph_ = 0;
        value_.reset();
        // LibreOffice marks a formula's error in its own namespace, beside office:value-type.
        error_ = false;
        for (const XmlAttribute& attribute : attributes) {
            error_ = error_ || (attribute.name.local == "value-type" && attribute.value == "error");
        }
        // A covered cell lies under a merged one: it keeps its text but adds no range and no
        // stored value.
        if (!plain) return;
        const int64_t across = Count(attributes, "number-columns-spanned");
        const int64_t down = Count(attributes, "number-rows-spanned");
        if (across < 0 || down < 0) return Fail("ung\u00FCltiger Bereich verbundener Zellen");
        if (across > 1 || down > 1) {
            // With row_ at 4 and 3 rows down, the range covers rows 5 to 7. The last column is cut
            // to the sheet's edge.
            sheet_.merged.push_back({row_ + 1, row_ + down, column_,
                                     static_cast<int32_t>(std::min<int64_t>(column_ + across - 1, kLastColumn))});
        }
        // The stored value is preferred because the shown text follows the cell's format: 0.5 may
        // be shown as 50%.
        const std::string_view type = Attribute(attributes, "value-type").value_or("");
        if (type == "float" || type == "percentage" || type == "currency") {
            value_ = CodeTextOfStored(Attribute(attributes, "value").value_or(""));
        } else if (type == "boolean") {
            value_.emplace(1, Attribute(attributes, "boolean-value") == "true" ? '1' : '0');
        } else if (type == "date") {
            value_ = std::string(Attribute(attributes, "date-value").value_or(""));
        } else if (type == "time") {
            value_ = std::string(Attribute(attributes, "time-value").value_or(""));
        } else if (const auto stringValue = Attribute(attributes, "string-value")) {
            value_ = std::string(*stringValue);
        }
    }

    void EndCell() {
        inCell_ = false;
        // An error shows its name (#DIV/0!) as text; its stored value means nothing.
        const std::string text(Trimmed(value_ && !error_ ? *value_ : text_));
        if (error_) return Fail("Fehlerwert " + QuotedValue(text) + " statt eines Werts", TableFault::kNotInteger, text);
        if (!text.empty()) {
            // Column 16380 repeated 4 times ends at 16383 and fits; 5 times does not. Empty cells
            // skip this test, since they may be repeated up to the edge.
            if (column_ + cellRepeat_ - 1 > kLastColumn) return Fail("mehr Spalten, als ein Blatt haben kann");
            // Counted before the copies are made, and with the row's repeats: 100 columns in 1000
            // repeated rows count as 100000 cells.
            filledCells_ += cellRepeat_ * rowRepeat_;
            if (filledCells_ > kMostFilledCells) return Fail("zu viele wiederholte Zellen", TableFault::kTooLarge);
            for (int64_t i = 0; i < cellRepeat_; ++i) cells_.push_back({static_cast<int32_t>(column_ + i), text});
        }
        // One past the last column marks a full row: a further cell with text then fails the test
        // above.
        column_ = static_cast<int32_t>(std::min<int64_t>(column_ + cellRepeat_, kLastColumn + 1));
    }

    void EndRow() {
        if (!cells_.empty()) {
            if (row_ + rowRepeat_ > kLastRow) return Fail("mehr Zeilen, als ein Blatt haben kann");
            for (int64_t i = 0; i < rowRepeat_; ++i) {
                sheet_.grid.StartRow(row_ + 1 + i);
                for (const auto& [column, text] : cells_) sheet_.grid.Add(column, text);
            }
        }
        // Trailing empty rows are repeated up to the sheet's end; they only move the count on.
        row_ = std::min(row_ + rowRepeat_, kLastRow);
        column_ = 0;
        rowRepeat_ = 1;
    }

    Sheet& sheet_;
    const std::string& wanted_;
    int depth_ = 0;  // inside a top-level table: its element depth
    bool reading_ = false;
    int ignored_ = 0;
    int64_t row_ = 0;  // rows finished so far
    int32_t column_ = 0;
    int64_t rowRepeat_ = 1;
    int64_t cellRepeat_ = 1;
    int64_t filledCells_ = 0;
    // The current row's filled cells, held back until the row ends because its repeat count
    // applies to them together.
    std::vector<std::pair<int32_t, std::string>> cells_;
    bool inCell_ = false;
    bool error_ = false;
    int paragraphs_ = 0;
    int inParagraph_ = 0;
    std::string text_;
    std::optional<std::string> value_;
};

}  // namespace

TableReading ReadOds(std::string_view bytes, const std::string& sheetName, const TableOptions& options) {
    const ZipArchive zip(bytes);
    if (zip.error()) return DamagedWorkbook(kKind, *zip.error());
    const ZipEntry mimetype = zip.Read("mimetype", 1 << 10);
    if (mimetype.error) return DamagedWorkbook(kKind, *mimetype.error);
    // An archive without this entry is accepted; one that has it must name a spreadsheet. Only the
    // start is compared, so longer types that begin alike pass too.
    if (mimetype.found && !mimetype.bytes.starts_with("application/vnd.oasis.opendocument.spreadsheet")) {
        return DamagedWorkbook(kKind, "sie ist ein anderes OpenDocument (" + mimetype.bytes.substr(0, 80) + ")");
    }
    const ZipEntry content = zip.Read("content.xml", kLargestWorkbookPart);
    if (content.error) return DamagedWorkbook(kKind, *content.error);
    if (!content.found) return DamagedWorkbook(kKind, "es fehlt content.xml");

    Sheet sheet;
    ContentCells cells(sheet, sheetName);
    const auto error = ParseXml(content.bytes, cells);
    // The handler's own fault goes before the parser's message, since it carries the kind, row and
    // column.
    if (cells.fault) return {Ratings{}, std::move(cells.fault), {}, cells.names};
    if (error) return DamagedWorkbook(kKind, "content.xml, " + *error);
    if (!cells.found) return NoSuchSheet(kKind, cells.names, sheetName);
    TableReading reading = ReadSheet(sheet, options);
    reading.sheetNames = std::move(cells.names);
    return reading;
}

}  // namespace ratemark
