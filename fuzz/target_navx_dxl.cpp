// A NavX DxL data point file ("DxL_<n>.csv"), read into a set of a study with one map.
//
// Aborts when a value read for a point is not its own column's: each point read must
// stand for a column c whose "pt number:", "surfPt x:", "surfPt y:", "surfPt z:",
// "peak2peak:", "peak neg:", "CFE mean:" and "CFE stddev:" cells hold its identifier,
// position and values, and each of its signals must be, row by row, cell c of the rows
// right below a row labelled as that signal's block. Every one of those rows must hold one
// cell per point after its label (one empty cell more ends a row), else the cells cannot
// be matched to their points. An empty sample cell repeats the sample before it, and
// empty cells before the first number of the column in the block hold that number. The
// file is split here on its own terms (rows at line ends, cells at commas), not by the
// reader's code.

#include "fuzz/fuzz_support.h"
#include "io/data_io.h"
#include "model/data_point_set.h"
#include "numerics/conversions.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::string_view blanks_trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return text;
}

using Row = std::vector<std::string_view>;

// The file as written, with the rows the check reads found once.
struct Dxl_Text {
    std::vector<Row> rows;
    std::size_t n = 0;  // data points (columns after the label)
    std::vector<std::pair<std::string_view, std::size_t>> labelled;  // trimmed first cell, row

    // One cell per point after the label, or one empty cell more.
    bool fits(const Row& row) const {
        return row.size() == n + 1 || (row.size() == n + 2 && blanks_trimmed(row.back()).empty());
    }
    // The last row labelled `label` when it holds one cell per point, or nothing.
    const Row* last(std::string_view label) const {
        for (std::size_t k = labelled.size(); k-- > 0;)
            if (labelled[k].first == label) return fits(rows[labelled[k].second]) ? &rows[labelled[k].second] : nullptr;
        return nullptr;
    }
};

// Cell c of a row of one cell per point, as a number; nothing without the row.
std::optional<double> real_cell(const Row* row, std::size_t c) {
    if (row == nullptr) return std::nullopt;
    return parse_double(blanks_trimmed((*row)[c]));
}

// The samples are cell c of the rows right below a row labelled `label`, in rows of one
// cell per point.
bool holds_block_column(const std::vector<double>& samples, std::string_view label, std::size_t c,
                        const Dxl_Text& t) {
    if (samples.empty()) return true;
    for (const auto& [text, block] : t.labelled) {
        if (text != label || block + samples.size() >= t.rows.size()) continue;
        // Empty cells before the column's first number hold that number; a signal of
        // samples needs one.
        bool number_seen = false;
        std::size_t leading_empty = 0;
        bool same = true;
        for (std::size_t i = 0; i < samples.size() && same; ++i) {
            const Row& row = t.rows[block + 1 + i];
            if (!t.fits(row)) break;
            const std::string_view cell = blanks_trimmed(row[c]);
            if (cell.empty()) {
                if (number_seen) same = samples[i] == samples[i - 1];
                else ++leading_empty;
            } else {
                same = parse_double(cell) == samples[i];
                for (std::size_t k = 0; k < leading_empty && same; ++k) same = samples[k] == samples[i];
                number_seen = true;
                leading_empty = 0;
            }
            if (same && i + 1 == samples.size()) return number_seen;
        }
    }
    return false;
}

// The header rows of one cell per point that the check reads.
struct Header_Rows {
    const Row* pt;
    const Row* position[3];
    const Row* values[4];
};
constexpr const char* VALUE_KINDS[4] = {"peak2peak", "peak neg", "CFE mean", "CFE stdev"};

// The point stands for column c: its header cells and every signal are that column's.
bool is_column(const Data_Point& p, std::size_t c, const Dxl_Text& t, const Header_Rows& h,
               const std::vector<Value_Description_Class>& kinds) {
    if (h.pt == nullptr || parse_int(blanks_trimmed((*h.pt)[c])) != p.Identifier) return false;
    for (std::size_t a = 0; a < 3; ++a)
        if (real_cell(h.position[a], c) != p.Position[a]) return false;
    Data_Point q = p;  // get_value is not const
    for (std::size_t k = 0; k < 4; ++k)
        if (real_cell(h.values[k], c) != q.get_value(VALUE_KINDS[k], kinds)) return false;
    return holds_block_column(p.Roving_Signal.Samples, "rov trace:", c, t) &&
           holds_block_column(p.Reference_Signal.Samples, "ref trace:", c, t) &&
           holds_block_column(p.Channel_Signals[0].Samples, "spare1 trace:", c, t) &&
           holds_block_column(p.Channel_Signals[1].Samples, "spare2 trace:", c, t) &&
           holds_block_column(p.Channel_Signals[2].Samples, "spare3 trace:", c, t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = write_fuzz_file("DxL_1.csv", data, size);
    Data_IO_Class io;
    STUDY_Class study;
    io.begin_new_map(study, false, "LA");
    Data_Point_Set_Class set;
    io.read_navx_velocity_data_file(path.string(), set, study);
    if (set.Data_Points.empty()) return 0;

    Dxl_Text t;
    t.rows = comma_rows(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const std::string_view label = blanks_trimmed(t.rows[r][0]);
        if (!label.empty() && label.back() == ':') t.labelled.emplace_back(label, r);
    }
    std::optional<int> n;
    for (const auto& [label, r] : t.labelled)
        if (label == "Total number of data points (columns):")
            n = t.rows[r].size() > 1 ? parse_int(blanks_trimmed(t.rows[r][1])) : std::nullopt;
    if (!n || *n <= 0) std::abort();
    t.n = static_cast<std::size_t>(*n);
    const Header_Rows h = {t.last("pt number:"),
                           {t.last("surfPt x:"), t.last("surfPt y:"), t.last("surfPt z:")},
                           {t.last("peak2peak:"), t.last("peak neg:"), t.last("CFE mean:"), t.last("CFE stddev:")}};
    const std::vector<Value_Description_Class>& kinds = study.Surfaces[0].Values_List.get_values_table_ref();
    for (const Data_Point& p : set.Data_Points) {
        if (p.Channel_Signals.size() != 3 || p.ECG_Signal.Samples != p.Channel_Signals[0].Samples) std::abort();
        bool found = false;
        for (std::size_t c = 1; c <= t.n && !found; ++c) found = is_column(p, c, t, h, kinds);
        if (!found) std::abort();
    }
    return 0;
}
