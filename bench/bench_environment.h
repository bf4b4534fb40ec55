#pragma once
// What the file and memory benchmarks share: the size asked for, the folder they write
// in, and the resident memory of the process (Linux /proc).

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// True with ZENTREL_BENCH_FULL=1: the full sizes of the requirements (CI runs less).
inline bool bench_full_size() {
    const char* full = std::getenv("ZENTREL_BENCH_FULL");
    return full && std::string(full) == "1";
}

// ZENTREL_BENCH_DIR, else /dev/shm (tmpfs), else the temporary folder.
inline std::filesystem::path bench_folder() {
    if (const char* dir = std::getenv("ZENTREL_BENCH_DIR")) return dir;
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A field of /proc/self/status ("VmRSS": resident now, "VmHWM": the peak since the last
// reset) in MiB.
inline double status_mib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
    return 0.0;
}

// Freed memory goes back (so the resident baseline is the live data) and the peak starts
// again from the resident memory now.
inline void reset_resident_peak() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}
