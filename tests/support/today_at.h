#pragma once
// A fixed time of day for tests of the batches' start and stop times.

#include <chrono>
#include <ctime>

// Today at h:m:s, local time.
inline std::chrono::system_clock::time_point today_at(int h, int m, int s) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = h;
    local.tm_min = m;
    local.tm_sec = s;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}
