#include "input/zip_archive.h"

#include <zip.h>

namespace ratemark {
namespace {

std::string Explained(int code) {
    switch (code) {
        case ZIP_ER_NOZIP: return "kein ZIP-Archiv";
        case ZIP_ER_INCONS: return "das ZIP-Archiv ist besch\u00E4digt oder abgeschnitten";
        case ZIP_ER_CRC: return "Pr\u00FCfsumme falsch: die Datei ist besch\u00E4digt";
        case ZIP_ER_EOF:
        case ZIP_ER_READ: return "die Datei endet zu fr\u00FCh oder ist besch\u00E4digt";
        case ZIP_ER_COMPNOTSUPP: return "unbekanntes Kompressionsverfahren";
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD: return "die Datei ist verschl\u00FCsselt";
        case ZIP_ER_ZLIB: return "die gepackten Daten sind besch\u00E4digt";
        case ZIP_ER_MEMORY: return "zu wenig Speicher";
        default: break;
    }
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = "das ZIP-Archiv ist besch\u00E4digt (" + std::string(zip_error_strerror(&error)) + ")";
    zip_error_fini(&error);
    return text;
}

std::string Explained(zip_error_t* error) { return Explained(zip_error_code_zip(error)); }

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (archive_ == nullptr) zip_source_free(source);
    }
    if (archive_ == nullptr) error_ = Explained(&error);
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
    if (archive_ != nullptr) zip_discard(archive_);
}

ZipEntry ZipArchive::Read(const std::string& name, size_t largest) const {
    ZipEntry entry;
    if (archive_ == nullptr) return entry;
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    if (index < 0) return entry;
    entry.found = true;
    const auto fail = [&](std::string what) {
        entry.bytes.clear();
        entry.error = name + ": " + what;
        return std::move(entry);
    };

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
        return fail(Explained(zip_get_error(archive_)));
    }
    const auto tooLarge = [&] {
        return fail("entpackt gr\u00F6\u00DFer als " + std::to_string(largest >> 20) + " MiB");
    };
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > largest) return tooLarge();

    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) return fail(Explained(zip_get_error(archive_)));
    if ((stat.valid & ZIP_STAT_SIZE) != 0) entry.bytes.reserve(static_cast<size_t>(stat.size));
    char chunk[1 << 16];
    for (;;) {
        const zip_int64_t read = zip_fread(file, chunk, sizeof chunk);
        if (read < 0) {
            std::string what = Explained(zip_file_get_error(file));
            zip_fclose(file);
            return fail(std::move(what));
        }
        if (read == 0) break;
        // The size in the archive's directory may lie; the bytes as they come may not.
        if (entry.bytes.size() + static_cast<size_t>(read) > largest) {
            zip_fclose(file);
            return tooLarge();
        }
        entry.bytes.append(chunk, static_cast<size_t>(read));
    }
    if (const int closed = zip_fclose(file); closed != 0) return fail(Explained(closed));
    return entry;
}

}  // namespace ratemark
