// The CARTO point list ("<map>_car.txt").
//
// Aborts when a value of a point row stands under another field's name. The file is split
// here on its own terms, not by the reader's code: lines are split by text_lines; a
// point row is a line whose first word is "P", its fields counted from that "P"; a row
// with a tab before its last field is cut at each tab, each cell trimmed of blanks, and an
// empty last cell (a tab ends the row) dropped; any other row is cut at runs of blanks.
// Of the tab-separated rows whose first field is "P" alone, the count of fields that most
// hold is read; on a tie, 27 (the export's) when it is among the tied counts, else none of
// them. The points read must then be, in file order, the point rows that hold at least 15
// fields, a first field of "P" alone, and (when tab-separated) the count read; whose
// identifier (3rd field), X, Y, Z (5th to 7th) and type (15th) are numbers; and whose
// identifier no earlier such row had. Each with those fields and its four values (11th to
// 14th, missing where a cell is no number).

#include "fuzz/fuzz_support.h"
#include "io/carto_import.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::array<const char*, 4> VALUE_KINDS = {"Unipolar voltage", "Bipolar voltage", "Local Activation Time",
                                                    "Impedance"};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

struct Point_Row {
    std::vector<std::string_view> fields;
    bool tabs = false;
};

// The fields of a line whose first word is "P"; nothing for any other line.
std::optional<Point_Row> point_row(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && blank(line[start])) ++start;
    line.remove_prefix(start);
    std::size_t word = 0;
    while (word < line.size() && !blank(line[word])) ++word;
    if (line.substr(0, word) != "P") return std::nullopt;
    Point_Row row;
    row.tabs = trimmed(line).find('\t') != std::string_view::npos;
    if (row.tabs) {
        for (;;) {
            const std::size_t tab = line.find('\t');
            row.fields.push_back(trimmed(line.substr(0, tab)));
            if (tab == std::string_view::npos) break;
            line.remove_prefix(tab + 1);
        }
        if (row.fields.back().empty()) row.fields.pop_back();
    } else {
        for (std::size_t i = 0; i < line.size();) {
            if (blank(line[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < line.size() && !blank(line[end])) ++end;
            row.fields.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return row;
}

// The count of fields of the tab-separated rows read: the count that most of them hold
// (rows whose first field is not "P" alone aside); of tied counts 27, else none.
std::optional<std::size_t> usual_width(const std::vector<Point_Row>& rows) {
    std::map<std::size_t, std::size_t> rows_of_width;
    for (const Point_Row& r : rows)
        if (r.tabs && r.fields[0] == "P") ++rows_of_width[r.fields.size()];
    std::size_t most = 0;
    for (const auto& [width, n] : rows_of_width) most = std::max(most, n);
    std::vector<std::size_t> tied;
    for (const auto& [width, n] : rows_of_width)
        if (n == most) tied.push_back(width);
    if (tied.size() == 1) return tied[0];
    if (std::find(tied.begin(), tied.end(), std::size_t{27}) != tied.end()) return 27;
    return std::nullopt;
}

struct Expected_Point {
    int id = 0;
    std::array<double, 3> position{};
    std::array<double, 4> values{};
    int type = 0;
};

std::vector<Expected_Point> expected_points(const std::vector<Point_Row>& rows) {
    const std::optional<std::size_t> width = usual_width(rows);
    std::vector<Expected_Point> points;
    std::set<int> ids;
    for (const Point_Row& r : rows) {
        const std::vector<std::string_view>& f = r.fields;
        if (r.tabs && (f[0] != "P" || f.size() != width)) continue;
        if (f.size() < 15) continue;
        const std::optional<int> id = parse_int(f[2]);
        const std::optional<double> x = parse_double(f[4]), y = parse_double(f[5]), z = parse_double(f[6]);
        const std::optional<int> type = parse_int(f[14]);
        if (!id || !x || !y || !z || !type || !ids.insert(*id).second) continue;
        Expected_Point p;
        p.id = *id;
        p.position = {*x, *y, *z};
        for (std::size_t k = 0; k < 4; ++k) p.values[k] = parse_double(f[10 + k]).value_or(NO_VALUE);
        p.type = *type;
        points.push_back(p);
    }
    return points;
}

[[noreturn]] void fail(const char* what, std::size_t point) {
    std::fprintf(stderr, "carto_points oracle: point %zu: %s\n", point, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = write_fuzz_file("1-LA_car.txt", data, size);
    Fuzz_User_Interaction ui;
    Surface_Class map;
    carto::count_point_lines(path);
    carto::read_point_list(path, map, ui);

    const std::vector<std::string_view> lines =
        text_lines(std::string_view(reinterpret_cast<const char*>(data), size));
    const bool known = !lines.empty() && (lines[0].find("VERSION_4_0") != std::string_view::npos ||
                                          lines[0].find("VERSION_5_0") != std::string_view::npos ||
                                          lines[0].find("VERSION_6_0") != std::string_view::npos);
    if (!known) {
        if (!map.Data_Point_Set.empty()) fail("a set read from a file of no known version", 0);
        return 0;
    }
    std::vector<Point_Row> rows;
    for (std::size_t l = 1; l < lines.size(); ++l)
        if (std::optional<Point_Row> row = point_row(lines[l])) rows.push_back(std::move(*row));
    const std::vector<Expected_Point> expected = expected_points(rows);

    if (map.Data_Point_Set.size() != 1) fail("not one set", 0);
    const auto& table = map.Values_List.get_values_table_ref();
    if (table.size() != VALUE_KINDS.size()) fail("not four value kinds", 0);
    for (std::size_t k = 0; k < VALUE_KINDS.size(); ++k)
        if (table[k].Name != VALUE_KINDS[k]) fail("value kinds out of order", 0);
    const std::vector<Data_Point>& points = map.Data_Point_Set[0].Data_Points;
    for (std::size_t i = 0; i < std::min(points.size(), expected.size()); ++i) {
        const Data_Point& p = points[i];
        const Expected_Point& e = expected[i];
        if (p.Identifier != e.id) fail("identifier", i);
        if (p.Position != e.position || p.Original_Position != e.position) fail("position", i);
        if (p.Point_Type != e.type) fail("type", i);
        if (p.Values.size() != e.values.size()) fail("count of values", i);
        for (std::size_t k = 0; k < e.values.size(); ++k)
            if (p.Values[k] != e.values[k]) fail(VALUE_KINDS[k], i);
    }
    if (points.size() != expected.size()) fail("another count of points than of readable rows", points.size());
    return 0;
}
