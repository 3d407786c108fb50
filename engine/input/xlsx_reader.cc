/*
 * Reads one sheet of an .xlsx workbook, a zip archive of XML parts, into Ratings. ReadXlsx follows
 * the links between the parts: the root relationships lead to the workbook, whose sheet list and
 * own relationships lead to the chosen sheet and the shared strings. Each of these parts is parsed
 * into a handler that gathers what the next step needs. The shared strings must be complete before
 * the sheet is parsed, because SheetCells looks texts up by index while it fills the Sheet.
 * ReadSheet then turns the filled Sheet into the reading.
 */
#include "input/xlsx_reader.h"

#include <charconv>
#include <optional>
#include <unordered_map>
#include <vector>

#include "input/code_cell.h"
#include "input/sheet_choice.h"
#include "input/sheet_table.h"
#include "input/xml_events.h"
#include "input/zip_archive.h"

namespace ratemark {
namespace {

constexpr std::string_view kKind = "Excel-Arbeitsmappe (.xlsx)";
constexpr int64_t kLastRow = 1048576;   // Excel's own limits
constexpr int32_t kLastColumn = 16383;  // XFD

struct CellAddress {
    int32_t column;  // from 0
    int64_t row;     // from 1
};

// "C5" -> column 2, row 5.
std::optional<CellAddress> ParseAddress(std::string_view text) {
    int64_t column = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= 'A' && text[i] <= 'Z'; ++i) {
        // Base 26 without a zero: A is 1 and Z is 26, so "AB" gives 1 * 26 + 2 = 28 and is
        // returned as column 27.
        column = column * 26 + (text[i] - 'A' + 1);
        // The count runs from 1 here, so the last column is 16384 (XFD: 24 * 676 + 6 * 26 + 4).
        // Checking inside the loop also keeps a long run of letters from overflowing.
        if (column > kLastColumn + 1) return std::nullopt;
    }
    int64_t row = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), row);
    // i is 0 when no capital letter leads, so "5", "c5" and "$C$5" are refused. The end check
    // refuses a tail, as in "C5:D6".
    if (i == 0 || error != std::errc{} || end != text.data() + text.size() || row < 1 || row > kLastRow) {
        return std::nullopt;
    }
    return CellAddress{static_cast<int32_t>(column - 1), row};
}

// Strips blanks and tabs only; line breaks stay. The result is a view into the argument and lives
// no longer than its text.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "xl/workbook.xml" + "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml"; "/xl/..." stays.
std::string Resolved(const std::string& from, std::string_view target) {
    if (target.starts_with('/')) return std::string(target.substr(1));
    // Everything up to the last slash, with it. A name without a slash gives an empty base,
    // because npos + 1 is 0.
    std::string base = from.substr(0, from.rfind('/') + 1);
    while (target.starts_with("../")) {
        target.remove_prefix(3);
        // Takes off the slash, then the folder before it: "xl/worksheets/" becomes "xl/worksheets"
        // and then "xl/". At the root the base stays empty.
        if (!base.empty()) base.pop_back();
        base = base.substr(0, base.rfind('/') + 1);
    }
    return base + std::string(target);
}

// Relationships of one part: id -> (type, target part).
class Relationships : public XmlHandler {
public:
    explicit Relationships(std::string part) : part_(std::move(part)) {}
    void Start(XmlName element, const std::vector<XmlAttribute>& attributes) override {
        if (element.local != "Relationship") return;
        const auto id = Attribute(attributes, "Id");
        const auto type = Attribute(attributes, "Type");
        const auto target = Attribute(attributes, "Target");
        // Targets are resolved here, against the part that owns the links, so both lookups return
        // names that can be read from the archive directly.
        if (id && type && target) links_.push_back({std::string(*id), std::string(*type), Resolved(part_, *target)});
    }
    void End(XmlName) override {}
    void Text(std::string_view) override {}

    std::optional<std::string> ById(std::string_view id) const {
        for (const Link& link : links_) {
            if (link.id == id) return link.target;
        }
        return std::nullopt;
    }
    std::optional<std::string> ByType(std::string_view typeEnd) const {
        for (const Link& link : links_) {
            // Only the end of the type is compared, because the URI before it differs between the
            // transitional and the strict form of the format.
            if (link.type.ends_with(typeEnd)) return link.target;
        }
        return std::nullopt;
    }

private:
    struct Link {
        std::string id;
        std::string type;
        std::string target;
    };
    std::string part_;
    std::vector<Link> links_;
};

