#pragma once
// The entries of a ZIP archive held in memory (.xlsx and .ods are ZIP archives of XML), read
// with a cap on their unpacked size, so that a small file cannot unpack into gigabytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ratemark {

struct ZipSource;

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
    std::unique_ptr<ZipSource> source_;
    void* archive_ = nullptr;  // minizip's unzFile
    // Where each name's directory record is (offset, number), found once; a repeated name
    // keeps its first.
    std::map<std::string, std::pair<uint64_t, uint64_t>> entries_;
    std::optional<std::string> error_;
};

}  // namespace ratemark
