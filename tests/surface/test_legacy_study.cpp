// The earlier product's study files: whole studies over every version row, the
// acceptance study with its progress lines, the failures (each leaving the study exactly
// as it was), and the append of a file's first map.

#include "model/record_stream.h"
#include "support/legacy_builder.h"
#include "support/scripted_user_interaction.h"
#include "support/test_paths.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Records progress lines; every message is recorded too.
struct Quiet_UI : Scripted_User_Interaction {
    // A refused load may show a message, and the failure test reads it back afterwards through
    // messages(), so messages must be allowed here for that check to be reached.
    Quiet_UI() { allow_unexpected_messages(); }
};

// Everything of a study a failed load must leave alone: its workspace bytes and the
// three members the workspace file does not hold.
struct Legacy_Study_Snapshot {
    // Output of save_study_to_stream. Comparing bytes covers every field the workspace format
    // writes without naming each one, so a field added to that format is covered too.
    std::string workspace;
    Patient_Data_Class patient;
    Image_Matrix_Class volume;
    Segmented_Image_Class segmentation;
    // The defaulted comparison takes in every member, so a member added to the snapshot is
    // compared without further work, provided its type has operator== itself.
    bool operator==(const Legacy_Study_Snapshot&) const = default;
};

// Saves with its own Quiet_UI, so the lines and messages of the save never mix with those of the
// load under test. The file name is the same in each call, so two snapshots can differ only
// through the study.
Legacy_Study_Snapshot snapshot(const STUDY_Class& study) {
    Quiet_UI ui;
    std::ostringstream out;
    EXPECT_TRUE(study.save_study_to_stream(out, "study.zentrel", ui));
    return {out.str(), study.Patient_Data, study.Image_Volume, study.Volume_Segmentation};
}

// Each call wraps the bytes in a new stream, so reading starts at byte 0 whatever an earlier call
// consumed. The caller passes the UI and can inspect its lines and messages afterwards.
WORKSPACE_LOAD_RESULT load(STUDY_Class& study, const std::string& bytes, User_Interaction& ui) {
    std::istringstream in(bytes);
    return study.load_dravo_study_from_stream(in, ui);
}

// Takes the same bytes as load, so one damaged file can be run through both entry points and their
// results compared.
WORKSPACE_LOAD_RESULT append(STUDY_Class& study, const std::string& bytes, User_Interaction& ui) {
    std::istringstream in(bytes);
    return study.append_dravo_study_from_stream(in, ui);
}

// Returns a string by value, so the bytes outlive the temporary builder.
std::string study_bytes(const legacy::Study& s) { return LegacyBuilder().study(s).data(); }

// A study holding two loaded maps, a patient record, a volume and a segmentation.
STUDY_Class loaded_two_map_study() {
    // The default study already holds one map, so one push_back makes two. Volume version 1 puts
    // an image and a segmentation in the file; without them a failed load would have nothing of
    // either to lose, and the snapshot would prove less.
    legacy::Study s;
    s.volume_version = 1;
    s.maps.push_back(legacy::Map{});
    s.maps[1].name = "second";
    STUDY_Class study;
    Quiet_UI ui;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not
    // compile in a function that returns a study.
    EXPECT_EQ(load(study, study_bytes(s), ui), 1);
    EXPECT_EQ(study.Surfaces.size(), 2u);
    return study;
}

// Serialises one map alone, so the append test can show byte for byte that the maps already in the
// study were left as they were.
std::string map_record_bytes(const Surface_Class& map) {
    std::ostringstream out;
    Record_Output rec(out);
    EXPECT_EQ(map.save_object_to_stream(rec, nullptr), 1);
    return out.str();
}

