// A researcher's first hour: import an export folder, look at the maps, keep the work
// in a workspace and find it again, all through the main window with its real 3D panel.

#include <QLabel>

#include "e2e/pictures.h"
#include "e2e/session.h"
#include "support/carto_sphere_folder.h"
#include "support/acutus_folder_builder.h"
#include "support/navx_fixtures.h"
#include "support/progress_log.h"

using Answer = User_Interaction::Answer;
namespace fs = std::filesystem;

namespace {

// Distinct colours of a picture (at most `enough` counted).
int distinct_colours(const QImage& image, int enough = 16) {
    std::vector<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            if (static_cast<int>(seen.size()) >= enough) return enough;
        }
    return static_cast<int>(seen.size());
}

// The 3D panel shows a map: the background covers less than 95 % of the frame, and the
// colour bar's ends hold the palette's end colours. A map whose nodes hold no value
// (with_values false) is drawn grey, without a colour bar.
void expect_map_shown(Session& s, const QImage& frame, bool with_values = true) {
    ASSERT_FALSE(frame.isNull());
    EXPECT_LT(pictures::background_share(frame), 0.95);
    const Colour_Bar_Layout bar = s.panel().get_colour_bar_layout();
    EXPECT_EQ(bar.Bar_Shown, with_values);
    if (!with_values) return;
    const QRgb top = pictures::colour_bar_pixel(frame, bar, 0);
    const QRgb bottom = pictures::colour_bar_pixel(frame, bar, COLOUR_BAR_QUADS - 1);
    EXPECT_TRUE(pictures::near(top, bar.Quads[0].Top_Colour, 24)) << std::hex << top;
    EXPECT_TRUE(pictures::near(bottom, bar.Quads[COLOUR_BAR_QUADS - 1].Bottom_Colour, 24)) << std::hex << bottom;
}

// The texts of the colour bar (minimum, maximum, statistics).
std::vector<std::string> bar_texts(Session& s) {
    std::vector<std::string> texts;
    for (const Colour_Bar_Text& t : s.panel().get_colour_bar_layout().Texts) texts.push_back(t.Text);
    return texts;
}

// What a person can choose in the three lists: maps, sets and value kinds.
std::vector<std::string> choices(const TMain_Application_Window& w) {
    std::vector<std::string> items;
    for (const QComboBox* box :
         {w.Geometry_Selection_ComboBox, w.Data_Point_Set_Selection_ComboBox, w.Displayed_Value_Selection_ComboBox_1}) {
        for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
        items.push_back("|");
    }
    return items;
}

// Ctrl+S into file, Ctrl+W (No to saving again), Ctrl+O of the file: the study comes
// back byte for byte, with the same choices in the lists. A load shows the first map
// with its first value kind, whatever was shown when the file was saved.
void save_close_load(Session& s, const fs::path& file, bool with_values = true) {
    TMain_Application_Window& w = s.window();
    s.choose(w.Geometry_Selection_ComboBox, w.STUDY->Surfaces[0].Surface_Name);
    s.ui().expect_save_file("Save workspace", file.string());
    s.press(QKeySequence("Ctrl+S"));
    s.ui().verify();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(w.windowTitle().toStdString(), file.string());
    const std::string saved = s.study();
    const std::vector<std::string> listed = choices(w);

    s.ui().expect_question("Save current study workspace?", Answer::No);
    s.press(QKeySequence("Ctrl+W"));
    s.ui().verify();
    EXPECT_TRUE(w.STUDY->Surfaces.empty());
    EXPECT_EQ(w.windowTitle(), "Zentrel");
    EXPECT_EQ(w.Geometry_Selection_ComboBox->count(), 0);
    s.shot("closed");

    s.ui().expect_open_file("Load workspace", file.string()).expect_message("Loading done");
    s.press(QKeySequence("Ctrl+O"));
    s.ui().verify();
    EXPECT_TRUE(same_bytes(s.study(), saved));
    EXPECT_EQ(choices(w), listed);
    EXPECT_EQ(w.STUDY->Current_Surface, 0);
    EXPECT_EQ(w.Geometry_Selection_ComboBox->currentIndex(), 0);
    EXPECT_EQ(w.Displayed_Value_Selection_ComboBox_1->currentIndex(), 0);
    EXPECT_EQ(w.windowTitle().toStdString(), file.string());
    expect_map_shown(s, s.shot("loaded"), with_values);
}

