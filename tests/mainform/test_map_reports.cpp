// The reports on the study's maps: dataset info, geometry statistics, segment area and
// the segment with the highest mean value.

#include <QComboBox>

#include <algorithm>

#include "io/map_quantitative_tables.h"
#include "mainform/import_fixtures.h"
#include "numerics/conversions.h"
#include "support/sphere_mesh.h"
#include "tests/support/quantitative_map.h"
#include "ui/forms/rich_edit_form.h"

namespace {

// Runs "Show dataset info" and gives the report window's text.
std::string dataset_info(Started_Program& program) {
    std::string text;
    program.ui.expect_dialog("Rich_Edit_Form", [&](QDialog& dialog) {
        text = static_cast<TRich_Edit_Form&>(dialog).text();
        return Modal_Result::OK;
    });
    program.window().action("Showdatasetinfo1")->trigger();
    program.ui.verify();
    return text;
}

const std::string STARS = std::string(62, '*');

}  // namespace

TEST(MapReports, DatasetInfo) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    EXPECT_EQ(dataset_info(program), "\n\nGENERAL SETTINGS: ");

    two_map_study(*window.STUDY);
    window.STUDY->Surfaces[0].Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_CARTO;
    window.STUDY->Surfaces[1].Mapping_System_Source = MAPPING_SYSTEM_ORIGIN_NAVX;
    window.STUDY->Surfaces[1].Data_Points_Filling_Threshold_mm = 0.1;
    EXPECT_EQ(dataset_info(program), "\n" + STARS + "\n\n\nSurface geometry: A\n\nOrigin: CARTO\n\nData_Points_Filling_Threshold_mm: 10\n\n" +
                                         STARS + "\n\n\nSurface geometry: B\n\nOrigin: NavX\n\nData_Points_Filling_Threshold_mm: 0.1\n\n\nGENERAL SETTINGS: ");

    // The origin lines by code; an unknown code has none.
    const std::pair<std::int32_t, const char*> origins[] = {
        {0, "\nOrigin: UNDEFINED"}, {1, "\nOrigin: CARTO"},   {2, "\nOrigin: NavX"},
        {3, "\nOrigin: RHYTHMIA"},  {4, "\nOrigin: ACQMAP"},  {7, nullptr}};
    for (const auto& [code, line] : origins) {
        window.STUDY->Surfaces = {small_map("M")};
        window.STUDY->Surfaces[0].Mapping_System_Source = code;
        window.STUDY->Surfaces[0].Data_Points_Filling_Threshold_mm = 2.5;
        std::vector<std::string> expected = {"\n" + STARS, "\n\nSurface geometry: M"};
        if (line) expected.push_back(line);
        expected.push_back("\nData_Points_Filling_Threshold_mm: 2.5");
        expected.push_back("\n\nGENERAL SETTINGS: ");
        EXPECT_EQ(window.dataset_info_lines(), expected) << code;
    }
}

// A level-4 sphere of radius 10 mm; the area and volume of its flat triangles, computed
// independently of the program, are 12.551 cm2 and 4.1797 cm3.
TEST(MapReports, GeometryStatistics) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    program.window().action("Geometrystatistics1")->trigger();  // no map: nothing
    window.STUDY->Surfaces.emplace_back();
    make_sphere(window.STUDY->Surfaces[0], 10.0, 4);
    window.STUDY->Surfaces[0].calculate_areas_of_triangles();
    window.STUDY->Current_Surface = 0;
    program.ui.expect_message("Number of nodes= 2562   Number of trinagles= 5120   Area[cm2]= 12.6   Volume[cm3]= 4.18");
    window.action("Geometrystatistics1")->trigger();
    program.ui.verify();
}

TEST(MapReports, Segments) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    window.STUDY->Surfaces = {small_map("A")};
    window.STUDY->Current_Surface = 0;
    Surface_Class& map = window.STUDY->Surfaces[0];
    map.Values_List.Current_Value_Name = "LAT";
    for (Geometry_Vertex& v : map.Surface_Node_Set) v.set_value(0, 0, v.Position[0]);
    map.calculate_areas_of_triangles();
    // Every triangle in Anterior_LA (41) but the one with the highest mean x.
    std::size_t highest = 0;
    double best = -1e300;
    for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t) {
        Geometry_Triangle& tri = map.Triangles_Set[t];
        tri.Segment_Id = 41;
        double mean = 0;
        for (std::int32_t n : tri.Nodes) mean += map.Surface_Node_Set[static_cast<std::size_t>(n)].Position[0];
        if (mean > best) best = mean, highest = t;
    }
    struct Case {
        std::int32_t id;
        const char* name;
    };
    for (const Case& c : {Case{43, "Lateral_LA"}, Case{-1, "Not_Recognized"}, Case{999, "Not_Recognized"}}) {
        map.Triangles_Set[highest].Segment_Id = c.id;
        program.ui.expect_message(c.name);
        window.action("Getsegmentwithmaxvalue1")->trigger();
        program.ui.verify();
    }

    // The area of the segment chosen on the segmentation page, 0 for one on no triangle.
    window.Segment_No_ComboBox->setCurrentText("Anterior_LA");
    program.ui.expect_message("Anterior_LA area= " + format_double(map.get_area_of_given_segment_cm2(41), 3) + " cm2");
    window.action("N58")->trigger();
    window.Segment_No_ComboBox->setCurrentText("Roof_LA");
    program.ui.expect_message("Roof_LA area= 0 cm2");
    window.action("N58")->trigger();
    program.ui.verify();
    EXPECT_GT(map.get_area_of_given_segment_cm2(41), 0.0);
}

// One area per segment: the small grid's left column of cells (4 triangles of 0.5 cm2) in
// Anterior_LA, one of them removed, is 1.5 cm2 in "Show current segment area" as in the
// per-segment statistics table.
TEST(MapReports, SegmentAreaLeavesRemovedTrianglesOut) {
    Program_Folder folder;
    Started_Program program(folder);
    TMain_Application_Window& window = program.window();
    Surface_Class map = quantitative_test_map();
    for (Geometry_Triangle& t : map.Triangles_Set) t.Segment_Id = t.Segment_Id == 1 ? 41 : 43;
    map.Triangles_Set[0].Removed = 1;
    window.STUDY->Surfaces = {map};
    window.STUDY->Current_Surface = 0;
    window.Segment_No_ComboBox->setCurrentText("Anterior_LA");
    program.ui.expect_message("Anterior_LA area= 1.5 cm2");
    window.action("N58")->trigger();
    program.ui.verify();

    const std::vector<std::vector<std::string>> rows = segment_statistics_table(*window.STUDY, window.Segments_List).rows();
    const auto area_column = std::find(rows[0].begin(), rows[0].end(), "Area[cm2]") - rows[0].begin();
    bool shown = false;
    for (const std::vector<std::string>& row : rows)
        if (row[3] == "Anterior_LA") {
            EXPECT_EQ(row[static_cast<std::size_t>(area_column)], "1.5");
            shown = true;
        }
    EXPECT_TRUE(shown);
}
