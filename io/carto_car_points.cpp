// CARTO point list ("_car.txt"): the map's one data point set with its points, the four
// value kinds of a CARTO map and each point's annotation indices. A point is a line whose
// first word is exactly "P"; other lines carry nothing. The export separates a row's
// fields by tabs, and a field it has no value for is an empty cell between two of them:
// such a row is split at each tab, so that every later field stays in its place (split
// at runs of blanks, the empty cell would vanish and each later field be read under its
// neighbour's name). Rows without a tab are split at runs of blanks. A first pass over
// the lines finds the count of fields of most tab-separated rows; the second reads them.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "model/value_description.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <unordered_set>

namespace {

// Fields of a point row: "P", -, identifier, -, X, Y, Z, -, -, -, four values, point type.
constexpr std::size_t POINT_ROW_FIELDS = 15;
constexpr std::size_t IDENTIFIER_FIELD = 2, X_FIELD = 4, FIRST_VALUE_FIELD = 10, TYPE_FIELD = 14;
constexpr std::array<const char*, 4> POINT_VALUE_KINDS = {"Unipolar voltage", "Bipolar voltage",
                                                          carto::LAT_KIND_NAME, "Impedance"};
constexpr std::size_t LAT_VALUE = 2;

// Blanks before a row's "P" (tabs among them) hold no field; blanks around a tab-separated
// cell are not part of it.
constexpr const char* LEADING_BLANKS = " \t\r\n\v\f";
constexpr const char* CELL_BLANKS = " \r\n\v\f";

// The row from its first word on.
std::string_view from_first_word(std::string_view line) {
    return line.substr(std::min(line.find_first_not_of(LEADING_BLANKS), line.size()));
}

// Whether a tab-separated row of `cells` cells, the last of them empty when last_empty,
// holds `width` fields: a separator ending the row adds one empty cell, no field.
bool holds_width(std::size_t cells, bool last_empty, std::size_t width) {
    return cells == width || (last_empty && cells == width + 1);
}

// The count of fields of most tab-separated point rows after the first line of the file:
// the width that most of them hold (holds_width); on a tie, the one held by the earlier
// row, and of a row holding two, its count of cells. Nothing when no point row holds a tab.
std::optional<std::size_t> usual_tab_row_width(const std::filesystem::path& file) {
    struct Rows_Of_Width {
        std::size_t rows = 0;
        std::size_t first_row = 0;      // the first row holding the width, in file order
        bool first_row_cells = false;   // that row's count of cells is the width
    };
    std::map<std::size_t, Rows_Of_Width> widths;
    Text_Input in;
    std::string line;
    if (!in.open(file) || !in.read_line(line)) return std::nullopt;
    for (std::size_t row = 0; in.read_line(line);) {
        if (carto::first_word(line) != "P") continue;
        const std::string_view fields = from_first_word(line);
        const std::size_t last_tab = fields.rfind('\t');
        if (last_tab == std::string_view::npos) continue;
        const std::size_t cells = 1 + static_cast<std::size_t>(std::count(fields.begin(), fields.end(), '\t'));
        const bool last_empty = fields.find_first_not_of(CELL_BLANKS, last_tab + 1) == std::string_view::npos;
        const auto hold = [&](std::size_t width) {
            Rows_Of_Width& w = widths[width];
            if (w.rows++ == 0) {
                w.first_row = row;
                w.first_row_cells = width == cells;
            }
        };
        hold(cells);
        if (last_empty) hold(cells - 1);
        ++row;
    }
    std::optional<std::size_t> usual;
    const Rows_Of_Width* best = nullptr;
    for (const auto& [width, w] : widths) {
        const bool better = !best || w.rows > best->rows ||
                            (w.rows == best->rows && (w.first_row < best->first_row ||
                                                      (w.first_row == best->first_row && w.first_row_cells)));
        if (better) {
            best = &w;
            usual = width;
        }
    }
    return usual;
}

}  // namespace

