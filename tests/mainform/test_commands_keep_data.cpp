// Commands that used to lose or overwrite what the person gave the program, each on the
// smallest study that shows it: what the command must leave as it was.

#include <QComboBox>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "mainform/acutus_fixtures.h"
#include "map_mouse_fixture.h"
#include "support/test_maps.h"

namespace fs = std::filesystem;

namespace {

// Counts over the whole map, so comparing the result with the size of a ring set shows that a
// stroke painted neither too few triangles nor any extra ones elsewhere.
int carrying_count(const Surface_Class& map, int id) {
    return static_cast<int>(std::count_if(map.Triangles_Set.begin(), map.Triangles_Set.end(),
                                          [id](const Geometry_Triangle& t) { return t.Segment_Id == id; }));
}

// A triangle of the map farther than `rings` rings from triangle t.
int triangle_beyond(const Surface_Class& map, int t, int rings) {
    // Gives the lowest index outside the rings, so the same map and arguments yield the same
    // triangle each time; arrange and kept rely on that. The map must reach beyond the rings: if
    // they covered it all, the result would be one past the last triangle.
    const std::set<int> near = triangle_rings(map, {t}, rings);
    int far = 0;
    while (near.count(far)) ++far;
    return far;
}

// One row of the table. The loop at the end runs arrange, takes the study's bytes, runs act,
// verifies the scripted conversation and then runs kept, so anything arrange puts into the study
// counts as the state to be preserved.
struct Kept_Case {
    const char* label;
    // The study, the files and the conversation the command is expected to hold.
    std::function<void(Mouse_Program&, const fs::path& tmp)> arrange;
    // Gets no folder: a path the command needs has to be handed over in arrange, as a scripted
    // dialog answer or a field of the window.
    std::function<void(Mouse_Program&)> act;
    // What stays; `before` is the study's bytes before the command.
    std::function<void(Mouse_Program&, const fs::path& tmp, const std::string& before)> kept;
};

// Shared by the cases in which the command must refuse outright. Comparing the study's bytes also
// catches a change in a part of the study that the case does not name.
const auto study_unchanged = [](Mouse_Program& m, const fs::path&, const std::string& before) {
    EXPECT_EQ(study_bytes(m.study()), before);
};

}  // namespace