// Goes through a real file, so the overload that opens a path is covered as well as the parsing.
// It uses the plain scripted interaction, without the allowance for unexpected messages that
// Quiet_UI makes.
TEST(LegacyStudyFile, AcceptanceStudyLoads) {
    Temp_Folder folder;
    const auto file = folder / "acceptance.dat";
    write_file_bytes(file, study_bytes(legacy::acceptance_study()));
    STUDY_Class study;
    Scripted_User_Interaction ui;
    // ASSERT stops the test here on failure; the lines below index Surfaces[0] and would otherwise
    // read past an empty vector.
    ASSERT_EQ(study.load_dravo_study(file.string(), ui), 1);

    ASSERT_EQ(study.Surfaces.size(), 1u);
    const Surface_Class& map = study.Surfaces[0];
    EXPECT_EQ(map.Surface_Node_Set.size(), 3u);
    ASSERT_EQ(map.Triangles_Set.size(), 1u);
    EXPECT_EQ(map.Triangles_Set[0].Segment_Id, 8);
    EXPECT_EQ(map.Focal_Occurrences.size(), 2u);
    EXPECT_TRUE(map.LRA_Occurrences.empty());
    EXPECT_TRUE(map.LIA_Occurrences.empty());
    ASSERT_EQ(map.Data_Point_Set.size(), 1u);
    const Data_Point_Set_Class& set = map.Data_Point_Set[0];
    ASSERT_EQ(set.Data_Points.size(), 2u);
    EXPECT_EQ(set.Data_Points[0].Identifier, 1);
    EXPECT_EQ(set.Data_Points[1].Roving_Signal.Local_Activations.Activations.size(), 2u);
    EXPECT_EQ(set.Paths.size(), 1u);
    EXPECT_EQ(set.Phase_Singularities.size(), 1u);
    ASSERT_EQ(set.Ablation_Lesion.Ablation_Points.size(), 1u);
    // The stored int 0x0100 is not zero, but its lowest byte is. The expected false therefore pins
    // that the flag comes from that byte; a test of the whole int against zero would give true.
    EXPECT_FALSE(set.Ablation_Lesion.Ablation_Points[0].Hidden);  // flag int 0x0100
    // The file holds start, end, intermediate.
    EXPECT_EQ(map.Path_Start_Node_Ptr, 0);
    // The three pointers have different values (0, 2, 1), so reading end and intermediate in the
    // wrong order would show up here.
    EXPECT_EQ(map.Path_End_Node_Ptr, 2);
    EXPECT_EQ(map.Path_Intermediate_Node_Ptr, 1);
    EXPECT_EQ(study.Patient_Data.Patient_Real_2, 80.5);

    // Wording, order and number of the lines are all compared exactly, so any change to a progress
    // text in the loader needs the same change here. With volume version 0 there is no image line
    // between the volume version and the map count.
    const std::vector<std::string> expected = {
        "Study version 4", "Patient data loaded", "Geometry version 2", "Volume version 0",
        "Surfaces to load number: 1", "Loding surface: 0", "Surface version: 10", "3 nodes loaded",
        "1 triangles loaded", "data point set ver= 3", "data point set name= Set A", "data points number= 2",
        "paths number= 1", "PS number= 1", "loading ablation lesion...", "1 data points set loaded", "Name=LA map",
        "Apex node ptr=0", "Dravo auxiliary data loaded", "connectivity matrix X: 2", "connectivity matrix Y: 3",
        "MPC matrix X: 1", "MPC matrix Y: 2", "Surface loading finished"};
    EXPECT_EQ(ui.progress_lines(), expected);
    // Each line shows the window, then the pump runs.
    std::vector<std::string> transcript;
    // Each expected line becomes two entries, so 24 lines make 48. Comparing the whole transcript
    // also shows that nothing else, such as a message, came in between.
    for (const std::string& line : expected) transcript.insert(transcript.end(), {"progress: " + line, "progress shown"});
    EXPECT_EQ(ui.transcript(), transcript);
    EXPECT_EQ(ui.pump_count(), static_cast<int>(expected.size()));
}

