#pragma once
// Pieces every importer shares: the listing of an export folder, the resolution of an
// export's fixed sub-paths (exports come from Windows, whose names ignore case), and a
// bounded reader of text files by lines or by whitespace-separated words.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/file_utils.h"

// True when part occurs in text.
inline bool contains_text(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The regular files of one folder (no folders, no names beginning with '.'), sorted by
// name case-insensitively (ASCII), ties broken by the bytes of the names. The order is
// the same on every machine, so "the last matching name" always gives one answer.
// Files are opened by joining the folder and the name (path_of), never by changing the
// working directory. Names are UTF-8.
class Folder_Listing {
public:
    Folder_Listing() = default;
    // Lists the folder; a folder that cannot be read gives no names.
    explicit Folder_Listing(const std::filesystem::path& folder);

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<std::string>& names() const { return names_; }
    std::filesystem::path path_of(const std::string& name) const { return folder_ / name; }

    // The names holding part anywhere (case-sensitive), in listing order.
    std::vector<std::string> names_containing(const std::string& part) const;
    // The last name holding part; "" when none does.
    std::string last_name_containing(const std::string& part) const;
    // The last name holding either part; "" when none does.
    std::string last_name_containing(const std::string& part_1, const std::string& part_2) const;

    // The listing order: case-insensitive, then by bytes.
    static bool name_before(const std::string& a, const std::string& b);

private:
    std::filesystem::path folder_;
    std::vector<std::string> names_;
};

// The subfolders of a folder (no names beginning with '.') in the listing order of
// Folder_Listing; none when the folder cannot be read.
std::vector<std::string> subfolder_names(const std::filesystem::path& folder);

// The path of a fixed sub-path of an export ("VisiTagExport/Sites.txt", "PaSoExport";
// components separated by '/'): the exact path when it exists, else each component
// matched case-insensitively (ASCII) against the entries of its folder, the first in
// listing order winning. Nothing when a component cannot be found.
std::optional<std::filesystem::path> resolve_export_sub_path(const std::filesystem::path& folder,
                                                             const std::string& sub_path);

// A text file read through one buffer, by lines or by words. Lines end by the program's
// one rule (numerics/file_utils.h: LF, CR LF, CR alone, or a run of CRs before an LF;
// exports come in all these forms), the end is dropped, a last line without one is kept,
// and neither lines nor words have a length limit. bytes_left()
// tells a reader how much input remains, so that a count read from the file is checked
// against it before anything is allocated.
class Text_Input {
public:
    Text_Input() = default;
    Text_Input(const Text_Input&) = delete;
    Text_Input& operator=(const Text_Input&) = delete;

    // Opens a regular file; false when it cannot be opened.
    bool open(const std::filesystem::path& path);
    bool is_open() const { return file_.is_open(); }

    // The next line; false at the end of the input.
    bool read_line(std::string& line);
    // The next word (a run of characters other than blanks, tabs, CR, LF, VT and FF).
    // The view stays valid until the next read. False at the end of the input.
    bool read_word(std::string_view& word);
    // Bytes of the file not consumed yet.
    std::int64_t bytes_left() const { return size_ - consumed_; }
    // The 1-based line of the last word read (of the next line after read_line), for
    // messages that name where a file went wrong. Lines are counted as read_line ends
    // them: a CR LF, and a run of CRs before an LF, is one line end.
    std::int64_t line() const { return line_; }

private:
    // Moves the unread bytes to the front of the buffer and reads more behind them,
    // growing the buffer only when it is full of unread bytes. False when nothing more
    // could be read.
    bool refill();
    // After a CR that ended a line: takes the CRs after it and the LF that ends their run,
    // also across refills; returns the empty lines those CRs end.
    std::int64_t take_rest_of_line_end();

    std::ifstream file_;
    std::int64_t size_ = 0;      // bytes in the file when opened
    std::int64_t consumed_ = 0;  // bytes handed out (or skipped) so far
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // first unread byte in buffer_
    std::size_t end_ = 0;    // one past the last valid byte in buffer_
    bool at_end_ = false;    // the file has no more bytes
    std::int64_t line_ = 1;  // 1 + the line ends consumed
    std::int64_t empty_lines_ = 0;  // empty lines passed by read_line, not handed out yet
    Line_End_Counter line_ends_;    // the line ends among the blanks read_word skips
};

// Reads on while the words are numbers (word_to_double), passing over words equal to
// `passed` (when not empty): the count of numbers read, with the first other word in
// `next` ("" at the end of the input). Counts what a file holds past the rows it was read
// for, up to its next section's keyword.
std::int64_t count_numbers_up_to_a_word(Text_Input& in, std::string& next, std::string_view passed = {});

// Strict number of a whole word in the "C" conventions ('.' decimal separator, a leading
// '+' allowed); nothing when the word is not entirely one number. Reals are read by
// parse_double: "nan", "inf", hex and values beyond the double range are no numbers.
std::optional<double> word_to_double(std::string_view word);
std::optional<std::int64_t> word_to_int(std::string_view word);
