// Rhythmia intermediate files: the version-8 file with its geometry section and the
// version-7 electrodes file.

#include "io/data_io.h"
#include "io_test_support.h"

#include "model/data_point_set.h"
#include "model/value_description.h"
#include "numerics/no_value.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double RHYTHMIA_STEP = 1.0485763478924663;
constexpr const char* E136 = "Not proper vtk file format or intermediary file not found. E136";
constexpr const char* E135 = "Invalid data point export section version. E135";
constexpr const char* E234 = "Unsupported version or not proper file format. E234";

// The fixture's text with the first occurrence of from replaced by to.
std::string fixture_with(const std::string& fixture, const std::string& from, const std::string& to) {
    std::string text = read_file_bytes(test_data("rhythmia/" + fixture));
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The fixture's text up to (not including) the first occurrence of marker.
std::string fixture_cut_before(const std::string& fixture, const std::string& marker) {
    const std::string text = read_file_bytes(test_data("rhythmia/" + fixture));
    const auto at = text.find(marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return text.substr(0, at);
}

struct Import_Run {
    std::string status;
    std::vector<std::string> progress;
};

Import_Run import_v8(const fs::path& file, STUDY_Class& study, bool append = false) {
    Data_IO_Class io;
    Scripted_User_Interaction ui;  // any message fails the test
    Import_Run run;
    run.status = io.import_rhythmia_file(file.parent_path().string(), file.filename().string(), study, ui, append);
    run.progress = ui.progress_lines();
    return run;
}

Import_Run import_v7(const fs::path& file, STUDY_Class& study) {
    Data_IO_Class io;
    Scripted_User_Interaction ui;
    Import_Run run;
    run.status = io.import_octave_electrode_file(file.string(), study, ui);
    run.progress = ui.progress_lines();
    return run;
}

double value_of(Data_Point& point, Surface_Class& map, const std::string& name) {
    return point.get_value(name, map.Values_List.get_values_table_ref());
}

void expect_signal(const Electrogram& e, const std::string& name, double time_step, const std::vector<double>& samples,
                   const std::string& where) {
    EXPECT_EQ(e.Name, name) << where;
    EXPECT_EQ(e.Time_Step, time_step) << where;
    EXPECT_EQ(e.Samples, samples) << where;
}

// The four kinds both files add, in order, with their units and flags.
void expect_rhythmia_kinds(const Surface_Class& map) {
    const auto& table = map.Values_List.get_values_table_ref();
    ASSERT_EQ(table.size(), 4u);
    const struct {
        const char* name;
        const char* unit;
        bool lat, voltage;
    } kinds[] = {{"bipolar_voltage", "mV", false, true},
                 {"unipolar_voltage", "mV", false, false},
                 {"LAT_bipolar_voltage", "ms", true, false},
                 {"LAT_unipolar_voltage", "ms", false, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(table[i].Name, kinds[i].name);
        EXPECT_EQ(table[i].Unit, kinds[i].unit) << kinds[i].name;
        EXPECT_EQ(table[i].LAT_Flag, kinds[i].lat) << kinds[i].name;
        EXPECT_EQ(table[i].Voltage_Amplitude_Flag, kinds[i].voltage) << kinds[i].name;
        EXPECT_TRUE(table[i].Defined_Flag) << kinds[i].name;
        EXPECT_EQ(table[i].Value_Type, 0) << kinds[i].name;
    }
}

const std::vector<std::string> V8_LINES = {"Reading geometry section...", "Reading data points section...",
                                           "Import completed..."};
const std::vector<std::string> V7_LINES = {"Reading data points section...", "Import completed..."};

}  // namespace

//==== Version 8 =========================================================================

TEST(RhythmiaV8, TwoPointFileGivesANewRhythmiaMapWithItsGeometryAndSet) {
    const fs::path file = test_data("rhythmia/v8_two_points.txt");
    STUDY_Class study;
    const Import_Run run = import_v8(file, study);
    ASSERT_EQ(run.status, IMPORT_COMPLETED);
    EXPECT_EQ(run.progress, V8_LINES);
    EXPECT_EQ(study.Import_Source_Path, file.parent_path().string());
    EXPECT_EQ(study.Study_File_Name, file.string() + ".zentrel");

    ASSERT_EQ(study.Surfaces.size(), 1u);
    EXPECT_EQ(study.Current_Surface, 0);
    Surface_Class& map = study.Surfaces[0];
    EXPECT_EQ(map.Surface_Name, "v8_two_points.txt");
    EXPECT_EQ(map.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_RHYTHMIA);
    ASSERT_EQ(map.Surface_Node_Set.size(), 4u);
    EXPECT_EQ(map.Surface_Node_Set[1].Position, (std::array<double, 3>{10.0, 0.0, 0.0}));
    for (const auto& node : map.Surface_Node_Set) EXPECT_EQ(node.Original_Position, node.Position);
    ASSERT_EQ(map.Triangles_Set.size(), 4u);
    EXPECT_EQ(map.Triangles_Set[3].Nodes, (std::array<std::int32_t, 3>{1, 2, 3}));
    expect_rhythmia_kinds(map);

    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    EXPECT_EQ(map.Data_Point_Set[0].Name, "LA_set");
    auto& points = map.Data_Point_Set[0].Data_Points;
    ASSERT_EQ(points.size(), 2u);
    // 100.7 truncated; 100.7 + 2000 / 1000 x 12.5 = 125.7 truncated.
    EXPECT_EQ(points[0].Reference_Annotation, 100);
    EXPECT_EQ(points[0].LAT_Annotation, 125);
    // -20.2 + 2 x 3.5 = -13.2: truncation goes toward zero.
    EXPECT_EQ(points[1].Reference_Annotation, -20);
    EXPECT_EQ(points[1].LAT_Annotation, -13);

    EXPECT_EQ(points[0].Position, (std::array<double, 3>{1.5, 2.5, 3.5}));
    EXPECT_EQ(points[1].Position, (std::array<double, 3>{-4.0, 5.5, 6.0}));
    for (const auto& p : points) EXPECT_EQ(p.Original_Position, p.Position);
    EXPECT_EQ(points[0].Identifier, 101);
    EXPECT_EQ(points[1].Identifier, 102);
}

TEST(RhythmiaV8, ValueWordsAreSinglePrecisionAndMissingValueWordsGiveNoValue) {
    STUDY_Class study;
    ASSERT_EQ(import_v8(test_data("rhythmia/v8_two_points.txt"), study).status, IMPORT_COMPLETED);
    Surface_Class& map = study.Surfaces.at(0);
    auto& points = map.Data_Point_Set.at(0).Data_Points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(value_of(points[0], map, "unipolar_voltage"), 0.75);
    EXPECT_EQ(value_of(points[0], map, "bipolar_voltage"), static_cast<double>(0.1f));  // not 0.1
    EXPECT_NE(value_of(points[0], map, "bipolar_voltage"), 0.1);
    EXPECT_EQ(value_of(points[0], map, "LAT_unipolar_voltage"), 10.5);
    EXPECT_EQ(value_of(points[0], map, "LAT_bipolar_voltage"), 12.5);
    // "NaN", "Inf" and "-Inf": the export had no such value; not 0 mV or 0 ms.
    EXPECT_EQ(value_of(points[1], map, "unipolar_voltage"), NO_VALUE);
    EXPECT_EQ(value_of(points[1], map, "bipolar_voltage"), NO_VALUE);
    EXPECT_EQ(value_of(points[1], map, "LAT_unipolar_voltage"), NO_VALUE);
    EXPECT_EQ(value_of(points[1], map, "LAT_bipolar_voltage"), 3.5);
    EXPECT_EQ(points[1].LAT_Annotation, -20 + 7);  // trunc(-20.2 + 2 x 3.5)

    // Without a bipolar LAT the LAT marker is not set either (not put on the reference).
    Temp_Folder dir;
    write_file_bytes(dir / "r.txt", fixture_with("v8_two_points.txt", "-Inf 3.5", "-Inf NaN"));
    STUDY_Class other;
    ASSERT_EQ(import_v8(dir / "r.txt", other).status, IMPORT_COMPLETED);
    Surface_Class& second = other.Surfaces.at(0);
    Data_Point& q = second.Data_Point_Set.at(0).Data_Points.at(1);
    EXPECT_EQ(value_of(q, second, "LAT_bipolar_voltage"), NO_VALUE);
    EXPECT_EQ(q.LAT_Annotation, static_cast<int>(NO_VALUE));
    EXPECT_EQ(q.Reference_Annotation, -20);
}

TEST(RhythmiaV8, SignalsTakeTheirStepsAndAbsentBlocksKeepThePreviousPointsNameAndStep) {
    STUDY_Class study;
    ASSERT_EQ(import_v8(test_data("rhythmia/v8_two_points.txt"), study).status, IMPORT_COMPLETED);
    const auto& points = study.Surfaces.at(0).Data_Point_Set.at(0).Data_Points;
    ASSERT_EQ(points.size(), 2u);
    expect_signal(points[0].Roving_Signal, "ROV_1", RHYTHMIA_STEP, {0.1, 0.2, -0.3, 0.4}, "1 roving");
    expect_signal(points[0].Reference_Signal, "REF_1", RHYTHMIA_STEP, {1, 2, 3, 4}, "1 reference");
    expect_signal(points[0].Reference_Signal_2, "empty", 0.5, {}, "1 third (absent: first point)");
    expect_signal(points[1].Roving_Signal, "ROV_1", RHYTHMIA_STEP, {}, "2 roving (absent)");
    expect_signal(points[1].Reference_Signal, "REF_1", RHYTHMIA_STEP, {}, "2 reference (absent)");
    expect_signal(points[1].Reference_Signal_2, "CS_1", 0.5, {7, 8}, "2 third");

    // An absent roving block in the first point: "empty" and 1000 / rate, carried on.
    Temp_Folder dir;
    write_file_bytes(dir / "r.txt", fixture_with("v8_two_points.txt", "LA_set 2000 x 2\n1.5 2.5 3.5 101 0.75 0.1 10.5 "
                                                                      "12.5\nroving 1 ROV_1 4 0.1 0.2 -0.3 0.4",
                                                 "LA_set 4000 x 2\n1.5 2.5 3.5 101 0.75 0.1 10.5 12.5\nroving 0"));
    STUDY_Class other;
    ASSERT_EQ(import_v8(dir / "r.txt", other).status, IMPORT_COMPLETED);
    const auto& q = other.Surfaces.at(0).Data_Point_Set.at(0).Data_Points;
    ASSERT_EQ(q.size(), 2u);
    expect_signal(q[0].Roving_Signal, "empty", 0.25, {}, "first point, absent");
    expect_signal(q[1].Roving_Signal, "empty", 0.25, {}, "second point, absent again");
    expect_signal(q[1].Reference_Signal_2, "CS_1", 0.25, {7, 8}, "third at 4000 Hz");
    EXPECT_EQ(q[0].LAT_Annotation, 150);  // 100.7 + 4 x 12.5
}

TEST(RhythmiaV8, AppendFalseReplacesEveryMapAppendTrueAddsOne) {
    for (const bool append : {false, true}) {
        STUDY_Class study;
        study.add_empty_surface("A");
        study.add_empty_surface("B");
        study.Current_Surface = 0;
        ASSERT_EQ(import_v8(test_data("rhythmia/v8_two_points.txt"), study, append).status, IMPORT_COMPLETED);
        ASSERT_EQ(study.Surfaces.size(), append ? 3u : 1u) << append;
        EXPECT_EQ(study.Current_Surface, append ? 2 : 0) << append;
        EXPECT_EQ(study.Surfaces.back().Surface_Name, "v8_two_points.txt");
        if (append) {
            EXPECT_EQ(study.Surfaces[0].Surface_Name, "A");
            EXPECT_EQ(study.Surfaces[1].Surface_Name, "B");
        }
    }
}

TEST(RhythmiaV8, RefusedFilesLeaveTheNewMapWithWhatWasCompleteAndSayWhy) {
    const std::string base = "v8_two_points.txt";
    const std::vector<std::string> geometry_line = {"Reading geometry section..."};
    const std::vector<std::string> section_lines = {"Reading geometry section...", "Reading data points section..."};
    Temp_Folder dir;
    const fs::path file = dir / "LA.txt";
    const auto invalid = [&](const std::string& word, int line) {
        return "Invalid number in data point section: '" + word + "' (" + file.string() + ", line " +
               std::to_string(line) + ")";
    };
    const struct {
        const char* name;
        std::string text;  // empty: no file
        std::string status;
        std::size_t nodes;
        int points;  // points of the one set; -1: no set
        std::vector<std::string> progress;
    } cases[] = {
        {"no file", "", E136, 0, -1, geometry_line},
        {"#vtk header", fixture_with(base, "# vtk", "#vtk"), E136, 0, -1, geometry_line},
        {"triangle node outside the points", fixture_with(base, "3 1 2 3", "3 1 2 4"),
         "Corrupted vtk file: triangle node index out of range.", 0, -1, geometry_line},
        {"no section word", fixture_with(base, "Rhythmia_Electrograms_Matlab_Export_file_v_8\n", ""), E135, 4, -1,
         geometry_line},
        {"v_7 section word", fixture_with(base, "file_v_8", "file_v_7"), E135, 4, -1, geometry_line},
        {"rate 0", fixture_with(base, "LA_set 2000", "LA_set 0"), invalid("0", 16), 4, -1, section_lines},
        {"rate so small its time step overflows", fixture_with(base, "LA_set 2000", "LA_set 1e-310"),
         invalid("1e-310", 16), 4, -1, section_lines},
        {"rate not a number", fixture_with(base, "LA_set 2000", "LA_set fast"), invalid("fast", 16), 4, -1,
         section_lines},
        {"rate nan", fixture_with(base, "LA_set 2000", "LA_set nan"), invalid("nan", 16), 4, -1, section_lines},
        {"header cut", fixture_cut_before(base, "2000 x 2"), "Data point section ended early: 0 of 0 points read", 4,
         -1, section_lines},
        {"cut inside point 2", fixture_cut_before(base, " -Inf 3.5"),
         "Data point section ended early: 1 of 2 points read", 4, 1, section_lines},
        {"value word abc", fixture_with(base, "-Inf", "abc"), invalid("abc", 22), 4, 1, section_lines},
        {"value word nan (not the script's word)", fixture_with(base, "-Inf", "nan"), invalid("nan", 22), 4, 1,
         section_lines},
        {"value word beyond the 32-bit range", fixture_with(base, "-Inf", "1e39"), invalid("1e39", 22), 4, 1,
         section_lines},
        {"value word with a tail", fixture_with(base, "0.75", "0.75mV"), invalid("0.75mV", 17), 4, 0, section_lines},
        {"position nan", fixture_with(base, "-4 5.5", "nan 5.5"), invalid("nan", 22), 4, 1, section_lines},
        {"position 1e999", fixture_with(base, "1.5 2.5 3.5", "1.5 1e999 3.5"), invalid("1e999", 17), 4, 0,
         section_lines},
        {"sample inf", fixture_with(base, "0.2 -0.3", "0.2 inf"), invalid("inf", 18), 4, 0, section_lines},
        {"reference index in hex", fixture_with(base, "100.7", "0x64"), invalid("0x64", 21), 4, 0, section_lines},
        {"sample count beyond the file", fixture_with(base, "CS_1 2 7 8", "CS_1 99999999999 7 8"),
         "Data point section ended early: 1 of 2 points read", 4, 1, section_lines},
        {"point count beyond the file", fixture_with(base, "x 2", "x 2000000000"),
         "Data point section ended early: 2 of 2000000000 points read", 4, 2, section_lines},
        {"negative sample count", fixture_with(base, "CS_1 2", "CS_1 -2"), invalid("-2", 25), 4, 1, section_lines},
        {"long word quoted in part", fixture_with(base, "-Inf", "n" + std::string(200, 'x')),
         invalid("n" + std::string(79, 'x') + "...", 22), 4, 1, section_lines},
    };
    for (const auto& c : cases) {
        fs::remove(file);
        if (!c.text.empty()) write_file_bytes(file, c.text);
        STUDY_Class study;
        study.add_empty_surface("earlier");
        const Import_Run run = import_v8(file, study, true);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.progress, c.progress) << c.name;
        // The study's changes made before reading stand.
        EXPECT_EQ(study.Import_Source_Path, dir.path().string()) << c.name;
        EXPECT_EQ(study.Study_File_Name, file.string() + ".zentrel") << c.name;
        ASSERT_EQ(study.Surfaces.size(), 2u) << c.name;
        EXPECT_EQ(study.Current_Surface, 1) << c.name;
        const Surface_Class& map = study.Surfaces[1];
        EXPECT_EQ(map.Surface_Name, "LA.txt") << c.name;
        EXPECT_EQ(map.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_RHYTHMIA) << c.name;
        EXPECT_EQ(map.Surface_Node_Set.size(), c.nodes) << c.name;
        EXPECT_EQ(map.Triangles_Set.size(), c.nodes) << c.name;  // the fixture has as many of each
        if (c.points < 0) {
            EXPECT_TRUE(map.Data_Point_Set.empty()) << c.name;
            EXPECT_EQ(map.Values_List.get_values_number(), 0) << c.name;
        } else {
            ASSERT_EQ(map.Data_Point_Set.size(), 1u) << c.name;
            EXPECT_EQ(map.Data_Point_Set[0].Name, "LA_set") << c.name;
            const auto& points = map.Data_Point_Set[0].Data_Points;
            ASSERT_EQ(points.size(), static_cast<std::size_t>(c.points)) << c.name;
            if (c.points > 0) {  // the complete first point, whole
                EXPECT_EQ(points[0].Identifier, 101) << c.name;
                EXPECT_EQ(points[0].Reference_Signal.Samples, (std::vector<double>{1, 2, 3, 4})) << c.name;
                EXPECT_EQ(points[0].LAT_Annotation, 125) << c.name;
            }
        }
    }
}

//==== Version 7 =========================================================================

namespace {

// A map as "Import geo file" leaves it: a named geometry with one empty set.
Surface_Class geo_map(const std::string& name) {
    Surface_Class map;
    map.Surface_Name = name;
    make_strip(map, 3);
    map.Data_Point_Set.emplace_back();
    return map;
}

Data_Point point_with_id(int id) {
    Data_Point p;
    p.Identifier = id;
    return p;
}

}  // namespace

TEST(RhythmiaV7, ElectrodesFillTheGeoMapsSetAndAddAnEmptyDPset) {
    const fs::path file = test_data("rhythmia/v7_electrodes.txt");
    STUDY_Class study;
    study.Surfaces.push_back(geo_map("geo.vtk"));
    study.Current_Surface = 0;
    const Import_Run run = import_v7(file, study);
    ASSERT_EQ(run.status, IMPORT_COMPLETED);
    EXPECT_EQ(run.progress, V7_LINES);
    EXPECT_EQ(study.Import_Source_Path, file.string());
    EXPECT_EQ(study.Study_File_Name, file.string() + ".zentrel");

    ASSERT_EQ(study.Surfaces.size(), 1u);
    Surface_Class& map = study.Surfaces[0];
    EXPECT_EQ(map.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_RHYTHMIA);
    EXPECT_EQ(map.Surface_Node_Set.size(), 6u);
    expect_rhythmia_kinds(map);
    ASSERT_EQ(map.Data_Point_Set.size(), 2u);
    EXPECT_EQ(map.Data_Point_Set[1].Name, "DPset");
    EXPECT_TRUE(map.Data_Point_Set[1].Data_Points.empty());

    auto& points = map.Data_Point_Set[0].Data_Points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Position, (std::array<double, 3>{1.0, 2.0, 3.0}));
    EXPECT_EQ(points[0].Original_Position, points[0].Position);
    EXPECT_EQ(points[0].Identifier, 7);
    EXPECT_EQ(points[1].Identifier, 8);
    EXPECT_EQ(value_of(points[0], map, "unipolar_voltage"), 0.5);
    EXPECT_EQ(value_of(points[0], map, "bipolar_voltage"), static_cast<double>(0.1f));
    EXPECT_EQ(value_of(points[1], map, "unipolar_voltage"), NO_VALUE);  // "NaN": no value
    EXPECT_EQ(value_of(points[1], map, "bipolar_voltage"), 2.25);
    EXPECT_EQ(points[0].Reference_Annotation, 10);
    EXPECT_EQ(points[1].Reference_Annotation, 3);
    for (const auto& p : points) EXPECT_EQ(p.LAT_Annotation, 0);  // not set

    // Samples / 32000; every signal read takes the Rhythmia step; absent ones stay default.
    expect_signal(points[0].Roving_Signal, "ROV", RHYTHMIA_STEP, {0.5}, "1 roving");
    expect_signal(points[0].Reference_Signal, "REF", RHYTHMIA_STEP, {-1.0, 0.25}, "1 reference");
    expect_signal(points[0].Reference_Signal_2, "empty", 1.0, {}, "1 third (absent)");
    expect_signal(points[1].Roving_Signal, "empty", 1.0, {}, "2 roving (absent)");
    expect_signal(points[1].Reference_Signal, "empty", 1.0, {}, "2 reference (absent)");
    expect_signal(points[1].Reference_Signal_2, "CS", RHYTHMIA_STEP, {0.1}, "2 third");
}