TEST(LegacyStudyFile, LegacyOnlyMembersAreNotWrittenToWorkspaceFiles) {
    STUDY_Class study;
    Quiet_UI ui;
    ASSERT_EQ(load(study, study_bytes(legacy::acceptance_study()), ui), 1);
    const Data_Point_Set_Class& loaded = study.Surfaces[0].Data_Point_Set[0];
    // The three lists must be filled before the save; otherwise finding them empty after the
    // reload would prove nothing.
    ASSERT_FALSE(loaded.Paths.empty());
    ASSERT_FALSE(loaded.Phase_Singularities.empty());
    ASSERT_FALSE(loaded.Ablation_Lesion.Ablation_Points.empty());

    std::ostringstream out;
    ASSERT_TRUE(study.save_study_to_stream(out, "copy.zentrel", ui));
    // The copy is read by the workspace loader, not the legacy one. The set itself and its two
    // data points return, while the paths, singularities and ablation points do not.
    STUDY_Class reloaded;
    std::istringstream in(out.str());
    ASSERT_EQ(reloaded.load_study_from_stream(in, ui), 1);
    const Data_Point_Set_Class& set = reloaded.Surfaces.at(0).Data_Point_Set.at(0);
    EXPECT_EQ(set.Data_Points.size(), 2u);
    EXPECT_TRUE(set.Paths.empty());
    EXPECT_TRUE(set.Phase_Singularities.empty());
    EXPECT_TRUE(set.Ablation_Lesion.Ablation_Points.empty());
    // The map's own stored members came through.
    EXPECT_EQ(reloaded.Surfaces[0].Connectivity_Matrix.Data, study.Surfaces[0].Connectivity_Matrix.Data);
}