namespace carto {

int lat_annotation(double lat, int reference) {
    // CARTO writes -10000 for a point without LAT: no annotation then, nor for a LAT that
    // puts the annotation outside any recording.
    if (lat == NO_VALUE) return static_cast<int>(NO_VALUE);
    const double sample = lat + static_cast<double>(reference);
    if (!(sample > -1.0 && sample < 2147483647.0)) return static_cast<int>(NO_VALUE);
    return trunc_to_int32(sample);
}

std::string read_point_list(const std::filesystem::path& file, Surface_Class& map, User_Interaction& ui) {
    Text_Input in;
    std::string line;
    const bool known = in.open(file) && in.read_line(line) &&
                       (line.find("VERSION_4_0") != std::string::npos ||
                        line.find("VERSION_5_0") != std::string::npos ||
                        line.find("VERSION_6_0") != std::string::npos);
    if (!known) {
        ui.message(CAR_VERSION_UNSUPPORTED);
        return CAR_VERSION_UNSUPPORTED;
    }
    map.Data_Point_Set.clear();
    map.Data_Point_Set.emplace_back();
    Data_Point_Set_Class& set = map.Data_Point_Set.back();
    set.Name = BASE_SET_NAME;

    map.Values_List.add_value(Data_IO_Class::importer_value_kind("Unipolar voltage", "mV"));
    map.Values_List.add_value(Data_IO_Class::importer_value_kind("Bipolar voltage", "mV", false, true));
    map.Values_List.add_value(Data_IO_Class::importer_value_kind(LAT_KIND_NAME, "ms", true, false));
    map.Values_List.add_value(Data_IO_Class::importer_value_kind("Impedance", "Ohm"));
    auto& table = map.Values_List.get_values_table_ref();

    // A row cut short, or one whose identifier, position or type is empty or not a
    // number, is skipped: a point made of zeros would sit at the origin with values nobody
    // measured. So is a tab-separated row of another count of fields than most such rows:
    // a cell lost or added anywhere would put each later field under its neighbour's name,
    // and nothing in the row says where. An empty value, or one that is not a number, is
    // left missing. A second row of an identifier would take the first one's electrogram
    // file: skipped. Rows are counted as lines of the file.
    const std::optional<std::size_t> tab_row_width = usual_tab_row_width(file);
    std::unordered_set<int> identifiers;
    std::size_t repeated = 0;
    const std::string file_name = file.filename().string();
    Damaged_Rows damaged(ui, file_name, "point rows");
    for (long line_number = 2; in.read_line(line); ++line_number) {
        if (first_word(line) != "P") continue;
        const std::string_view row = from_first_word(line);
        const bool tabs = row.find('\t') != std::string_view::npos;
        const std::vector<std::string_view> fields =
            tabs ? Utils_Tools::tab_separated_cells(row) : Utils_Tools::blank_separated_words(row);
        if (tabs && fields[0] != "P") {
            damaged.tell(line_number, "separates its fields by blanks and tabs: skipped");
            continue;
        }
        if (tabs && tab_row_width && !holds_width(fields.size(), fields.back().empty(), *tab_row_width)) {
            damaged.tell(line_number, "holds " + std::to_string(fields.size()) +
                                          " fields where most tab-separated point rows hold " +
                                          std::to_string(*tab_row_width) + ": skipped");
            continue;
        }
        if (fields.size() < POINT_ROW_FIELDS) {
            damaged.tell(line_number, "cut short (" + std::to_string(fields.size()) + " of " +
                                          std::to_string(POINT_ROW_FIELDS) + " fields): skipped");
            continue;
        }
        const std::optional<int> identifier = parse_int(fields[IDENTIFIER_FIELD]);
        const std::optional<int> type = parse_int(fields[TYPE_FIELD]);
        std::array<double, 3> position{};
        std::optional<std::string_view> bad;
        if (!identifier) bad = fields[IDENTIFIER_FIELD];
        for (std::size_t k = 0; k < 3 && !bad; ++k) {
            const std::optional<double> x = word_to_double(fields[X_FIELD + k]);
            if (x) position[k] = *x;
            else bad = fields[X_FIELD + k];
        }
        if (!bad && !type) bad = fields[TYPE_FIELD];
        if (bad) {
            damaged.tell(line_number, quoted(*bad) + " is not a number: skipped");
            continue;
        }
        if (!identifiers.insert(*identifier).second) {
            if (++repeated <= LISTED_ITEMS)
                progress_add(&ui, "Point id " + std::to_string(*identifier) + " appears twice in " + file_name +
                                      ": row " + std::to_string(line_number) + " skipped");
            continue;
        }
        Data_Point point;
        point.Channel_Signals.resize(3);
        point.Identifier = *identifier;
        point.Position = position;
        point.Original_Position = point.Position;
        std::array<double, POINT_VALUE_KINDS.size()> values{};
        for (std::size_t k = 0; k < values.size(); ++k) {
            const std::string_view cell = fields[FIRST_VALUE_FIELD + k];
            const std::optional<double> v = word_to_double(cell);
            values[k] = v ? *v : NO_VALUE;
            if (!v) damaged.tell(line_number, quoted(cell) + " is not a number: no " + POINT_VALUE_KINDS[k]);
            point.set_value(POINT_VALUE_KINDS[k], values[k], table, &ui);
        }
        point.Point_Type = *type;
        point.Reference_Annotation = DEFAULT_REFERENCE_SAMPLE;
        point.LAT_Annotation = lat_annotation(values[LAT_VALUE], point.Reference_Annotation);
        set.Data_Points.push_back(std::move(point));
    }
    if (repeated > LISTED_ITEMS)
        progress_add(&ui, std::to_string(repeated - LISTED_ITEMS) + " more rows of repeated point ids skipped in " +
                              file_name);
    damaged.finish();
    return {};
}

}  // namespace carto
