/*
 * Tests two things: reading a table of coloured, named modes from a text file, and reducing a
 * recorded sequence of states and transitions to a diagram. The reader fills Mode_Types and
 * reports trouble through a return code and a message, after which colours are looked up by id.
 * For the diagram, Time_Sequenced_Elements is the input and Diagram_Elements the result, in which
 * repeated steps are merged, each element has a grid position and Incoming holds indexes of the
 * elements that lead to it. The small builders at the top fill only the fields a test depends on.
 */
#include "numerics/state_diagram.h"
#include "support/recording_user_interaction.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

namespace {

// The slash at the end lets a file name be appended directly, as the read of modes.txt does.
std::string fixtures_folder() { return test_data("numerics").string() + "/"; }

// color packs three 8-bit parts into one int, for example 1 + 2 * 256 + 3 * 65536 = 197121.
struct Expected_Mode {
    int id;
    int color;
    const char* name;
};

void expect_modes(const Mode_Types_Set& set, const std::vector<Expected_Mode>& expected) {
    // A size mismatch leaves this helper at once, so the loop can't index past the shorter vector;
    // the calling test still goes on.
    ASSERT_EQ(set.Mode_Types.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(set.Mode_Types[i].Id, expected[i].id) << i;
        EXPECT_EQ(set.Mode_Types[i].Color, expected[i].color) << i;
        EXPECT_EQ(set.Mode_Types[i].Name, expected[i].name) << i;
    }
}

// Kind 0 marks a state; Transition_Id keeps its default.
Diagram_Element state(int id) {
    Diagram_Element e;
    e.State_Id = id;
    e.Kind = 0;
    return e;
}

// Kind 1 marks a transition; State_Id keeps its default.
Diagram_Element transition(int id) {
    Diagram_Element e;
    e.Transition_Id = id;
    e.Kind = 1;
    return e;
}

// An element that matters only for the place it occupies; ids and Kind stay at their defaults.
Diagram_Element at(int x, int y) {
    Diagram_Element e;
    e.Grid_X = x;
    e.Grid_Y = y;
    return e;
}

}  // namespace

//---------------------------------------------------------------------------
// Mode types

TEST(ModeTypes, ReadsFixtureWhateverTheLineEnd) {
    const std::vector<Expected_Mode> expected = {
        {1, 0x0080FF, "Sinus rhythm"},
        {2, 0xFF0000, "Atrial flutter typical"},
        {3, 1 + 2 * 256 + 3 * 65536, "A B"},           // a second blank starts the next cell's text
        {4, 10 + 20 * 256 + 30 * 65536, "Flutter"},    // " 10" is trimmed before conversion
        {5, 0 + 255 * 256, "Masked"},                  // 256 and -1 keep their low 8 bits
        {6, 0, "Last"},                                // last line without a line end
    };
    // The LF fixture is also read with its line ends as CR alone and as CR CR LF.
    Temp_Folder tmp;
    const std::string lf = read_file_bytes(fixtures_folder() + "modes.txt");
    write_file_bytes(tmp / "modes_cr.txt", text_with_line_ends(lf, "\r"));
    write_file_bytes(tmp / "modes_cr_cr_lf.txt", text_with_line_ends(lf, "\r\r\n"));
    // folders and names run in parallel: entry f of one belongs to entry f of the other.
    const std::string folders[] = {fixtures_folder(), fixtures_folder(), tmp.path().string() + "/",
                                   tmp.path().string() + "/"};
    const char* const names[] = {"modes.txt", "modes_crlf.txt", "modes_cr.txt", "modes_cr_cr_lf.txt"};
    for (std::size_t f = 0; f < 4; ++f) {
        const char* const name = names[f];
        SCOPED_TRACE(name);
        Recording_User_Interaction ui;
        Mode_Types_Set set;
        EXPECT_EQ(set.read_mode_types(folders[f], name, ui), 1);
        expect_modes(set, expected);
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_EQ(set.get_mode_type_color(1), 0x0080FF);
        // An unknown id gives 0, which is also the real colour of mode 6, so the colour alone
        // can't tell whether an id exists.
        EXPECT_EQ(set.get_mode_type_color(42), 0);
    }
}

