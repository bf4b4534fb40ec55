// The Acutus AqTrack and dipole density folder imports on generated export folders.

#include "io/data_io.h"
#include "io/import_support.h"
#include "model/data_point_set.h"
#include "model/record_stream.h"
#include "support/acutus_folder_builder.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace fx = acutus_fixture;

namespace {

const std::vector<std::string> ALL_PROGRESS_LINES{
    "Loading verts file",         "Loading triangles file",   "Loading counts file",
    "Loading focal count file",   "Loading LIA count file",   "Loading LRA count file",
    "Loading Focal dynamic file", "Loading LIA dynamic file", "Loading LRA dynamic file",
    "Loading movie map file"};

// The messages of the acceptance folder, which lacks the LIA and LRA files.
const std::vector<std::string> LIA_LRA_MISSING{"staticLIAPercents.txt file not found!", "staticRot.txt file not found!",
                                               "dynamicLIA.txt or movieMapLIA.txt file not found!",
                                               "dynamicRot.txt ot movieMapRot.txt file not found!"};

// A study of one new, empty map, current.
STUDY_Class study_with_new_map() {
    STUDY_Class study;
    study.add_empty_surface("AqTrack");
    study.Current_Surface = 0;
    return study;
}

void expect_messages(Scripted_User_Interaction& ui, const std::vector<std::string>& texts) {
    for (const std::string& t : texts) ui.expect_message(t);
}

std::string import_aqtrack(const Temp_Folder& folder, STUDY_Class& study, Scripted_User_Interaction& ui,
                           bool skip_geometry = false, bool temp_heart_names = false, bool report = true) {
    Data_IO_Class io;
    Folder_Listing listing;
    return io.import_aqtrack_export_folder(study, folder.path().string(), skip_geometry, ui, listing,
                                           temp_heart_names, report);
}

bool import_dipoles(const Temp_Folder& folder, STUDY_Class& study, Scripted_User_Interaction& ui,
                    bool load_geometry, bool new_set) {
    Data_IO_Class io;
    Folder_Listing listing;
    return io.import_DD_export_folder(study, folder.path().string(), load_geometry, new_set, listing, ui);
}

Surface_Class& current_map(STUDY_Class& study) {
    return study.Surfaces[static_cast<std::size_t>(study.Current_Surface)];
}

// The batch's state before its dipole import: an AqTrack export imported into a new map
// (its status in aqtrack_status), and a dipole folder holding the given "Dipoles.csv".
struct Aqtrack_Then_Dipoles {
    Temp_Folder aqtrack, dipoles;
    STUDY_Class study = study_with_new_map();
    Scripted_User_Interaction ui;
    std::string aqtrack_status;
    explicit Aqtrack_Then_Dipoles(const std::vector<fx::File>& dipole_files) {
        fx::write_files(aqtrack.path(), fx::aqtrack_files());
        fx::write_files(dipoles.path(), dipole_files);
        expect_messages(ui, LIA_LRA_MISSING);
        aqtrack_status = import_aqtrack(aqtrack, study, ui);
    }
    std::string dipole_file() const { return (dipoles.path() / "Dipoles.csv").string(); }
};

std::vector<std::array<double, 3>> positions(const Surface_Class& map) {
    std::vector<std::array<double, 3>> out;
    for (const Geometry_Vertex& v : map.Surface_Node_Set) out.push_back(v.Position);
    return out;
}

std::vector<std::array<std::int32_t, 3>> triangles(const Surface_Class& map) {
    std::vector<std::array<std::int32_t, 3>> out;
    for (const Geometry_Triangle& t : map.Triangles_Set) out.push_back(t.Nodes);
    return out;
}

template <typename T, std::size_t N>
std::vector<T> as_vector(const std::array<T, N>& a) {
    return std::vector<T>(a.begin(), a.end());
}

std::vector<std::vector<std::uint8_t>> focal_flags(const Surface_Class& map) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const Geometry_Vertex& v : map.Surface_Node_Set) out.push_back(v.Focal_Flags);
    return out;
}

// The map as its file record.
std::string map_record(const Surface_Class& map) {
    std::ostringstream out;
    Record_Output record(out);
    EXPECT_EQ(map.save_object_to_stream(record, nullptr), 1);
    return out.str();
}

std::vector<std::vector<std::uint8_t>> expected_focal_flags() {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& kept : fx::DYNAMIC_FOCAL_KEPT) out.emplace_back(kept.begin(), kept.end());
    return out;
}

}  // namespace

//==== AqTrack export folder ===============================================================

