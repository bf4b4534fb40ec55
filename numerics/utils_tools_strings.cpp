// String and path helpers of Utils_Tools: 8-bit texts, exact case-sensitive
// comparison. A separator or marker of several characters is always excluded from the
// results as a whole.

#include "numerics/conversions.h"
#include "numerics/utils_tools.h"

#include <algorithm>
#include <cstring>

namespace {

// The pieces of text cut at each separator and at each "."; occurrences counts the
// separators only. An empty separator cuts before every character and swallows it.
std::vector<std::string> split_pieces(const std::string& text, const std::string& separator,
                                      int& occurrences) {
    // The result holds one piece more than the number of cuts, so it is never empty and its size
    // always exceeds occurrences. Both callers rely on this when they index it. "a-b.c" cut at "-"
    // gives "a", "b", "c" with occurrences 1.
    std::vector<std::string> pieces;
    std::string piece;
    occurrences = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // The separator is tried before the dot, so a separator that is "." or starts with it is
        // counted as an occurrence. Near the end of text the compared part is shorter than the
        // separator and cannot equal it.
        if (text.compare(i, separator.size(), separator) == 0 && i + separator.size() <= text.size()) {
            pieces.push_back(std::move(piece));
            piece.clear();
            ++occurrences;
            // An empty separator has length 0, so stepping by its size would never advance and the
            // loop would not end.
            i += separator.empty() ? 1 : separator.size();
        } else if (text[i] == '.') {
            pieces.push_back(std::move(piece));
            piece.clear();
            ++i;
        } else {
            piece += text[i++];
        }
    }
    // The last piece is stored even when empty, so a text ending in a separator yields a final "".
    pieces.push_back(std::move(piece));
    return pieces;
}

// Index of the last backslash or slash, looking from the next-to-last character back
// to the first; npos when there is none.
std::size_t last_path_separator(const std::string& path) {
    // For an empty path, size() - 1 would wrap round to a huge index; a single character has
    // nothing before it to look at.
    if (path.size() < 2) return std::string::npos;
    // The decrement happens in the condition, so the first index tested is size() - 2. A separator
    // at the very end is therefore skipped: "a/b/" gives index 1.
    for (std::size_t i = path.size() - 1; i-- > 0;)
        if (path[i] == '\\' || path[i] == '/') return i;
    return std::string::npos;
}

}  // namespace

// An empty part counts as present in any text, because find then returns 0.
bool Utils_Tools::is_substring_present(const std::string& text, const std::string& part) const {
    return text.find(part) != std::string::npos;
}

std::string Utils_Tools::add_file_extension(const std::string& file_name, const std::string& extension) const {
    if (is_substring_present(file_name, extension)) return file_name;
    return file_name + extension;
}

// "a/b/c" with "/" gives "c"; a text without the separator comes back whole.
std::string Utils_Tools::get_string_after_last_occurence_of_specified_string(const std::string& text,
                                                                             const std::string& separator) const {
    const std::size_t p = text.rfind(separator);
    if (p == std::string::npos) return text;
    return text.substr(p + separator.size());
}

// "a/b/c" with "/" gives "a/b". Unlike its counterpart for the text after the separator, it
// returns "" when the separator is missing.
std::string Utils_Tools::get_string_before_last_occurence_of_specified_string(const std::string& text,
                                                                              const std::string& separator) const {
    const std::size_t p = text.rfind(separator);
    if (p == std::string::npos) return std::string();
    return text.substr(0, p);
}

std::string Utils_Tools::get_string_after_given_occurence_of_specified_string(const std::string& text,
                                                                              const std::string& separator,
                                                                              int n) const {
    int occurrences = 0;
    const std::vector<std::string> pieces = split_pieces(text, separator, occurrences);
    // n of 0 selects the first piece. The index is in range because there are more pieces than
    // occurrences. "a-b-c" with "-" and n = 1 gives "b", since the result stops at the next cut; n
    // = 3 gives "X".
    if (n < 0 || occurrences < n) return "X";
    return pieces[static_cast<std::size_t>(n)];
}

std::string Utils_Tools::get_string_before_given_occurence_of_specified_string(const std::string& text,
                                                                               const std::string& separator,
                                                                               int n) const {
    int occurrences = 0;
    const std::vector<std::string> pieces = split_pieces(text, separator, occurrences);
    // The limit is the number of pieces, not of separators, so the last piece can be asked for
    // too: "a-b" with "-" gives "a" for 1, "b" for 2 and "X" for 3.
    if (n < 1 || static_cast<std::size_t>(n) > pieces.size()) return "X";
    return pieces[static_cast<std::size_t>(n) - 1];
}

// "dir/a.txt" gives "a.txt". A path whose only separator is its first or later character at the
// very end, such as "dir/", is returned whole.
std::string Utils_Tools::get_file_name_from_full_path(const std::string& path) const {
    const std::size_t p = last_path_separator(path);
    if (p == std::string::npos) return path;
    return path.substr(p + 1);
}

// The separator stays on the result, so "dir/a.txt" gives "dir/" and appending the file name
// restores the path.
std::string Utils_Tools::get_only_path_from_full_path(const std::string& path) const {
    const std::size_t p = last_path_separator(path);
    if (p == std::string::npos) return std::string();
    return path.substr(0, p + 1);
}

