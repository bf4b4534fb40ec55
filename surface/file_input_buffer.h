#pragma once
// Input stream buffer over a file opened for reading, for the workspace readers. It keeps
// its own position, so the position queries of the record readers (one per counted
// vector) cost no system call, and reads larger than its buffer go straight from the
// file into the destination.
//
// A large file loaded into fresh memory makes the process heap grow by about as much
// again as the bytes read. On some systems (virtual machines above all) the first touch
// of each 4 KiB page then costs far more than reading the file. advise_heap_growth()
// asks, while the buffer lives, for the heap to grow in large steps that are backed with
// huge pages and mapped at once as reading goes on. Only advice: no content changes, and
// nothing happens where the allocator or the system does not support it.

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

class File_Input_Buffer : public std::streambuf {
public:
    File_Input_Buffer() = default;
    ~File_Input_Buffer() override;
    File_Input_Buffer(const File_Input_Buffer&) = delete;
    File_Input_Buffer& operator=(const File_Input_Buffer&) = delete;

    // Opens path read-only; false when it cannot be opened (or is not a regular file).
    bool open(const std::string& path);

    // For a file of at least 64 MiB: the heap growth advice above, until destruction.
    void advise_heap_growth();

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char_type* s, std::streamsize n) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    // Reads up to n bytes at the file position; bytes read, 0 at the end or on an error.
    std::int64_t read_file(char* to, std::int64_t n);
    // With the heap advice on: advises the heap added since the last call.
    void follow_heap();

    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t file_pos_ = 0;  // file offset just past the buffered bytes
    std::vector<char> buffer_;
    bool heap_advice_ = false;
    char* heap_end_ = nullptr;  // end of the heap at the last call of follow_heap
};