TEST(AcutusAqtrack, AcceptanceFolderIntoNewCurrentMap) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::aqtrack_files());
    STUDY_Class study = study_with_new_map();
    Scripted_User_Interaction ui;
    expect_messages(ui, LIA_LRA_MISSING);

    Data_IO_Class io;
    Folder_Listing listing;
    ASSERT_EQ(io.import_aqtrack_export_folder(study, folder.path().string(), false, ui, listing, false, true),
              "Import completed");
    ui.verify();
    EXPECT_EQ(ui.progress_lines(), ALL_PROGRESS_LINES);
    // The listing given in was pointed at the folder.
    EXPECT_EQ(listing.folder(), folder.path());
    EXPECT_EQ(listing.names().size(), fx::aqtrack_files().size());

    ASSERT_EQ(study.Surfaces.size(), 1u);
    Surface_Class& map = current_map(study);
    EXPECT_EQ(positions(map), as_vector(fx::NODES));
    EXPECT_EQ(triangles(map), as_vector(fx::TRIANGLES));
    for (std::size_t t = 0; t < map.Triangles_Set.size(); ++t)
        EXPECT_NEAR(map.Triangles_Set[t].Area, fx::AREAS_CM2[t], 1e-12) << "triangle " << t;

    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    EXPECT_EQ(map.Current_Data_Points_Set_Ptr, 0);
    Data_Point_Set_Class& set = map.Data_Point_Set[0];
    EXPECT_EQ(set.Name, "Acutus data point set");
    ASSERT_EQ(set.Data_Points.size(), 4u);

    const auto& table = map.Values_List.Values_Table;
    const int focal = map.Values_List.get_value_ptr("AcQmap Focal");
    const int movie = map.Values_List.get_value_ptr("'movie map' LAT");
    ASSERT_GE(focal, 0);
    ASSERT_GE(movie, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        Data_Point& p = set.Data_Points[i];
        EXPECT_EQ(p.Position, fx::NODES[i]);
        EXPECT_DOUBLE_EQ(p.Roving_Signal.Time_Step, 0.96);
        EXPECT_TRUE(p.Roving_Signal.Samples.empty());
        EXPECT_DOUBLE_EQ(map.Surface_Node_Set[i].get_value(0, focal), fx::FOCAL_PERCENTS[i]);
        EXPECT_DOUBLE_EQ(p.get_value("AcQmap Focal", table), fx::FOCAL_PERCENTS[i]);
        EXPECT_DOUBLE_EQ(map.Surface_Node_Set[i].get_value(0, movie), fx::MOVIE_MAP_LAT[i]);
        EXPECT_DOUBLE_EQ(p.get_value("'movie map' LAT", table), fx::MOVIE_MAP_LAT[i]);
        EXPECT_TRUE(map.Surface_Node_Set[i].LIA_Flags.empty());
        EXPECT_TRUE(map.Surface_Node_Set[i].LRA_Flags.empty());
    }
    // counts.txt: 6 / 3 = 2 samples, so 6 integers per node read with step 3.
    EXPECT_EQ(focal_flags(map), expected_focal_flags());
}

// With nothing to find, every row reports its file in table order when reporting is on,
// and nothing at all when it is off; the import completes either way.
TEST(AcutusAqtrack, EmptyFolderMessagesFollowTheTable) {
    for (const bool report : {true, false}) {
        SCOPED_TRACE(report ? "reporting on" : "reporting off");
        Temp_Folder folder;
        STUDY_Class study = study_with_new_map();
        Scripted_User_Interaction ui;
        if (report)
            expect_messages(ui, {"verts.txt file not found!", "faces.txt file not found!", "counts.txt file not found!",
                                 "staticFocalPercents.txt file not found!", "staticLIAPercents.txt file not found!",
                                 "staticRot.txt file not found!",
                                 "dynamicFocal.txt or movieMapFocal.txt file not found!",
                                 "dynamicLIA.txt or movieMapLIA.txt file not found!",
                                 "dynamicRot.txt ot movieMapRot.txt file not found!"});
        EXPECT_EQ(import_aqtrack(folder, study, ui, false, false, report), "Import completed");
        ui.verify();
        EXPECT_EQ(ui.progress_lines(), ALL_PROGRESS_LINES);
        ASSERT_EQ(current_map(study).Data_Point_Set.size(), 1u);
        EXPECT_TRUE(current_map(study).Data_Point_Set[0].Data_Points.empty());
    }
}

TEST(AcutusAqtrack, TempHeartMessagesNameTheTempHeartFiles) {
    Temp_Folder folder;
    STUDY_Class study = study_with_new_map();
    Scripted_User_Interaction ui;
    ui.allow_unexpected_messages();
    EXPECT_EQ(import_aqtrack(folder, study, ui, false, true, true), "Import completed");
    ASSERT_GE(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0], "temp_heartverts.txt file not found!");
    EXPECT_EQ(ui.messages()[1], "temp_heartpolys.txt file not found!");
}

// verts.txt and temp_heartverts.txt side by side: without the names flag both names hold
// "verts.txt" and the one listed last (verts.txt) is read; with it the comma-separated,
// 1-based temp_heart files are read.
TEST(AcutusAqtrack, GeometryFilesFollowTheNamesFlag) {
    for (const bool temp_heart : {false, true}) {
        SCOPED_TRACE(temp_heart ? "temp_heart names" : "plain names");
        Temp_Folder folder;
        fx::write_files(folder.path(), fx::aqtrack_files());
        fx::write_files(folder.path(), {{"temp_heartverts.txt", fx::temp_heart_verts_text()},
                                        {"temp_heartpolys.txt", fx::temp_heart_polys_text()}});
        STUDY_Class study = study_with_new_map();
        Scripted_User_Interaction ui;
        expect_messages(ui, LIA_LRA_MISSING);
        EXPECT_EQ(import_aqtrack(folder, study, ui, false, temp_heart), "Import completed");
        const Surface_Class& map = current_map(study);
        EXPECT_EQ(positions(map), as_vector(temp_heart ? fx::TEMP_HEART_NODES : fx::NODES));
        EXPECT_EQ(triangles(map), as_vector(fx::TRIANGLES));
        ASSERT_EQ(map.Data_Point_Set.size(), 1u);
        ASSERT_EQ(map.Data_Point_Set[0].Data_Points.size(), 4u);
        EXPECT_EQ(map.Data_Point_Set[0].Data_Points[1].Position, temp_heart ? fx::TEMP_HEART_NODES[1] : fx::NODES[1]);
        EXPECT_NEAR(map.Triangles_Set[0].Area, temp_heart ? 2.0 : 0.5, 1e-12);
    }
}

