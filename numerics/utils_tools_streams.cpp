#include "numerics/binary_stream.h"
#include "numerics/utils_tools.h"

#include "numerics/conversions.h"
#include "numerics/file_utils.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <locale>
#include <ostream>

namespace {

void write_field(std::ostream* out, const std::string& text) {
    const std::int32_t count = static_cast<std::int32_t>(text.size());
    write_raw(*out, count);
    if (count != 0) out->write(text.data(), count);
}

// Reads count bytes in chunks, so a corrupt count never commits more memory than the
// stream really holds. False (and failbit) when the stream ends first.
bool read_bytes(std::istream* in, std::int32_t count, std::string& text) {
    constexpr std::int32_t chunk = 1 << 20;
    text.clear();
    std::int32_t left = count;
    while (left > 0) {
        const std::int32_t n = std::min(left, chunk);
        const std::size_t at = text.size();
        text.resize(at + static_cast<std::size_t>(n));
        in->read(text.data() + at, n);
        if (in->gcount() != n) {
            text.resize(at + static_cast<std::size_t>(std::max<std::streamsize>(in->gcount(), 0)));
            in->setstate(std::ios::failbit);
            return false;
        }
        left -= n;
    }
    return true;
}

}  // namespace

void Utils_Tools::save_String_to_File(std::ostream* out, const std::string& text) const { write_field(out, text); }

void Utils_Tools::save_std_string_to_File(std::ostream* out, const std::string& text) const { write_field(out, text); }

std::string Utils_Tools::load_String_from_File(std::istream* in) const {
    std::int32_t count = 0;
    read_raw(*in, count);
    if (count <= 0) return std::string();
    std::string text;
    if (!read_bytes(in, count, text)) return std::string();
    return text;
}

std::string Utils_Tools::load_std_string_from_File(std::istream* in) const {
    std::int32_t count = 0;
    read_raw(*in, count);
    if (count == 0) return std::string();
    if (count < 0) {
        in->setstate(std::ios::failbit);
        return std::string();
    }
    std::string text;
    if (!read_bytes(in, count, text)) return std::string();
    return text;
}

//---------------------------------------------------------------------------
// Typed variables

namespace {

// Switches a stream to the classic locale for the duration of one operation, so numbers
// and words are read and written the same way whatever locale the stream carries.
class Classic_Locale_Scope {
public:
    explicit Classic_Locale_Scope(std::ios& stream)
        : stream_(stream), previous_(stream.imbue(std::locale::classic())) {}
    ~Classic_Locale_Scope() { stream_.imbue(previous_); }
    Classic_Locale_Scope(const Classic_Locale_Scope&) = delete;
    Classic_Locale_Scope& operator=(const Classic_Locale_Scope&) = delete;

private:
    std::ios& stream_;
    std::locale previous_;
};

std::string without_commas(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ',') out += c;
    return out;
}

// Header cell: the name without its last seven characters, trimmed, then ",".
std::string header_cell(const std::string& name) {
    const std::string head = name.size() > 7 ? name.substr(0, name.size() - 7) : std::string();
    return Utils_Tools::trim_text(head) + ",";
}

// Writes the piece selected by the layout code; value_line is the value as it stands on
// a variables line (code 1), value_cell as it stands in a comma-separated cell (code 2).
void write_variable(std::ostream* out, const std::string& name, const std::string& value_line,
                    const std::string& value_cell, const std::string& third, int layout_code) {
    std::string piece;
    switch (layout_code) {
    case 1:
        piece.push_back('\n');
        piece.append(Utils_Tools::trim_text(name));
        piece.push_back('\t');
        piece.append(value_line);
        piece.push_back('\t');
        piece.append(Utils_Tools::trim_text(third));
        break;
    case 2: piece = value_cell + ","; break;
    case 3: piece = header_cell(name); break;
    default: return;
    }
    out->write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

// Civil date (proleptic Gregorian) of a day count since 1970-01-01.
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

// "YYYY-MM-DD" of a date-time (the day is the integral part, as the platform takes it);
// "" outside the years 1 to 9999 or for NaN / infinity.
std::string short_date_text(double date_time) {
    if (!(date_time > -700000.0 && date_time < 3000000.0)) return std::string();
    const std::int64_t day = static_cast<std::int64_t>(date_time);  // toward zero
    std::int64_t y = 0;
    unsigned m = 0, d = 0;
    civil_from_days(day - 25569, y, m, d);  // 1899-12-30 is 25569 days before 1970-01-01
    if (y < 1 || y > 9999) return std::string();
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(y), m, d);
    return buf;
}

// Reads the number after each word equal to name; see load_int_variable_from_file.
template <typename T>
bool load_number_variable(std::istream* in, const std::string& name, T& value) {
    Classic_Locale_Scope scope(*in);
    in->clear();
    in->seekg(0);
    T last = 0;
    bool found = false;
    std::string word;
    while (*in >> word) {
        if (word != name) continue;
        found = true;
        T number = 0;
        if (!(*in >> number)) {
            last = 0;
            break;
        }
        last = number;
    }
    value = last;
    in->clear();
    return found;
}

}  // namespace

std::string Utils_Tools::trim_text(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return std::string(text.substr(b, e - b));
}