// The sheets in the workbook's order. ReadXlsx uses one index for the names it offers to
// ChosenSheet and for the relationship of the sheet chosen.
class WorkbookSheets : public XmlHandler {
public:
    void Start(XmlName element, const std::vector<XmlAttribute>& attributes) override {
        if (element.local != "sheet") return;
        const auto name = Attribute(attributes, "name");
        const auto id = Attribute(attributes, "id");  // r:id
        if (name && id) sheets.push_back({std::string(*name), std::string(*id)});
    }
    void End(XmlName) override {}
    void Text(std::string_view) override {}

    struct Entry {
        std::string name;
        std::string relationship;
    };
    std::vector<Entry> sheets;
};

// <si> items: plain <t>, or runs <r><t>..</t></r>; phonetic hints (<rPh>) are no part of the text.
class SharedStrings : public XmlHandler {
public:
    void Start(XmlName element, const std::vector<XmlAttribute>&) override {
        if (element.local == "si") current_.clear();
        if (element.local == "rPh") ++phonetic_;
        if (element.local == "t") inText_ = true;
    }
    void End(XmlName element) override {
        // An empty item is kept too: cells refer to texts by position, and a gap would shift every
        // later one. The moved-from buffer is cleared at the next <si>.
        if (element.local == "si") strings.push_back(std::move(current_));
        if (element.local == "rPh") --phonetic_;
        if (element.local == "t") inText_ = false;
    }
    void Text(std::string_view text) override {
        // Runs are joined without a separator, so "gu" and "t" in two formats give "gut".
        if (inText_ && phonetic_ == 0) current_.append(text);
    }

    std::vector<std::string> strings;

private:
    std::string current_;
    int phonetic_ = 0;
    bool inText_ = false;
};

// Fills the Sheet as the events arrive: StartRow and StartCell fix the position, Text gathers the
// value, and EndCell interprets it by the cell's type. Rows, and cells within a row, must ascend,
// but may leave gaps. The sheet and the strings are held by reference and must outlive the
// handler.
class SheetCells : public XmlHandler {
public:
    SheetCells(Sheet& sheet, const std::vector<std::string>& strings) : sheet_(sheet), strings_(strings) {}

    void Start(XmlName element, const std::vector<XmlAttribute>& attributes) override {
        const std::string_view name = element.local;
        if (name == "row") {
            StartRow(attributes);
        } else if (name == "c") {
            StartCell(attributes);
        } else if (inCell_ && (name == "v" || name == "t")) {
            // <v> holds a stored value and <t> the text of an inline string; both gather in
            // value_, several runs one after the other.
            collecting_ = true;
        } else if (inCell_ && name == "f") {
            // The formula's own text is not gathered. EndCell only needs to know that there was
            // one.
            hasFormula_ = true;
        } else if (name == "mergeCell") {
            AddMerge(Attribute(attributes, "ref").value_or(""));
        }
    }

    void End(XmlName element) override {
        if (element.local == "c") EndCell();
        if (element.local == "v" || element.local == "t") collecting_ = false;
    }

    void Text(std::string_view text) override {
        if (collecting_) value_.append(text);
    }

    std::optional<TableError> fault;

private:
    void Fail(TableFault kind, std::string what, std::string value = "") {
        // column_ counts from 0 and the error from 1; before a row's first cell, -1 becomes 0,
        // which stands for the whole line.
        fault = TableError{kind, row_, column_ + 1, std::move(value), std::move(what)};
        Stop(fault->message);
    }
    std::string Here() const { return SheetPlace(sheet_.name) + ", Zelle " + CellName(column_, row_); }

    void StartRow(const std::vector<XmlAttribute>& attributes) {
        // The row number is optional in the format; without it the row follows directly on the
        // last one.
        int64_t row = row_ + 1;
        if (const auto number = Attribute(attributes, "r")) {
            const auto [end, error] = std::from_chars(number->data(), number->data() + number->size(), row);
            // 0 is never above row_, so an unreadable number is caught by the order check below.
            if (error != std::errc{} || end != number->data() + number->size()) row = 0;
        }
        if (row <= row_ || row > kLastRow) {
            return Fail(TableFault::kDamagedFile,
                        SheetPlace(sheet_.name) + ": Zeilennummer " + std::to_string(row) +
                            " fehlt, steht au\u00DFer der Reihe oder au\u00DFerhalb von Excels Grenzen");
        }
        row_ = row;
        // With -1, a first cell without a reference lands in column 0, and a first cell in column
        // A passes the order check.
        column_ = -1;
        sheet_.grid.StartRow(row_);
    }

