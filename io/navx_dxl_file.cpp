// The DxL data point file of a NavX export: one data point per column, header rows
// found by their first cell, sample blocks below them. Every row read for the points
// (header rows and sample rows) must hold one cell per point after its label, or one
// more that is empty (a separator ending the row): a cell lost or added anywhere but at
// the end would put every later point's value under its neighbour, and nothing in the
// row says where, so a row of another width refuses the whole file.

#include "io/data_io.h"
#include "io/navx_comma_table.h"
#include "model/data_point_set.h"
#include "model/value_description.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr const char* UNSUPPORTED_VERSION = "Unsupported DxL version. Please contact Customer Support.";
// No row limit of its own: the table keeps 8 bytes per row, so the file's size bounds it,
// and an export of five blocks of 10 s at 2034.5 Hz already needs about 101,700 rows.
constexpr std::size_t DXL_MAX_ROWS = std::numeric_limits<std::size_t>::max();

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

// What went wrong and where. A bad cell keeps the points of the columns left of it (the
// reader keeps the failure of the leftmost column); a row of another width than one cell
// per point refuses the file, none of its points kept.
struct Dxl_Failure {
    std::size_t column = std::numeric_limits<std::size_t>::max();  // 1-based data column
    std::string what;
    std::string refused;  // why no point of the file is kept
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

// Why row r (its text) cannot be read for n points; empty when it can.
std::string width_fault(std::size_t r, std::string_view row, std::size_t n) {
    if (navx_row_fits(row, n + 1)) return {};
    return "row " + std::to_string(r + 1) + " holds " + std::to_string(navx_cell_count(row) - 1) + " values for " +
           std::to_string(n) + " data points: the values cannot be matched to their points";
}

// One sample block: rows first..first+count-1, taken into the signals of the kept
// columns (targets[j], null for a column not kept). An empty cell repeats the signal's
// previous sample. Empty cells before the first number of a column in the block take
// that first number, as the Acutus dipole reader fills a node's places before its first
// value: a 0.0 there would be a sample the file does not hold. A column without a number
// in the block gives its signal no samples, as a block not read; every other column gives
// one sample per row. Stops reading a column at its first bad cell (noted in failure), and
// the block at a row of another width (failure.refused). False when the rows could not
// be read.
bool read_block(const Navx_Comma_Table& table, std::size_t first, std::size_t count,
                const std::vector<std::vector<double>*>& targets, Dxl_Failure& failure) {
    const std::size_t n = targets.size();
    std::vector<double> last(n, 0.0);
    // Empty cells of column j still waiting for its first number; none once it came.
    std::vector<std::size_t> waiting(n, 0);
    std::vector<char> seen(n, 0);
    return table.for_rows(first, count, [&](std::size_t r, std::string_view text) {
        // Cell j + 1 is point j's sample only in a row of one cell per point.
        failure.refused = width_fault(r, text, n);
        if (!failure.refused.empty()) return false;
        const char* p = text.data();
        const char* const end = p + text.size();
        while (p < end && *p != ',') ++p;  // the label column
        const std::size_t limit = std::min(n, failure.any() ? failure.column - 1 : n);
        for (std::size_t j = 0; j < limit; ++j) {
            ++p;  // past the comma (the row holds n of them after its label)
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
            if (cell == Navx_Cell::NUMBER) {
                last[j] = v;
                if (!seen[j]) {
                    seen[j] = 1;
                    target->insert(target->end(), waiting[j], v);
                    waiting[j] = 0;
                }
            } else if (!seen[j]) {
                ++waiting[j];
                continue;
            }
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

// Facts of the DxL export layout (0-based rows): the header fills the first 14 rows and
// names the data point set in cell 1 of row 13. The roving block starts at row 21 or
// later; the reference and spare blocks start beyond row 70 and hold at least 100 rows.
// The exports always lay them out so; a block that does not is left unread (its signals
// stay empty) rather than taken for samples.
constexpr std::size_t DXL_HEADER_ROWS = 14;
constexpr std::size_t DXL_SET_NAME_ROW = 13;
constexpr std::int64_t DXL_FIRST_ROVING_BLOCK_ROW = 21;
constexpr std::int64_t DXL_LAST_ROW_BEFORE_OTHER_BLOCKS = 70;
constexpr std::int64_t DXL_MIN_OTHER_BLOCK_ROWS = 100;

// A sample block: the row of its label and the number of sample rows below it (0: not read).
struct Dxl_Block {
    std::int64_t row = -1;
    std::size_t count = 0;
};

// What the header of a DxL file says.
struct Dxl_Header {
    int version = 0;
    std::size_t n = 0;    // data point columns
    double rate_hz = 0.0;
    std::int32_t samples = 0;  // exported seconds x rate
    std::array<std::int64_t, ROW_KINDS> rows{};  // where each header row stands
    std::array<std::string, ROW_KINDS> text;     // the text of each header row
    Dxl_Block rov, ref, s1, s2, s3;
};

// Reads the header rows and locates the sample blocks. "" when the header is sound,
// otherwise what is wrong (to follow `unreadable`), or UNSUPPORTED_VERSION alone.
std::string read_dxl_header(const Navx_Comma_Table& table, const std::string& unreadable, Dxl_Header& h) {
    if (table.rows() < DXL_HEADER_ROWS) return unreadable + "fewer than " + std::to_string(DXL_HEADER_ROWS) + " rows";

    // Version: the leading integer of the last word of row 0, cell 1.
    std::string_view cell;
    std::string version_row;
    if (!read_cell(table, 0, 1, version_row, cell)) return unreadable + "row 1 has no version cell";
    std::string_view version_text = navx_trim(cell);
    const std::size_t blank = version_text.find_last_of(' ');
    if (blank != std::string_view::npos) version_text.remove_prefix(blank + 1);
    const auto version = leading_integer(version_text);
    if (!version || *version >= 6) return UNSUPPORTED_VERSION;
    h.version = *version;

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
    // The rate divides the time steps and scales the annotations (as the Rhythmia reader
    // checks its rate).
    if (!(*rate > 0.0) || !std::isfinite(1000.0 / *rate))
        return unreadable + where(static_cast<std::size_t>(rate_row), 1) + ": sample rate " +
               std::string(navx_trim(rate_cell)) + " is not above 0 Hz";
    h.n = *n_read > 0 ? static_cast<std::size_t>(*n_read) : 0;
    h.rate_hz = *rate;
    h.samples = trunc_to_int32(*seconds * h.rate_hz);

    const auto& labels = ROW_LABELS;
    for (int k = 0; k < ROW_KINDS; ++k) {
        const bool is_name = k >= ROV_NAME && k <= S3_NAME;
        if (is_name) {
            h.rows[k] = table.name_row(labels[k]);
            if (h.rows[k] < 0) {
                const std::int64_t later = table.first_match(labels[k]);
                if (later >= 0)
                    return unreadable + quoted(labels[k]) + " row " + std::to_string(later + 1) +
                           " lies beyond row 80";
                return unreadable + "no row labelled " + quoted(labels[k]);
            }
        } else {
            h.rows[k] = table.last_match(labels[k]);
            if (h.rows[k] < 0) return unreadable + "no row labelled " + quoted(labels[k]);
        }
        if (!table.read_row(static_cast<std::size_t>(h.rows[k]), h.text[k]))
            return unreadable + "row " + std::to_string(h.rows[k] + 1) + " cannot be read";
        // Cell j + 1 is point j's only in a row of one cell per point (without points
        // no cell is read).
        if (h.n == 0) continue;
        if (std::string fault = width_fault(static_cast<std::size_t>(h.rows[k]), h.text[k], h.n); !fault.empty())
            return unreadable + fault;
    }

    // Blocks: where they start and how many rows they hold; a block not read has count 0.
    h.rov.row = table.block_row("rov trace:", h.rows[ROV_NAME]);
    h.ref.row = table.block_row("ref trace:", h.rows[REF_NAME]);
    h.s1.row = table.block_row("spare1 trace:", h.rows[S1_NAME]);
    h.s2.row = table.block_row("spare2 trace:", h.rows[S2_NAME]);
    h.s3.row = table.block_row("spare3 trace:", h.rows[S3_NAME]);
    const std::int64_t end_row = table.block_row(END_LABEL, h.rows[S3_NAME]);
    if (h.samples >= 3 && h.rov.row >= DXL_FIRST_ROVING_BLOCK_ROW) {
        h.rov.count = static_cast<std::size_t>(h.samples) - 2;
        if (static_cast<std::size_t>(h.rov.row) + h.rov.count >= table.rows())
            return unreadable + "the roving block of row " + std::to_string(h.rov.row + 1) +
                   " reaches past the last row";
    }
    auto block_count = [&](std::int64_t row, std::int64_t next, std::int64_t less) -> std::size_t {
        if (row < 0 || next < 0) return 0;
        const std::int64_t count = next - row - less;
        if (row <= DXL_LAST_ROW_BEFORE_OTHER_BLOCKS || count < DXL_MIN_OTHER_BLOCK_ROWS) return 0;
        std::string text;
        std::string_view c;
        if (read_cell(table, static_cast<std::size_t>(row), 1, text, c) && navx_trim(c) == "..") return 0;
        return static_cast<std::size_t>(count);
    };
    h.ref.count = block_count(h.ref.row, h.s1.row, 3);
    h.s1.count = block_count(h.s1.row, h.s2.row, 3);
    h.s2.count = block_count(h.s2.row, h.s3.row, 3);
    h.s3.count = block_count(h.s3.row, end_row, 2);
    return "";
}

// The data points of the header's columns, without samples.
struct Dxl_Points {
    std::vector<Data_Point> points;     // kept points only, in column order
    std::vector<std::size_t> column_of;  // column_of[i] is the column of points[i]
    std::vector<std::size_t> slot;       // slot[j]: index in points of kept column j
    std::vector<char> kept;              // kept[j]: column j is a kept point
};

// Builds the point of every column from the header rows, keeps the utilized points with
// a roving signal and reserves their sample vectors. Bad cells are noted in failure;
// no point is kept after the first one.
Dxl_Points build_dxl_points(const Dxl_Header& h, std::vector<Value_Description_Class>& values_table,
                            Dxl_Failure& failure) {
    const std::size_t n = h.n;
    const std::int32_t s = h.samples;
    const double time_step = 1000.0 / h.rate_hz;
    Dxl_Points out;
    // One cursor per header row, advanced column by column.
    std::string_view cell;
    std::vector<Navx_Cell_Cursor> cursors;
    for (int k = 0; k < ROW_KINDS; ++k) {
        cursors.emplace_back(h.text[k]);
        cursors.back().next(cell);
    }
    {   // As many places as columns that may be kept, so that growing never copies a point.
        std::size_t candidates = 0;
        Navx_Cell_Cursor rov(h.text[ROV_NAME]);
        Navx_Cell_Cursor utilized(h.text[UTILIZED]);
        std::string_view a, b;
        rov.next(a);
        utilized.next(b);
        for (std::size_t j = 0; j < n && rov.next(a) && utilized.next(b); ++j)
            if (navx_trim(a) != ".." && cell_int(b) == 1) ++candidates;
        out.points.reserve(candidates);
    }
    out.slot.assign(n, 0);
    out.kept.assign(n, 0);
    for (std::size_t j = 0; j < n && !failure.any(); ++j) {
        std::array<std::string_view, ROW_KINDS> cells;
        for (int k = 0; k < ROW_KINDS; ++k) cursors[k].next(cells[k]);
        auto real_of = [&](int k) -> double {
            const auto v = cell_real(cells[k]);
            if (!v) failure.note(j + 1, where(static_cast<std::size_t>(h.rows[k]), j + 1) + " is not a number");
            return v.value_or(0.0);
        };
        auto int_of = [&](int k) -> int {
            const auto v = cell_int(cells[k]);
            if (!v) failure.note(j + 1, where(static_cast<std::size_t>(h.rows[k]), j + 1) + " is not a number");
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
        const double lat = h.version < 5 ? rov_lat : (rov_lat - ref_lat) * 1000.0;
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
        // A whole-sample LAT marks its own sample: the difference of two times in seconds
        // can fall a few ulps short of it, (1.003 - 1.0) x 1000 = 2.9999999999998 ms.
        const double t = lat * h.rate_hz / 1000.0 + 0.5 * s;
        const std::int32_t sample = trunc_to_int32_near_whole(t);
        p.LAT_Annotation = (t > 0.0 && t < s && sample < s) ? sample : static_cast<int>(NO_VALUE);
        out.kept[j] = p.Roving_Signal.Name != ".." && p.Utilized == 1;
        if (out.kept[j] && !failure.any()) {
            p.Roving_Signal.Samples.reserve(h.rov.count);
            p.Reference_Signal.Samples.reserve(h.ref.count);
            p.Channel_Signals[0].Samples.reserve(h.s1.count);
            p.Channel_Signals[1].Samples.reserve(h.s2.count);
            p.Channel_Signals[2].Samples.reserve(h.s3.count);
            out.slot[j] = out.points.size();
            out.column_of.push_back(j);
            out.points.push_back(std::move(p));
        } else {
            out.kept[j] = 0;
        }
    }
    return out;
}

// Each block's rows into one signal of every kept point. False when rows cannot be read.
bool read_dxl_blocks(const Navx_Comma_Table& table, const Dxl_Header& h, Dxl_Points& d, Dxl_Failure& failure) {
    const std::size_t n = h.n;
    std::vector<std::vector<double>*> targets(n, nullptr);
    auto block = [&](const Dxl_Block& b, auto signal_of) {
        if (b.count == 0 || !failure.refused.empty()) return true;
        for (std::size_t j = 0; j < n; ++j)
            if (d.kept[j]) targets[j] = &signal_of(d.points[d.slot[j]]).Samples;
        return read_block(table, static_cast<std::size_t>(b.row) + 1, b.count, targets, failure);
    };
    return block(h.rov, [](Data_Point& p) -> Electrogram& { return p.Roving_Signal; }) &&
           block(h.ref, [](Data_Point& p) -> Electrogram& { return p.Reference_Signal; }) &&
           block(h.s1, [](Data_Point& p) -> Electrogram& { return p.Channel_Signals[0]; }) &&
           block(h.s2, [](Data_Point& p) -> Electrogram& { return p.Channel_Signals[1]; }) &&
           block(h.s3, [](Data_Point& p) -> Electrogram& { return p.Channel_Signals[2]; });
}

std::string read_dxl_file(const std::string& file_name, Data_Point_Set_Class& set, STUDY_Class& study) {
    Navx_Comma_Table table;
    if (!table.open(file_name, DXL_MAX_ROWS, dxl_labels())) return "Unable to open data file " + file_name;
    const std::string unreadable = "Unreadable DxL file " + file_name + ": ";
    Dxl_Header header;
    if (std::string error = read_dxl_header(table, unreadable, header); !error.empty()) return error;

    // The header is sound: the set takes its name, unless a sample row refuses the file.
    std::string name_row_text;
    std::string_view set_name;
    read_cell(table, DXL_SET_NAME_ROW, 1, name_row_text, set_name);
    if (header.n == 0) {
        set.Name = std::string(set_name);
        return "Ok";
    }

    std::vector<Value_Description_Class> scratch_table;
    std::vector<Value_Description_Class>& values_table =
        study.is_current_surface_in_range() ? study.Surfaces[static_cast<std::size_t>(study.Current_Surface)]
                                                  .Values_List.get_values_table_ref()
                                            : scratch_table;
    Dxl_Failure failure;
    Dxl_Points d = build_dxl_points(header, values_table, failure);
    if (!read_dxl_blocks(table, header, d, failure)) return unreadable + "the sample rows cannot be read";
    if (!failure.refused.empty()) return unreadable + failure.refused;

    set.Name = std::string(set_name);
    const std::size_t good = failure.any() ? failure.column - 1 : header.n;
    // Reserved up front: a point moved into a grown vector would otherwise be copied.
    set.Data_Points.reserve(set.Data_Points.size() + d.points.size());
    for (std::size_t i = 0; i < d.points.size() && d.column_of[i] < good; ++i) {
        d.points[i].ECG_Signal.Samples = d.points[i].Channel_Signals[0].Samples;
        set.Data_Points.push_back(std::move(d.points[i]));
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
