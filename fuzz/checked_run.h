#pragma once
// One run of the engine over any bytes, checked for what must hold whatever the input:
// the same report in memory and on disk, only the engine's own messages, in a sound order.
#include <string>
#include <string_view>

namespace ratemark::fuzzing {

// Runs `dataText` once into memory and once into the file at `reportPath` (which must be
// writable). Returns what went wrong, or an empty text when every check held.
std::string CheckedRun(std::string_view dataText, const std::string& reportPath);

}  // namespace ratemark::fuzzing
