#pragma once
// The entries of a ZIP archive held in memory (.xlsx and .ods are ZIP archives of XML), read
// with a cap on their unpacked size, so that a small file cannot unpack into gigabytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace ratemark {

struct ZipEntry {
    bool found = false;
    std::string bytes;
    std::optional<std::string> error;  // German: what is wrong with the archive or the entry
};

class ZipArchive {
public:
    // `bytes` must outlive the archive.
    explicit ZipArchive(std::string_view bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const std::optional<std::string>& error() const { return error_; }
    ZipEntry Read(const std::string& name, size_t largest) const;

private:
    zip* archive_ = nullptr;
    std::optional<std::string> error_;
};

}  // namespace ratemark
