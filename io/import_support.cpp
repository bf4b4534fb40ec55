/*
 * Lists folders in one fixed name order, picks files from such a listing by parts of their names,
 * resolves sub-paths whose letter case may differ, and reads text files by line or by word. A
 * folder that cannot be read gives an empty list, not an error. The text reader must be opened
 * before reading; its line and word calls share one buffer, one position and one line number, and
 * both fetch more bytes through refill, which moves the unread ones. The number helpers at the end
 * build on the word calls.
 */
#include "io/import_support.h"

#include "numerics/conversions.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Changes A to Z only, whatever the locale; the bytes of non-ASCII UTF-8 letters pass unchanged,
// so those letters must match in case.
char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
    return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Entry names of a folder (any kind of entry), in listing order.
std::vector<std::string> entry_names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // The file system gives entries in no promised order; sorting makes the first match that
    // ignores case the same on every run.
    std::sort(names.begin(), names.end(), Folder_Listing::name_before);
    return names;
}

// LF or CR. Nearly every byte of a text is above CR, so one comparison passes it: this
// keeps the line scan as fast as a search for LF alone.
constexpr std::size_t INITIAL_BUFFER_BYTES = std::size_t{1} << 16;

}  // namespace

//---- Folder listing -------------------------------------------------------------------

Folder_Listing::Folder_Listing(const fs::path& folder) : folder_(folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // A separate error code: a failed type query skips this one entry, while an error in ec
        // would end the whole loop.
        std::error_code type_ec;
        if (!it->is_regular_file(type_ec)) continue;
        names_.push_back(std::move(name));
    }
    std::sort(names_.begin(), names_.end(), name_before);
}

std::vector<std::string> subfolder_names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code type_ec;
        if (!name.empty() && name[0] != '.' && it->is_directory(type_ec)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), Folder_Listing::name_before);
    return names;
}

// Digits compare as characters, not as numbers: for "Map_2" and "map_10" the first difference is
// '2' against '1', so "map_10" comes first. Only identical names compare as equal, which leaves
// the sorted order no ties.
bool Folder_Listing::name_before(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes above 127 sort after ASCII whether or not char is signed.
        const auto ca = static_cast<unsigned char>(lower_ascii(a[i]));
        const auto cb = static_cast<unsigned char>(lower_ascii(b[i]));
        if (ca != cb) return ca < cb;
    }
    // One name begins with the other, case aside; the shorter goes first, "map" before "map1".
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // same letters apart from case: by bytes ('B' before 'b')
}

std::vector<std::string> Folder_Listing::names_containing(const std::string& part) const {
    std::vector<std::string> found;
    // The search minds letter case, unlike the sort order, and an empty part matches every name.
    for (const auto& name : names_)
        if (name.find(part) != std::string::npos) found.push_back(name);
    return found;
}

std::string Folder_Listing::last_name_containing(const std::string& part) const {
    return last_name_containing(part, part);
}

std::string Folder_Listing::last_name_containing(const std::string& part_1, const std::string& part_2) const {
    // Walks from the back, so the later name in sort order wins whichever of the two texts it
    // holds; an empty result means no match.
    for (auto it = names_.rbegin(); it != names_.rend(); ++it)
        if (it->find(part_1) != std::string::npos || it->find(part_2) != std::string::npos) return *it;
    return std::string();
}

//---- Export sub-paths -------------------------------------------------------------------

std::optional<fs::path> resolve_export_sub_path(const fs::path& folder, const std::string& sub_path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : sub_path) {
        if (c == '/' || c == '\\') {
            // Empty parts are dropped, so leading, doubled and trailing separators do not count:
            // "/a//b/" gives a and b.
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);

    std::error_code ec;
    fs::path exact = folder;
    for (const auto& p : parts) exact /= p;
    // The path as spelled needs no folder listing, so it is tried first; without any parts the
    // result is the folder itself if it exists.
    if (fs::exists(exact, ec)) return exact;

    fs::path current = folder;
    for (const auto& p : parts) {
        // At each level the exact spelling wins over an entry that differs only in case; the
        // folder is listed only when the exact name is absent.
        if (fs::exists(current / p, ec)) {
            current /= p;
            continue;
        }
        bool found = false;
        for (const auto& name : entry_names(current)) {
            if (equal_ignoring_case(name, p)) {
                current /= name;
                found = true;
                break;
            }
        }
        if (!found) return std::nullopt;
    }
    return current;
}

//---- Text input ---------------------------------------------------------------------------

bool Text_Input::open(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    const auto size = fs::file_size(path, ec);
    if (ec) return false;
    file_.rdbuf()->pubsetbuf(nullptr, 0);  // unbuffered: buffer_ is the one read buffer
    // Binary mode keeps CR bytes as they are in the file, so the bytes counted in consumed_ match
    // the size taken above.
    file_.open(path, std::ios::binary);
    if (!file_.is_open()) return false;
    size_ = static_cast<std::int64_t>(size);
    consumed_ = 0;
    buffer_.assign(INITIAL_BUFFER_BYTES, '\0');
    begin_ = end_ = 0;
    at_end_ = false;
    line_ = 1;
    empty_lines_ = 0;
    line_ends_ = Line_End_Counter();
    return true;
}

