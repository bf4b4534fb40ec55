#pragma once
// File helpers shared by every writer and reader of the program.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

// Writes a file so that it is either completely replaced or left untouched: the writer
// fills a temporary file in the target's folder, which is flushed, checked, forced to
// the disk (fsync) and renamed over the target; a replaced file's permission bits are
// kept. Returns an empty string on success, otherwise the error text with the system's
// reason when there is one (the temporary file is then removed). The writer returns
// false to abandon the write.
std::string write_file_atomically(const std::filesystem::path& target,
                                  const std::function<bool(std::ostream&)>& writer);

// write_file_atomically of text already built in memory, written as it stands.
std::string write_text_atomically(const std::filesystem::path& target, const std::string& text);

// write_file_atomically for the exporters, which only report whether the file was written:
// true on success; false on any failure, an exception of the writer (out of memory while
// writing) included. On failure the target is untouched.
bool try_write_file_atomically(const std::filesystem::path& target,
                               const std::function<bool(std::ostream&)>& writer);

//---- Line ends ----------------------------------------------------------------------------
// One rule for where a line ends, kept by every text reader of the program: LF, CR LF and
// CR alone each end a line, and a run of CRs directly before an LF ends one line with it
// (a CR LF text converted to CR LF once more ends its lines in CR CR LF). A CR is therefore
// never part of a line's text. A last line without an end is a line; an empty text holds
// none. Readers that hand out lines keep to it through take_rest_of_line_end, readers that
// only count lines through Line_End_Counter.

// True for the bytes that end lines, LF and CR; a byte above CR (nearly every byte of a
// text) is passed with one comparison.
inline bool ends_line(char c) { return static_cast<unsigned char>(c) <= '\r' && (c == '\n' || c == '\r'); }

// Finds the line ends (LF or CR) of one buffer in order, each kind with memchr, which
// passes many bytes at a time: the next end of either kind found is kept until the reader
// has passed it, so every byte is looked at once per kind whatever the file's line ends.
class Line_End_Finder {
public:
    Line_End_Finder(const char* begin, const char* end)
        : end_(end), lf_(find(begin, '\n')), cr_(find(begin, '\r')) {}
    // The first LF or CR at p (up to the buffer's end) or after it, or the buffer's end.
    // p must not go back.
    const char* next(const char* p) {
        if (lf_ < p) lf_ = find(p, '\n');
        if (cr_ < p) cr_ = find(p, '\r');
        return lf_ < cr_ ? lf_ : cr_;
    }

private:
    const char* find(const char* p, char c) const {
        const void* at = std::memchr(p, c, static_cast<std::size_t>(end_ - p));
        return at ? static_cast<const char*>(at) : end_;
    }
    const char* end_;
    const char* lf_;  // the next LF at or after the last p, or end_
    const char* cr_;  // the next CR, likewise
};

// Counts the line ends of a text passed to it byte by byte, in order and in any pieces: a
// run of CRs is settled by the byte after it, or by finish() at the end of the text.
class Line_End_Counter {
public:
    // The line ends byte c settles: none for a CR (it waits), 1 for an LF (with the CRs
    // waiting before it), the waiting CRs for any other byte.
    std::int64_t pass(char c) {
        if (c == '\r') {
            ++waiting_crs_;
            return 0;
        }
        const std::int64_t ends = c == '\n' ? 1 : waiting_crs_;
        waiting_crs_ = 0;
        return ends;
    }
    // True while CRs wait for the byte that settles them.
    bool waiting() const { return waiting_crs_ > 0; }
    // At the end of the text: the CRs still waiting, each a line end.
    std::int64_t finish() {
        const std::int64_t ends = waiting_crs_;
        waiting_crs_ = 0;
        return ends;
    }

private:
    std::int64_t waiting_crs_ = 0;
};

// Called after the CR that ended a line, with peek() giving the next byte (any negative
// number at the end of the text) and take() passing it: takes the CRs that follow and,
// when an LF follows them, that LF. Returns the empty lines those CRs end: 0 when the run
// ends in an LF, one per further CR otherwise (the byte after them is not taken).
template <class Peek, class Take>
std::int64_t take_rest_of_line_end(Peek&& peek, Take&& take) {
    std::int64_t further_crs = 0;
    for (;;) {
        const int c = peek();
        if (c == '\r') {
            take();
            ++further_crs;
        } else if (c == '\n') {
            take();
            return 0;
        } else {
            return further_crs;
        }
    }
}

// The lines of a text stream, by the rule above.
class Text_Line_Reader {
public:
    explicit Text_Line_Reader(std::istream& in) : in_(in) {}

    // The next line without its end. False at the end of the input.
    bool read_text_line(std::string& line);
    // read_text_line keeping at most max_bytes of the line: the rest of a longer line is
    // read and dropped, so one endless line cannot take unbounded memory.
    bool read_bounded_line(std::string& line, std::size_t max_bytes);
    // The 1-based number of the line read last; 0 before the first.
    std::int64_t line_number() const { return line_number_; }

private:
    std::istream& in_;
    std::int64_t empty_lines_ = 0;  // lines ended by the CRs of a run read already
    std::int64_t line_number_ = 0;
};

// True when nothing stands at path. A path whose status cannot be had (a folder that
// cannot be searched) is not taken for missing: a file may stand there.
bool nothing_at(const std::filesystem::path& path);

// Opens a regular file for reading (close-on-exec) and returns its descriptor, or -1 when
// the path cannot be opened or is not a regular file. A folder, a device or a named pipe is
// refused without blocking (a pipe with no writer would hang a plain open).
int open_regular_file_for_reading(const std::filesystem::path& path);

// Bytes for a read buffer of the open file fd: its size + 1 (one read then meets the end
// of file), at most max; max when the size cannot be had. Readers that open many small
// files one after another then neither allocate nor touch more than those need.
std::size_t read_buffer_bytes(int fd, std::size_t max);

// True for "C:\..." or "C:/...": a name written by the program on Windows.
bool is_windows_drive_path(const std::string& name);

// A fixed Windows path ("C:\PARSED FILES NAVX\x.csv") as the same folders and file
// under the home folder (Home/"PARSED FILES NAVX"/"x.csv").
std::filesystem::path windows_path_to_local(const std::string& windows_path,
                                            const std::filesystem::path& home);

// A name usable as one file name: no '/', '\\' or NUL; "", "." and ".." become "_".
std::string sanitize_file_name(const std::string& name);