    void StartCell(const std::vector<XmlAttribute>& attributes) {
        // row_ is 0 until the first row has begun.
        if (row_ == 0) return Fail(TableFault::kDamagedFile, SheetPlace(sheet_.name) + ": Zelle au\u00DFerhalb einer Zeile");
        // A cell without a reference sits right of the last one: after B4 comes C4. A reference
        // may skip columns, but must name the current row.
        int32_t column = column_ + 1;
        if (const auto reference = Attribute(attributes, "r")) {
            const auto address = ParseAddress(*reference);
            if (!address || address->row != row_) {
                return Fail(TableFault::kDamagedFile, SheetPlace(sheet_.name) + ", Zeile " + std::to_string(row_) +
                                                          ": ung\u00FCltiger Zellbezug " + QuotedValue(*reference));
            }
            column = address->column;
        }
        // An equal column fails as well, so no column is filled twice in a row. The upper limit
        // matters for cells without a reference; ParseAddress has already checked the others.
        if (column <= column_ || column > kLastColumn) {
            return Fail(TableFault::kDamagedFile, SheetPlace(sheet_.name) + ", Zeile " + std::to_string(row_) +
                                                      ": Zellen au\u00DFer der Reihe");
        }
        column_ = column;
        // The format's default type is a number.
        type_ = std::string(Attribute(attributes, "t").value_or("n"));
        value_.clear();
        hasFormula_ = false;
        inCell_ = true;
    }

    void EndCell() {
        inCell_ = false;
        collecting_ = false;
        std::string text;
        if (type_ == "s") {
            size_t index = 0;
            const auto [end, error] = std::from_chars(value_.data(), value_.data() + value_.size(), index);
            // An empty value fails to parse too, so a cell of type "s" without an index ends here
            // and not as an empty cell.
            if (error != std::errc{} || end != value_.data() + value_.size() || index >= strings_.size()) {
                return Fail(TableFault::kDamagedFile, Here() + ": Verweis auf einen Text, den es nicht gibt");
            }
            text = strings_[index];
        } else if (type_ == "e") {
            // A stored error such as #DIV/0! stops the reading; it does not pass for a missing
            // code.
            return Fail(TableFault::kNotInteger, Here() + ": Fehlerwert " + QuotedValue(value_) + " statt eines Werts",
                        value_);
        } else if (type_ == "n") {
            text = CodeTextOfStored(Trimmed(value_));
        } else {  // str (a formula's text), inlineStr, b (0 or 1), d (an ISO date)
            text = value_;
        }
        // Without this check a formula that was never calculated would look like an empty cell.
        // Type "str" is exempt, because a formula may rightly yield an empty text.
        if (hasFormula_ && value_.empty() && type_ != "str") {
            return Fail(TableFault::kDamagedFile,
                        Here() + ": Formel ohne gespeicherten Wert (die Datei in der Tabellenkalkulation "
                                 "neu berechnen und speichern)");
        }
        const std::string_view cell = Trimmed(text);
        // A cell of blanks is left out, just like a cell that is absent from the file.
        if (!cell.empty()) sheet_.grid.Add(column_, cell);
    }

    void AddMerge(std::string_view reference) {
        const size_t colon = reference.find(':');
        const auto first = ParseAddress(reference.substr(0, colon));
        // A reference without a colon names a single cell, which is then both corners.
        const auto last = colon == std::string_view::npos ? first : ParseAddress(reference.substr(colon + 1));
        if (!first || !last) {
            return Fail(TableFault::kDamagedFile,
                        SheetPlace(sheet_.name) + ": ung\u00FCltiger Bereich verbundener Zellen " + QuotedValue(reference));
        }
        // Rows count from 1 and columns from 0, as in CellAddress. The format puts merges after
        // the rows, so the list is complete only when the whole sheet is parsed.
        sheet_.merged.push_back({first->row, last->row, first->column, last->column});
    }

    Sheet& sheet_;
    const std::vector<std::string>& strings_;
    int64_t row_ = 0;
    int32_t column_ = -1;
    std::string type_;
    std::string value_;
    bool inCell_ = false;
    bool collecting_ = false;
    bool hasFormula_ = false;
};

// With neither field set, the archive has no such part. ReadXlsx decides what that means: the
// workbook, its links and the sheet are required, the root links and the shared strings are not.
struct Part {
    std::optional<std::string> bytes;  // nullopt: absent
    std::optional<std::string> error;
};