// The nodes file's last line counts without a line break after it: the faces naming
// that node are read, and the import completes with every node.
TEST(AcutusAqtrack, VertsFileWithoutFinalLineBreakKeepsItsLastNode) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::aqtrack_files());
    std::string verts = fx::verts_text();
    verts.pop_back();
    fx::write_files(folder.path(), {{"verts.txt", verts}});
    STUDY_Class study = study_with_new_map();
    Scripted_User_Interaction ui;
    expect_messages(ui, LIA_LRA_MISSING);
    ASSERT_EQ(import_aqtrack(folder, study, ui), "Import completed");
    const Surface_Class& map = current_map(study);
    EXPECT_EQ(positions(map), as_vector(fx::NODES));
    EXPECT_EQ(triangles(map), as_vector(fx::TRIANGLES));
    EXPECT_EQ(map.Data_Point_Set.at(0).Data_Points.size(), 4u);
}

// A geometry file the loader refuses fails the import with the loader's reason, before
// any pattern file is read onto nodes that are not there.
TEST(AcutusAqtrack, RefusedGeometryFailsTheImportWithItsReason) {
    const struct {
        const char* name;
        fx::File file;
        std::string reason;  // after the folder
        std::vector<std::string> progress;
    } cases[] = {
        {"nan coordinate", {"verts.txt", "0 0 0\n10 0 0\n0 nan 0\n0 0 10\n"},
         "Not a number in Acutus nodes file %verts.txt, line 3: 'nan'", {"Loading verts file"}},
        {"face naming node 4", {"faces.txt", "0 2 1\n0 1 4\n"},
         "Critical error in parsing geometry section (find neigs)", {"Loading verts file", "Loading triangles file"}},
        {"faces cut inside a face", {"faces.txt", "0 2 1\n0 1"},
         "Acutus triangles file %faces.txt ends inside the entry of line 2",
         {"Loading verts file", "Loading triangles file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Temp_Folder folder;
        fx::write_files(folder.path(), fx::aqtrack_files());
        fx::write_files(folder.path(), {c.file});
        STUDY_Class study = study_with_new_map();
        Scripted_User_Interaction ui;  // no message: the reason is the status
        std::string reason = c.reason;
        if (const auto at = reason.find('%'); at != std::string::npos)
            reason.replace(at, 1, (folder.path() / "").string());
        EXPECT_EQ(import_aqtrack(folder, study, ui), reason);
        EXPECT_EQ(ui.progress_lines(), c.progress);
        const Surface_Class& map = current_map(study);
        EXPECT_TRUE(map.Triangles_Set.empty());
        for (const Data_Point_Set_Class& set : map.Data_Point_Set) EXPECT_NE(set.Name, "Acutus data point set");
    }
}

// Skipping the geometry builds the set on the nodes the map has: none for a new map.
TEST(AcutusAqtrack, SkipGeometryKeepsTheMapsNodes) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::aqtrack_files());
    {
        // The pattern files hold values for 4 nodes: refused on a map of none.
        STUDY_Class study = study_with_new_map();
        Scripted_User_Interaction ui;
        ui.expect_message((folder.path() / "staticFocalPercents.txt").string() +
                          " holds 4 values for 0 nodes: the file is not read");
        expect_messages(ui, {LIA_LRA_MISSING[0], LIA_LRA_MISSING[1]});
        ui.expect_message((folder.path() / "dynamicFocal.txt").string() +
                          " holds 24 values for 0 nodes x 6 samples = 0: the file is not read");
        expect_messages(ui, {LIA_LRA_MISSING[2], LIA_LRA_MISSING[3]});
        EXPECT_EQ(import_aqtrack(folder, study, ui, true), "Import completed");
        ui.verify();
        std::vector<std::string> expected(ALL_PROGRESS_LINES.begin() + 2, ALL_PROGRESS_LINES.end());
        EXPECT_EQ(ui.progress_lines(), expected);
        const Surface_Class& map = current_map(study);
        EXPECT_TRUE(map.Surface_Node_Set.empty());
        ASSERT_EQ(map.Data_Point_Set.size(), 1u);
        EXPECT_EQ(map.Data_Point_Set[0].Name, "Acutus data point set");
        EXPECT_TRUE(map.Data_Point_Set[0].Data_Points.empty());
    }
    {
        // A map holding the temp_heart geometry keeps it; its two sets become one.
        STUDY_Class study = study_with_new_map();
        Surface_Class& map = current_map(study);
        for (const auto& n : fx::TEMP_HEART_NODES) {
            Geometry_Vertex v;
            v.Position = n;
            map.Surface_Node_Set.push_back(v);
        }
        map.Data_Point_Set.emplace_back();
        Scripted_User_Interaction ui;
        expect_messages(ui, LIA_LRA_MISSING);
        EXPECT_EQ(import_aqtrack(folder, study, ui, true), "Import completed");
        EXPECT_EQ(positions(map), as_vector(fx::TEMP_HEART_NODES));
        ASSERT_EQ(map.Data_Point_Set.size(), 1u);
        ASSERT_EQ(map.Data_Point_Set[0].Data_Points.size(), 4u);
        EXPECT_EQ(map.Data_Point_Set[0].Data_Points[3].Position, fx::TEMP_HEART_NODES[3]);
        EXPECT_EQ(focal_flags(map), expected_focal_flags());
    }
}

