// Parsed-data CSV folders of CARTO and NavX maps.

#include "io/data_io.h"
#include "io/text_output.h"
#include "model/data_point_set.h"
#include "support/scripted_user_interaction.h"
#include "surface/study.h"
#include "surface/surface.h"
#include "support/test_paths.h"
#include "io_test_support.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

// Splits a whole file at LF and drops one CR from the end of a line, so rows compare alike with
// either line ending. The line break after the last row adds no empty row, because getline then
// finds nothing more; the row counts checked below rely on that.
std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(read_file_bytes(file));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Splits at commas and knows nothing of quotes. The comma that ends an exported row gives no extra
// cell, so "a,b," yields two cells, while the empty one in "a,,b" is kept.
std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, ',')) cells.push_back(cell);
    return cells;
}

// Without samples the signal still has a name, which is enough for the export to give it a row
// that ends after the value columns.
Electrogram signal(const std::string& name, std::vector<double> samples = {}) {
    Electrogram e;
    e.Name = name;
    e.Samples = std::move(samples);
    return e;
}

// A map of 3 nodes and one triangle named `name`, with one set of points.
STUDY_Class study_with_map(const std::string& name, int source) {
    STUDY_Class study;
    study.Surfaces.emplace_back();
    study.Current_Surface = 0;
    Surface_Class& map = study.Surfaces[0];
    map.Surface_Name = name;
    map.Mapping_System_Source = source;
    // The y of 1234567.891 has more than six significant digits, so it shows the rounding of the
    // vertices file: 1.23457e+06.
    map.Surface_Node_Set = {node_at(0, 0, 0), node_at(1.5, 0, 0), node_at(0, 1234567.891, -2)};
    // Only node 1 gets a normal; the normals file is expected to hold 0,0,0 for the other two. 0.5
    // and 1 are exact as floats, so they print without stray digits.
    map.Surface_Node_Set[1].Normal = {0.0f, 0.5f, 1.0f};
    map.Triangles_Set = {triangle_of(0, 1, 2)};
    // The set starts empty and is the current one; each test fills it or removes it as needed.
    map.Data_Point_Set.emplace_back();
    map.Current_Data_Points_Set_Ptr = 0;
    return study;
}

}  // namespace

// Exports one default point and one full point, then checks the rows, the geometry files, the
// files that hold only a heading and the order of the progress lines.
TEST(NavxExport, CartoFolderRowsTypesAndFiles) {
    Temp_Folder temp;
    STUDY_Class study = study_with_map("1-LA", 1);
    Surface_Class& map = study.Surfaces[0];
    Value_Description_Class lat;
    lat.Name = "Local Activation Time";
    map.Values_List.get_values_table_ref().push_back(lat);
    Data_Point p;
    p.Identifier = 77;
    p.Position = {1, 2, 3};
    // The one value belongs to the one kind listed above, so it lands in the LAT column unchanged.
    // The other three value columns have no kind in the list and are expected as 0.
    p.Values = {-10000};
    p.Roving_Signal = signal("20A_1-2", {1.25, 2});
    p.Reference_Signal = signal("CS1");
    // Names that differ only in case, v1 and V1, must both be typed 1 as ECG leads, while A-B must
    // be typed 2 as bipolar.
    p.Channel_Signals = {signal("v1"), signal("V1"), signal("A-B")};
    // The default point comes first to show that a point without signals of its own still takes
    // rows and a number, so the full point is number 2.
    map.Data_Point_Set[0].Data_Points = {Data_Point{}, p};

    Scripted_User_Interaction ui;
    Data_IO_Class io;
    ASSERT_TRUE(io.export_master_CARTO_files_Brenit_v1(study, ui, temp.path().string()));
    const std::filesystem::path folder = temp / "PARSED FILES CARTO 1-LA";
    const auto rows = lines_of(folder / "DataPoints_With_EGMS.csv");
    // One heading, then for each point a roving row, a reference row and twelve lead rows, which
    // makes 14. The second point adds three channel rows, 17 in all. Its roving row is therefore
    // row 15, its leads are rows 17 to 28 and its channels rows 29 to 31.
    ASSERT_EQ(rows.size(), 1u + 14u + 17u);
    EXPECT_EQ(rows[0], "PointOrderId,PointGroupId,X,Y,Z,ECG_Site_Name,Data_Type_1ecg_2bip_3uni,Bipolar_Voltage,"
                       "Unipolar_Voltage,LAT,Impedance,EGM_Data_Start,");
    EXPECT_EQ(rows[15], "2,77,1,2,3,20A_1-2,2,0,0,-10000,0,1.25,2,");
    EXPECT_EQ(rows[16], "2,77,1,2,3,CS1,3,0,0,-10000,0,");
    EXPECT_EQ(cells_of(rows[17])[5], "I");
    EXPECT_EQ(cells_of(rows[17])[6], "1");
    for (std::size_t r = 29; r <= 31; ++r) EXPECT_EQ(cells_of(rows[r])[0], "2");
    EXPECT_EQ(cells_of(rows[29])[6], "1");  // v1
    EXPECT_EQ(cells_of(rows[30])[6], "1");  // V1
    EXPECT_EQ(cells_of(rows[31])[6], "2");  // A-B
    // With no ablation sites and no PASO data the files are still written, holding their heading
    // alone.
    EXPECT_EQ(read_file_bytes(folder / "Ablation_Sites.csv"), "X,Y,Z\r\n");
    EXPECT_EQ(read_file_bytes(folder / "PASO PM files.csv"), "Id,x,y,z,ECG_Channel_Name,EGM\r\n");
    EXPECT_EQ(read_file_bytes(folder / "PASO IS files.csv"), "Id,x,y,z,ECG_Channel_Name,EGM\r\n");
    EXPECT_EQ(read_file_bytes(folder / "Geometry_Vertices_xyz.csv"), "0,0,0\r\n1.5,0,0\r\n0,1.23457e+06,-2\r\n");
    EXPECT_EQ(read_file_bytes(folder / "Geometry_Vertices_normals.csv"), "0,0,0\r\n0,0.5,1\r\n0,0,0\r\n");
    EXPECT_EQ(read_file_bytes(folder / "Geometry_Triangles_node_ptrs.csv"), "0,1,2\r\n");
    const std::vector<std::string> expected = {"Saving parsed files...",
                                               "Saving parsed EGM file...",
                                               "Saving parsed geometry vertices file...",
                                               "Saving parsed geometry vertices normals file...",
                                               "Saving parsed geometry triangles file...",
                                               "Saving parsed ablation points list file...",
                                               "Saving parsed PASO: PM files...",
                                               "Saving parsed PASO: IS files...",
                                               "Parsed files saved in: " + folder.string(),
                                               "Press CLOSE to close this window"};
    EXPECT_EQ(ui.progress_lines(), expected);
}