TEST(CommandsKeepData, WhatStays) {
    const Kept_Case cases[] = {
        {"a recording at another sampling rate is not appended",
         [](Mouse_Program& m, const fs::path& tmp) {
             m.add_map(recording_map(0, 20));  // 0.5 ms
             // The third argument sets the other time step, 0.4 ms; everything else about the file
             // is an ordinary recording, so the step is the reason for the refusal.
             save_recording(tmp / "rate.zentrel", recording_map(20, 10, 0.4));
             m.program.ui.expect_open_file("Load Study", (tmp / "rate.zentrel").string())
                 .expect_message("time steps differ: 0.5 ms in the current study, 0.4 ms in the appended one "
                                 "(data point 1)!");
         },
         [](Mouse_Program& m) { m.window().action("LoadstudyandappendtocurrentoneAcutusfusing1")->trigger(); },
         study_unchanged},
        {"\"Remove\" without a chosen segment removes nothing",
         [](Mouse_Program& m, const fs::path&) {
             m.add_map(facing_square(4, 0.0));  // 18 triangles
             // One triangle carries a segment, so a removal that went ahead would have something
             // to take away and would show in the bytes.
             m.study().Surfaces[0].Triangles_Set[5].Segment_Id = 41;
             // Index -1 is Qt's state for a combo box with no entry chosen.
             m.window().Segment_No_ComboBox->setCurrentIndex(-1);
             m.program.ui.expect_message("Choose a segment to remove first: nothing was removed.");
         },
         [](Mouse_Program& m) { m.window().Remove_Surface_Segment_Button->click(); }, study_unchanged},
        {"a segmentation file shorter than the map is refused",
         [](Mouse_Program& m, const fs::path& tmp) {
             m.add_map(facing_square(4, 0.0));  // 18 triangles
             // The file opens with an empty line and its last id has no line end. The empty line
             // is not counted and the last id is, which gives the 5 in the message against 18
             // triangles.
             write_file_bytes(tmp / "short.csv", "\r\n41\r\n41\r\n41\r\n41\r\n41");
             m.program.ui.expect_open_file("Import segmentation", (tmp / "short.csv").string())
                 .expect_message("Cannot read " + (tmp / "short.csv").string() +
                                 ": it holds 5 segment ids for the map's 18 triangles; nothing changed");
         },
         [](Mouse_Program& m) { m.window().action("Importgeometrysegmentation1")->trigger(); }, study_unchanged},
        {"a brush stroke leaves an imported segment 10000 beside it",
         [](Mouse_Program& m, const fs::path&) {
             m.add_map(facing_square(6, 0.0));  // 50 triangles, 24 in the middle
             Surface_Class& map = m.study().Surfaces[0];
             // Placed just outside the reach of the brush: the stroke starts at triangle 24 and
             // covers 2 rings, and this triangle is in neither of them.
             map.Triangles_Set[static_cast<std::size_t>(triangle_beyond(map, 24, 2))].Segment_Id = 10000;
             m.paint_with(2, 41);
         },
         [](Mouse_Program& m) { m.drag(Qt::RightButton, m.centroid_pixel(0, 24), {m.centroid_pixel(0, 24)}); },
         [](Mouse_Program& m, const fs::path&, const std::string&) {
             const Surface_Class& map = m.study().Surfaces[0];
             // The same search as in arrange finds the same triangle, since painting changes
             // segment ids and not which triangles are neighbours.
             EXPECT_EQ(map.Triangles_Set[static_cast<std::size_t>(triangle_beyond(map, 24, 2))].Segment_Id, 10000);
             // The count must equal the ring set exactly, so the stroke did paint; without this
             // check a brush that did nothing would pass.
             EXPECT_EQ(carrying_count(map, 41), static_cast<int>(triangle_rings(map, {24}, 2).size()));
         }},
        {"a second clone of a value kind leaves the first its name",
         [](Mouse_Program& m, const fs::path&) {
             Surface_Class map = facing_square(3, 0.0);
             add_test_value_kinds(map, 2);
             m.add_map(std::move(map));
             m.program.ui.expect_message("Name of cloned value: 'Value 1.1'")
                 .expect_message("Name of cloned value: 'Value 1.2'");
         },
         [](Mouse_Program& m) {
             // Both clones are made from 'Value 1', so the second has to find that 'Value 1.1' is
             // taken and move on to 'Value 1.2'.
             m.window().action("MenuItem17")->trigger();
             m.window().action("MenuItem17")->trigger();
         },
         [](Mouse_Program& m, const fs::path&, const std::string&) {
             std::vector<std::string> names;
             for (const Value_Description_Class& kind : m.study().Surfaces[0].Values_List.Values_Table)
                 names.push_back(kind.Name);
             // Each clone goes in directly after its source: Value 1, Value 1.1, Value 2 becomes
             // Value 1, Value 1.2, Value 1.1, Value 2. Only the last four names are compared, so
             // kinds the map had before these do not matter.
             EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
                       (std::vector<std::string>{"Value 1", "Value 1.2", "Value 1.1", "Value 2"}));
         }},
        {"a segment names line that does not parse stays in the file",
         [](Mouse_Program& m, const fs::path& tmp) {
             // The id 5 of the line with a space in its name is taken; Gamma after it is read.
             write_file_bytes(tmp / "Segments_Codes.txt",
                              "Segments_Names_File_v_2\n1 Alpha 10 20 30 \n5 Left atrium 1 2 3 \n3 Gamma 7 8 9 \n");
             Segments_List_Class& list = m.window().Segments_List;
             // Starts from an empty list, so no segment loaded earlier can affect the ids. The
             // assignment replaces every field, which is why the interface and the path are set
             // after it.
             list = Segments_List_Class();
             list.UI = &m.program.ui;
             list.File_Path = (tmp / "Segments_Codes.txt").string();
             m.program.ui
                 .expect_message("Segments list file " + list.File_Path +
                                 ": line 3 is not a segment line; it stays in the file as it is.")
                 .expect_message("Segment not found get_segment_id() ");
         },
         [](Mouse_Program& m) {
             m.window().Segments_List.load_object();
             // Asking for an unknown name adds it to the list and the file, which is the moment an
             // unparsed line could be lost.
             m.window().Segments_List.get_segment_id("Delta");
         },
         [](Mouse_Program& m, const fs::path& tmp, const std::string&) {
             // Delta gets 6, one past the highest id in the file, although 2 and 4 are free. The
             // line of id 5 counts towards that even though it was not read as a segment.
             EXPECT_EQ(read_file_bytes(tmp / "Segments_Codes.txt"),
                       "Segments_Names_File_v_2\n1 Alpha 10 20 30 \n5 Left atrium 1 2 3 \n3 Gamma 7 8 9 \n"
                       "6 Delta 100 0 200 \n");
             EXPECT_EQ(m.window().Segments_List.get_segment_name(3), "Gamma");
         }},
    };
    for (const Kept_Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new program and folder for each case, so no study, setting or file carries over to the
        // next one.
        Mouse_Program m;
        Temp_Folder tmp;
        c.arrange(m, tmp.path());
        // Taken after arrange and before act; any earlier and the maps arrange adds would look
        // like a change made by the command.
        const std::string before = study_bytes(m.study());
        c.act(m);
        m.program.ui.verify();
        c.kept(m, tmp.path(), before);
    }
}
