// CARTO point list ("_car.txt"): the map's one data point set with its points, the four
// value kinds of a CARTO map and each point's annotation indices. Read in one pass: a
// point is a line whose first word is exactly "P"; other lines carry nothing.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "numerics/conversions.h"
#include "numerics/no_value.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "model/value_description.h"
#include "surface/surface.h"

#include <array>
#include <optional>
#include <unordered_set>

namespace {

// Words of a point row: "P", -, identifier, -, X, Y, Z, -, -, -, four values, point type.
constexpr std::size_t POINT_ROW_WORDS = 15;
constexpr std::size_t IDENTIFIER_WORD = 2, X_WORD = 4, FIRST_VALUE_WORD = 10, TYPE_WORD = 14;
constexpr std::array<const char*, 4> POINT_VALUE_KINDS = {"Unipolar voltage", "Bipolar voltage",
                                                          carto::LAT_KIND_NAME, "Impedance"};
constexpr std::size_t LAT_VALUE = 2;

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

    // A row cut short, or one whose identifier, position or type is not a number, is
    // skipped: a point made of zeros would sit at the origin with values nobody measured.
    // A value that is not a number leaves that value missing. A second row of an
    // identifier would take the first one's electrogram file: skipped. Rows are counted
    // as lines of the file.
    std::unordered_set<int> identifiers;
    std::size_t repeated = 0;
    const std::string file_name = file.filename().string();
    Damaged_Rows damaged(ui, file_name, "point rows");
    for (long line_number = 2; in.read_line(line); ++line_number) {
        if (first_word(line) != "P") continue;
        const std::vector<std::string_view> words = Utils_Tools::blank_separated_words(line);
        if (words.size() < POINT_ROW_WORDS) {
            damaged.tell(line_number, "cut short (" + std::to_string(words.size()) + " of " +
                                          std::to_string(POINT_ROW_WORDS) + " fields): skipped");
            continue;
        }
        const std::optional<int> identifier = parse_int(words[IDENTIFIER_WORD]);
        const std::optional<int> type = parse_int(words[TYPE_WORD]);
        std::array<double, 3> position{};
        std::string_view bad;
        if (!identifier) bad = words[IDENTIFIER_WORD];
        for (std::size_t k = 0; k < 3 && bad.empty(); ++k) {
            const std::optional<double> x = word_to_double(words[X_WORD + k]);
            if (x) position[k] = *x;
            else bad = words[X_WORD + k];
        }
        if (bad.empty() && !type) bad = words[TYPE_WORD];
        if (!bad.empty()) {
            damaged.tell(line_number, quoted(bad) + " is not a number: skipped");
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
            const std::string_view word = words[FIRST_VALUE_WORD + k];
            const std::optional<double> v = word_to_double(word);
            values[k] = v ? *v : NO_VALUE;
            if (!v) damaged.tell(line_number, quoted(word) + " is not a number: no " + POINT_VALUE_KINDS[k]);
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
