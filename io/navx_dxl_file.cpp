// The DxL data point file of a NavX export: one data point per column, header rows
// found by their first cell, sample blocks below them.

#include "io/data_io.h"
#include "io/navx_comma_table.h"
#include "model/data_point_set.h"
#include "model/value_description.h"
#include "numerics/conversions.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr const char* UNSUPPORTED_VERSION = "Unsupported DxL version. Please contact Customer Support.";
constexpr std::size_t DXL_MAX_ROWS = 100000;

// The leading decimal integer of text; nothing when it does not begin with a digit.
std::optional<int> leading_integer(std::string_view text) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    long long v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') break;
        v = std::min<long long>(v * 10 + (ch - '0'), std::numeric_limits<int>::max());
    }
    return static_cast<int>(v);
}

// A real from a cell (blanks around it allowed).
std::optional<double> cell_real(std::string_view cell) {
    double v = 0.0;
    if (!navx_real(navx_trim(cell), v)) return std::nullopt;
    return v;
}

std::optional<int> cell_int(std::string_view cell) { return parse_int(navx_trim(cell)); }

std::string quoted(std::string_view label) {
    std::string text;
    text.reserve(label.size() + 2);
    text += '"';
    text += label;
    text += '"';
    return text;
}

// What went wrong and where; the reader keeps the failure of the leftmost column.
struct Dxl_Failure {
    std::size_t column = std::numeric_limits<std::size_t>::max();  // 1-based data column
    std::string what;
    void note(std::size_t c, std::string text) {
        if (c < column) {
            column = c;
            what = std::move(text);
        }
    }
    bool any() const { return column != std::numeric_limits<std::size_t>::max(); }
};

std::string where(std::size_t row, std::size_t column) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

// One sample block: rows first..first+count-1, taken into the signals of the kept
// columns (targets[j], null for a column not kept). An empty cell repeats the signal's
// previous sample (0.0 before the first). Stops reading a column at its first bad cell
// (noted in failure). False when the rows could not be read.
bool read_block(const Navx_Comma_Table& table, std::size_t first, std::size_t count,
                const std::vector<std::vector<double>*>& targets, Dxl_Failure& failure) {
    const std::size_t n = targets.size();
    std::vector<double> last(n, 0.0);
    return table.for_rows(first, count, [&](std::size_t r, std::string_view text) {
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end && *p != ',') ++p;  // the label column
        const std::size_t limit = std::min(n, failure.any() ? failure.column - 1 : n);
        for (std::size_t j = 0; j < limit; ++j) {
            if (p >= end) {
                failure.note(j + 1, where(r, j + 1) + " is missing");
                break;
            }
            ++p;  // past the comma
            std::vector<double>* const target = targets[j];
            if (target == nullptr) {
                while (p < end && *p != ',') ++p;
                continue;
            }
            double v = 0.0;
            const Navx_Cell cell = navx_number_cell(p, end, v);
            if (cell == Navx_Cell::BAD) {
                failure.note(j + 1, where(r, j + 1) + " is not a number");
                break;
            }
            if (cell == Navx_Cell::NUMBER) last[j] = v;
            target->push_back(last[j]);
        }
        return true;
    });
}

}  // namespace

std::string Data_IO_Class::read_old_navx_data_file(const std::string& /*file_name*/,
                                                   Data_Point_Set_Class& /*set*/) const {
    return "Not implemented";
}

