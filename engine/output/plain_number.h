#pragma once
// Numbers for machine-readable output: shortest text that reads back to the same double,
// "." as decimal point whatever the locale.
#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>

#include "text/decimal_text.h"

namespace ratemark {

inline void AppendNumber(std::string& out, double value) { AppendShortest(out, value); }

inline void AppendInteger(std::string& out, int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

inline void AppendInteger(std::string& out, uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Writers build their text in a buffer and hand it on in pieces of about this size, so a
// study of thousands of pairs never sits in memory whole.
inline constexpr size_t kFlushSize = size_t{1} << 16;

inline void FlushWhenFull(std::string& buffer, std::ostream& stream) {
    if (buffer.size() < kFlushSize) return;
    stream << buffer;
    buffer.clear();
}

}  // namespace ratemark
