/*
 * Feeds a standard input stream from a file descriptor through one reusable buffer. The kernel
 * offset is mirrored in file_pos_, which stands just past the buffered bytes, so the reader's
 * position is that value less what is still unread. Reads drain the buffer first, then refill it
 * or go directly to the file; seeks move inside the buffer when they can. Each change of file_pos_
 * must therefore go with a matching get area.
 */
#include "surface/file_input_buffer.h"

#include "numerics/file_utils.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::int64_t BUFFER_BYTES = std::int64_t{1} << 20;
constexpr std::int64_t MIN_BUFFER_BYTES = 4096;
}

File_Input_Buffer::~File_Input_Buffer() {
    if (fd_ >= 0) ::close(fd_);
}

bool File_Input_Buffer::open(const std::string& path) {
    const int fd = open_regular_file_for_reading(path);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return false;
    }
    // The old file is closed only once the new one is open and measured, so a failed open leaves
    // the previous file readable where it was.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    size_ = static_cast<std::int64_t>(info.st_size);
    file_pos_ = 0;
    // A 10-byte file gets 4096 bytes, a 5 MiB file 1 MiB.
    const auto wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(size_, MIN_BUFFER_BYTES, BUFFER_BYTES));
    if (capacity_ < wanted) {
        buffer_.reset(new char[wanted]);
        capacity_ = wanted;
    }
    // An empty get area makes the first read refill instead of serving bytes of the previous file.
    setg(buffer_.get(), buffer_.get(), buffer_.get());
    return true;
}

std::int64_t File_Input_Buffer::read_file(char* to, std::int64_t n) {
    std::int64_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd_, to + done, static_cast<std::size_t>(n - done));
        // A call interrupted by a signal is retried; other errors end the loop like the end of the
        // file, keeping the bytes already read.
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
    const std::int64_t got = read_file(buffer_.get(), static_cast<std::int64_t>(capacity_));
    setg(buffer_.get(), buffer_.get(), buffer_.get() + got);
    return got > 0 ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

std::streamsize File_Input_Buffer::xsgetn(char_type* s, std::streamsize n) {
    std::streamsize done = std::min<std::streamsize>(n, egptr() - gptr());
    std::copy(gptr(), gptr() + done, s);
    gbump(static_cast<int>(done));
    if (done == n || fd_ < 0) return done;
    if (n - done >= static_cast<std::streamsize>(capacity_)) {
        // Large reads bypass the buffer.
        setg(buffer_.get(), buffer_.get(), buffer_.get());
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
    // With file_pos_ at 4096 and 96 bytes unread, the reader stands at 4000.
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
    // A target equal to file_pos_ is accepted too: nothing is left unread, and the next read
    // refills from there.
    if (target >= buffer_start && target <= file_pos_) {
        setg(eback(), eback() + (target - buffer_start), egptr());
        return pos_type(target);
    }
    if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) return pos_type(off_type(-1));
    file_pos_ = target;
    // The buffered bytes belong to the old offset and must be dropped.
    setg(buffer_.get(), buffer_.get(), buffer_.get());
    return pos_type(target);
}