// Of three points only the last is written. Its number stays 3, so the first column is the
// position in the set and not a count of the points written.
TEST(NavxExport, NavxFolderSkipsPointsAndEmptySignals) {
    Temp_Folder temp;
    STUDY_Class study = study_with_map("LA", 2);
    Surface_Class& map = study.Surfaces[0];
    Value_Description_Class p2p;
    p2p.Name = "peak2peak";
    map.Values_List.get_values_table_ref().push_back(p2p);
    Data_Point two;
    // Two channels here and four in the next skipped point lie on either side of the three that
    // the written point has.
    two.Channel_Signals.resize(2);
    Data_Point good;
    good.Identifier = 5;
    good.Values = {2.5};
    good.Roving_Signal = signal("rov", {3});
    good.Reference_Signal = signal("ECG ref");
    // The channel named "empty" must give no row, although "II" and "x" have no samples either:
    // the name decides, not the lack of samples. "II" is typed 1 as a lead and "x" 4 as unknown.
    good.Channel_Signals = {signal("empty"), signal("II"), signal("x")};
    Data_Point four;
    four.Channel_Signals.resize(4);
    map.Data_Point_Set[0].Data_Points = {two, four, good};
    map.Data_Point_Set.emplace_back();
    map.Current_Data_Points_Set_Ptr = 1;  // the NavX form reads set 0 whatever is current

    Scripted_User_Interaction ui;
    Data_IO_Class io;
    ASSERT_TRUE(io.export_master_NavX_files_Brenit_v1(study, ui, temp.path().string()));
    const std::filesystem::path folder = temp / "PARSED FILES NAVX";
    const auto rows = lines_of(folder / "DataPoints_With_EGMS.csv");
    const std::vector<std::string> expected = {
        "PointOrderId,PointGroupId,X,Y,Z,ECG_Site_Name,Data_Type_1ecg_2bip_3uni_4unknown,peak2peak,rov LAT,,EGM_Data_Start,",
        "3,5,0,0,0,rov,4,2.5,0,3,", "3,5,0,0,0,ECG ref,1,2.5,0,", "3,5,0,0,0,II,1,2.5,0,", "3,5,0,0,0,x,4,2.5,0,"};
    EXPECT_EQ(rows, expected);
    // Unlike the CARTO export, this one writes no ablation file.
    EXPECT_FALSE(std::filesystem::exists(folder / "Ablation_Sites.csv"));
    EXPECT_EQ(read_file_bytes(folder / "Geometry_Triangles_node_ptrs.csv"), "0,1,2\r\n");
    EXPECT_EQ(ui.progress_lines().size(), 7u);
}