TEST(ModeTypes, HeaderOnlyGivesEmptySet) {
    Recording_User_Interaction ui;
    Mode_Types_Set set;
    // The old entry shows that a successful read replaces the set even when the file has no rows.
    set.Mode_Types.push_back({9, 9, "old"});
    EXPECT_EQ(set.read_mode_types(fixtures_folder(), "modes_header_only.txt", ui), 1);
    EXPECT_TRUE(set.Mode_Types.empty());
}

TEST(ModeTypes, OpenFailureKeepsTheSetAndSaysSo) {
    Recording_User_Interaction ui;
    Mode_Types_Set set;
    // In contrast to a header-only file, one that can't be opened must leave this entry alone.
    set.Mode_Types.push_back({9, 9, "old"});
    EXPECT_EQ(set.read_mode_types(fixtures_folder(), "no_such_modes.txt", ui), -1);
    expect_modes(set, {{9, 9, "old"}});
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"\n Error : can't open no_such_modes.txt"});
}

TEST(ModeTypes, NonIntegerCellNamesTheLineAndKeepsEarlierRows) {
    Recording_User_Interaction ui;
    Mode_Types_Set set;
    // 0 is none of the codes checked in these tests: 1 for a complete read, -1 for a failed open,
    // -2 for a bad cell.
    int result = 0;
    EXPECT_NO_THROW(result = set.read_mode_types(fixtures_folder(), "modes_bad_cell.txt", ui));
    EXPECT_EQ(result, -2);
    expect_modes(set, {{1, 1 + 256 + 65536, "One"}});
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].find("line 3"), std::string::npos) << ui.messages()[0];
    EXPECT_NE(ui.messages()[0].find("modes_bad_cell.txt"), std::string::npos) << ui.messages()[0];

    // A missing colour cell is no integer either.
    Temp_Folder tmp;
    // The row has an id and a single colour cell. The set still holds "One" from the read before,
    // so finding it empty afterwards shows that old rows are dropped even if the new read fails at
    // its first row.
    write_file_bytes(tmp / "short.txt", "header\n1 2\n");
    EXPECT_EQ(set.read_mode_types(tmp.path().string() + "/", "short.txt", ui), -2);
    EXPECT_TRUE(set.Mode_Types.empty());
}

TEST(ModeTypes, LongLinesKeepTheirFirstCellsAndFirstIdWins) {
    Temp_Folder tmp;
    // Id 7 and three colour cells, followed by 2100 name words. Only w0 to w15 are expected in the
    // name, so 4 + 16 = 20 cells of the line are kept.
    std::string line = "7 1 1 1";
    for (int i = 0; i < 2100; ++i) line += " w" + std::to_string(i);
    write_file_bytes(tmp / "long.txt", "header\n" + line + "\n7 2 2 2 second\n");
    Recording_User_Interaction ui;
    Mode_Types_Set set;
    EXPECT_EQ(set.read_mode_types(tmp.path().string() + "/", "long.txt", ui), 1);
    ASSERT_EQ(set.Mode_Types.size(), 2u);
    EXPECT_EQ(set.Mode_Types[0].Name, "w0 w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15");
    // Both rows with id 7 are stored, but the lookup stops at the first: 1 + 256 + 65536, not the
    // colour of "second".
    EXPECT_EQ(set.get_mode_type_color(7), 1 + 256 + 65536);
}

//---------------------------------------------------------------------------
// State diagram