TEST(RhythmiaV7, TwoMapStudyChangesOnlyTheCurrentMap) {
    STUDY_Class study;
    study.Surfaces.push_back(geo_map("first"));
    study.Surfaces[0].Data_Point_Set[0].Data_Points.push_back(point_with_id(99));
    study.Surfaces.push_back(geo_map("second"));
    for (int id : {1, 2, 3}) study.Surfaces[1].Data_Point_Set[0].Data_Points.push_back(point_with_id(id));
    study.Current_Surface = 1;

    ASSERT_EQ(import_v7(test_data("rhythmia/v7_electrodes.txt"), study).status, IMPORT_COMPLETED);
    const Surface_Class& first = study.Surfaces[0];
    EXPECT_EQ(first.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_UNDEFINED);
    EXPECT_EQ(first.Values_List.get_values_number(), 0);
    ASSERT_EQ(first.Data_Point_Set.size(), 1u);
    ASSERT_EQ(first.Data_Point_Set[0].Data_Points.size(), 1u);
    EXPECT_EQ(first.Data_Point_Set[0].Data_Points[0].Identifier, 99);

    const Surface_Class& second = study.Surfaces[1];
    EXPECT_EQ(second.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_RHYTHMIA);
    ASSERT_EQ(second.Data_Point_Set.size(), 2u);
    const auto& points = second.Data_Point_Set[0].Data_Points;
    ASSERT_EQ(points.size(), 2u);  // replaced, not appended
    EXPECT_EQ(points[0].Identifier, 7);
    EXPECT_EQ(points[1].Identifier, 8);
    EXPECT_EQ(second.Data_Point_Set[1].Name, "DPset");
    EXPECT_TRUE(second.Data_Point_Set[1].Data_Points.empty());
}