// Every movie map file is read, the "DynamicIsoChronDipole.csv" ones (comma cells)
// before the "movie_map.txt" ones (tab cells), each kind in listing order. Every file
// here holds a bad cell, so the reader's messages show which file was read when.
TEST(AcutusAqtrack, EveryMovieMapFileInOrder) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::without(fx::aqtrack_files(), {"movie_map.txt"}));
    fx::write_files(folder.path(), {{"z_DynamicIsoChronDipole.csv", "1,2,x,4\n"},
                                    {"a_movie_map.txt", "1\ty\n"},
                                    {"movie_map.txt", "z\t1\n"}});
    STUDY_Class study = study_with_new_map();
    Scripted_User_Interaction ui;
    expect_messages(ui, LIA_LRA_MISSING);
    ui.expect_message(Regex("Not a number in .*/z_DynamicIsoChronDipole\\.csv, line 1, cell 3: x"));
    ui.expect_message(Regex("Not a number in .*/a_movie_map\\.txt, line 1, cell 2: y"));
    ui.expect_message(Regex("Not a number in .*/movie_map\\.txt, line 1, cell 1: z"));
    EXPECT_EQ(import_aqtrack(folder, study, ui), "Import completed");
    ui.verify();
}

// A movie map whose rows cannot be matched to the nodes by position is refused with one
// message naming it, the row and both counts; the import goes on and the map keeps the
// movie map read before it (DynamicIsoChronDipole.csv, read first: every node's maximum
// at row 2, 1 / 3.2 = 0.3125 ms). A tab after each row's last value reads as before.
TEST(AcutusAqtrack, MovieMapRowsOfAnotherWidthKeepTheMovieMapReadBefore) {
    const auto edited = [](std::size_t line, const std::string& text) {
        return fx::lines_text_with(fx::movie_map_lines(), line, text);
    };
    const std::string refused = ": the file is not read";
    const struct {
        const char* what;
        std::string text;
        std::string message;  // after the file's path; empty when it is read
    } cases[] = {
        {"a row a value wider", edited(1, "9\t5\t2\t4\t4"), ", line 2 holds 5 values where line 1 holds 4" + refused},
        {"a row a value narrower", edited(1, "9\t5\t2"), ", line 2 holds 3 values for 4 nodes" + refused},
        {"an empty cell", edited(1, "9\t\t2\t4"), ", line 2 holds 3 values for 4 nodes" + refused},
        {"rows ended by a tab", fx::lines_text_ended(fx::movie_map_lines(), "\t"), ""},
    };
    // movie_map.txt's columns, one per node.
    const std::vector<std::vector<double>> columns{{5, 9, 2}, {9, 5, 2}, {1, 2, 7}, {4, 4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder folder;
        fx::write_files(folder.path(), fx::aqtrack_files());
        fx::write_files(folder.path(),
                        {{"DynamicIsoChronDipole.csv", "1,1,1,1\n2,2,2,2\n"}, {"movie_map.txt", c.text}});
        STUDY_Class study = study_with_new_map();
        Scripted_User_Interaction ui;
        expect_messages(ui, LIA_LRA_MISSING);
        if (!c.message.empty()) ui.expect_message((folder.path() / "movie_map.txt").string() + c.message);
        EXPECT_EQ(import_aqtrack(folder, study, ui), "Import completed");
        ui.verify();
        Surface_Class& map = current_map(study);
        const int movie = map.Values_List.get_value_ptr("'movie map' LAT");
        ASSERT_GE(movie, 0);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE("node " + std::to_string(i));
            const double lat = c.message.empty() ? fx::MOVIE_MAP_LAT[i] : 0.3125;
            EXPECT_DOUBLE_EQ(map.Surface_Node_Set[i].get_value(0, movie), lat);
            Data_Point& point = map.Data_Point_Set[0].Data_Points[i];
            EXPECT_DOUBLE_EQ(point.get_value("'movie map' LAT", map.Values_List.Values_Table), lat);
            const std::vector<double> samples = c.message.empty() ? columns[i] : std::vector<double>{1, 2};
            EXPECT_EQ(map.Surface_Node_Set[i].Movie_Map_Samples, samples);
        }
    }
}

// Of two valid movie maps the one read last, movie_map.txt, gives the LAT.
TEST(AcutusAqtrack, LastMovieMapFileGivesTheLat) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::aqtrack_files());
    fx::write_files(folder.path(), {{"a_movie_map.txt", "1\t1\t1\t1\n2\t2\t2\t2\n"}});
    STUDY_Class study = study_with_new_map();
    Scripted_User_Interaction ui;
    expect_messages(ui, LIA_LRA_MISSING);
    EXPECT_EQ(import_aqtrack(folder, study, ui), "Import completed");
    Surface_Class& map = current_map(study);
    const int movie = map.Values_List.get_value_ptr("'movie map' LAT");
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(map.Surface_Node_Set[i].get_value(0, movie), fx::MOVIE_MAP_LAT[i]) << "node " << i;
}