TEST(LegacyStudyFile, EveryVersionRow) {
    // Runs 2 x 2 x 3 x 3 = 36 combinations. The expectations below depend on the volume and map
    // versions alone; study and geometry versions must make no difference to the loaded values.
    for (std::int32_t study_version : {4, 5})
        for (std::int32_t geometry_version : {2, 3})
            for (std::int32_t volume_version : {0, 1, 2})
                for (std::int32_t map_version : {8, 9, 10}) {
                    SCOPED_TRACE("study " + std::to_string(study_version) + " geometry " +
                                 std::to_string(geometry_version) + " volume " + std::to_string(volume_version) +
                                 " map " + std::to_string(map_version));
                    legacy::Study s;
                    s.study_version = study_version;
                    s.geometry_version = geometry_version;
                    s.volume_version = volume_version;
                    legacy::Map& m = s.maps[0];
                    m.version = map_version;
                    // Gives the four lists the sizes 1, 2, 3, 1 and the starts 100 to 103. Lists
                    // read in the wrong order then differ in size or start; the first and fourth
                    // have equal sizes, so only the start tells them apart.
                    for (int k = 0; k < 4; ++k) {
                        m.occurrences[static_cast<std::size_t>(k)].assign(static_cast<std::size_t>(k % 3 + 1),
                                                                          legacy::Occurrence{});
                        for (auto& o : m.occurrences[static_cast<std::size_t>(k)]) o.start = 100 + k;
                    }
                    STUDY_Class study;
                    // These two marks are values the file does not hold, so the checks below can
                    // tell a member left alone from one that was loaded.
                    study.Image_Volume.Max_Intensity = -5.0;  // replaced by a volume block only
                    study.Volume_Segmentation.Spare_Int = -5;
                    Quiet_UI ui;
                    ASSERT_EQ(load(study, study_bytes(s), ui), 1);
                    ASSERT_EQ(study.Surfaces.size(), 1u);
                    const Surface_Class& map = study.Surfaces[0];
                    EXPECT_EQ(map.Surface_Name, "LA map");
                    EXPECT_EQ(map.Reserved_Int, 17);
                    EXPECT_EQ(map.LV_Landmark_Node_Ptrs[1], 1);
                    EXPECT_EQ(map.Path_End_Node_Ptr, 2);
                    EXPECT_EQ(map.Path_Intermediate_Node_Ptr, 1);
                    EXPECT_EQ(map.ABC_Registration_Markers.Points[1].y, 2.0);
                    EXPECT_EQ(map.ABC_Registration_Markers.Set_Flags, (std::array<bool, 3>{true, false, true}));
                    EXPECT_EQ(map.ABC_Registration_Markers.Normals[2].x, 1.0);

                    if (map_version >= 9) {
                        // Row by row in the file; (i, j) at i + j * Rows in memory.
                        ASSERT_EQ(map.Connectivity_Matrix.Rows, 2);
                        ASSERT_EQ(map.Connectivity_Matrix.Cols, 3);
                        // The first row is 0.5, 1.5, 2.5 and the second 3.5, 4.5, 5.5, so memory
                        // holds them column by column. Element (1, 2) sits at 1 + 2 * 2 = 5, the
                        // last value, 5.5.
                        EXPECT_EQ(map.Connectivity_Matrix.Data, (std::vector<float>{0.5f, 3.5f, 1.5f, 4.5f, 2.5f, 5.5f}));
                        EXPECT_EQ(map.Connectivity_Matrix.get_value(1, 2), 5.5);
                        EXPECT_EQ(map.MPC_Matrix.Rows, 1);
                        // With a single row, row order and column order give the same data, so the
                        // layout is really proved by the connectivity matrix above.
                        EXPECT_EQ(map.MPC_Matrix.Data, (std::vector<double>{0.25, 0.75}));
                    } else {
                        // Records before version 9 carry no matrices. The map then has four zeros
                        // in each, not an empty matrix, and code that uses the matrices may meet
                        // either case.
                        EXPECT_EQ(map.Connectivity_Matrix.Data, std::vector<float>(4, 0.0f));
                        EXPECT_EQ(map.MPC_Matrix.Data, std::vector<double>(4, 0.0));
                    }
                    if (map_version == 10) {
                        // The three sizes repeat k % 3 + 1 for k = 0, 1, 2, and each first start
                        // is 100 + k, which ties every member to its place in the file.
                        ASSERT_EQ(map.Focal_Occurrences.size(), 1u);
                        ASSERT_EQ(map.LRA_Occurrences.size(), 2u);
                        ASSERT_EQ(map.LIA_Occurrences.size(), 3u);
                        EXPECT_EQ(map.Focal_Occurrences[0].Start_Ptr, 100);
                        EXPECT_EQ(map.LRA_Occurrences[0].Start_Ptr, 101);
                        EXPECT_EQ(map.LIA_Occurrences[0].Start_Ptr, 102);  // the fourth list is dropped
                    } else {
                        EXPECT_TRUE(map.Focal_Occurrences.empty());
                        EXPECT_TRUE(map.LRA_Occurrences.empty());
                        EXPECT_TRUE(map.LIA_Occurrences.empty());
                    }
                    EXPECT_EQ(study.Patient_Data.Patient_Text_1, "Doe");
                    // Without a volume block a successful load keeps the image and segmentation
                    // the study had before; it does not clear them.
                    if (volume_version == 0) {
                        EXPECT_EQ(study.Image_Volume.Max_Intensity, -5.0);
                        EXPECT_EQ(study.Volume_Segmentation.Spare_Int, -5);
                    } else {
                        EXPECT_EQ(study.Image_Volume.Max_Intensity, 6.0);
                        EXPECT_EQ(study.Volume_Segmentation.Spare_Int, 5);  // a fresh segmentation
                        EXPECT_EQ(study.Image_Volume.Voxels, (std::vector<double>{1, 3, 5, 2, 4, 6}));
                        EXPECT_EQ(study.Volume_Segmentation.Voxels.size(), 2u);
                        EXPECT_EQ(study.Volume_Segmentation.Voxels[1].Value, 11);
                    }
                    // Keeps only the image and Ensight lines, because the other progress lines
                    // change with the map version and would need a separate list for each row.
                    std::vector<std::string> volume_lines;
                    for (const std::string& line : ui.progress_lines())
                        if (line.starts_with("Images") || line.starts_with("Ensight")) volume_lines.push_back(line);
                    const std::vector<std::string> none, images{"Images loaded"},
                        ensight{"Images loaded", "Ensight loading pass 1", "Ensight loading pass 2",
                                "Ensight loading pass 3"};
                    // Version 0 gives no line, version 1 the image line alone, and version 2 the
                    // image line followed by three Ensight passes.
                    EXPECT_EQ(volume_lines, volume_version == 0 ? none : volume_version == 1 ? images : ensight);
                }
}

