#pragma once
// State diagrams built from an observed time sequence of states and transitions (for
// example rhythm modes and the changes between them), laid out on a grid, and the table
// of mode types with their display colours.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class User_Interaction;

// One text row of a blank/tab separated file: the cells read, cell 0 first. Cells past
// Max_Cells are dropped.
struct Row {
    static constexpr std::size_t Max_Cells = 2000;
    std::vector<std::string> Cells;

    void clear() { Cells.clear(); }
    // Cell i, "" when the row has no such cell.
    const std::string& cell(std::size_t i) const;
};

struct Mode_Type {
    int Id = 0;
    int Color = 0;  // R + 256*G + 65536*B, each component in 0..255
    std::string Name;
};

class Mode_Types_Set {
public:
    std::vector<Mode_Type> Mode_Types;

    // Reads the mode types file named by folder followed by file_name: a header line,
    // then lines "id red green blue name words..." separated by single blanks or tabs;
    // lines whose first cell is blank are skipped. The set is emptied only once the file
    // is open. Returns 1 on success; -1 when the file cannot be opened ("\n Error : can't
    // open <file name>" shown, set unchanged); -2 when a line's id or colour is not an
    // integer (a message names the line; the mode types before it are kept).
    int read_mode_types(const std::string& folder, const std::string& file_name, User_Interaction& ui);

    // Color of the first mode type with this id; 0 when there is none.
    int get_mode_type_color(int id) const;
};

struct Diagram_Element {
    int State_Id = -1;
    std::string State_Name = "N/A";
    int Transition_Id = -1;
    std::string Transition_Name = "N/A";
    int Kind = -1;  // 0 = state, 1 = transition
    int Tag = 0;
    int Grid_X = -1;  // the element's cell in the diagram grid
    int Grid_Y = -1;
    std::vector<int> Incoming;  // indices in the diagram of the elements leading here
    // Kept for callers; the diagram operations leave them untouched.
    std::vector<int> Outgoing;
    double Value_1 = 0;
    double Value_2 = 0;
};

class State_Diagram {
public:
    double Time_Origin = 0;
    int Start_X = 1;  // grid cell of the first state
    int Start_Y = 1;
    // Drawing layout and colours (not used by the operations below).
    int Box_Width = 120;
    int Box_Height = 40;
    int Step_X = 250;
    int Step_Y = 30;
    int State_Color = 0xFFFFFF;
    int Transition_Color = 0x808080;

    std::vector<Diagram_Element> Time_Sequenced_Elements;  // the observed sequence
    std::vector<Diagram_Element> Diagram_Elements;         // the reduced diagram

    // True when the sequence starts and ends with a state and alternates state,
    // transition, state...; false for an empty sequence.
    bool time_sequenced_elements_proper_syntax() const;

    // Index in Diagram_Elements of the first element with this state / transition id; -1.
    int get_ptr_of_this_state(int state_id) const;
    int get_ptr_of_this_transition(int transition_id) const;

    // Index i + 1 of the first i where the diagram holds, as consecutive elements, the
    // state, the transition (and the second state); -1 when there is none.
    int is_this_sequence_present(int state_id, int transition_id, int next_state_id) const;
    int is_this_sequence_present(int state_id, int transition_id) const;

    // First diagram element at grid cell (x, y); -1 when none.
    int which_box_is_at_this_location(int x, int y) const;
    bool is_this_spot_free(int x, int y) const;

    // First free cell around the element at (x, y), trying (x, y+2), (x+2, y), (x+2, y-2),
    // (x+2, y+2), (x, y-2), (x+4, y-2), (x+4, y), (x+4, y+2). False (x, y untouched) when
    // all are taken or the index is out of range.
    bool find_free_spot_around(int element, int& x, int& y) const;

    // Rebuilds Diagram_Elements from Time_Sequenced_Elements: each distinct state once,
    // each distinct step (state, transition) once, placed on free grid cells. Returns 1.
    int reduce_time_sequenced_elements_to_diagram();
};