TEST(StateDiagram, ProperSyntax) {
    // A proper sequence starts and ends with a state and alternates strictly, so its length is
    // odd. {0, 1, 1, 1, 0} has the right length and ends but still fails, and an empty sequence is
    // not proper either.
    struct Case {
        std::vector<int> kinds;
        bool proper;
    };
    const Case cases[] = {
        {{0, 1, 0, 1, 0}, true}, {{0}, true},  {{0, 1, 0}, true},       {{1, 0, 1, 0}, false},
        {{0, 1, 0, 1}, false},   {{0, 1}, false}, {{0, 1, 1, 1, 0}, false}, {{0, 0, 0}, false}, {{}, false},
    };
    for (const Case& c : cases) {
        State_Diagram d;
        // Every element gets id 1, so only the kinds can decide the outcome.
        for (int k : c.kinds) d.Time_Sequenced_Elements.push_back(k == 0 ? state(1) : transition(1));
        EXPECT_EQ(d.time_sequenced_elements_proper_syntax(), c.proper) << ::testing::PrintToString(c.kinds);
    }
}

TEST(StateDiagram, LookupsAndSequences) {
    State_Diagram d;
    d.Diagram_Elements = {state(10), transition(20)};
    d.Diagram_Elements[0].Grid_X = 1;
    d.Diagram_Elements[0].Grid_Y = 1;
    EXPECT_EQ(d.is_this_sequence_present(10, 20, 30), -1);  // fewer than three elements
    // The two-id form looks for a state followed by a transition. Both forms answer 1 or -1,
    // unlike the lookups further down, which return an index where 0 is a valid hit.
    EXPECT_EQ(d.is_this_sequence_present(10, 20), 1);
    d.Diagram_Elements.push_back(state(30));
    EXPECT_EQ(d.is_this_sequence_present(10, 20, 30), 1);
    // The order counts: the same three ids reversed are not found.
    EXPECT_EQ(d.is_this_sequence_present(30, 20, 10), -1);
    // 20 is a transition and 30 a state, so this pair has the wrong kinds although the elements
    // are neighbours.
    EXPECT_EQ(d.is_this_sequence_present(20, 30), -1);
    EXPECT_EQ(d.get_ptr_of_this_state(30), 2);
    EXPECT_EQ(d.get_ptr_of_this_state(99), -1);
    EXPECT_EQ(d.get_ptr_of_this_transition(20), 1);
    // Id 10 exists, but as a state; the two kinds of id are searched separately.
    EXPECT_EQ(d.get_ptr_of_this_transition(10), -1);
    EXPECT_EQ(d.which_box_is_at_this_location(1, 1), 0);
    EXPECT_EQ(d.which_box_is_at_this_location(1, 2), -1);
    EXPECT_FALSE(d.is_this_spot_free(1, 1));
    EXPECT_TRUE(d.is_this_spot_free(1, 3));

    State_Diagram one;
    one.Diagram_Elements = {state(10)};
    EXPECT_EQ(one.is_this_sequence_present(10, 20), -1);
}

TEST(StateDiagram, FreeSpotCandidatesInOrder) {
    State_Diagram d;
    d.Diagram_Elements = {at(1, 1)};
    // Each expected spot is then taken, so the next candidate comes up.
    const std::pair<int, int> expected[] = {{1, 3}, {3, 1}, {3, -1}, {3, 3}, {1, -1}, {5, -1}, {5, 1}, {5, 3}};
    // Measured from the box at (1, 1), the candidates are (0, +2), (+2, 0), (+2, -2), (+2, +2),
    // (0, -2), (+4, -2), (+4, 0) and (+4, +2). None lies at a smaller x than the box itself.
    for (const auto& [ex, ey] : expected) {
        int x = 0, y = 0;
        ASSERT_TRUE(d.find_free_spot_around(0, x, y));
        EXPECT_EQ(x, ex);
        EXPECT_EQ(y, ey);
        d.Diagram_Elements.push_back(at(x, y));
    }
    // With all eight spots taken, or with an index outside the diagram, the search returns false
    // and leaves x and y as they were; 77 makes a stray write visible.
    int x = 77, y = 77;
    EXPECT_FALSE(d.find_free_spot_around(0, x, y));
    EXPECT_FALSE(d.find_free_spot_around(99, x, y));
    EXPECT_FALSE(d.find_free_spot_around(-1, x, y));
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, 77);
}