// Of two counts files only the one listed last is read: "5 7 6" gives 6 integers per
// node, 2 flags kept of them; "1 1 3" gives 3, for which dynamicFocal.txt's 24 are
// another count: refused with a line naming the 3, the flags left empty.
TEST(AcutusAqtrack, LastCountsFileGivesTheSampleCount) {
    struct Case {
        const char* other_name;
        std::size_t flags_per_node;
        bool refused;
    };
    for (const Case& c : {Case{"a_counts.txt", 2, false}, Case{"z_counts.txt", 0, true}}) {
        SCOPED_TRACE(c.other_name);
        Temp_Folder folder;
        fx::write_files(folder.path(), fx::aqtrack_files());
        fx::write_files(folder.path(), {{c.other_name, "1 1 3\n"}});
        STUDY_Class study = study_with_new_map();
        Scripted_User_Interaction ui;
        expect_messages(ui, {LIA_LRA_MISSING[0], LIA_LRA_MISSING[1]});
        if (c.refused)
            ui.expect_message((folder.path() / "dynamicFocal.txt").string() +
                              " holds 24 values for 4 nodes x 3 samples = 12: the file is not read");
        expect_messages(ui, {LIA_LRA_MISSING[2], LIA_LRA_MISSING[3]});
        EXPECT_EQ(import_aqtrack(folder, study, ui), "Import completed");
        ui.verify();
        for (const Geometry_Vertex& v : current_map(study).Surface_Node_Set)
            EXPECT_EQ(v.Focal_Flags.size(), c.flags_per_node);
    }
}

// Without counts.txt the dynamic files have no sample count: a listed one is not read
// and a progress line says why; absent ones still report in table order.
TEST(AcutusAqtrack, MissingCountsFileLeavesTheDynamicFilesUnread) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::without(fx::aqtrack_files(), {"counts.txt"}));
    STUDY_Class study = study_with_new_map();
    Scripted_User_Interaction ui;
    ui.expect_message("counts.txt file not found!");
    expect_messages(ui, LIA_LRA_MISSING);
    EXPECT_EQ(import_aqtrack(folder, study, ui), "Import completed");
    ui.verify();
    std::vector<std::string> expected = ALL_PROGRESS_LINES;
    expected.insert(expected.begin() + 7, "dynamicFocal.txt not loaded: it needs counts.txt");
    EXPECT_EQ(ui.progress_lines(), expected);
    Surface_Class& map = current_map(study);
    for (const Geometry_Vertex& v : map.Surface_Node_Set) EXPECT_TRUE(v.Focal_Flags.empty());
    // The other files are read as usual.
    const int focal = map.Values_List.get_value_ptr("AcQmap Focal");
    ASSERT_GE(focal, 0);
    EXPECT_DOUBLE_EQ(map.Surface_Node_Set[3].get_value(0, focal), fx::FOCAL_PERCENTS[3]);
}

// A counts.txt without a readable sample count names the word; the dynamic reader is
// still called and refuses with its own message.
TEST(AcutusAqtrack, UnreadableCountsFileLeavesTheDynamicFilesUnread) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::aqtrack_files());
    fx::write_files(folder.path(), {{"counts.txt", "5 7 many\n"}});
    STUDY_Class study = study_with_new_map();
    Scripted_User_Interaction ui;
    ui.expect_message("Not a number in " + (folder.path() / "counts.txt").string() + ", line 1: 'many'");
    expect_messages(ui, {LIA_LRA_MISSING[0], LIA_LRA_MISSING[1]});
    ui.expect_message("Invalid sample count in counts file.");
    expect_messages(ui, {LIA_LRA_MISSING[2], LIA_LRA_MISSING[3]});
    EXPECT_EQ(import_aqtrack(folder, study, ui), "Import completed");
    ui.verify();
    for (const Geometry_Vertex& v : current_map(study).Surface_Node_Set) EXPECT_TRUE(v.Focal_Flags.empty());
}

// A static or dynamic pattern file of another count than the map's nodes (times the
// counts file's 6 per node) is refused with one line naming it and both counts, and
// leaves the map's values and flags as they were; the import goes on with its next file,
// as past a missing one, and reads the files that follow.
TEST(AcutusAqtrack, PatternFileOfAnotherCountIsRefusedAndTheImportGoesOn) {
    const std::string refused = ": the file is not read";
    const struct {
        const char* what;
        fx::File file;
        std::string message;  // after the file's path
    } cases[] = {
        // 3, node 2's value, lost: read by position node 2 would take node 3's 40.75.
        {"static file, a value lost in the middle", {"staticFocalPercents.txt", "0.5\n12.25\n40.75\n"},
         " holds 3 values for 4 nodes" + refused},
        {"dynamic file, a value more", {"dynamicFocal.txt", fx::dynamic_focal_text() + "0\n"},
         " holds 25 values for 4 nodes x 6 samples = 24" + refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Temp_Folder folder;
        fx::write_files(folder.path(), fx::aqtrack_files());
        fx::write_files(folder.path(), {c.file});
        const bool is_static = c.file.first == "staticFocalPercents.txt";
        STUDY_Class study = study_with_new_map();
        Scripted_User_Interaction ui;
        const std::string refusal = (folder.path() / c.file.first).string() + c.message;
        if (is_static) ui.expect_message(refusal);
        expect_messages(ui, {LIA_LRA_MISSING[0], LIA_LRA_MISSING[1]});
        if (!is_static) ui.expect_message(refusal);
        expect_messages(ui, {LIA_LRA_MISSING[2], LIA_LRA_MISSING[3]});
        EXPECT_EQ(import_aqtrack(folder, study, ui), "Import completed");
        ui.verify();
        EXPECT_EQ(ui.progress_lines(), ALL_PROGRESS_LINES);
        Surface_Class& map = current_map(study);
        // The refused static file adds no value kind (the LIA and LRA files are absent);
        // the refused dynamic file leaves the flags the counts file emptied.
        const int focal = map.Values_List.get_value_ptr("AcQmap Focal");
        EXPECT_EQ(focal < 0, is_static);
        const int movie = map.Values_List.get_value_ptr("'movie map' LAT");
        ASSERT_GE(movie, 0);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE("node " + std::to_string(i));
            const Geometry_Vertex& node = map.Surface_Node_Set[i];
            if (!is_static) {
                EXPECT_DOUBLE_EQ(node.get_value(0, focal), fx::FOCAL_PERCENTS[i]);
            }
            const std::vector<std::uint8_t> kept(fx::DYNAMIC_FOCAL_KEPT[i].begin(), fx::DYNAMIC_FOCAL_KEPT[i].end());
            EXPECT_EQ(node.Focal_Flags, is_static ? kept : std::vector<std::uint8_t>{});
            EXPECT_DOUBLE_EQ(node.get_value(0, movie), fx::MOVIE_MAP_LAT[i]);
        }
    }
}