Part ReadPart(const ZipArchive& zip, const std::string& name) {
    ZipEntry entry = zip.Read(name, kLargestWorkbookPart);
    if (entry.error) return {std::nullopt, std::move(entry.error)};
    if (!entry.found) return {};
    return {std::move(entry.bytes), std::nullopt};
}

std::optional<std::string> Parse(const std::string& name, const std::string& xml, XmlHandler& handler) {
    if (auto error = ParseXml(xml, handler)) return name + ", " + *error;
    return std::nullopt;
}

}  // namespace

TableReading ReadXlsx(std::string_view bytes, const std::string& sheetName, const TableOptions& options) {
    const ZipArchive zip(bytes);
    if (zip.error()) return DamagedWorkbook(kKind, *zip.error());

    // The usual place, kept when the root links are absent or name no workbook.
    std::string workbookPart = "xl/workbook.xml";
    Part rootLinks = ReadPart(zip, "_rels/.rels");
    if (rootLinks.error) return DamagedWorkbook(kKind, *rootLinks.error);
    if (rootLinks.bytes) {
        // Root targets are relative to the archive itself, hence no owning part.
        Relationships links("");
        if (auto error = Parse("_rels/.rels", *rootLinks.bytes, links)) return DamagedWorkbook(kKind, *error);
        workbookPart = links.ByType("/officeDocument").value_or(workbookPart);
    }
    const Part workbook = ReadPart(zip, workbookPart);
    if (workbook.error) return DamagedWorkbook(kKind, *workbook.error);
    if (!workbook.bytes) return DamagedWorkbook(kKind, "es fehlt " + workbookPart);
    WorkbookSheets sheets;
    if (auto error = Parse(workbookPart, *workbook.bytes, sheets)) return DamagedWorkbook(kKind, *error);

    // The links of a part lie in a _rels folder beside it: "xl/workbook.xml" has
    // "xl/_rels/workbook.xml.rels".
    const std::string linksPart = Resolved(workbookPart, "_rels/" + workbookPart.substr(workbookPart.rfind('/') + 1) + ".rels");
    const Part linksBytes = ReadPart(zip, linksPart);
    if (linksBytes.error) return DamagedWorkbook(kKind, *linksBytes.error);
    if (!linksBytes.bytes) return DamagedWorkbook(kKind, "es fehlt " + linksPart);
    Relationships links(workbookPart);
    if (auto error = Parse(linksPart, *linksBytes.bytes, links)) return DamagedWorkbook(kKind, *error);

    std::vector<std::string> names;
    for (const auto& entry : sheets.sheets) names.push_back(entry.name);
    const int chosen = ChosenSheet(names, sheetName);
    if (chosen < 0) return NoSuchSheet(kKind, names, sheetName);
    const auto sheetPart = links.ById(sheets.sheets[static_cast<size_t>(chosen)].relationship);
    if (!sheetPart) return DamagedWorkbook(kKind, "das Blatt " + QuotedValue(names[static_cast<size_t>(chosen)]) + " fehlt");
    const Part sheetBytes = ReadPart(zip, *sheetPart);
    if (sheetBytes.error) return DamagedWorkbook(kKind, *sheetBytes.error);
    if (!sheetBytes.bytes) return DamagedWorkbook(kKind, "es fehlt " + *sheetPart);

    SharedStrings strings;
    const std::string stringsPart = links.ByType("/sharedStrings").value_or("xl/sharedStrings.xml");
    const Part stringBytes = ReadPart(zip, stringsPart);
    if (stringBytes.error) return DamagedWorkbook(kKind, *stringBytes.error);
    // A workbook without shared texts may lack this part. If a cell refers to one all the same,
    // the empty list makes EndCell report it.
    if (stringBytes.bytes) {
        if (auto error = Parse(stringsPart, *stringBytes.bytes, strings)) return DamagedWorkbook(kKind, *error);
    }

    Sheet sheet;
    sheet.name = names[static_cast<size_t>(chosen)];
    SheetCells cells(sheet, strings.strings);
    const auto error = ParseXml(*sheetBytes.bytes, cells);
    // Checked before the parser's error, which is only text: the fault also carries its kind, row,
    // column and value.
    if (cells.fault) return {Ratings{}, std::move(cells.fault), {}, names};
    if (error) return DamagedWorkbook(kKind, *sheetPart + ", " + *error);
    TableReading reading = ReadSheet(sheet, options);
    // Set whether or not ReadSheet succeeded, so the names of all sheets reach the caller with an
    // error too.
    reading.sheetNames = std::move(names);
    return reading;
}

}  // namespace ratemark
