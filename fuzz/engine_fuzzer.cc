// libFuzzer entry: any bytes are a data text; one checked run per input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "checked_run.h"

namespace {

std::string& ReportPath() {
    static std::string path;
    return path;
}

void RemoveReportFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(ReportPath()).parent_path(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where the system has it: each input's report is flushed to disk otherwise.
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string folder = (base / "ratemark-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    ReportPath() = folder + "/RATEMARK_OUT.txt";
    std::atexit(RemoveReportFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string fault = ratemark::fuzzing::CheckedRun(text, ReportPath());
    if (!fault.empty()) {
        std::fprintf(stderr, "checked run failed: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