void Utils_Tools::save_ansistrings_variable_to_file(std::ostream* out, const std::string& name,
                                                    const std::string& value, const std::string& end_marker,
                                                    int layout_code) const {
    const std::string trimmed = trim_text(value);
    write_variable(out, name, trimmed, without_commas(trimmed), end_marker, layout_code);
}

void Utils_Tools::save_int_variable_to_file(std::ostream* out, const std::string& name, int value,
                                            const std::string& comment, int layout_code) const {
    const std::string text = std::to_string(value);
    write_variable(out, name, text, text, comment, layout_code);
}

void Utils_Tools::save_tdatetime_variable_to_file(std::ostream* out, const std::string& name, double value,
                                                  const std::string& comment, int layout_code) const {
    // 17 significant digits keep the time of day (six would lose it).
    write_variable(out, name, format_double(value, 17), short_date_text(value), comment, layout_code);
}

bool Utils_Tools::load_ansistrings_variable_from_file(std::istream* in, const std::string& name,
                                                      std::string& value, const std::string& end_marker) const {
    Classic_Locale_Scope scope(*in);
    in->clear();
    in->seekg(0);
    std::string result;
    bool found = false;
    std::string word;
    while (*in >> word) {
        if (word != name) continue;
        found = true;
        while (*in >> word && word != end_marker) {
            result += word;
            result += ' ';
        }
    }
    value = result;
    in->clear();
    return found;
}

bool Utils_Tools::load_int_variable_from_file(std::istream* in, const std::string& name, int& value,
                                              const std::string& /*comment*/) const {
    return load_number_variable(in, name, value);
}

bool Utils_Tools::load_tdatetime_variable_from_file(std::istream* in, const std::string& name, double& value,
                                                    const std::string& /*comment*/) const {
    return load_number_variable(in, name, value);
}

//---------------------------------------------------------------------------
// One-column numbers file

bool Utils_Tools::read_one_column_file_into_vector(const std::string& file_name, std::vector<double>& values,
                                                   double scale) const {
    constexpr long long max_count = 100000000;  // 10^8
    values.clear();
    std::ifstream in(file_name);
    if (!in) return false;
    in.imbue(std::locale::classic());

    std::string token;
    long long count = 0;
    if (in >> token) {
        // The count is the token's leading integer, as a stream would read it.
        const char* first = token.c_str();
        if (*first == '+' && first[1] != '-') ++first;
        const auto [ptr, ec] = std::from_chars(first, token.c_str() + token.size(), count);
        if (ec != std::errc() || ptr == first) count = 0;
    }
    if (count <= 0 || count > max_count) return true;

    values.reserve(static_cast<std::size_t>(std::min<long long>(count, 1 << 20)));
    for (long long i = 0; i < count; ++i) {
        if (in >> token)
            values.push_back(strtod_c(token.c_str()) * scale);
        else
            values.push_back(0.0);
    }
    return true;
}

//---------------------------------------------------------------------------
// Comma-separated table

std::vector<Row_vec> Utils_Tools::load_rectangular_csv_file_to_grid(const std::string& file_name,
                                                                    bool* truncated) const {
    if (truncated) *truncated = false;
    std::vector<Row_vec> table;
    std::ifstream in(file_name, std::ios::binary);
    if (!in) return table;

    Row_vec row;
    std::string cell;
    bool line_started = false;  // something was read since the last line end
    // A CR ends its row at once; the counter settles the CRs after it: with the LF that
    // follows them they are one line end, without it each ends an empty row.
    Line_End_Counter cr_run;
    // True when the table is full, so that a row beginning now is not kept.
    const auto full = [&] {
        if (table.size() < Max_Csv_Rows) return false;
        if (truncated) *truncated = true;
        return true;
    };
    const auto end_row = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        const std::size_t cells = row.size();
        table.push_back(std::move(row));
        row = Row_vec();
        row.reserve(cells);  // rows of a table mostly have the same number of cells
        line_started = false;
    };
    // The empty rows of a run of `ends` line ends, the first of which ended its row;
    // false when the table filled up first.
    const auto rows_of_further_crs = [&](std::int64_t ends) {
        for (std::int64_t k = 1; k < ends; ++k) {
            if (full()) return false;
            end_row();
        }
        return true;
    };

    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::size_t n = static_cast<std::size_t>(in.gcount());
        if (n == 0) break;
        const char* p = buffer.data();
        const char* const end = p + n;
        while (p < end) {
            if (cr_run.waiting()) {
                const std::int64_t ends = cr_run.pass(*p);
                if (ends_line(*p)) {  // a CR more, or the LF that makes the run one end
                    ++p;
                    continue;
                }
                if (!rows_of_further_crs(ends)) return table;
            }
            if (!line_started && full()) return table;
            // Take the run of ordinary characters at once.
            const char* q = p;
            while (q < end && *q != ',' && !ends_line(*q)) ++q;
            if (q != p) {
                cell.append(p, q);
                line_started = true;
                p = q;
                continue;
            }
            const char c = *p++;
            line_started = true;
            if (c == ',') {
                row.push_back(std::move(cell));
                cell.clear();
            } else {
                end_row();
                if (c == '\r') cr_run.pass(c);
            }
        }
    }
    if (!rows_of_further_crs(cr_run.finish())) return table;
    // A last line without a line end is kept.
    if (line_started && !full()) end_row();
    return table;
}
