// CARTO point export files ("<map>_P<id>_Point_Export.xml"), one per point: the sample of
// the point's electrograms that the system took as its reference time, which places the
// point's reference and LAT annotations.

#include "io/carto_import.h"
#include "io/import_support.h"

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/parallel_tasks.h"
#include "surface/surface.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// A point export file is a few kilobytes; a larger one is not read whole into memory.
constexpr std::uintmax_t MAX_POINT_XML_BYTES = std::uintmax_t{16} << 20;
constexpr const char* POINT_XML_SUFFIX = "_Point_Export.xml";

}  // namespace

namespace carto {

// Every way to fail gives the same empty result: a file that is too large or cannot be sized, one
// that does not parse, a missing attribute, or an unusable number. The caller can therefore tell
// only that there is no reference time, not why.
std::optional<int> read_reference_annotation(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > MAX_POINT_XML_BYTES) return std::nullopt;
    pugi::xml_document document;
    if (!document.load_file(file.c_str())) return std::nullopt;
    // The search covers the whole tree, so the element may stand at any depth, and the first one
    // found is used. When there is none, the node is null and its attribute is empty too, so the
    // one test below covers both cases.
    const pugi::xml_node annotations = document.find_node([](const pugi::xml_node& node) {
        return node.type() == pugi::node_element && std::strcmp(node.name(), "Annotations") == 0;
    });
    const pugi::xml_attribute reference = annotations.attribute("Reference_Annotation");
    if (!reference) return std::nullopt;
    // A whole number of samples, also when written as a real ("2000.0").
    const std::optional<double> sample = parse_double(reference.value());
    // The range is tested before the cast because converting a double that int cannot hold is
    // undefined. The last comparison refuses fractions: 2000.5 casts to 2000, which differs, while
    // 2000.0 passes.
    if (!sample || *sample < 0.0 || *sample >= 2147483647.0 || *sample != static_cast<double>(static_cast<int>(*sample)))
        return std::nullopt;
    return static_cast<int>(*sample);
}

// Works in three passes: files are matched to points by the identifiers in their names, the chosen
// files are read in parallel, and the results are applied on the calling thread in point order. A
// point without a usable file keeps the annotations it already had.
void read_reference_times(const Folder_Listing& folder, const std::vector<std::string>& files,
                          const std::string& prefix, Surface_Class& map, User_Interaction& ui) {
    if (map.Data_Point_Set.empty()) return;
    std::vector<Data_Point>& points = map.Data_Point_Set[0].Data_Points;
    std::unordered_map<long long, std::size_t> by_identifier;
    // If two points share an identifier the later one takes the entry, so the earlier one gets no
    // file through it.
    for (std::size_t i = 0; i < points.size(); ++i) by_identifier[points[i].Identifier] = i;

    // The file of each point: the last in list order that names it.
    constexpr std::size_t NONE = static_cast<std::size_t>(-1);
    std::vector<std::size_t> file_of(points.size(), NONE);
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (!belongs_to_map(files[f], prefix) || !contains_text(files[f], POINT_XML_SUFFIX)) continue;
        std::size_t point = NONE;
        // The guard keeps an empty prefix from wrapping size() - 1 round to a huge offset. A name
        // can yield several identifiers; the matching point with the highest index wins, so
        // matches at points 3 and 7 give 7.
        for (long long id : identifiers_in_name(files[f], prefix.empty() ? 0 : prefix.size() - 1)) {
            const auto it = by_identifier.find(id);
            if (it != by_identifier.end() && (point == NONE || it->second > point)) point = it->second;
        }
        if (point != NONE) file_of[point] = f;
    }

    std::vector<std::size_t> with_file;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (file_of[i] != NONE) with_file.push_back(i);
    std::vector<std::optional<int>> references(with_file.size());
    // Each task writes only its own slot k of references, which was sized beforehand, so the tasks
    // need no lock.
    run_tasks(with_file.size(), std::min<std::size_t>(available_cores(), 8), [&](std::size_t, std::size_t k) {
        references[k] = read_reference_annotation(folder.path_of(files[file_of[with_file[k]]]));
    });

    const auto& table = map.Values_List.get_values_table_ref();
    const std::string assumed = std::to_string(DEFAULT_REFERENCE_SAMPLE) + " assumed";
    std::vector<std::string> unreadable, without;
    for (std::size_t k = 0; k < with_file.size(); ++k) {
        Data_Point& point = points[with_file[k]];
        if (!references[k]) {
            unreadable.push_back(files[file_of[with_file[k]]]);
            continue;
        }
        point.Reference_Annotation = *references[k];
        // Must follow the line above, since the LAT annotation is computed from the new reference.
        point.LAT_Annotation = lat_annotation(point.get_value(LAT_KIND_NAME, table), point.Reference_Annotation);
    }
    for (std::size_t i = 0; i < points.size(); ++i)
        if (file_of[i] == NONE) without.push_back(std::to_string(points[i].Identifier));
    for (std::size_t k = 0; k < unreadable.size() && k < LISTED_ITEMS; ++k)
        progress_add(&ui, unreadable[k] + ": no reference time (Annotations Reference_Annotation): " + assumed);
    if (unreadable.size() > LISTED_ITEMS)
        progress_add(&ui, std::to_string(unreadable.size() - LISTED_ITEMS) +
                              " more point export files without a reference time: " + assumed);
    if (!without.empty())
        progress_add(&ui, "Points without a point export file (reference time " + assumed + "): " +
                              counted_list(without));
}

}  // namespace carto
