/*
 * Lets minizip read a ZIP archive straight from memory and unpacks single entries by name. The
 * constructor hooks the ZipSource callbacks into minizip and walks the directory once, noting
 * where each entry's record lies. Read then jumps to that record, checks what it states, and
 * unpacks in chunks under the caller's cap. Faults of the archive end up in error_, those of one
 * entry in the ZipEntry returned.
 */
#include "input/zip_archive.h"

#include <minizip/unzip.h>

#include <limits>

namespace ratemark {

struct ZipSource {
    std::string_view bytes;
    uint64_t position = 0;
};

namespace {

// minizip reads the archive through these, as if it were a file: the archive stays where it is.
voidpf OpenSource(voidpf opaque, const void*, int) { return opaque; }

// Near the end this hands out fewer bytes than asked for, and then 0; minizip sees truncation by
// the short count.
uLong ReadSource(voidpf, voidpf stream, void* into, uLong size) {
    auto* source = static_cast<ZipSource*>(stream);
    if (source->position >= source->bytes.size()) return 0;
    const uint64_t left = source->bytes.size() - source->position;
    const uLong read = size < left ? size : static_cast<uLong>(left);
    source->bytes.copy(static_cast<char*>(into), read, source->position);
    source->position += read;
    return read;
}

uLong WriteSource(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellSource(voidpf, voidpf stream) { return static_cast<ZipSource*>(stream)->position; }

// Reads and seeks both keep position at or below the size, so size - from cannot wrap. With 100
// bytes and position 90, a relative seek by 10 lands at the end, while one by 20 is refused.
long SeekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* source = static_cast<ZipSource*>(stream);
    const uint64_t size = source->bytes.size();
    uint64_t from = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: from = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: from = source->position; break;
        case ZLIB_FILEFUNC_SEEK_END: from = size; break;
        default: return -1;
    }
    // Offsets come from the archive's own records, which may point anywhere.
    if (offset > size - from) return -1;
    source->position = from + offset;
    return 0;
}

int CloseSource(voidpf, voidpf) { return 0; }
int SourceError(voidpf, voidpf) { return 0; }

const std::string kDamaged = "das ZIP-Archiv ist besch\u00E4digt oder abgeschnitten";
const std::string kEndsEarly = "die Datei endet zu fr\u00FCh oder ist besch\u00E4digt";

std::string Explained(int code) {
    switch (code) {
        case UNZ_CRCERROR: return "Pr\u00FCfsumme falsch: die Datei ist besch\u00E4digt";
        case UNZ_ERRNO: return kEndsEarly;
        case Z_DATA_ERROR:
        case Z_BUF_ERROR:
        case Z_STREAM_ERROR: return "die gepackten Daten sind besch\u00E4digt";
        case Z_MEM_ERROR: return "zu wenig Speicher";
        default: return kDamaged;
    }
}

}  // namespace

// The ZipSource lives on the heap because minizip keeps its address, as opaque and as the stream,
// until unzClose.
ZipArchive::ZipArchive(std::string_view bytes) : source_(std::make_unique<ZipSource>(ZipSource{bytes})) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenSource;
    functions.zread_file = ReadSource;
    functions.zwrite_file = WriteSource;
    functions.ztell64_file = TellSource;
    functions.zseek64_file = SeekSource;
    functions.zclose_file = CloseSource;
    functions.zerror_file = SourceError;
    functions.opaque = source_.get();
    archive_ = unzOpen2_64(source_.get(), &functions);
    if (archive_ == nullptr) {
        // Every ZIP archive begins with an entry's header or, empty, with the directory's end.
        error_ = bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06") ? kDamaged : "kein ZIP-Archiv";
        return;
    }
    // The directory once, whole: a damaged record refuses the archive, as a damaged table would.
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive_, &global) != UNZ_OK) {
        error_ = kDamaged;
        return;
    }
    // An empty archive is valid: it has no first record to go to, and every Read reports not
    // found.
    if (global.number_entry == 0) return;
    int status = unzGoToFirstFile(archive_);
    while (status == UNZ_OK) {
        unz_file_info64 info;
        status = unzGetCurrentFileInfo64(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0);
        if (status != UNZ_OK) break;
        // The first query only yields the name's length; the second fills a string of exactly that
        // size.
        std::string name(info.size_filename, '\0');
        unz64_file_pos place;
        if (!name.empty()) status = unzGetCurrentFileInfo64(archive_, &info, name.data(), name.size(), nullptr, 0, nullptr, 0);
        if (status == UNZ_OK) status = unzGetFilePos64(archive_, &place);
        if (status != UNZ_OK) break;
        entries_.emplace(std::move(name), std::pair{place.pos_in_zip_directory, place.num_of_file});
        status = unzGoToNextFile(archive_);
    }
    // Only running off the end of the list counts as success. After any other status entries_ may
    // be partly filled, but Read refuses to work once error_ is set.
    if (status != UNZ_END_OF_LIST_OF_FILE) error_ = kDamaged;
}