TEST(LegacyStudyFile, MapCountZeroLoadsNoMap) {
    // Zero maps is a valid count for a full load: it returns 1 and the two earlier maps are gone,
    // since a load replaces the map list. The append refuses the same kind of file with -2.
    legacy::Study s;
    s.maps.clear();
    STUDY_Class study = loaded_two_map_study();
    Quiet_UI ui;
    EXPECT_EQ(load(study, study_bytes(s), ui), 1);
    EXPECT_TRUE(study.Surfaces.empty());
}

// The study bytes of the default fixture after change(fixture).
template <typename Change>
std::string changed_study(Change change) {
    // Starts from the default study and alters one thing, so a refusal can be traced to that
    // change.
    legacy::Study s;
    change(s);
    return study_bytes(s);
}

// The default study with an int32 patched at the offset where the bytes of `head` end.
std::string patched_at_end_of(const LegacyBuilder& head, const legacy::Study& s, std::int32_t value) {
    // The head must repeat the study's leading fields exactly, because its length is the patch
    // offset. If the layout or the fixture's defaults change and the head does not, the value
    // lands in another field and the case tests something else.
    std::string bytes = study_bytes(s);
    put_at(bytes, head.size(), value);
    return bytes;
}

TEST(LegacyStudyFile, SmallestMapsAreNotRefused) {
    legacy::Map smallest;
    // Version 8 is the shortest record form, with neither matrices nor occurrence lists, and the
    // cleared lists and name shorten it further.
    smallest.version = 8;
    smallest.nodes.clear();
    smallest.triangles.clear();
    smallest.sets.clear();
    smallest.name.clear();
    legacy::Study s;
    s.maps = {smallest, smallest};
    STUDY_Class study;
    Quiet_UI ui;
    EXPECT_EQ(load(study, study_bytes(s), ui), 1);
    EXPECT_EQ(study.Surfaces.size(), 2u);
    // Pins the smallest record at 223 bytes. A loader that checks the map count against the bytes
    // left must not assume a larger minimum, or it would refuse a valid file like this one.
    EXPECT_EQ(LegacyBuilder().map(smallest).size(), 223u);
}