// A row with two file texts takes the last listed name holding either text, whichever
// of the two texts it holds.
TEST(AcutusAqtrack, TwoTextsInOneRowTakeTheLastListedName) {
    const std::string sevens = "7 7 7 7 7 7\n7 7 7 7 7 7\n7 7 7 7 7 7\n7 7 7 7 7 7\n";
    struct Case {
        const char* dynamic_name;  // holds dynamic_focal_text()
        bool movie_map_file_wins;  // movieMapFocal.txt holds the sevens
    };
    for (const Case& c : {Case{"dynamicFocal.txt", true}, Case{"x_dynamicFocal.txt", false}}) {
        SCOPED_TRACE(c.dynamic_name);
        Temp_Folder folder;
        fx::write_files(folder.path(), fx::without(fx::aqtrack_files(), {"dynamicFocal.txt"}));
        fx::write_files(folder.path(), {{c.dynamic_name, fx::dynamic_focal_text()}, {"movieMapFocal.txt", sevens}});
        STUDY_Class study = study_with_new_map();
        Scripted_User_Interaction ui;
        expect_messages(ui, LIA_LRA_MISSING);
        EXPECT_EQ(import_aqtrack(folder, study, ui), "Import completed");
        const std::vector<std::vector<std::uint8_t>> all_sevens(4, std::vector<std::uint8_t>{7, 7});
        EXPECT_EQ(focal_flags(current_map(study)), c.movie_map_file_wins ? all_sevens : expected_focal_flags());
    }
}

// Without a current map nothing is read and nothing changes.
TEST(AcutusAqtrack, NoCurrentMap) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::aqtrack_files());
    {
        STUDY_Class study;
        Scripted_User_Interaction ui;
        EXPECT_EQ(import_aqtrack(folder, study, ui), "Geo ptr not in range");
        EXPECT_TRUE(study.Surfaces.empty());
        EXPECT_TRUE(ui.transcript().empty());
    }
    {
        STUDY_Class study = study_with_new_map();
        study.Current_Surface = -1;
        Scripted_User_Interaction ui;
        EXPECT_EQ(import_aqtrack(folder, study, ui), "Geo ptr not in range");
        const Surface_Class& map = study.Surfaces[0];
        EXPECT_TRUE(map.Surface_Node_Set.empty());
        ASSERT_EQ(map.Data_Point_Set.size(), 1u);
        EXPECT_EQ(map.Data_Point_Set[0].Name, "Base data points set");
        EXPECT_TRUE(ui.transcript().empty());
    }
}

// The map filled is the current one; earlier maps stay as they were.
TEST(AcutusAqtrack, FillsTheCurrentMapOnly) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::aqtrack_files());
    STUDY_Class study = study_with_new_map();
    study.add_empty_surface("second");
    study.Current_Surface = 1;
    Scripted_User_Interaction ui;
    expect_messages(ui, LIA_LRA_MISSING);
    EXPECT_EQ(import_aqtrack(folder, study, ui), "Import completed");
    EXPECT_TRUE(study.Surfaces[0].Surface_Node_Set.empty());
    EXPECT_EQ(study.Surfaces[0].Data_Point_Set[0].Name, "Base data points set");
    EXPECT_EQ(positions(study.Surfaces[1]), as_vector(fx::NODES));
    EXPECT_EQ(study.Surfaces[1].Data_Point_Set[0].Name, "Acutus data point set");
}

//==== Dipole density export folder =========================================================

namespace {

void expect_dipole_samples(Surface_Class& map, int rounds) {
    const Data_Point_Set_Class& set = map.Data_Point_Set[static_cast<std::size_t>(map.Current_Data_Points_Set_Ptr)];
    ASSERT_EQ(set.Data_Points.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        std::vector<double> expected;
        for (int r = 0; r < rounds; ++r) {
            const std::vector<double> once = fx::dipole_samples(j);
            expected.insert(expected.end(), once.begin(), once.end());
        }
        EXPECT_EQ(set.Data_Points[static_cast<std::size_t>(j)].Roving_Signal.Samples, expected) << "node " << j;
        EXPECT_DOUBLE_EQ(set.Data_Points[static_cast<std::size_t>(j)].Roving_Signal.Time_Step, 0.96);
    }
}

}  // namespace

