// Writes the seed inputs of the fuzz targets: make_fuzz_seeds <tests/data> <out> fills
// <out>/<target>/ with the project's fixture files (with the target's selector byte in
// front where it has one) and with files written by the project's own writers: a
// workspace, a single-surface file, a VTK file and a segmentation file of a small map, an
// earlier-product study from the test builder, NavX CSV and geometry files from the test
// fixtures and two JPEGs. Each seed of a target that reads lines is written a further time
// with CR CR LF line ends, as "crcrlf_<name>".

#include "analysis/nl_analysis_model.h"
#include "fuzz/fuzz_support.h"
#include "io/patterns_file.h"
#include "io/segmentation_csv.h"
#include "io/data_io.h"
#include "model/data_point_set.h"
#include "tests/support/file_bytes.h"
#include "tests/support/legacy_builder.h"
#include "tests/support/navx_fixtures.h"
#include "surface/study.h"
#include "surface/surface.h"
#include "surface/surface_file.h"

#include <cstdio>
#include <optional>
#include <sstream>

#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

std::string selected(std::uint8_t selector, const std::string& bytes) {
    return std::string(1, static_cast<char>(selector)) + bytes;
}

// Writes a seed of a target that reads lines as folder/name and a further time, as
// folder/crcrlf_<name>, with every line end written CR CR LF (a CR LF export converted to
// CR LF once more); the target's selector byte, where it has one, stays in front.
void write_line_seed(const fs::path& folder, const std::string& name, const std::string& bytes,
                     std::optional<std::uint8_t> selector = std::nullopt) {
    const auto with_selector = [&](const std::string& file) { return selector ? selected(*selector, file) : file; };
    write_file_bytes(folder / name, with_selector(bytes));
    write_file_bytes(folder / ("crcrlf_" + name), with_selector(with_cr_cr_lf_line_ends(bytes)));
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A 4 x 4 square map with one data point of a short electrogram and one slice image.
Surface_Class seed_map() {
    Surface_Class map;
    map.generate_square_sample(nullptr, 4, 4, 2.0);
    Data_Point_Set_Class set;
    set.Name = "seed set";
    Data_Point point;
    point.Identifier = 7;
    point.Roving_Signal.Samples = {0.0, 0.5, -0.25, 1.0};
    set.Data_Points.push_back(point);
    map.Data_Point_Set = {set};
    Image_2D_Class image;
    image.Image_Id = 1;
    image.File_Name = "slice.bmp";
    image.Width = 2;
    image.Height = 2;
    image.Pixels.assign(12, 128);
    map.Images.Images.push_back(image);
    return map;
}

// An RGB picture of width x height compressed by libjpeg, baseline or progressive.
std::string jpeg_bytes(int width, int height, bool progressive) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(i * 7 + info.next_scanline * 13);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// Every fixture file of a folder (not below it) whose name holds `part`.
std::vector<fs::path> fixtures(const fs::path& folder, const std::string& part) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().find(part) != std::string::npos)
            files.push_back(entry.path());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <tests/data> <out>\n");
        return 2;
    }
    const fs::path data = argv[1];
    const fs::path out = argv[2];
    Fuzz_User_Interaction ui;
    Data_IO_Class io;

    // Written by the project's writers.
    STUDY_Class study;
    study.Surfaces = {seed_map(), seed_map()};
    std::ostringstream workspace;
    fs::create_directories(out / "surface_file");
    fs::create_directories(out / "vtk");
    if (!study.save_study_to_stream(workspace, "seed.zentrel", ui) ||
        save_surface_file(study.Surfaces[0], (out / "surface_file" / "seed.surface.zentrel").string(), ui) != 1 ||
        !io.export_geo_as_vtk_file((out / "vtk" / "seed.vtk").string(), study.Surfaces[0], false)) {
        std::fprintf(stderr, "make_fuzz_seeds: a writer failed\n");
        return 1;
    }
    write_file_bytes(out / "workspace" / "seed.zentrel", workspace.str());
    LegacyBuilder dravo;
    dravo.study(legacy::acceptance_study());
    write_file_bytes(out / "dravo_study" / "acceptance.bin", dravo.data());
    Navx_Dxl_Layout layout;
    const std::string dxl = joined(make_navx_dxl_lines(layout));
    write_line_seed(out / "navx_dxl", "DxL_1.csv", dxl);
    write_line_seed(out / "navx_table", "dxl.csv", dxl, 0);
    write_line_seed(out / "navx_table", "automark.csv", joined(navx_automark_lines()), 1);
    write_line_seed(out / "navx_table", "ecg_filtered.csv", joined(navx_ecg_filtered_lines(5)), 2);
    write_line_seed(out / "navx_table", "locations.csv",
                    joined({"Locations", "5,ABL,P", "12,ABL,D", "Number of samples (rows):,2",
                            "t,c5x,c5y,c5z,c12x,c12y,c12z", "0,1,2,3,4,5,6", "1,1,2,3,4.5,5.5,6.5"}),
                    3);
    // The geometry with each volume chosen: "LA", "RA" and the second "LA" (read as itself).
    for (std::uint8_t volume : {0, 1, 2})
        write_file_bytes(out / "navx_geometry" / ("model_groups_" + std::to_string(volume) + ".xml"),
                         selected(volume, navx_model_groups_xml()));
    write_file_bytes(out / "navx_geometry" / "landmark_geo.xml", selected(0, navx_landmark_geo_xml()));
    write_file_bytes(out / "jpeg" / "baseline.jpg", jpeg_bytes(16, 8, false));
    write_file_bytes(out / "jpeg" / "progressive.jpg", jpeg_bytes(24, 17, true));

    // The readers of the analysis and batch commands, from their own writers.
    write_file_bytes(out / "nl_series" / "series.txt", series_file_text({0.5, -1.25, 3e-7, 2034.5, 0.0}, 0, 5));
    const std::vector<Pattern_Node_Values> patterns = {{0, 2, -10000}, {1.5, 0, 3}, {0.25, 7, 0}};
    for (std::uint8_t nodes : {0, 3, 4})
        write_file_bytes(out / "patterns" / ("nodes_" + std::to_string(nodes) + ".patterns"),
                         selected(nodes, patterns_file_text(patterns)));
    write_file_bytes(out / "te_sequence" / "a_b.csv", selected(0, "6\n0 1 0 0 1 1\n#6\n1 0 1 0 0 1\n"));
    write_file_bytes(out / "te_sequence" / "a.csv", selected(2, "10 1 1 0 1 0 0 1 0 1 1"));
    write_file_bytes(out / "paced_map" / "segs.txt", selected(12, "41 42 43 44 41 42 43 44 999 -1 42 42\n"));
    {   // A map 150 mm from the origin, centred by 100 mm, with values at every node.
        std::string elevated;
        auto put = [&elevated](const auto& v) { elevated.append(reinterpret_cast<const char*>(&v), sizeof v); };
        for (std::int16_t small : {500, 15, 0, 0, 10, 0, 0}) put(small);
        for (int n = 0; n < 72; ++n) put(static_cast<double>(n % 9));
        put(6.0);
        put(4.5);
        write_file_bytes(out / "elevated_vtk" / "map.bin", elevated);
    }

    // The fixtures.
    for (const fs::path& f : fixtures(data / "io", ".vtk")) fs::copy_file(f, out / "vtk" / f.filename());
    for (const fs::path& f : fixtures(data / "io", ".jpg")) fs::copy_file(f, out / "jpeg" / f.filename());
    fs::create_directories(out / "bmp");
    for (const fs::path& folder : {data / "io", data / "model" / "pictures"})
        for (const fs::path& f : fixtures(folder, ".bmp"))
            fs::copy_file(f, out / "bmp" / f.filename(), fs::copy_options::overwrite_existing);
    fs::create_directories(out / "carto_mesh");
    for (const fs::path& f : fixtures(data / "carto" / "base", ".mesh")) fs::copy_file(f, out / "carto_mesh" / f.filename());
    for (const fs::path& f : fixtures(data / "carto" / "base", "_car.txt"))
        write_line_seed(out / "carto_points", f.filename().string(), read_file_bytes(f));
    write_line_seed(out / "carto_visitag", "Sites.txt",
                    read_file_bytes(data / "carto" / "base" / "VisiTagExport" / "Sites.txt"));
    // The beat and Acutus readers meet exports whose lines end in CR alone: each of their
    // seeds is written a second time in that form.
    for (const fs::path& f : fixtures(data / "carto" / "base" / "PaSoExport", ".txt")) {
        const std::string bytes = read_file_bytes(f);
        write_line_seed(out / "carto_paso", f.filename().string(), bytes);
        write_file_bytes(out / "carto_paso" / ("cr_" + f.filename().string()), with_cr_line_ends(bytes));
    }
    fs::create_directories(out / "carto_point_export");
    write_file_bytes(out / "carto_point_export" / "point.xml",
                     "<?xml version=\"1.0\"?>\n<Point_Export ID=\"1\">\n"
                     "  <Annotations Reference_Annotation=\"2000\" Map_Annotation=\"2012\" />\n</Point_Export>\n");
    std::string ecg = read_file_bytes(data / "carto" / "ecg_header.txt");
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 20; ++column) ecg += (column ? " " : "") + std::to_string(10000 * column + row);
        ecg += '\n';
    }
    for (std::uint8_t selector : {0, 1, 3})
        write_line_seed(out / "carto_ecg", "ecg_" + std::to_string(selector) + ".txt", ecg, selector);
    for (const fs::path& f : fixtures(data / "model" / "segments", ".txt"))
        write_line_seed(out / "segment_names", f.filename().string(), read_file_bytes(f));
    for (const fs::path& f : fixtures(data / "segmentation", ".csv"))
        for (std::uint8_t triangles : {3, 5, 7, 9})
            write_file_bytes(out / "segmentation_csv" / (std::to_string(triangles) + "_" + f.filename().string()),
                             selected(triangles, read_file_bytes(f)));
    {   // The writer's own file for the seed map, ids set from the triangle index.
        Surface_Class map = seed_map();
        for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t)
            map.Triangles_Set[t].Segment_Id = static_cast<std::int32_t>(t % 4) * 20 - 1;
        write_file_bytes(out / "segmentation_csv" / "seed_map.csv",
                         selected(static_cast<std::uint8_t>(map.Triangles_Set.size()), segmentation_csv_text(map)));
    }
    write_line_seed(out / "rhythmia", "v8.txt", read_file_bytes(data / "rhythmia" / "v8_two_points.txt"), 0);
    write_line_seed(out / "rhythmia", "v7.txt", read_file_bytes(data / "rhythmia" / "v7_electrodes.txt"), 1);

    // Acutus files with the selector of their loader (see target_acutus.cpp).
    const struct {
        const char* part;
        std::vector<std::uint8_t> selectors;
    } acutus[] = {{"verts", {0}},      {"temp_heartverts", {1}}, {"faces", {2}},   {"temp_heartpolys", {3}},
                  {"Dipoles", {4, 5}}, {"counts", {6}},         {"static", {7}},  {"dynamic", {8}},
                  {"movie_map", {39}}, {"IsoChron", {19}}};
    for (const auto& kind : acutus)
        for (const fs::path& f : fixtures(data / "acutus", kind.part))
            for (std::uint8_t selector : kind.selectors) {
                const std::string name = std::to_string(selector) + "_" + f.filename().string();
                const std::string bytes = read_file_bytes(f);
                write_line_seed(out / "acutus", name, bytes, selector);
                write_file_bytes(out / "acutus" / ("cr_" + name), selected(selector, with_cr_line_ends(bytes)));
            }
    return 0;
}