TEST(LegacyStudyFile, FailuresLeaveTheStudyUnchanged) {
    struct Case {
        const char* what;
        std::string bytes;
        WORKSPACE_LOAD_RESULT expected;
        WORKSPACE_LOAD_RESULT append_expected;  // the append reads no further than the first map
        const char* message;                    // shown before the failure, or nullptr
    };
    const legacy::Study plain;
    LegacyBuilder to_node_count;  // up to the first map's node count
    to_node_count.f64(plain.signature).i32(plain.study_version).patient(plain.patient);
    // In order: geometry version, volume version 0, one map, map record version 10. These have to
    // match the default study for the node count to come next.
    to_node_count.i32s(plain.geometry_version, 0).i32(1).i32(10);
    legacy::Study with_arrays;
    with_arrays.volume_version = 2;
    LegacyBuilder to_array_count;  // up to the count of the further 3-D arrays
    to_array_count.f64(plain.signature).i32(plain.study_version).patient(plain.patient).i32s(plain.geometry_version, 2);
    // After the segmentation come three doubles, then the arrays, then the count to be patched.
    to_array_count.volume(with_arrays.volume).segmentation(with_arrays.segmentation).f64s(0, 0, 0);
    for (const auto& a : with_arrays.arrays) to_array_count.array_3d(a);
    const std::string whole = study_bytes(plain);

    // An unsupported study, geometry or map record version gives -3. A wrong signature, an unknown
    // version in a nested record, an impossible count or size, and a file that ends early give -2.
    const Case cases[] = {
        {"workspace signature", changed_study([](legacy::Study& s) { s.signature = legacy::WORKSPACE_SIGNATURE; }),
         -2, -2, nullptr},
        {"study version 6", changed_study([](legacy::Study& s) { s.study_version = 6; }), -3, -3, nullptr},
        {"study version 3", changed_study([](legacy::Study& s) { s.study_version = 3; }), -3, -3, nullptr},
        {"geometry version 4", changed_study([](legacy::Study& s) { s.geometry_version = 4; }), -3, -3, nullptr},
        {"map record version 7", changed_study([](legacy::Study& s) { s.maps[0].version = 7; }), -3, -3,
         "Unsupported surface version in surface: version=7"},
        {"map record version 11", changed_study([](legacy::Study& s) { s.maps[0].version = 11; }), -3, -3,
         "Unsupported surface version in surface: version=11"},
        {"electrogram version 3",
         changed_study([](legacy::Study& s) { s.maps[0].sets[0].points[0].electrograms[2].version = 3; }), -2, -2,
         "Unsupported dravo import electrogram"},
        {"node version 6", changed_study([](legacy::Study& s) { s.maps[0].nodes[1].version = 6; }), -2, -2, nullptr},
        {"set version 4", changed_study([](legacy::Study& s) { s.maps[0].sets[0].version = 4; }), -2, -2, nullptr},
        {"occurrence version 4", changed_study([](legacy::Study& s) { s.maps[0].occurrences[0][0].version = 4; }), -2,
         -2, nullptr},
        {"patient version 3", changed_study([](legacy::Study& s) { s.patient.version = 3; }), -2, -2, nullptr},
        {"negative map count", changed_study([](legacy::Study& s) { s.map_count = -1; }), -2, -2, nullptr},
        {"huge map count", changed_study([](legacy::Study& s) { s.map_count = 0x7FFFFFFF; }), -2, -2, nullptr},
        {"second map missing", changed_study([](legacy::Study& s) { s.map_count = 2; }).substr(0, whole.size() - 8),
         -2, 1, nullptr},
        {"huge node count", patched_at_end_of(to_node_count, plain, 0x10000000), -2, -2, nullptr},
        {"negative matrix rows", changed_study([](legacy::Study& s) { s.maps[0].connectivity.rows = -2; }), -2, -2,
         nullptr},
        {"huge matrix", changed_study([](legacy::Study& s) { s.maps[0].mpc = {100000, 100000, {}}; }), -2, -2,
         nullptr},
        {"overflowing volume", changed_study([](legacy::Study& s) {
             // The default study has no volume block, so the version must be raised for the
             // dimensions to reach the file.
             s.volume_version = 1;
             // The product is 8,000,000,000; kept in 32 unsigned bits it would wrap to
             // 3,705,032,704, so the size has to be checked in a wider type or before multiplying.
             s.volume.nx = s.volume.ny = s.volume.nz = 2000;  // 2000^3 voxels overflow 32 bits
         }),
         -2, -2, nullptr},
        {"negative volume dimension", changed_study([](legacy::Study& s) {
             s.volume_version = 2;
             s.volume.ny = -2;
         }),
         -2, -2, nullptr},
        {"3-D array version 2", changed_study([](legacy::Study& s) {
             s.volume_version = 2;
             s.arrays[4].version = 2;
         }),
         -2, -2, nullptr},
        {"negative 3-D array count", patched_at_end_of(to_array_count, with_arrays, -3), -2, -2, nullptr},
        {"trailing bytes missing", whole.substr(0, whole.size() - 8), -2, 1, nullptr},
        {"empty file", "", -2, -2, nullptr},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, because a successful append changes the study and the next
        // case must start from two maps.
        STUDY_Class study = loaded_two_map_study();
        const Legacy_Study_Snapshot before = snapshot(study);
        Quiet_UI ui;
        EXPECT_EQ(load(study, c.bytes, ui), c.expected);
        // Compared inside EXPECT_TRUE, so a failure reports false instead of printing the whole
        // snapshot.
        EXPECT_TRUE(snapshot(study) == before);
        // The list must match exactly: one message where the case names one, and none where it
        // holds nullptr.
        EXPECT_EQ(ui.messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});

        Quiet_UI append_ui;
        // Runs on the study the load has just refused, so it also shows that the study is still
        // usable after a failure.
        EXPECT_EQ(append(study, c.bytes, append_ui), c.append_expected);
        // The two cases that expect 1 are cut after a complete first map. The append then succeeds
        // and adds it, so the study is meant to differ.
        if (c.append_expected != 1) {
            EXPECT_TRUE(snapshot(study) == before);
        }
    }
}

