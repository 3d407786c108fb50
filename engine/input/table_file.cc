/*
 * Picks the reader for a table by its form and hands it the bytes in memory. ReadTableFile settles
 * the form from the path, loads the code book, reads the file into one string and passes them to
 * ReadTableBytes, which a caller already holding bytes can use directly. The .json and .jsonl
 * forms look into the content before they choose a reader. The code book is read before the table,
 * so its fault is the one reported when both are bad.
 */
#include "input/table_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "input/doccano_reader.h"
#include "input/label_studio_reader.h"
#include "input/ods_reader.h"
#include "input/prodigy_reader.h"
#include "input/stat_file_reader.h"
#include "input/text_encoding.h"
#include "input/xlsx_reader.h"

namespace ratemark {
namespace {

// Only `text` is lowered, and only its ASCII letters, so `ending` must be given in lower case.
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (size_t i = 0; i < ending.size(); ++i) {
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] + 32) : tail[i];
        if (c != ending[i]) return false;
    }
    return true;
}

// Prodigy marks its records with hashes and sessions; doccano has none of these.
TableFormat JsonLinesFormat(std::string_view bytes) {
    // Blank lines and the bytes of a byte order mark are skipped before the line end is sought, so
    // an empty first line does not count as the first record. A text of one line has no line end:
    // find gives npos, and min turns it into the text's length.
    const size_t end = std::min(bytes.find('\n', bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF")), bytes.size());
    const std::string_view first = bytes.substr(0, end);
    const bool prodigy = first.find("\"_input_hash\"") != std::string_view::npos ||
                         first.find("\"_session_id\"") != std::string_view::npos ||
                         first.find("\"_annotator_id\"") != std::string_view::npos;
    return prodigy ? TableFormat::kProdigy : TableFormat::kDoccano;
}

// "300 MiB", or bytes below one MiB.
std::string SizeText(uint64_t bytes) {
    // The shift rounds down: 1572864 bytes are shown as 1 MiB.
    return bytes >= (uint64_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " Bytes";
}

// Either `error` is set and `bytes` is empty, or `bytes` holds what was read.
struct FileBytes {
    std::string bytes;
    std::optional<TableError> error;
};

FileBytes ReadWhole(const std::string& path, size_t largest) {
    const auto fail = [&](TableFault fault, std::string what) {
        return FileBytes{"", TableError{fault, 0, 0, path, std::move(what)}};
    };
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return fail(TableFault::kDamagedFile, "Die Datei " + QuotedValue(path) + " l\u00E4sst sich nicht \u00F6ffnen (" +
                                                  std::strerror(errno) + ")");
    }
    struct stat status {};
    // The open descriptor is asked, not the path, so the file checked here is the one read below
    // even if the path is replaced meanwhile.
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(file);
        return fail(TableFault::kDamagedFile, QuotedValue(path) + " ist keine gew\u00F6hnliche Datei");
    }
    if (static_cast<uint64_t>(status.st_size) > largest) {
        ::close(file);
        return fail(TableFault::kTooLarge, "Die Datei ist " + SizeText(static_cast<uint64_t>(status.st_size)) +
                                               " gro\u00DF; gelesen werden h\u00F6chstens " + SizeText(largest));
    }
    FileBytes read;
    // The string gets its full size once, after the limit was checked; bytes added to the file
    // after fstat are not read.
    read.bytes.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < read.bytes.size()) {
        // One call may give fewer bytes than asked for, so each goes on behind the last.
        const ssize_t got = ::read(file, read.bytes.data() + done, read.bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // a file that shrank while read is read as far as it goes
        done += static_cast<size_t>(got);
    }
    ::close(file);
    read.bytes.resize(done);
    return read;
}

}  // namespace

std::optional<TableFormat> FormatOfPath(std::string_view path) {
    static constexpr std::pair<std::string_view, TableFormat> kEndings[] = {
        {".csv", TableFormat::kDelimited},   {".tsv", TableFormat::kDelimited},
        {".sav", TableFormat::kSpss},        {".zsav", TableFormat::kSpss},
        {".por", TableFormat::kSpssPortable}, {".dta", TableFormat::kStata},
        {".sas7bdat", TableFormat::kSas},    {".xlsx", TableFormat::kXlsx},
        {".ods", TableFormat::kOds},         {".json", TableFormat::kLabelStudio},
        {".jsonl", TableFormat::kJsonLines},
    };
    // The dot is part of each ending, so the order of the list does not matter: the last four
    // characters of "a.zsav" are "zsav", not ".sav".
    for (const auto& [ending, format] : kEndings) {
        if (EndsWithIgnoringCase(path, ending)) return format;
    }
    return std::nullopt;
}