// The sample where a signal falls fastest (the middle of its largest two-sample fall): the
// turn of a biphasic deflection.
int steepest_fall(const std::vector<double>& samples) {
    int at = -1;
    double fall = 0.0;
    for (std::size_t r = 1; r + 1 < samples.size(); ++r)
        if (samples[r - 1] - samples[r + 1] > fall) {
            fall = samples[r - 1] - samples[r + 1];
            at = static_cast<int>(r);
        }
    return at;
}

}  // namespace

TEST(Sessions, CartoExport) {
    Session s("carto");
    TMain_Application_Window& w = s.window();
    s.shot("started");
    import_carto_folder(s, "carto export");
    EXPECT_EQ(w.windowTitle().toStdString(), (s.scratch() / "carto export").string());
    expect_map_shown(s, s.shot("imported"));

    // Each point's electrograms are 600 samples with the reference time in their middle
    // (sample 300), given by its point export file: no annotation is dropped, and the LAT
    // annotation (reference + LAT, truncated) lies on the bipolar deflection, which the
    // files put at 300 + the LAT rounded to whole ms. Points 1 and 2 lie on the equator
    // (LAT 0); point 3 is the middle of the icosahedron's edge (1, -t, 0)-(t, 0, 1),
    // t = 1.618..., at height 25/(2t) of 25 mm: LAT 80/(2t) = 24.72 ms, annotation 324,
    // deflection at 325.
    for (const std::string& line : progress_log(s.ui())) {
        EXPECT_EQ(line.find("Annotations past the samples kept"), std::string::npos) << line;
        EXPECT_EQ(line.find("reference time"), std::string::npos) << line;
    }
    for (const Surface_Class& map : w.STUDY->Surfaces) {
        SCOPED_TRACE(map.Surface_Name);
        const std::vector<Data_Point>& points = map.Data_Point_Set.at(0).Data_Points;
        ASSERT_EQ(points.size(), 40u);
        EXPECT_EQ(points[0].LAT_Annotation, 300);
        EXPECT_EQ(points[1].LAT_Annotation, 300);
        EXPECT_EQ(points[2].LAT_Annotation, 324);
        EXPECT_EQ(steepest_fall(points[2].Roving_Signal.Samples), 325);
        for (const Data_Point& point : points) {
            SCOPED_TRACE(point.Identifier);
            ASSERT_EQ(point.Roving_Signal.Samples.size(), 600u);
            EXPECT_EQ(point.Reference_Annotation, 300);
            EXPECT_NEAR(point.LAT_Annotation, steepest_fall(point.Roving_Signal.Samples), 1);
        }
    }

    // The second map, then its activation times and its bipolar voltages.
    s.choose(w.Geometry_Selection_ComboBox, "2-LA");
    EXPECT_EQ(w.STUDY->Current_Surface, 1);
    s.choose(w.Displayed_Value_Selection_ComboBox_1, "Local Activation Time");
    const QImage lat = s.shot("activation");
    expect_map_shown(s, lat);
    const std::vector<std::string> lat_bar = bar_texts(s);
    s.choose(w.Displayed_Value_Selection_ComboBox_1, "Bipolar voltage");
    const QImage voltage = s.shot("voltage");
    expect_map_shown(s, voltage);
    EXPECT_GT(pictures::histogram_distance(pictures::histogram(lat), pictures::histogram(voltage)), 0.01);
    ASSERT_GE(lat_bar.size(), 2u);
    EXPECT_NE(bar_texts(s)[0], lat_bar[0]);
    EXPECT_NE(bar_texts(s)[1], lat_bar[1]);

    // The current point's electrograms are drawn in the panes; a click on another point
    // in the table shows that point's.
    EXPECT_GE(distinct_colours(w.Annotation_Window_Bitmap), 3);
    w.Right_PageControl->setCurrentWidget(w.GroupedEGMs);
    s.shot("electrograms");
    EXPECT_GE(distinct_colours(w.All_EGMS_Bitmap), 3);
    const QImage first_point = w.Annotation_Window_Bitmap;
    s.click_row(w.Data_Points_List_StringGrid, 4);
    Surface_Class& map = *w.current_map();
    const Data_Point_Set_Class& set = map.Data_Point_Set[0];
    ASSERT_EQ(map.Current_Data_Point_Ptr, 4);
    EXPECT_NE(w.Annotation_Window_Bitmap, first_point);
    s.shot("point");

    // Delete that point from the table's popup, then undelete it from the other table's.
    const int identifier = set.Data_Points[4].Identifier;
    const std::size_t points = set.Data_Points.size();
    w.action("Deletedatapoint1")->trigger();
    ASSERT_EQ(set.Data_Points.size(), points - 1);
    ASSERT_EQ(set.Removed_Data_Points.size(), 1u);
    EXPECT_EQ(set.Removed_Data_Points[0].Identifier, identifier);
    EXPECT_EQ(w.Deleted_Data_Points_List_StringGrid->model()->rowCount(), 1);
    s.shot("deleted");
    s.click_row(w.Deleted_Data_Points_List_StringGrid, 0);
    w.action("MenuItem13")->trigger();
    ASSERT_EQ(set.Data_Points.size(), points);
    EXPECT_TRUE(set.Removed_Data_Points.empty());
    EXPECT_EQ(set.Data_Points.back().Identifier, identifier);
    expect_map_shown(s, s.shot("undeleted"));

    save_close_load(s, s.scratch() / "carto.zentrel");
}