ZipArchive::~ZipArchive() {
    // Runs before the members are destroyed, so source_ still exists while minizip closes its
    // stream. A damaged directory leaves archive_ open, so it is closed here too.
    if (archive_ != nullptr) unzClose(archive_);
}

// Though const, this moves minizip's current entry and the shared read position, so calls on one
// archive must not overlap. A missing name and an unusable archive both return found false without
// an error; error() tells them apart.
ZipEntry ZipArchive::Read(const std::string& name, size_t largest) const {
    ZipEntry entry;
    if (archive_ == nullptr || error_) return entry;
    const auto place = entries_.find(name);
    if (place == entries_.end()) return entry;
    entry.found = true;
    // Drops partial bytes and moves entry out, so its result must be returned at once. found stays
    // true: the entry exists but cannot be used.
    const auto fail = [&](std::string what) {
        entry.bytes.clear();
        entry.error = name + ": " + what;
        return std::move(entry);
    };
    // The shift rounds down to whole MiB: 67108864 bytes are shown as 64.
    const auto tooLarge = [&] {
        return fail("entpackt gr\u00F6\u00DFer als " + std::to_string(largest >> 20) + " MiB");
    };

    const unz64_file_pos position{place->second.first, place->second.second};
    if (const int moved = unzGoToFilePos64(archive_, &position); moved != UNZ_OK) return fail(Explained(moved));
    unz_file_info64 info;
    if (const int got = unzGetCurrentFileInfo64(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0); got != UNZ_OK) {
        return fail(Explained(got));
    }
    if ((info.flag & 1) != 0) return fail("die Datei ist verschl\u00FCsselt");
    // Method 0 means stored without compression.
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        return fail("unbekanntes Kompressionsverfahren");
    }
    // Must come before the reserve below, which would otherwise allocate whatever size the
    // directory claims.
    if (info.uncompressed_size > largest) return tooLarge();

    if (const int opened = unzOpenCurrentFile(archive_); opened != UNZ_OK) return fail(Explained(opened));
    entry.bytes.reserve(static_cast<size_t>(info.uncompressed_size));
    char chunk[1 << 16];
    for (;;) {
        const int read = unzReadCurrentFile(archive_, chunk, sizeof chunk);
        // Negative values are error codes and 0 is the end of the data. The entry is closed on
        // each early exit from this loop.
        if (read < 0) {
            unzCloseCurrentFile(archive_);
            return fail(Explained(read));
        }
        if (read == 0) break;
        // minizip stops at the size the directory states; should it not, the cap still holds.
        if (entry.bytes.size() + static_cast<size_t>(read) > largest) {
            unzCloseCurrentFile(archive_);
            return tooLarge();
        }
        entry.bytes.append(chunk, static_cast<size_t>(read));
    }
    // The checksum is only compared once the stated size has come; data that end before it
    // would otherwise pass unchecked.
    const bool whole = entry.bytes.size() == info.uncompressed_size;
    // Closing is where minizip reports a checksum mismatch, so its result decides whether the
    // bytes may be returned.
    if (const int closed = unzCloseCurrentFile(archive_); closed != UNZ_OK) return fail(Explained(closed));
    if (!whole) return fail(kEndsEarly);
    return entry;
}

}  // namespace ratemark
