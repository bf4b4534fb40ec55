#pragma once
// Heap accounting for a benchmark executable: the global new/delete are replaced by
// malloc-based ones that count the bytes in use and the peak since the last reset.
// Include this header in one file of the executable only.

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace heap_accounting {
inline std::atomic<std::int64_t> in_use{0};
inline std::atomic<std::int64_t> peak{0};
inline void note_allocation(void* p) {
    if (!p) return;
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    const auto now = in_use.fetch_add(size) + size;
    std::int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
}
// The peak starts again from the bytes in use now.
inline void reset_peak() { peak = in_use.load(); }
}  // namespace heap_accounting

// GCC does not see that both sides of the pair are these malloc-based replacements and
// warns about free().
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    heap_accounting::note_allocation(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p) heap_accounting::in_use -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
