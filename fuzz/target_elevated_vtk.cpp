// The elevated geometry files written by "Create "elevated" geometry" and read back by
// the VTK import. The input gives a 6 x 6 square map far from or near the origin, its
// centring offset, the two values at its nodes and their levels; the nodes above a level
// are raised along their normals as the command raises them, the map is scaled by 0.99,
// written with the centring offset removed and imported again: the file must read back
// with every node and triangle, each coordinate to the file's six digits.

#include "fuzz/fuzz_support.h"
#include "io/data_io.h"
#include "model/data_point_set.h"
#include "model/value_description.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Reads the input as a sequence of fields; past its end every field is 0.
class Input_Fields {
public:
    Input_Fields(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    double real() {
        double v = 0.0;
        take(&v, sizeof v);
        return v;
    }
    std::int16_t small() {
        std::int16_t v = 0;
        take(&v, sizeof v);
        return v;
    }

private:
    void take(void* out, std::size_t n) {
        const std::size_t k = std::min(n, size_ - at_);
        if (k > 0) std::memcpy(out, data_ + at_, k);
        at_ += k;
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

bool close(double written, double read) {
    return std::fabs(read - written) <= 1e-5 * std::fabs(written) + 1e-9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input_Fields in(data, size);
    Surface_Class map;
    map.generate_square_sample(nullptr, 6, 6, 2.0 + std::abs(in.small()) / 1000.0);
    // Where the map lies and the offset its centring removed: up to 327 m from the origin.
    double shift[3];
    for (double& s : shift) s = in.small() * 10.0;
    map.Centering_Offset = {in.small() * 10.0, in.small() * 10.0, in.small() * 10.0};
    for (Geometry_Vertex& v : map.Surface_Node_Set)
        for (int k = 0; k < 3; ++k) v.Position[static_cast<std::size_t>(k)] += shift[k];
    map.calculate_normals();

    map.Data_Point_Set.emplace_back();
    const char* const kinds[] = {"Microfractionation", "Electric_dispersion"};
    for (const char* kind : kinds) map.Values_List.add_value(Value_Description_Class::defined(kind, {}));
    for (Geometry_Vertex& v : map.Surface_Node_Set)
        for (int k = 0; k < 2; ++k) v.set_value(0, map.Values_List.get_value_ptr(kinds[k]), in.real());
    const double micro_level = in.real();
    const double dispersion_level = in.real();
    map.create_value_based_elevation_in_surface(0, kinds[0], micro_level, 1, 10.0);
    map.create_value_based_elevation_in_surface(0, kinds[1], dispersion_level, 1, 8.0);

    map.rescale_geometry(0.99);
    const std::string path = (fuzz_folder() / "elevated.vtk").string();
    Data_IO_Class io;
    if (!io.export_geo_as_vtk_file(path, map, true)) return 0;
    STUDY_Class study;
    Fuzz_User_Interaction ui;
    if (io.import_vtk_file(path, study, ui, false) != IMPORT_COMPLETED) std::abort();
    const Surface_Class& back = study.Surfaces.at(0);
    if (back.Surface_Node_Set.size() != map.Surface_Node_Set.size() ||
        back.Triangles_Set.size() != map.Triangles_Set.size())
        std::abort();
    const double offset[3] = {map.Centering_Offset.x, map.Centering_Offset.y, map.Centering_Offset.z};
    for (std::size_t n = 0; n < map.Surface_Node_Set.size(); ++n)
        for (std::size_t k = 0; k < 3; ++k)
            if (!close(map.Surface_Node_Set[n].Position[k] - offset[k], back.Surface_Node_Set[n].Position[k]))
                std::abort();
    for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t)
        if (back.Triangles_Set[t].Nodes != map.Triangles_Set[t].Nodes) std::abort();
    return 0;
}
