// CARTO point list ("_car.txt"): the map's one data point set with its points, the four
// value kinds of a CARTO map and each point's annotation indices. A point is a line whose
// first word is exactly "P"; other lines carry nothing. The export separates a row's
// fields by tabs, and a field it has no value for is an empty cell between two of them:
// such a row is split at each tab, so that every later field stays in its place (split
// at runs of blanks, the empty cell would vanish and each later field be read under its
// neighbour's name). Other rows are split at runs of blanks, among them rows whose only
// tabs follow their last field. A first pass over the lines finds the count of fields of
// most tab-separated rows; the second reads them.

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

// Blanks before a row's "P" and after its last field (tabs among them) separate no field;
// blanks around a tab-separated cell are not part of it.
constexpr const char* ROW_BLANKS = " \t\r\n\v\f";
constexpr const char* CELL_BLANKS = " \r\n\v\f";

// The count of fields of a point row as the mapping system exports it (tab-separated, the
// row ended by a tab as well: 28 cells).
constexpr std::size_t EXPORT_ROW_FIELDS = 27;

// How a point row separates its fields. A row is tab-separated when a tab stands between
// two of its fields; tabs that only follow its last field separate nothing, so such a row
// is read as blank-separated. The width of a tab-separated row is its count of cells, the
// empty cell after a tab ending the row left out: the export ends each row with a tab.
struct Row_Layout {
    std::string_view row;    // from the "P" on
    bool tabs = false;       // tab-separated
    bool mixed = false;      // tab-separated, but blanks separate the "P" from the next field
    std::size_t width = 0;   // of a tab-separated row
};

// The layout of a line whose first word is "P".
Row_Layout layout_of(std::string_view line) {
    Row_Layout r;
    r.row = line.substr(std::min(line.find_first_not_of(ROW_BLANKS), line.size()));
    const std::size_t fields_end = r.row.find_last_not_of(ROW_BLANKS) + 1;
    const std::size_t first_tab = r.row.find('\t');
    r.tabs = first_tab < fields_end;
    if (!r.tabs) return r;
    r.mixed = r.row.find_first_not_of(CELL_BLANKS, 1) < first_tab;
    const bool ends_in_tab = r.row.find_first_not_of(CELL_BLANKS, r.row.rfind('\t') + 1) == std::string_view::npos;
    r.width = 1 + static_cast<std::size_t>(std::count(r.row.begin(), r.row.end(), '\t')) - (ends_in_tab ? 1 : 0);
    return r;
}

// The widths of tab-separated point rows that the reader takes, after the first line of
// the file: the one width that most such rows hold; on a tie, the export's width when it
// is among the tied ones, else every tied width (and none of their rows is read: nothing
// tells which of them is whole). Rows whose fields are separated by blanks and tabs vote
// not. Nothing when no row is tab-separated.
struct Usual_Widths {
    std::vector<std::size_t> widths;  // ascending
    std::size_t rows_each = 0;        // the count of rows holding each of them
};

Usual_Widths usual_tab_row_widths(const std::filesystem::path& file) {
    std::map<std::size_t, std::size_t> rows_of_width;
    Text_Input in;
    std::string line;
    if (!in.open(file) || !in.read_line(line)) return {};
    while (in.read_line(line)) {
        if (carto::first_word(line) != "P") continue;
        const Row_Layout r = layout_of(line);
        if (r.tabs && !r.mixed) ++rows_of_width[r.width];
    }
    Usual_Widths usual;
    for (const auto& [width, rows] : rows_of_width) {
        if (rows > usual.rows_each) usual = {{}, rows};
        if (rows == usual.rows_each) usual.widths.push_back(width);
    }
    const auto& w = usual.widths;
    if (w.size() > 1 && std::find(w.begin(), w.end(), EXPORT_ROW_FIELDS) != w.end())
        usual.widths = {EXPORT_ROW_FIELDS};
    return usual;
}

// "26", "26 or 28", "24, 26 or 28".
std::string widths_text(const std::vector<std::size_t>& widths) {
    std::string text;
    for (std::size_t k = 0; k < widths.size(); ++k) {
        if (k) text += k + 1 == widths.size() ? " or " : ", ";
        text += std::to_string(widths[k]);
    }
    return text;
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
    // and nothing in the row says where. When as many rows hold one count as another, the
    // export's count is taken if it is among them; else no row of the tied counts is read,
    // told in one line (which row comes first says nothing about which is whole). An empty
    // value, or one that is not a number, is left missing. A second row of an identifier
    // would take the first one's electrogram file: skipped. Rows are counted as lines of
    // the file.
    const Usual_Widths usual = usual_tab_row_widths(file);
    const bool tie = usual.widths.size() > 1;
    std::unordered_set<int> identifiers;
    std::size_t repeated = 0;
    const std::string file_name = file.filename().string();
    if (tie)
        progress_add(&ui, file_name + ": as many tab-separated point rows hold " + std::to_string(usual.widths[0]) +
                              " fields as hold " + widths_text({usual.widths.begin() + 1, usual.widths.end()}) +
                              ", and " + (usual.widths.size() == 2 ? "neither" : "none") + " is the export's " +
                              std::to_string(EXPORT_ROW_FIELDS) + ": those " +
                              std::to_string(usual.rows_each * usual.widths.size()) + " rows skipped");
    Damaged_Rows damaged(ui, file_name, "point rows");
    for (long line_number = 2; in.read_line(line); ++line_number) {
        if (first_word(line) != "P") continue;
        const Row_Layout layout = layout_of(line);
        if (layout.mixed) {
            damaged.tell(line_number, "separates its fields by blanks and tabs: skipped");
            continue;
        }
        std::vector<std::string_view> fields;
        if (layout.tabs) {
            const auto& w = usual.widths;
            const bool usual_width = std::find(w.begin(), w.end(), layout.width) != w.end();
            if (tie && usual_width) continue;  // told above, in one line
            if (!usual_width) {
                damaged.tell(line_number, "holds " + std::to_string(layout.width) +
                                              " fields where most tab-separated point rows hold " + widths_text(w) +
                                              ": skipped");
                continue;
            }
            fields = Utils_Tools::tab_separated_cells(layout.row);
            fields.resize(layout.width);  // the empty cell after a tab ending the row
        } else {
            fields = Utils_Tools::blank_separated_words(layout.row);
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