TableReading ReadTableBytes(std::string_view bytes, TableFormat format, const TableFileOptions& options) {
    if (bytes.size() > options.largestFile) {
        return FailedReading(TableFault::kTooLarge, "Die Datei ist gr\u00F6\u00DFer als " +
                                                        SizeText(options.largestFile));
    }
    const TableOptions& table = options.table;
    switch (format) {
        case TableFormat::kDelimited: return ReadDelimitedBytes(bytes, table);
        case TableFormat::kSpss: return ReadStatFile(bytes, StatFormat::kSpss, table);
        case TableFormat::kSpssPortable: return ReadStatFile(bytes, StatFormat::kSpssPortable, table);
        case TableFormat::kStata: return ReadStatFile(bytes, StatFormat::kStata, table);
        case TableFormat::kSas: return ReadStatFile(bytes, StatFormat::kSas, table);
        case TableFormat::kXlsx: return ReadXlsx(bytes, options.sheet, table);
        case TableFormat::kOds: return ReadOds(bytes, options.sheet, table);
        case TableFormat::kLabelStudio: {
            // A .json file of one record per line is JSON Lines under another name.
            const size_t first = bytes.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
            // A text that starts with anything but a brace, or is blank, goes to ReadLabelStudio.
            // JsonLinesFormat gives only kProdigy or kDoccano, so the nested call cannot come back
            // to this case.
            if (first != std::string_view::npos && bytes[first] == '{') {
                return ReadTableBytes(bytes, JsonLinesFormat(bytes), options);
            }
            return ReadLabelStudio(bytes, table);
        }
        case TableFormat::kDoccano: return ReadDoccano(bytes, table);
        case TableFormat::kProdigy: return ReadProdigy(bytes, table);
        case TableFormat::kJsonLines: return ReadTableBytes(bytes, JsonLinesFormat(bytes), options);
    }
    return FailedReading(TableFault::kUnknownForm, "unbekannte Tabellenform");
}

TableReading ReadTableFile(const std::string& path, std::optional<TableFormat> format,
                           const TableFileOptions& options) {
    if (!format) format = FormatOfPath(path);
    if (!format) {
        return FailedReading(TableFault::kUnknownForm,
                             "Die Endung von " + QuotedValue(path) +
                                 " nennt keine Tabellenform (.csv, .tsv, .sav, .zsav, .por, .dta, .sas7bdat, "
                                 ".xlsx, .ods, .json, .jsonl)",
                             path);
    }
    // The caller's options stay as they are; separator and code book go into a copy. The .tsv
    // ending counts even when `format` was given.
    TableFileOptions chosen = options;
    if (EndsWithIgnoringCase(path, ".tsv")) chosen.table.preferredSeparator = '\t';
    if (!options.codeBookPath.empty()) {
        CodeBookReading book = ReadCodeBookFile(options.codeBookPath);
        // Whatever went wrong with the code book, unreadable or malformed, comes out as
        // kNotInCodeBook with its path as the value.
        if (book.error) return FailedReading(TableFault::kNotInCodeBook, std::move(*book.error), options.codeBookPath);
        chosen.table.codeBook = std::move(book.book);
    }
    FileBytes file = ReadWhole(path, options.largestFile);
    if (file.error) return {Ratings{}, std::move(file.error), {}};
    return ReadTableBytes(file.bytes, *format, chosen);
}

CodeBookReading ReadCodeBookFile(const std::string& path) {
    FileBytes file = ReadWhole(path, kLargestCodeBook);
    // Only the message of the TableError goes on, since a CodeBookReading carries its error as
    // text.
    if (file.error) return {CodeBook{}, "Codebuch: " + file.error->message};
    CodeBookReading book = ReadCodeBook(file.bytes);
    if (book.error) *book.error = path + ": " + *book.error;
    return book;
}

}  // namespace ratemark