namespace {

enum Row_Kind { PT, ROV_NAME, REF_NAME, S1_NAME, S2_NAME, S3_NAME, REF_LAT, ROV_LAT, P2P, PNEG, CFE_MEAN,
                CFE_SD, X, Y, Z, DISPLAYED, UTILIZED, ROW_KINDS };
constexpr std::array<const char*, ROW_KINDS> ROW_LABELS = {
    "pt number:", "rov trace:", "ref trace:", "S 1 trace:", "S 2 trace:", "S 3 trace:",
    "ref LAT:", "rov LAT:", "peak2peak:", "peak neg:", "CFE mean:", "CFE stddev:",
    "surfPt x:", "surfPt y:", "surfPt z:", "displayed:", "utilized:"};
constexpr const char* N_LABEL = "Total number of data points (columns):";
constexpr const char* RATE_LABEL = "Sample rate:";
constexpr const char* SECONDS_LABEL = "Exported seconds:";
constexpr const char* END_LABEL = "FFT spectrum is available for FFT maps only";

// Every label the reader looks up.
std::vector<std::string_view> dxl_labels() {
    std::vector<std::string_view> labels(ROW_LABELS.begin(), ROW_LABELS.end());
    for (const char* label : {N_LABEL, RATE_LABEL, SECONDS_LABEL, "spare1 trace:", "spare2 trace:", "spare3 trace:",
                              END_LABEL})
        labels.push_back(label);
    return labels;
}

// Cell c of row r, read into `text`; false when the row has no such cell or cannot be read.
bool read_cell(const Navx_Comma_Table& table, std::size_t r, std::size_t c, std::string& text,
               std::string_view& out) {
    if (!table.read_row(r, text)) return false;
    Navx_Cell_Cursor cursor(text);
    for (std::size_t i = 0; i <= c; ++i)
        if (!cursor.next(out)) return false;
    return true;
}

std::size_t cell_count(std::string_view row) {
    return static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')) + 1;
}

std::string read_dxl_file(const std::string& file_name, Data_Point_Set_Class& set, STUDY_Class& study) {
    Navx_Comma_Table table;
    if (!table.open(file_name, DXL_MAX_ROWS, dxl_labels())) return "Unable to open data file " + file_name;
    const std::string unreadable = "Unreadable DxL file " + file_name + ": ";
    if (table.rows() < 14) return unreadable + "fewer than 14 rows";

    // Version: the leading integer of the last word of row 0, cell 1.
    std::string_view cell;
    std::string version_row;
    if (!read_cell(table, 0, 1, version_row, cell)) return unreadable + "row 1 has no version cell";
    std::string_view version_text = navx_trim(cell);
    const std::size_t blank = version_text.find_last_of(' ');
    if (blank != std::string_view::npos) version_text.remove_prefix(blank + 1);
    const auto version = leading_integer(version_text);
    if (!version || *version >= 6) return UNSUPPORTED_VERSION;

    // Header rows: every one must be there and (for the per-point ones) long enough.
    auto find_last = [&](const char* label, std::string& error) -> std::int64_t {
        const std::int64_t r = table.last_match(label);
        if (r < 0 && error.empty()) error = "no row labelled " + quoted(label);
        return r;
    };
    std::string error;
    const std::int64_t n_row = find_last(N_LABEL, error);
    const std::int64_t rate_row = find_last(RATE_LABEL, error);
    const std::int64_t seconds_row = find_last(SECONDS_LABEL, error);
    if (!error.empty()) return unreadable + error;
    auto header_cell = [&](std::int64_t r, std::string& text, std::string& out_error) -> std::string_view {
        std::string_view c;
        if (!read_cell(table, static_cast<std::size_t>(r), 1, text, c) && out_error.empty())
            out_error = "row " + std::to_string(r + 1) + " has no value";
        return c;
    };
    std::string n_text, rate_text, seconds_text;
    const std::string_view n_cell = header_cell(n_row, n_text, error);
    const std::string_view rate_cell = header_cell(rate_row, rate_text, error);
    const std::string_view seconds_cell = header_cell(seconds_row, seconds_text, error);
    if (!error.empty()) return unreadable + error;
    const auto n_read = cell_int(n_cell);
    const auto rate = cell_real(rate_cell);
    const auto seconds = cell_int(seconds_cell);
    if (!n_read) return unreadable + where(static_cast<std::size_t>(n_row), 1) + " is not a number";
    if (!rate) return unreadable + where(static_cast<std::size_t>(rate_row), 1) + " is not a number";
    if (!seconds) return unreadable + where(static_cast<std::size_t>(seconds_row), 1) + " is not a number";
    const std::size_t n = *n_read > 0 ? static_cast<std::size_t>(*n_read) : 0;
    const double r_hz = *rate;
    const std::int32_t s = trunc_to_int32(*seconds * r_hz);

    const auto& labels = ROW_LABELS;
    std::array<std::int64_t, ROW_KINDS> rows{};  // where each header row stands
    std::array<std::string, ROW_KINDS> header;  // the text of each header row
    for (int k = 0; k < ROW_KINDS; ++k) {
        const bool is_name = k >= ROV_NAME && k <= S3_NAME;
        if (is_name) {
            rows[k] = table.name_row(labels[k]);
            if (rows[k] < 0) {
                const std::int64_t later = table.first_match(labels[k]);
                if (later >= 0)
                    return unreadable + quoted(labels[k]) + " row " + std::to_string(later + 1) +
                           " lies beyond row 80";
                return unreadable + "no row labelled " + quoted(labels[k]);
            }
        } else {
            rows[k] = table.last_match(labels[k]);
            if (rows[k] < 0) return unreadable + "no row labelled " + quoted(labels[k]);
        }
        if (!table.read_row(static_cast<std::size_t>(rows[k]), header[k]))
            return unreadable + "row " + std::to_string(rows[k] + 1) + " cannot be read";
        const std::size_t cells = cell_count(header[k]);
        if (cells < n + 1)
            return unreadable + "row " + std::to_string(rows[k] + 1) + " has " + std::to_string(cells) +
                   " cells, fewer than " + std::to_string(n + 1);
    }

    // Blocks: where they start and how many rows they hold; a block not read has count 0.
    const std::int64_t rov_block = table.block_row("rov trace:", rows[ROV_NAME]);
    const std::int64_t ref_block = table.block_row("ref trace:", rows[REF_NAME]);
    const std::int64_t s1_block = table.block_row("spare1 trace:", rows[S1_NAME]);
    const std::int64_t s2_block = table.block_row("spare2 trace:", rows[S2_NAME]);
    const std::int64_t s3_block = table.block_row("spare3 trace:", rows[S3_NAME]);
    const std::int64_t end_row = table.block_row(END_LABEL, rows[S3_NAME]);
    std::size_t rov_count = 0;
    if (s >= 3 && rov_block >= 21) {
        rov_count = static_cast<std::size_t>(s) - 2;
        if (static_cast<std::size_t>(rov_block) + rov_count >= table.rows())
            return unreadable + "the roving block of row " + std::to_string(rov_block + 1) +
                   " reaches past the last row";
    }
    auto block_count = [&](std::int64_t row, std::int64_t next, std::int64_t less) -> std::size_t {
        if (row < 0 || next < 0) return 0;
        const std::int64_t count = next - row - less;
        if (row <= 70 || count <= 99) return 0;
        std::string text;
        std::string_view c;
        if (read_cell(table, static_cast<std::size_t>(row), 1, text, c) && navx_trim(c) == "..") return 0;
        return static_cast<std::size_t>(count);
    };
    const std::size_t ref_count = block_count(ref_block, s1_block, 3);
    const std::size_t s1_count = block_count(s1_block, s2_block, 3);
    const std::size_t s2_count = block_count(s2_block, s3_block, 3);
    const std::size_t s3_count = block_count(s3_block, end_row, 2);

    // The header is sound: the set takes its name and the points are read.
    std::string name_row_text;
    std::string_view set_name;
    read_cell(table, 13, 1, name_row_text, set_name);
    set.Name = std::string(set_name);
    if (n == 0) return "Ok";

    std::vector<Value_Description_Class> scratch_table;
    std::vector<Value_Description_Class>& values_table =
        study.is_current_surface_in_range() ? study.Surfaces[static_cast<std::size_t>(study.Current_Surface)]
                                            .Values_List.get_values_table_ref()
                                      : scratch_table;
    const double time_step = 1000.0 / r_hz;

    Dxl_Failure failure;
    // One cursor per header row, advanced column by column.
    std::vector<Navx_Cell_Cursor> cursors;
    for (int k = 0; k < ROW_KINDS; ++k) {
        cursors.emplace_back(header[k]);
        cursors.back().next(cell);
    }
    // Kept points only, in column order; column_of[i] is the column of points[i].
    std::vector<Data_Point> points;
    std::vector<std::size_t> column_of;
    {   // As many places as columns that may be kept, so that growing never copies a point.
        std::size_t candidates = 0;
        Navx_Cell_Cursor rov(header[ROV_NAME]);
        Navx_Cell_Cursor utilized(header[UTILIZED]);
        std::string_view a, b;
        rov.next(a);
        utilized.next(b);
        for (std::size_t j = 0; j < n && rov.next(a) && utilized.next(b); ++j)
            if (navx_trim(a) != ".." && cell_int(b) == 1) ++candidates;
        points.reserve(candidates);
    }
    std::vector<std::size_t> slot(n, 0);
    std::vector<char> kept(n, 0);
    for (std::size_t j = 0; j < n && !failure.any(); ++j) {
        std::array<std::string_view, ROW_KINDS> cells;
        for (int k = 0; k < ROW_KINDS; ++k) cursors[k].next(cells[k]);
        auto real_of = [&](int k) -> double {
            const auto v = cell_real(cells[k]);
            if (!v) failure.note(j + 1, where(static_cast<std::size_t>(rows[k]), j + 1) + " is not a number");
            return v.value_or(0.0);
        };
        auto int_of = [&](int k) -> int {
            const auto v = cell_int(cells[k]);
            if (!v) failure.note(j + 1, where(static_cast<std::size_t>(rows[k]), j + 1) + " is not a number");
            return v.value_or(0);
        };
        auto name_of = [&](int k) -> std::string {
            const std::string_view t = navx_trim(cells[k]);
            return t == ".." ? std::string("empty") : std::string(t);
        };

        Data_Point p;
        p.Channel_Signals.assign(3, Electrogram{});
        for (Electrogram* e : {&p.Roving_Signal, &p.Reference_Signal, &p.ECG_Signal, &p.Channel_Signals[0],
                               &p.Channel_Signals[1], &p.Channel_Signals[2]})
            e->Time_Step = time_step;
        p.Identifier = int_of(PT);
        p.Roving_Signal.Name = std::string(navx_trim(cells[ROV_NAME]));
        p.Reference_Signal.Name = name_of(REF_NAME);
        p.ECG_Signal.Name = name_of(S1_NAME);
        p.Channel_Signals[0].Name = name_of(S1_NAME);
        p.Channel_Signals[1].Name = name_of(S2_NAME);
        p.Channel_Signals[2].Name = name_of(S3_NAME);
        const double rov_lat = real_of(ROV_LAT);
        const double ref_lat = real_of(REF_LAT);
        const double lat = *version < 5 ? rov_lat : (rov_lat - ref_lat) * 1000.0;
        p.set_value("rov LAT", lat, values_table);
        p.set_value("peak2peak", real_of(P2P), values_table);
        p.set_value("peak neg", real_of(PNEG), values_table);
        p.set_value("CFE mean", real_of(CFE_MEAN), values_table);
        p.set_value("CFE stdev", real_of(CFE_SD), values_table);
        p.Position = {real_of(X), real_of(Y), real_of(Z)};
        p.Original_Position = p.Position;
        p.Displayed = int_of(DISPLAYED);
        p.Utilized = int_of(UTILIZED);
        p.Reference_Annotation = trunc_to_int32(0.5 * s);
        const double t = lat * r_hz / 1000.0 + 0.5 * s;
        p.LAT_Annotation = (t > 0.0 && t < s) ? trunc_to_int32(t) : -10000;
        kept[j] = p.Roving_Signal.Name != ".." && p.Utilized == 1;
        if (kept[j] && !failure.any()) {
            p.Roving_Signal.Samples.reserve(rov_count);
            p.Reference_Signal.Samples.reserve(ref_count);
            p.Channel_Signals[0].Samples.reserve(s1_count);
            p.Channel_Signals[1].Samples.reserve(s2_count);
            p.Channel_Signals[2].Samples.reserve(s3_count);
            slot[j] = points.size();
            column_of.push_back(j);
            points.push_back(std::move(p));
        } else {
            kept[j] = 0;
        }
    }

    // Each block's rows into one signal of every kept point.
    std::vector<std::vector<double>*> targets(n, nullptr);
    auto block = [&](std::int64_t row, std::size_t count, auto signal_of) {
        if (count == 0) return true;
        for (std::size_t j = 0; j < n; ++j)
            if (kept[j]) targets[j] = &signal_of(points[slot[j]]).Samples;
        return read_block(table, static_cast<std::size_t>(row) + 1, count, targets, failure);
    };
    const bool read =
        block(rov_block, rov_count, [](Data_Point& p) -> Electrogram& { return p.Roving_Signal; }) &&
        block(ref_block, ref_count, [](Data_Point& p) -> Electrogram& { return p.Reference_Signal; }) &&
        block(s1_block, s1_count, [](Data_Point& p) -> Electrogram& { return p.Channel_Signals[0]; }) &&
        block(s2_block, s2_count, [](Data_Point& p) -> Electrogram& { return p.Channel_Signals[1]; }) &&
        block(s3_block, s3_count, [](Data_Point& p) -> Electrogram& { return p.Channel_Signals[2]; });
    if (!read) return unreadable + "the sample rows cannot be read";

    const std::size_t good = failure.any() ? failure.column - 1 : n;
    // Reserved up front: a point moved into a grown vector would otherwise be copied.
    set.Data_Points.reserve(set.Data_Points.size() + points.size());
    for (std::size_t i = 0; i < points.size() && column_of[i] < good; ++i) {
        points[i].ECG_Signal.Samples = points[i].Channel_Signals[0].Samples;
        set.Data_Points.push_back(std::move(points[i]));
    }
    if (failure.any()) return unreadable + failure.what;
    return "Ok";
}

}  // namespace

std::string Data_IO_Class::read_navx_velocity_data_file(const std::string& file_name, Data_Point_Set_Class& set,
                                                        STUDY_Class& study) const {
    try {
        return read_dxl_file(file_name, set, study);
    } catch (const std::exception& e) {
        return "Unreadable DxL file " + file_name + ": " + e.what();
    }
}