TEST(AcutusDipole, GeometryAndSamplesInANewSet) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::dipole_files());
    STUDY_Class study = study_with_new_map();
    Scripted_User_Interaction ui;
    Data_IO_Class io;
    Folder_Listing listing;
    EXPECT_TRUE(io.import_DD_export_folder(study, folder.path().string(), true, true, listing, ui));
    ui.verify();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(listing.folder(), folder.path());

    Surface_Class& map = current_map(study);
    EXPECT_EQ(positions(map), as_vector(fx::TEMP_HEART_NODES));
    EXPECT_EQ(triangles(map), as_vector(fx::TRIANGLES));  // 1-based in the file
    for (std::size_t t = 0; t < 4; ++t)
        EXPECT_NEAR(map.Triangles_Set[t].Area, 4.0 * fx::AREAS_CM2[t], 1e-12) << "triangle " << t;
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    EXPECT_EQ(map.Current_Data_Points_Set_Ptr, 0);
    EXPECT_EQ(map.Data_Point_Set[0].Name, "Acutus data point set");
    EXPECT_EQ(map.Data_Point_Set[0].Data_Points[2].Position, fx::TEMP_HEART_NODES[2]);
    // Rows 0, 3 and 6 times 1e8; node 2's 150 in row 3 holds its row-0 sample.
    expect_dipole_samples(map, 1);
}

// The batch: an AqTrack import, then the dipoles without geometry and without a new set.
// The temp_heart files are not read and the samples go to the AqTrack points; a second
// import appends again.
TEST(AcutusDipole, WithoutFlagsSamplesJoinTheExistingSet) {
    Aqtrack_Then_Dipoles batch(fx::dipole_files());
    ASSERT_EQ(batch.aqtrack_status, "Import completed");
    STUDY_Class& study = batch.study;
    Scripted_User_Interaction& ui = batch.ui;
    const Temp_Folder& dipoles = batch.dipoles;

    EXPECT_TRUE(import_dipoles(dipoles, study, ui, false, false));
    Surface_Class& map = current_map(study);
    EXPECT_EQ(positions(map), as_vector(fx::NODES));
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    EXPECT_EQ(map.Data_Point_Set[0].Name, "Acutus data point set");
    expect_dipole_samples(map, 1);
    // What the AqTrack import stored on the points stays.
    EXPECT_DOUBLE_EQ(map.Data_Point_Set[0].Data_Points[0].get_value("AcQmap Focal", map.Values_List.Values_Table),
                     fx::FOCAL_PERCENTS[0]);

    EXPECT_TRUE(import_dipoles(dipoles, study, ui, false, false));
    expect_dipole_samples(map, 2);
    ui.verify();
}

// Without a new set the reader needs a current set of one point per node; otherwise it
// refuses with its message, nothing is read and the import gives false.
TEST(AcutusDipole, RefusedWhenTheCurrentSetCannotTakeTheSamples) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::dipole_files());
    struct Case {
        const char* what;
        std::size_t sets;
        std::size_t points;
    };
    for (const Case& c : {Case{"no set", 0, 0}, Case{"fewer points than nodes", 1, 3}}) {
        SCOPED_TRACE(c.what);
        STUDY_Class study = study_with_new_map();
        Surface_Class& map = current_map(study);
        map.Data_Point_Set.assign(c.sets, Data_Point_Set_Class{});
        map.Current_Data_Points_Set_Ptr = c.sets ? 0 : -1;
        if (c.sets) map.Data_Point_Set[0].Data_Points.resize(c.points);
        Scripted_User_Interaction ui;
        ui.expect_message("Data points number and nodes number differs. surface");
        EXPECT_FALSE(import_dipoles(folder, study, ui, true, false));
        ui.verify();
        EXPECT_EQ(map.Surface_Node_Set.size(), 4u);  // the geometry was read before
        EXPECT_EQ(map.Data_Point_Set.size(), c.sets);
        if (c.sets) {
            for (const Data_Point& p : map.Data_Point_Set[0].Data_Points) EXPECT_TRUE(p.Roving_Signal.Samples.empty());
        }
    }
}