TEST(LegacyStudyFile, MissingFileCannotBeOpened) {
    Temp_Folder folder;
    STUDY_Class study = loaded_two_map_study();
    const Legacy_Study_Snapshot before = snapshot(study);
    Quiet_UI ui;
    // Both path overloads report -1 when the file cannot be opened, and the empty transcript below
    // shows they do so without a message or progress line.
    EXPECT_EQ(study.load_dravo_study((folder / "none.dat").string(), ui), -1);
    EXPECT_EQ(study.load_dravo_study_append2nd_one((folder / "none.dat").string(), ui), -1);
    EXPECT_TRUE(snapshot(study) == before);
    EXPECT_TRUE(ui.transcript().empty());
}

TEST(LegacyStudyFile, GeometryVersion4KeepsThePatientRecord) {
    STUDY_Class study = loaded_two_map_study();
    // The file's patient text is "Doe", the same as in the loaded study, so without this mark an
    // overwritten record would look unchanged.
    study.Patient_Data.Patient_Text_1 = "before";
    legacy::Study s = legacy::acceptance_study();
    s.geometry_version = 4;
    Quiet_UI ui;
    // The patient record has been read by the time the geometry version is refused, as the two
    // progress lines below show. The loader must therefore hold it back from the study until the
    // whole load has succeeded.
    EXPECT_EQ(load(study, study_bytes(s), ui), -3);
    EXPECT_EQ(study.Patient_Data.Patient_Text_1, "before");
    EXPECT_EQ(study.Surfaces.size(), 2u);
    EXPECT_EQ(ui.progress_lines(), (std::vector<std::string>{"Study version 4", "Patient data loaded"}));
}

TEST(LegacyStudyFile, EveryTruncationOfTheAcceptanceStudyIsDamage) {
    const std::string bytes = study_bytes(legacy::acceptance_study());
    STUDY_Class study = loaded_two_map_study();
    const Legacy_Study_Snapshot before = snapshot(study);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Quiet_UI ui;
        // Every proper prefix counts as damage, from the empty file to one lacking its last byte.
        // One study serves all cuts, with just a cheap size check here, as a snapshot per byte
        // would be slow.
        ASSERT_EQ(load(study, bytes.substr(0, cut), ui), -2) << "cut at " << cut << " of " << bytes.size();
        ASSERT_EQ(study.Surfaces.size(), 2u);
    }
    EXPECT_TRUE(snapshot(study) == before);
    // A sample of cuts compared in full after each load.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 97) {
        // The step of 97 is odd, so the cuts fall at every offset within 4-byte and 8-byte fields.
        // Comparing after each load names the cut that did the harm, which the single comparison
        // above cannot.
        Quiet_UI ui;
        load(study, bytes.substr(0, cut), ui);
        ASSERT_TRUE(snapshot(study) == before) << "cut at " << cut;
    }
}