TEST(Sessions, NavxExport) {
    Session s("navx");
    TMain_Application_Window& w = s.window();
    const fs::path exported = s.scratch() / "navx export";
    fs::create_directories(exported);
    write_navx_folder(exported);
    // The left atrium as a sphere of 642 nodes.
    Surface_Class sphere;
    make_sphere(sphere, 25.0, 3);
    std::string vertices, polygons;
    for (const Geometry_Vertex& v : sphere.Surface_Node_Set)
        vertices += std::to_string(v.Position[0]) + " " + std::to_string(v.Position[1]) + " " +
                    std::to_string(v.Position[2]) + "\n";
    for (const Geometry_Triangle& t : sphere.Triangles_Set)
        polygons += std::to_string(t.Nodes[0] + 1) + " " + std::to_string(t.Nodes[1] + 1) + " " +
                    std::to_string(t.Nodes[2] + 1) + "\n";
    write_file_bytes(exported / "ModelGroups.xml",
                     navx_geometry_xml("<Vertices number=\"" + std::to_string(sphere.Surface_Node_Set.size()) + "\">\n" +
                                           vertices + "</Vertices>\n<Polygons number=\"" +
                                           std::to_string(sphere.Triangles_Set.size()) + "\">\n" + polygons +
                                           "</Polygons>\n",
                                       "LA"));

    s.ui().expect_message("Select folder with DxL_1.csv, DxL_2.csv,... and DxLandmarkGeo.xml files")
        .expect_choose_folder("Select data directory", exported.string())
        .expect_select("Select geometry to load", 0)
        .expect_question("Center map?", Answer::No);
    s.click_menu("File > Import NavX data > Import DxL map");
    s.ui().verify();
    ASSERT_EQ(w.STUDY->Surfaces.size(), 1u);
    EXPECT_EQ(w.STUDY->Surfaces[0].Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_NAVX);
    // Two data points interpolate no value: the map is drawn grey, without a colour bar.
    expect_map_shown(s, s.shot("imported"), false);

    save_close_load(s, s.scratch() / "navx.zentrel", false);
}

TEST(Sessions, AcutusExport) {
    Session s("acutus");
    TMain_Application_Window& w = s.window();
    const fs::path run = s.scratch() / "Run7";
    fs::create_directories(run);
    acutus_fixture::write_files(run, acutus_fixture::aqtrack_files());

    s.ui().allow_unexpected_messages();  // the export has no LIA and LRA files
    s.ui().expect_message("Select folder with AqTrack files")
        .expect_choose_folder("Select data directory", run.string())
        .expect_question("Center map?", Answer::No);
    s.click_menu("AcQMap module > Data import > Load AqTrack folder");
    s.ui().verify();
    ASSERT_EQ(w.STUDY->Surfaces.size(), 1u);
    EXPECT_EQ(w.STUDY->Surfaces[0].Surface_Name, "Run7");
    expect_map_shown(s, s.shot("imported"));

    save_close_load(s, s.scratch() / "acutus.zentrel");
}