// The batch's dipole import (no geometry, no new set) after an AqTrack import: a
// Dipoles.csv row holding another count of values than the map has nodes fails the
// import with the reader's message naming the file, the line and both counts, and the
// map is left as the AqTrack import made it. A comma after each row's last value reads
// as before.
TEST(AcutusDipole, RowsOfAnotherWidthFailTheImportAndLeaveTheMap) {
    const auto edited = [](std::size_t line, const std::string& text) {
        return fx::lines_text_with(fx::dipole_lines(), line, text);
    };
    const std::string refused = ": the file is not read";
    const struct {
        const char* what;
        std::string text;
        std::string message;  // after the file's path; empty when it is read
    } cases[] = {
        {"a row a value wider", edited(4, "40,41,42,43,44"), ", line 5 holds 5 values for 4 nodes" + refused},
        {"a row a value narrower", edited(2, "20,21,22"), ", line 3 holds 3 values for 4 nodes" + refused},
        {"rows ended by a comma", fx::lines_text_ended(fx::dipole_lines(), ","), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Aqtrack_Then_Dipoles batch({{"Dipoles.csv", c.text}});
        ASSERT_EQ(batch.aqtrack_status, "Import completed");
        STUDY_Class& study = batch.study;
        Scripted_User_Interaction& ui = batch.ui;
        const Temp_Folder& dipoles = batch.dipoles;
        const std::string before = map_record(current_map(study));
        if (!c.message.empty()) ui.expect_message(batch.dipole_file() + c.message);
        EXPECT_EQ(import_dipoles(dipoles, study, ui, false, false), c.message.empty());
        ui.verify();
        ASSERT_EQ(study.Surfaces.size(), 1u);
        if (c.message.empty()) {
            expect_dipole_samples(current_map(study), 1);
        } else {
            EXPECT_EQ(map_record(current_map(study)), before);
        }
    }
}

// The batch's dipole import (no geometry, no new set, every third row kept) after an
// AqTrack import. Every node keeps one sample per kept row: a value marked missing holds
// the node's previous sample, and a node without a value in range in the kept rows keeps
// none; a progress line tells both, and the import reads the file. A word that is no
// number, even in a row the downsampling skips, fails the import with the reader's
// message, and the map stays as the AqTrack import made it.
TEST(AcutusDipole, ValuesMarkedMissingAndWordsInTheBatchImport) {
    const auto edited = [](std::vector<std::pair<std::size_t, std::string>> edits) {
        std::vector<std::string> lines = fx::dipole_lines();
        for (const auto& [index, line] : edits) lines.at(index) = line;
        return fx::lines_text(lines);
    };
    // Node j's kept samples without edits are 10 r + j for r = 0, 3, 6, node 2's 150
    // of row 3 holding its row-0 value (fx::dipole_samples).
    using Samples = std::array<std::vector<double>, 4>;
    const struct {
        const char* what;
        std::string text;
        std::string message;   // a refusal, after the file's path
        Samples samples;       // read, before scaling by 1e8
        std::string progress;  // read: the line after "Signal rows read: 7", after the path
    } cases[] = {
        {"node 0 nan in row 0", edited({{0, "nan,1,2,3"}}), "",
         {{{30, 30, 60}, {1, 31, 61}, {2, 2, 62}, {3, 33, 63}}},
         ": 2 values missing or outside (-100, 100) hold their node's previous sample, the first at line 1, node 1"},
        // Node 3 holds values in range in the skipped rows only.
        {"node 3 dead", edited({{0, "0,1,2,nan"}, {3, "30,31,150,-inf"}, {6, "60,61,62,1e999"}}), "",
         {{{0, 30, 60}, {1, 31, 61}, {2, 2, 62}, {}}},
         ": 1 value missing or outside (-100, 100) holds its node's previous sample, at line 4, node 3; "
         "1 node has no value in range and keeps no samples"},
        {"a word in a skipped row", edited({{1, "10,11,x,13"}}), ", line 2, cell 3: 'x': the file is not read", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Aqtrack_Then_Dipoles batch({{"Dipoles.csv", c.text}});
        ASSERT_EQ(batch.aqtrack_status, "Import completed");
        STUDY_Class& study = batch.study;
        Scripted_User_Interaction& ui = batch.ui;
        const Temp_Folder& dipoles = batch.dipoles;
        const std::string file = batch.dipole_file();
        const std::string before = map_record(current_map(study));
        const std::size_t progress_before = ui.progress_lines().size();
        if (!c.message.empty()) ui.expect_message("Not a number in " + file + c.message);
        EXPECT_EQ(import_dipoles(dipoles, study, ui, false, false), c.message.empty());
        ui.verify();
        const std::vector<std::string> progress(ui.progress_lines().begin() + static_cast<long>(progress_before),
                                                ui.progress_lines().end());
        if (!c.message.empty()) {
            EXPECT_TRUE(progress.empty());
            EXPECT_EQ(map_record(current_map(study)), before);
            continue;
        }
        EXPECT_EQ(progress, (std::vector<std::string>{"Signal rows read: 7", file + c.progress}));
        const Data_Point_Set_Class& set = current_map(study).Data_Point_Set[0];
        for (std::size_t j = 0; j < 4; ++j) {
            std::vector<double> want;
            for (const double v : c.samples[j]) want.push_back(v * 1e8);
            EXPECT_EQ(set.Data_Points[j].Roving_Signal.Samples, want) << "node " << j;
        }
    }
}

// A missing file ends the import with its message and false; what was read stays.
TEST(AcutusDipole, MissingFileStopsWithItsMessage) {
    struct Case {
        const char* missing;
        std::size_t nodes, triangles;
    };
    for (const Case& c : {Case{"temp_heartverts.txt", 0, 0}, Case{"temp_heartpolys.txt", 4, 0},
                          Case{"Dipoles.csv", 4, 4}}) {
        SCOPED_TRACE(c.missing);
        Temp_Folder folder;
        fx::write_files(folder.path(), fx::without(fx::dipole_files(), {c.missing}));
        STUDY_Class study = study_with_new_map();
        Scripted_User_Interaction ui;
        ui.expect_message(std::string(c.missing) + " file not found!");
        EXPECT_FALSE(import_dipoles(folder, study, ui, true, true));
        ui.verify();
        const Surface_Class& map = current_map(study);
        EXPECT_EQ(map.Surface_Node_Set.size(), c.nodes);
        EXPECT_EQ(map.Triangles_Set.size(), c.triangles);
        if (c.triangles) {
            EXPECT_NEAR(map.Triangles_Set[3].Area, 4.0 * fx::AREAS_CM2[3], 1e-12);
        }
        ASSERT_EQ(map.Data_Point_Set.size(), 1u);
        EXPECT_EQ(map.Data_Point_Set[0].Name, "Base data points set");
    }
}

TEST(AcutusDipole, NoCurrentMap) {
    Temp_Folder folder;
    fx::write_files(folder.path(), fx::dipole_files());
    STUDY_Class study = study_with_new_map();
    study.Current_Surface = 5;
    Scripted_User_Interaction ui;
    ui.expect_message("Geo ptr not in range");
    EXPECT_FALSE(import_dipoles(folder, study, ui, true, true));
    ui.verify();
    EXPECT_TRUE(study.Surfaces[0].Surface_Node_Set.empty());
    EXPECT_EQ(study.Surfaces[0].Data_Point_Set[0].Name, "Base data points set");
}