TEST(StateDiagram, ReducesSevenElementSequence) {
    // S1 -a-> S2 -b-> S1 -c-> S3
    State_Diagram d;
    d.Time_Sequenced_Elements = {state(1), transition(100), state(2), transition(200),
                                 state(1), transition(300), state(3)};
    ASSERT_TRUE(d.time_sequenced_elements_proper_syntax());
    for (int pass = 0; pass < 2; ++pass) {  // the diagram is rebuilt, not appended to
        EXPECT_EQ(d.reduce_time_sequenced_elements_to_diagram(), 1);
        // -1 stands for the id that doesn't apply to the element; incoming lists positions in this
        // same table.
        struct Expected {
            int state, transition, x, y;
            std::vector<int> incoming;
        };
        // Seven steps give six elements because the second visit to state 1 reuses element 0,
        // which therefore gets transition 200 (index 3) as incoming. Rows: the first transition
        // goes one below the start, 1 + 1 = 2, and later elements two below the one they come
        // from: state 2 at 4, transition 200 at 6. Transition 300 starts from state 1 again and
        // lands at 1 + 2 = 3, then state 3 at 5.
        const Expected expected[] = {
            {1, -1, 1, 1, {3}}, {-1, 100, 1, 2, {0}}, {2, -1, 1, 4, {1}},
            {-1, 200, 1, 6, {2}}, {-1, 300, 1, 3, {0}}, {3, -1, 1, 5, {4}},
        };
        ASSERT_EQ(d.Diagram_Elements.size(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            const Diagram_Element& e = d.Diagram_Elements[i];
            EXPECT_EQ(e.State_Id, expected[i].state) << i;
            EXPECT_EQ(e.Transition_Id, expected[i].transition) << i;
            EXPECT_EQ(e.Grid_X, expected[i].x) << i;
            EXPECT_EQ(e.Grid_Y, expected[i].y) << i;
            EXPECT_EQ(e.Incoming, expected[i].incoming) << i;
        }
    }
}

TEST(StateDiagram, RepeatedStepsAreNotAddedAgain) {
    // S1 -a-> S2 -a-> S1 -a-> S2: the last step is already in the diagram.
    State_Diagram d;
    // Position of the first state; without these settings the test above gets (1, 1).
    d.Start_X = 3;
    d.Start_Y = 5;
    d.Time_Sequenced_Elements = {state(1), transition(7), state(2), transition(7),
                                 state(1), transition(7), state(2)};
    d.reduce_time_sequenced_elements_to_diagram();
    // Transition 7 appears twice because it leaves two different states; only the third step,
    // which repeats S1 -7-> S2, adds nothing. The rows run 5, 6, 8, 10.
    ASSERT_EQ(d.Diagram_Elements.size(), 4u);
    EXPECT_EQ(d.Diagram_Elements[0].Grid_X, 3);
    EXPECT_EQ(d.Diagram_Elements[0].Grid_Y, 5);
    EXPECT_EQ(d.Diagram_Elements[1].Grid_Y, 6);
    EXPECT_EQ(d.Diagram_Elements[2].Grid_Y, 8);
    EXPECT_EQ(d.Diagram_Elements[3].Grid_Y, 10);
    EXPECT_EQ(d.Diagram_Elements[0].Incoming, std::vector<int>{3});

    State_Diagram short_one;
    // Ends in a transition, so it is no proper sequence, yet it is still reduced and linked.
    // Callers that need proper input have to check the syntax first.
    short_one.Time_Sequenced_Elements = {state(1), transition(7)};
    short_one.reduce_time_sequenced_elements_to_diagram();
    ASSERT_EQ(short_one.Diagram_Elements.size(), 2u);
    EXPECT_EQ(short_one.Diagram_Elements[1].Incoming, std::vector<int>{0});
    State_Diagram empty;
    EXPECT_EQ(empty.reduce_time_sequenced_elements_to_diagram(), 1);
    EXPECT_TRUE(empty.Diagram_Elements.empty());
}
