#pragma once
// Input stream buffer over a file opened for reading, for the workspace readers. It keeps
// its own position, so the position queries of the record readers (one per counted
// vector) cost no system call, and reads larger than its buffer go straight from the
// file into the destination.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

class File_Input_Buffer : public std::streambuf {
public:
    File_Input_Buffer() = default;
    ~File_Input_Buffer() override;
    File_Input_Buffer(const File_Input_Buffer&) = delete;
    File_Input_Buffer& operator=(const File_Input_Buffer&) = delete;

    // Opens path read-only; false when it cannot be opened (or is not a regular file).
    // A file opened before is closed; the buffer is kept for the next file.
    bool open(const std::string& path);

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char_type* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    // Reads up to n bytes at the file position; bytes read, 0 at the end or on an error.
    std::int64_t read_file(char* to, std::int64_t n);

    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t file_pos_ = 0;  // file offset just past the buffered bytes
    // Up to 1 MiB, no larger than the file needs; allocated without filling, since
    // opening many small files one after another must not cost a megabyte each.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
};
