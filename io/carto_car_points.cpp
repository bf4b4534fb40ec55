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

#include <cstdlib>
#include <unordered_set>

namespace {

constexpr int REFERENCE_SAMPLE = 1250;  // the reference time: middle of the 2,500 samples

// The C conversions of one word: its leading number, 0 when there is none.
double c_real(const std::vector<std::string_view>& words, std::size_t i) {
    return i < words.size() ? std::strtod(std::string(words[i]).c_str(), nullptr) : 0.0;
}
long c_integer(const std::vector<std::string_view>& words, std::size_t i) {
    return i < words.size() ? std::strtol(std::string(words[i]).c_str(), nullptr, 10) : 0;
}

}  // namespace

namespace carto {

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
    map.Values_List.add_value(Data_IO_Class::importer_value_kind("Local Activation Time", "ms", true, false));
    map.Values_List.add_value(Data_IO_Class::importer_value_kind("Impedance", "Ohm"));
    auto& table = map.Values_List.get_values_table_ref();

    // A second row of an identifier would take the first one's electrogram file: skipped,
    // each of the first few told in a line and the rest counted.
    std::unordered_set<int> identifiers;
    std::size_t repeated = 0;
    const std::string file_name = file.filename().string();
    for (long line_number = 2; in.read_line(line); ++line_number) {
        if (first_word(line) != "P") continue;
        const std::vector<std::string_view> words = Utils_Tools::blank_separated_words(line);
        const int identifier = static_cast<int>(c_integer(words, 2));
        if (!identifiers.insert(identifier).second) {
            if (++repeated <= LISTED_ITEMS)
                progress_add(&ui, "Point id " + std::to_string(identifier) + " appears twice in " + file_name + ": row " +
                                  std::to_string(line_number) + " skipped");
            continue;
        }
        Data_Point point;
        point.Channel_Signals.resize(3);
        point.Identifier = identifier;
        point.Position = {c_real(words, 4), c_real(words, 5), c_real(words, 6)};
        point.Original_Position = point.Position;
        const double lat = c_real(words, 12);
        point.set_value("Unipolar voltage", c_real(words, 10), table, &ui);
        point.set_value("Bipolar voltage", c_real(words, 11), table, &ui);
        point.set_value("Local Activation Time", lat, table, &ui);
        point.set_value("Impedance", c_real(words, 13), table, &ui);
        point.Point_Type = static_cast<int>(c_integer(words, 14));
        point.Reference_Annotation = REFERENCE_SAMPLE;
        // CARTO writes -10000 for a point without LAT: no annotation then.
        point.LAT_Annotation = lat == NO_VALUE ? static_cast<int>(NO_VALUE)
                                               : trunc_to_int32(lat + static_cast<double>(REFERENCE_SAMPLE));
        set.Data_Points.push_back(std::move(point));
    }
    if (repeated > LISTED_ITEMS)
        progress_add(&ui, std::to_string(repeated - LISTED_ITEMS) + " more rows of repeated point ids skipped in " +
                              file_name);
    return {};
}

}  // namespace carto
