// The steps every importer shares: the new map, the importer's value kinds and the
// progress lines.

#include "io/data_io.h"

#include "model/value_description.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"

Surface_Class& Data_IO_Class::begin_new_map(STUDY_Class& study, bool append, const std::string& name) const {
    // Destroys every map at once, so a reference or pointer to a map that a caller kept from
    // before this call must not be used afterwards.
    if (!append) study.Surfaces.clear();
    study.Surfaces.emplace_back();
    // Computed after the append, so it names the new map: 0 when the study was emptied, 3 when
    // three maps were there before.
    study.Current_Surface = static_cast<std::int32_t>(study.Surfaces.size() - 1);
    Surface_Class& map = study.Surfaces.back();
    map.Surface_Node_Set.clear();
    map.Triangles_Set.clear();
    map.Surface_Name = name;
    return map;
}

Value_Description_Class Data_IO_Class::importer_value_kind(const std::string& name, const std::string& unit,
                                                           bool lat, bool voltage) {
    // Only these three options are named; the others keep the defaults of the options type.
    return Value_Description_Class::defined(name, {.unit = unit, .lat = lat, .voltage = voltage});
}

void Data_IO_Class::add_importer_value_kind(Surface_Class& map, const std::string& name, const std::string& unit,
                                            bool lat, bool voltage) const {
    map.Values_List.add_value(importer_value_kind(name, unit, lat, voltage));
}

