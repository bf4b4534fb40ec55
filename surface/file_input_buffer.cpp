#include "surface/file_input_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
#include <malloc.h>
#define ZENTREL_HEAP_ADVICE 1
#endif

namespace {
constexpr std::size_t BUFFER_BYTES = std::size_t{1} << 20;

#ifdef ZENTREL_HEAP_ADVICE
// Files from this size on get the heap growth advice.
constexpr std::int64_t LARGE_FILE_BYTES = std::int64_t{64} << 20;
// The heap grows by at least this much at a time meanwhile: the most memory mapped ahead
// of what the readers have allocated.
constexpr int HEAP_STEP_BYTES = 32 << 20;
// The allocator's own growth pad (glibc's default), restored afterwards.
constexpr int DEFAULT_HEAP_PAD_BYTES = 128 * 1024;
constexpr std::uintptr_t PAGE_BYTES = 4096;

// The start of the heap (the "[heap]" mapping of /proc/self/maps), or null.
char* heap_start() {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return nullptr;
    char line[512];
    char* start = nullptr;
    while (std::fgets(line, sizeof line, maps)) {
        if (!std::strstr(line, "[heap]")) continue;
        start = reinterpret_cast<char*>(static_cast<std::uintptr_t>(std::strtoull(line, nullptr, 16)));
        break;
    }
    std::fclose(maps);
    return start;
}
#endif
}  // namespace

File_Input_Buffer::~File_Input_Buffer() {
    if (fd_ >= 0) ::close(fd_);
#ifdef ZENTREL_HEAP_ADVICE
    if (heap_advice_) mallopt(M_TOP_PAD, DEFAULT_HEAP_PAD_BYTES);
#endif
}

void File_Input_Buffer::advise_heap_growth() {
#ifdef ZENTREL_HEAP_ADVICE
    if (heap_advice_ || fd_ < 0 || size_ < LARGE_FILE_BYTES) return;
    void* end = ::sbrk(0);
    if (end == reinterpret_cast<void*>(-1)) return;
    if (mallopt(M_TOP_PAD, HEAP_STEP_BYTES) != 1) return;
    heap_advice_ = true;
    heap_end_ = static_cast<char*>(end);
    // Memory the heap holds already but has given back (freed by an earlier study, say) is
    // reused first: huge pages there too, faulted in as reached.
    if (char* start = heap_start(); start && start < heap_end_)
        ::madvise(start, static_cast<std::size_t>(heap_end_ - start), MADV_HUGEPAGE);
#endif
}

void File_Input_Buffer::follow_heap() {
#ifdef ZENTREL_HEAP_ADVICE
    if (!heap_advice_) return;
    char* const end = static_cast<char*>(::sbrk(0));
    if (end == reinterpret_cast<char*>(-1)) return;
    if (end > heap_end_) {
        // The added part (from the page holding the old end): huge pages wherever a whole
        // aligned 2 MiB fits, and every page mapped now rather than one fault at a time.
        // Mapping keeps the contents; both calls are advice whose failure changes nothing.
        const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(heap_end_) & ~(PAGE_BYTES - 1);
        const std::size_t bytes = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(end) - begin);
        void* const from = reinterpret_cast<void*>(begin);
        ::madvise(from, bytes, MADV_HUGEPAGE);
        ::madvise(from, bytes, MADV_POPULATE_WRITE);
    }
    heap_end_ = end;
#endif
}

bool File_Input_Buffer::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<std::int64_t>(info.st_size);
    file_pos_ = 0;
    buffer_.resize(BUFFER_BYTES);
    setg(buffer_.data(), buffer_.data(), buffer_.data());
    return true;
}

std::int64_t File_Input_Buffer::read_file(char* to, std::int64_t n) {
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd_, to + done, static_cast<std::size_t>(n - done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += got;
    }
    file_pos_ += done;
    return done;
}

File_Input_Buffer::int_type File_Input_Buffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (fd_ < 0) return traits_type::eof();
    const std::int64_t got = read_file(buffer_.data(), static_cast<std::int64_t>(buffer_.size()));
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return got > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

std::streamsize File_Input_Buffer::xsgetn(char_type* s, std::streamsize n) {
    // Every read comes here, so the heap advice keeps up with the allocations between reads.
    follow_heap();
    std::streamsize done = std::min<std::streamsize>(n, egptr() - gptr());
    std::copy(gptr(), gptr() + done, s);
    gbump(static_cast<int>(done));
    if (done == n || fd_ < 0) return done;
    if (n - done >= static_cast<std::streamsize>(buffer_.size())) {
        // Large reads bypass the buffer.
        setg(buffer_.data(), buffer_.data(), buffer_.data());
        return done + read_file(s + done, n - done);
    }
    while (done < n && underflow() != traits_type::eof()) {
        const std::streamsize k = std::min<std::streamsize>(n - done, egptr() - gptr());
        std::copy(gptr(), gptr() + k, s + done);
        gbump(static_cast<int>(k));
        done += k;
    }
    return done;
}

File_Input_Buffer::pos_type File_Input_Buffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                       std::ios_base::openmode which) {
    if (fd_ < 0 || !(which & std::ios_base::in)) return pos_type(off_type(-1));
    const std::int64_t here = file_pos_ - (egptr() - gptr());
    std::int64_t target = 0;
    if (dir == std::ios_base::beg) target = off;
    else if (dir == std::ios_base::cur) target = here + off;
    else target = size_ + off;
    if (target == here) return pos_type(here);
    return seekpos(pos_type(target), which);
}

File_Input_Buffer::pos_type File_Input_Buffer::seekpos(pos_type pos, std::ios_base::openmode which) {
    if (fd_ < 0 || !(which & std::ios_base::in)) return pos_type(off_type(-1));
    const auto target = static_cast<std::int64_t>(pos);
    if (target < 0) return pos_type(off_type(-1));
    // Inside the buffered bytes: move within them.
    const std::int64_t buffer_start = file_pos_ - (egptr() - eback());
    if (target >= buffer_start && target <= file_pos_) {
        setg(eback(), eback() + (target - buffer_start), egptr());
        return pos_type(target);
    }
    if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) return pos_type(off_type(-1));
    file_pos_ = target;
    setg(buffer_.data(), buffer_.data(), buffer_.data());
    return pos_type(target);
}