TEST(NavxExport, FolderNamesAndFailures) {
    Temp_Folder temp;
    {   // A map named "../x" stays inside the base.
        STUDY_Class study = study_with_map("../x", 1);
        Scripted_User_Interaction ui;
        Data_IO_Class io;
        ASSERT_TRUE(io.export_master_CARTO_files_Brenit_v1(study, ui, (temp / "base").string()));
        std::size_t folders = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temp / "base")) {
            ++folders;
            EXPECT_EQ(entry.path().filename().string().rfind("PARSED FILES CARTO ", 0), 0u);
        }
        EXPECT_EQ(folders, 1u);
        // The base must be the only entry beside itself, so nothing was created one level up.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.path()), {}), 1);
    }
    {   // A base that cannot be created: false, a message, no closing lines.
        // A regular file cannot hold a subfolder, so creating the base fails whatever the user's
        // rights are.
        write_file_bytes(temp / "file", "x");
        STUDY_Class study = study_with_map("LA", 2);
        Scripted_User_Interaction ui;
        ui.expect_message(Regex("Unable to create folder .*"));
        Data_IO_Class io;
        EXPECT_FALSE(io.export_master_NavX_files_Brenit_v1(study, ui, (temp / "file" / "sub").string()));
        // The first progress line comes before the folder is created, so it is the only one left
        // after the failure.
        EXPECT_EQ(ui.progress_lines(), std::vector<std::string>{"Saving parsed files..."});
    }
    {   // A NavX map without sets; no current map.
        STUDY_Class study = study_with_map("LA", 2);
        study.Surfaces[0].Data_Point_Set.clear();
        Scripted_User_Interaction ui;
        ui.expect_message(Regex(".*no data point set.*"));
        Data_IO_Class io;
        EXPECT_FALSE(io.export_master_NavX_files_Brenit_v1(study, ui, temp.path().string()));
        // A default study has no map at all, so the export must return false before it reads one.
        STUDY_Class empty;
        EXPECT_FALSE(io.export_master_CARTO_files_Brenit_v1(empty, ui, temp.path().string()));
    }
}

// Reals as the export prints them: the direct rounding agrees with
// std::to_chars(general, 6), ties and special values included.
TEST(NavxExport, RealsAsToCharsGeneral6) {
    // Six digits in general form change to an exponent below 1e-4 and from 1e6, so many values sit
    // at those edges. 123456.5 and 123457.5 are exact ties and go to the even digit, 123456 and
    // 123458; 999999.5 rounds up to 1e+06 and changes form as well.
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 100.0, 0.1, 0.0001, 0.00009999995, 0.000099999949,
                                  1e-4, 9.999995, 9.9999949, 99999.95, 999999.0, 999999.4, 999999.5,
                                  1234567.891, 12.3456789, 0.125, 2.5, 1.0000005, 1.0000015, 0.30000005,
                                  123456.5, 123457.5, 5e-324, 1.7976931348623157e308,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // Powers from -6 to 7 carry the same near-tie digits across both changes of form.
    for (int e = -6; e <= 7; ++e)
        for (double base : {1.0, 9.999995, 9.9999950000001, 5.0000005, 1.0000005})
            values.push_back(base * std::pow(10.0, e));
    // The fixed seed and the defined wrap-around of unsigned arithmetic give the same values on
    // each run, so a failure can be repeated.
    unsigned seed = 9;
    for (int i = 0; i < 100000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The shift leaves 28 bits, so the mantissa lies from 0 up to but not including 1.
        const double mantissa = (seed >> 4) / static_cast<double>(1u << 28);
        seed = seed * 1103515245u + 12345u;
        // Gives -7 to 8. The sign below comes from bit 6, apart from the four bits used here.
        const int exponent = static_cast<int>(seed % 16) - 7;
        values.push_back((seed & 64 ? -1 : 1) * mantissa * std::pow(10.0, exponent));
        values.push_back(static_cast<int>(seed % 20001) / 1000.0 - 10.0);  // samples in mV, 3 decimals
        // Seven decimals up to 0.2: 0.1000005, for example, lies about halfway between two
        // six-digit results.
        values.push_back(static_cast<int>(seed % 2000001) / 1e7);           // ties of the 6th digit
    }
    for (double x : values) {
        char expected[40], got[40];
        const char* const e_end = std::to_chars(expected, expected + sizeof expected, x, std::chars_format::general, 6).ptr;
        const char* const g_end = format_real_general6(got, x);
        // Neither result is read as a terminated string; the lengths come from the returned end
        // pointers. On failure hexfloat prints the exact value, which a decimal print could round
        // away.
        ASSERT_EQ(std::string_view(got, static_cast<std::size_t>(g_end - got)),
                  std::string_view(expected, static_cast<std::size_t>(e_end - expected)))
            << std::hexfloat << x;
    }
}