//---- Append ---------------------------------------------------------------------------------------

TEST(LegacyStudyAppend, AppendsTheFirstMapAtTheEnd) {
    legacy::Study file = legacy::acceptance_study();
    // Places a volume block ahead of the maps, so the append has to read through it correctly to
    // reach the first map.
    file.volume_version = 1;
    file.maps.push_back(legacy::Map{});
    file.maps[0].name = "file first";
    file.maps[1].name = "file second";
    const std::string bytes = study_bytes(file);

    // Empty, one-map and two-map studies.
    for (std::size_t maps_before : {0u, 1u, 2u}) {
        SCOPED_TRACE(maps_before);
        STUDY_Class study;
        if (maps_before > 0) study = loaded_two_map_study();
        // Two maps less one gives the one-map study; the empty case keeps the default study.
        if (maps_before == 1) study.Surfaces.pop_back();
        std::vector<std::string> kept;
        // Taken before the append, so the comparison below is with the earlier state.
        for (const Surface_Class& map : study.Surfaces) kept.push_back(map_record_bytes(map));

        Quiet_UI ui;
        ASSERT_EQ(append(study, bytes, ui), 1);
        ASSERT_EQ(study.Surfaces.size(), maps_before + 1);
        for (std::size_t i = 0; i < maps_before; ++i) EXPECT_EQ(map_record_bytes(study.Surfaces[i]), kept[i]) << i;
        const Surface_Class& added = study.Surfaces.back();
        EXPECT_EQ(added.Surface_Name, "file first");
        EXPECT_EQ(added.Triangles_Set.at(0).Segment_Id, 8);
        EXPECT_EQ(added.Focal_Occurrences.size(), 2u);
        // The append takes patient and volume from the file as well. The empty study is the case
        // that shows it, since the loaded studies already hold these same values.
        EXPECT_EQ(study.Patient_Data.Patient_Text_1, "Doe");
        EXPECT_EQ(study.Image_Volume.Voxels, (std::vector<double>{1, 3, 5, 2, 4, 6}));
        // No study-level progress lines of its own; the map's lines come through.
        EXPECT_EQ(ui.progress_lines().front(), "Surface version: 10");
    }
}

TEST(LegacyStudyAppend, FileWithoutMapsHasNothingToAppend) {
    legacy::Study file;
    file.maps.clear();
    STUDY_Class study = loaded_two_map_study();
    const Legacy_Study_Snapshot before = snapshot(study);
    Quiet_UI ui;
    // An append needs a map to add, so a file with none is refused, although a full load accepts
    // it.
    EXPECT_EQ(append(study, study_bytes(file), ui), -2);
    EXPECT_TRUE(snapshot(study) == before);
}

TEST(LegacyStudyAppend, EveryTruncationOfTheFirstMapIsDamage) {
    const std::string bytes = study_bytes(legacy::acceptance_study());
    STUDY_Class study = loaded_two_map_study();
    // With one map left, a map added by mistake shows as a size of 2.
    study.Surfaces.pop_back();
    const Legacy_Study_Snapshot before = snapshot(study);
    // The append reads no further than the first map: the 8 trailing bytes are not needed.
    for (std::size_t cut = 0; cut + 8 < bytes.size(); ++cut) {
        Quiet_UI ui;
        // The longest cut is 9 bytes short of the file, one byte short of the end of the first
        // map. One byte more and the append would succeed with 1.
        ASSERT_EQ(append(study, bytes.substr(0, cut), ui), -2) << "cut at " << cut;
        ASSERT_EQ(study.Surfaces.size(), 1u);
    }
    EXPECT_TRUE(snapshot(study) == before);
}

}  // namespace
