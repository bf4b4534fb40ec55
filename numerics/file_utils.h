#pragma once
// File helpers shared by every writer and reader of the program.

#include <cstddef>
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

// Reads one line, dropping the line end ("\n" or "\r\n"). False at end of file.
bool read_text_line(std::istream& in, std::string& line);

// read_text_line keeping at most max_bytes of the line: the rest of a longer line is read
// and dropped, so one endless line cannot take unbounded memory. False at end of file.
bool read_bounded_line(std::istream& in, std::string& line, std::size_t max_bytes);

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