// Cuts at the first marker, whereas get_string_after_given_text cuts at the last: for "a=b=c" and
// "=" they give "a" and "c", and neither returns "b".
std::string Utils_Tools::get_string_before_given_text(const std::string& text, const std::string& marker) const {
    const std::size_t p = text.find(marker);
    if (p == std::string::npos) return "Unknown";
    return text.substr(0, p);
}

std::string Utils_Tools::get_string_after_given_text(const std::string& text, const std::string& marker) const {
    const std::size_t p = text.rfind(marker);
    if (p == std::string::npos) return "Unknown";
    return text.substr(p + marker.size());
}

std::string Utils_Tools::remove_substring_from_string(const std::string& text, const std::string& part) const {
    return replace_substring_from_string(text, part, std::string());
}

std::string Utils_Tools::replace_substring_from_string(const std::string& text, const std::string& old_part,
                                                       const std::string& new_part) const {
    // An empty old_part would be found at the same place each time without moving from forward, so
    // the loop would never end.
    if (old_part.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // The search runs over text, not out, so inserted text is never searched again: replacing "a"
    // by "ab" in "aa" gives "abab". Matches do not overlap: "aaa" with "aa" replaced by "b" gives
    // "ba".
    for (std::size_t p = text.find(old_part); p != std::string::npos; p = text.find(old_part, from)) {
        out.append(text, from, p - from);
        out += new_part;
        from = p + old_part.size();
    }
    // Copies what follows the last match, or the whole text when there was none.
    out.append(text, from, std::string::npos);
    return out;
}

// Both texts are searched from the beginning. "a[bc]d" with "[" and "]" has them at 1 and 4, so 2
// characters from index 2 give "bc".
std::string Utils_Tools::get_string_between_two_texts(const std::string& text, const std::string& opening,
                                                      const std::string& closing, bool& found) const {
    const std::size_t open = text.find(opening);
    const std::size_t close = text.find(closing);
    if (open == std::string::npos || close == std::string::npos) {
        found = false;
        return std::string();
    }
    // found says only that both texts occur; the result can still be empty.
    found = true;
    const std::size_t start = open + opening.size();
    // Without this test, a closing text that lies before start would make the unsigned length wrap
    // round and return the rest of the text.
    if (close <= start) return std::string();
    return text.substr(start, close - start);
}

// Takes what lies between the first and the last marker, inner markers included: "a|b|c|d" gives
// "b|c". Fewer than two markers give "".
std::string Utils_Tools::get_string_from_the_middle(const std::string& text, const std::string& marker) const {
    const std::size_t first = text.find(marker);
    const std::size_t last = text.rfind(marker);
    if (first == std::string::npos || first == last) return std::string();
    const std::size_t start = first + marker.size();
    // Covers markers that touch or overlap: "aa" in "aaa" is found at 0 and 1, so last lies before
    // start, which is 2.
    if (last <= start) return std::string();
    return text.substr(start, last - start);
}

// The result points into text, so it is valid only as long as that buffer. A key at the very end
// gives a pointer to the terminating '\0', not null. Spaces after the key are skipped, but tabs
// are not.
const char* Utils_Tools::ExtractAfterKey(const char* text, const char* key) const {
    if (text == nullptr || key == nullptr) return nullptr;
    const char* p = std::strstr(text, key);
    if (p == nullptr) return nullptr;
    p += std::strlen(key);
    while (*p == ' ') ++p;
    return p;
}

double Utils_Tools::get_number_from_string(const std::string& text) const { return strtod_c(text.c_str()); }

bool Utils_Tools::ends_with_ignoring_case(std::string_view text, std::string_view ending) {
    // Needed before the subtraction below, which would wrap round for an ending longer than the
    // text. An empty ending always matches.
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < ending.size(); ++i)
        if (lower(tail[i]) != lower(ending[i])) return false;
    return true;
}

// The words are views into line, so its characters must outlive them. Runs of blanks produce no
// empty words: "  a \tb " gives "a" and "b". A '\n' is not a blank here and stays part of a word.
std::vector<std::string_view> Utils_Tools::blank_separated_words(std::string_view line) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        // Trailing blanks bring start to the end of the line, and this test keeps an empty word
        // from being added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Unlike blank_separated_words, empty cells are kept so that columns hold their positions: "a\t\t
// b \r" gives "a", "", "b", and an empty line gives one empty cell. The cells are views into line.
std::vector<std::string_view> Utils_Tools::tab_separated_cells(std::string_view line) {
    auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    std::vector<std::string_view> cells;
    for (std::size_t start = 0;;) {
        // find returns npos when no tab is left; min turns that into the line's end, which marks
        // the last cell.
        const std::size_t tab = std::min(line.find('\t', start), line.size());
        std::size_t first = start, last = tab;
        while (first < last && blank(line[first])) ++first;
        while (last > first && blank(line[last - 1])) --last;
        cells.push_back(line.substr(first, last - first));
        // The test follows the push, so a line ending in a tab gets a final empty cell.
        if (tab == line.size()) return cells;
        start = tab + 1;
    }
}