TEST(RhythmiaV7, CurrentMapWithoutSetsFillsDPsetItself) {
    STUDY_Class study;
    study.Surfaces.emplace_back();
    study.Current_Surface = 0;
    ASSERT_EQ(import_v7(test_data("rhythmia/v7_electrodes.txt"), study).status, IMPORT_COMPLETED);
    const auto& sets = study.Surfaces[0].Data_Point_Set;
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].Name, "DPset");
    EXPECT_EQ(sets[0].Data_Points.size(), 2u);
}

TEST(RhythmiaV7, RefusalsLeaveThePathStringsSetAndTheMapAsFarAsItWasRead) {
    const std::string base = "v7_electrodes.txt";
    const std::vector<std::string> line = {"Reading data points section..."};
    Temp_Folder dir;
    const fs::path file = dir / "electrodes.txt";
    const auto invalid = [&](const std::string& word, int at) {
        return "Invalid number in data point section: '" + word + "' (" + file.string() + ", line " +
               std::to_string(at) + ")";
    };
    const struct {
        const char* name;
        std::string text;  // empty: no file
        std::string status;
        int points;  // points of set 0 after the import; -1: nothing added to the map
    } cases[] = {
        {"no file", "", E234, -1},
        {"wrong first word", fixture_with(base, "file_v_7", "file_v_8"), E234, -1},
        {"count not a count", fixture_with(base, "electrodes 2", "electrodes two"), invalid("two", 2), -1},
        {"cut inside point 2", fixture_cut_before(base, "CS 1 3200"), "Data point section ended early: 1 of 2 points read",
         1},
        {"sample beyond the real range", fixture_with(base, "16000", "1e400"), invalid("1e400", 4), 0},
        {"value word nan", fixture_with(base, "NaN 2.25", "nan 2.25"), invalid("nan", 8), 1},
    };
    for (const auto& c : cases) {
        fs::remove(file);
        if (!c.text.empty()) write_file_bytes(file, c.text);
        STUDY_Class study;
        study.Surfaces.push_back(geo_map("geo"));
        study.Surfaces[0].Data_Point_Set[0].Data_Points.push_back(point_with_id(99));
        study.Current_Surface = 0;
        const Import_Run run = import_v7(file, study);
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(run.progress, line) << c.name;
        EXPECT_EQ(study.Import_Source_Path, file.string()) << c.name;
        EXPECT_EQ(study.Study_File_Name, file.string() + ".zentrel") << c.name;
        const Surface_Class& map = study.Surfaces[0];
        // The source is set before the file is opened, and stays.
        EXPECT_EQ(map.Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_RHYTHMIA) << c.name;
        if (c.points < 0) {
            EXPECT_EQ(map.Values_List.get_values_number(), 0) << c.name;
            ASSERT_EQ(map.Data_Point_Set.size(), 1u) << c.name;
            ASSERT_EQ(map.Data_Point_Set[0].Data_Points.size(), 1u) << c.name;
            EXPECT_EQ(map.Data_Point_Set[0].Data_Points[0].Identifier, 99) << c.name;
        } else {
            ASSERT_EQ(map.Data_Point_Set.size(), 2u) << c.name;
            EXPECT_EQ(map.Data_Point_Set[1].Name, "DPset") << c.name;
            const auto& points = map.Data_Point_Set[0].Data_Points;
            ASSERT_EQ(points.size(), static_cast<std::size_t>(c.points)) << c.name;
            if (c.points > 0) {
                EXPECT_EQ(points[0].Roving_Signal.Samples, (std::vector<double>{0.5})) << c.name;
            }
        }
    }
}

TEST(RhythmiaV7, NoCurrentMapChangesNoMap) {
    for (const bool with_map : {false, true}) {
        STUDY_Class study;
        if (with_map) study.Surfaces.push_back(geo_map("geo"));
        study.Current_Surface = -1;
        const fs::path file = test_data("rhythmia/v7_electrodes.txt");
        const Import_Run run = import_v7(file, study);
        EXPECT_EQ(run.status, GEO_PTR_NOT_IN_RANGE) << with_map;
        EXPECT_TRUE(run.progress.empty()) << with_map;
        EXPECT_EQ(study.Import_Source_Path, file.string()) << with_map;
        if (with_map) {
            EXPECT_EQ(study.Surfaces[0].Data_Point_Set.size(), 1u);
            EXPECT_EQ(study.Surfaces[0].Mapping_System_Source, MAPPING_SYSTEM_ORIGIN_UNDEFINED);
        }
    }
}