// Returns true when at least one new byte was added behind the unread ones. It may move or
// reallocate the buffer, so pointers and views into it are stale afterwards; only offsets from
// begin_ stay valid.
bool Text_Input::refill() {
    if (at_end_ || !file_.is_open()) return false;
    if (begin_ > 0) {
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
        end_ -= begin_;
        begin_ = 0;
    }
    // A full buffer of unread bytes holds one long word or line: grow it.
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    const auto want = static_cast<std::streamsize>(buffer_.size() - end_);
    const std::streamsize got = file_.rdbuf()->sgetn(buffer_.data() + end_, want);
    // A short read is not yet the end; only a read that gives nothing sets at_end_, and later
    // calls then return at once.
    if (got <= 0) {
        at_end_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(got);
    return true;
}

std::int64_t Text_Input::take_rest_of_line_end() {
    // The leading :: picks the free function instead of this member. The first callback peeks at
    // the next byte, refilling when a line end is split across two reads, and gives -1 at the end;
    // the unsigned cast keeps byte 255 distinct from that.
    return ::take_rest_of_line_end(
        [this] { return begin_ < end_ || refill() ? static_cast<unsigned char>(buffer_[begin_]) : -1; },
        [this] {
            ++begin_;
            ++consumed_;
        });
}

bool Text_Input::read_line(std::string& line) {
    line.clear();
    // These lines' bytes were consumed with an earlier line end, so handing one out only moves the
    // line number.
    if (empty_lines_ > 0) {
        --empty_lines_;
        ++line_;
        return true;
    }
    // False only when no byte is left, so a file that ends in a line end yields no extra empty
    // line.
    if (begin_ == end_ && !refill()) return false;
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const char* stop = buffer_.data() + end_;
        const char* end = std::find_if(start, stop, ends_line);
        // Each piece is copied out before the next refill, so a line longer than the buffer does
        // not make it grow.
        line.append(start, end);
        const bool ended = end != stop;
        // The line end is consumed but not stored: for "ab" and LF, used is 3 and the line holds 2
        // characters.
        const std::size_t used = static_cast<std::size_t>(end - start) + (ended ? 1 : 0);
        begin_ += used;
        consumed_ += static_cast<std::int64_t>(used);
        if (ended) {
            ++line_;
            if (*end == '\r') empty_lines_ = take_rest_of_line_end();
            return true;
        }
        if (!refill()) return true;  // a last line without an end
    }
}

bool Text_Input::read_word(std::string_view& word) {
    // Empty lines that read_line has passed but not handed out yet.
    line_ += empty_lines_;
    empty_lines_ = 0;
    // Skip blanks, counting the line ends among them.
    for (;;) {
        while (begin_ < end_ && is_blank(buffer_[begin_])) {
            line_ += line_ends_.pass(buffer_[begin_]);
            ++begin_;
            ++consumed_;
        }
        if (begin_ < end_) break;
        if (!refill()) {
            line_ += line_ends_.finish();
            return false;
        }
    }
    line_ += line_ends_.pass(buffer_[begin_]);  // settles CRs before the word
    // The word runs to the next blank; refill (keeping it) while it reaches the buffer's end.
    std::size_t length = 0;
    // The length counts from begin_, so it stays right when refill moves the word or enlarges the
    // buffer.
    for (;;) {
        while (begin_ + length < end_ && !is_blank(buffer_[begin_ + length])) ++length;
        if (begin_ + length < end_) break;
        if (!refill()) break;  // refill moves the unread bytes (the word so far) to the front
    }
    // Made after the last refill of this call; the view holds only until the next read, so callers
    // must copy a word they keep.
    word = std::string_view(buffer_.data() + begin_, length);
    // The blank after the word stays unread: after "POINTS" of "POINTS 8 float", read_line gives "
    // 8 float".
    begin_ += length;
    consumed_ += static_cast<std::int64_t>(length);
    return true;
}

//---- Numbers of words -------------------------------------------------------------------

std::int64_t count_numbers_up_to_a_word(Text_Input& in, std::string& next, std::string_view passed) {
    next.clear();
    std::int64_t numbers = 0;
    std::string_view word;
    while (in.read_word(word)) {
        // Tested before the number check, so a passed word is not counted even if it is a number.
        // With "nan" passed, "1 2 nan 3 END" gives 3 and next is "END".
        if (!passed.empty() && word == passed) continue;
        if (!word_to_double(word)) {
            // The stopping word is already consumed, so the caller must take it from next; an
            // empty next means the text ended.
            next = word;
            break;
        }
        ++numbers;
    }
    return numbers;
}

std::optional<double> word_to_double(std::string_view word) { return parse_double(word); }

std::optional<std::int64_t> word_to_int(std::string_view word) { return parse_int64(word); }
