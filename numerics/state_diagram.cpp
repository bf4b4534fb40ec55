/*
 * Reads a table of mode types from a text file, and condenses a time sequence of states and
 * transitions into a diagram of boxes on a grid. For the table, a data line is split into cells,
 * turned into a mode and appended to Mode_Types, which the colour lookup scans. For the diagram,
 * the lookups by id, by sequence and by grid cell search Diagram_Elements, and the reduction uses
 * them to decide what to append. Links between boxes are indices into that vector, so after the
 * initial clear the reduction only appends to it.
 */
#include "numerics/state_diagram.h"

#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"

#include <fstream>
#include <optional>

//---------------------------------------------------------------------------
// Mode types

namespace {

constexpr int Max_Mode_Rows = 10000;
constexpr std::size_t First_Name_Cell = 4;
constexpr std::size_t Last_Name_Cell = 19;

// Splits one line (line end already removed) into cells: a blank or tab moves to the
// next cell, and the character right after it belongs to that cell whatever it is.
void split_row(const std::string& line, Row& row) {
    row.clear();
    // The first cell exists before any character arrives, so Cells.back() is valid below.
    row.Cells.emplace_back();
    std::size_t index = 0;
    bool take_next = false;
    for (char c : line) {
        // Repeated blanks are not merged: with three blanks between a and b, the first opens cell
        // 1, the second becomes its content and the third opens cell 2, which receives b.
        if (!take_next && (c == ' ' || c == '\t')) {
            ++index;
            if (index < Row::Max_Cells) row.Cells.emplace_back();
            take_next = true;
            continue;
        }
        take_next = false;
        // index keeps counting past Max_Cells, so surplus text is dropped instead of running into
        // the last cell.
        if (index < Row::Max_Cells) row.Cells.back() += c;
    }
}

// The mode type of a row, or nothing when its id or a colour component is not an integer.
std::optional<Mode_Type> mode_type_from_row(const Row& row) {
    std::optional<int> values[4];
    for (std::size_t i = 0; i < 4; ++i) {
        values[i] = parse_int(row.cell(i));  // trims the cell
        if (!values[i]) return std::nullopt;
    }
    Mode_Type mode;
    mode.Id = *values[0];
    // Only the low byte of each component counts, so 300 becomes 44. The first component is the
    // lowest byte of the result: 255, 128, 0 gives 255 + 256 * 128 = 33023.
    mode.Color = (*values[1] & 0xFF) + 256 * (*values[2] & 0xFF) + 65536 * (*values[3] & 0xFF);
    std::string name;
    // A name containing blanks was split over several cells, so they are rejoined here. Cells the
    // row lacks read as empty, and the final trim removes the blanks they leave at the end.
    for (std::size_t i = First_Name_Cell; i <= Last_Name_Cell; ++i) name += Utils_Tools::trim_text(row.cell(i)) + " ";
    mode.Name = Utils_Tools::trim_text(name);
    return mode;
}

}  // namespace

const std::string& Row::cell(std::size_t i) const {
    // Static, because the returned reference must outlive the call.
    static const std::string empty;
    return i < Cells.size() ? Cells[i] : empty;
}

// Returns 1 on success, -1 when the file cannot be opened, which leaves the earlier mode types in
// place, and -2 at the first bad row, which keeps the rows read before it. The folder is joined to
// the file name as is, so it must end with its separator.
int Mode_Types_Set::read_mode_types(const std::string& folder, const std::string& file_name, User_Interaction& ui) {
    std::ifstream in(folder + file_name, std::ios::binary);
    if (!in) {
        ui.message("\n Error : can't open " + file_name);
        return -1;
    }
    Mode_Types.clear();

    // Rows are handled as they are read, so only one row is held at a time.
    Text_Line_Reader lines(in);
    std::string line;
    Row row;
    // The limit counts the header and skipped lines too, so at most 9999 modes are loaded; later
    // lines are ignored without a message.
    for (int line_number = 1; line_number <= Max_Mode_Rows && lines.read_text_line(line); ++line_number) {
        if (line_number == 1) continue;  // header
        split_row(line, row);
        if (Utils_Tools::trim_text(row.cell(0)).empty()) continue;
        const std::optional<Mode_Type> mode = mode_type_from_row(row);
        if (!mode) {
            ui.message("\n Error : not an integer in line " + std::to_string(line_number) + " of " + file_name);
            return -2;
        }
        Mode_Types.push_back(*mode);
    }
    return 1;
}

// With duplicate ids the first row read wins. An unknown id gives 0, the same value as a mode
// whose three components are 0.
int Mode_Types_Set::get_mode_type_color(int id) const {
    for (const Mode_Type& mode : Mode_Types)
        if (mode.Id == id) return mode.Color;
    return 0;
}

//---------------------------------------------------------------------------
// State diagram

bool State_Diagram::time_sequenced_elements_proper_syntax() const {
    const std::vector<Diagram_Element>& e = Time_Sequenced_Elements;
    // Must come first: front() and back() need at least one element.
    if (e.empty()) return false;
    if (e.front().Kind != 0 || e.back().Kind != 0) return false;
    for (std::size_t i = 1; i + 1 < e.size(); i += 2)
        if (e[i].Kind != 1 || e[i + 1].Kind != 0) return false;
    return true;
}

// The index counts states and transitions together, the same numbering that Incoming uses.
int State_Diagram::get_ptr_of_this_state(int state_id) const {
    for (std::size_t i = 0; i < Diagram_Elements.size(); ++i)
        if (Diagram_Elements[i].State_Id == state_id) return static_cast<int>(i);
    return -1;
}

int State_Diagram::get_ptr_of_this_transition(int transition_id) const {
    for (std::size_t i = 0; i < Diagram_Elements.size(); ++i)
        if (Diagram_Elements[i].Transition_Id == transition_id) return static_cast<int>(i);
    return -1;
}

// Compares three neighbours in the vector and returns the index of the middle one, the transition.
// The bound adds to i because size() - 2 would wrap around for fewer than two elements.
int State_Diagram::is_this_sequence_present(int state_id, int transition_id, int next_state_id) const {
    const std::vector<Diagram_Element>& d = Diagram_Elements;
    for (std::size_t i = 0; i + 2 < d.size(); ++i)
        if (d[i].State_Id == state_id && d[i + 1].Transition_Id == transition_id &&
            d[i + 2].State_Id == next_state_id)
            return static_cast<int>(i + 1);
    return -1;
}

int State_Diagram::is_this_sequence_present(int state_id, int transition_id) const {
    const std::vector<Diagram_Element>& d = Diagram_Elements;
    for (std::size_t i = 0; i + 1 < d.size(); ++i)
        if (d[i].State_Id == state_id && d[i + 1].Transition_Id == transition_id) return static_cast<int>(i + 1);
    return -1;
}

int State_Diagram::which_box_is_at_this_location(int x, int y) const {
    for (std::size_t i = 0; i < Diagram_Elements.size(); ++i)
        if (Diagram_Elements[i].Grid_X == x && Diagram_Elements[i].Grid_Y == y) return static_cast<int>(i);
    return -1;
}

bool State_Diagram::is_this_spot_free(int x, int y) const { return which_box_is_at_this_location(x, y) < 0; }

// x and y are written only on success. Candidates are tried in the listed order: for a box at (3,
// 4), first (3, 6), then (5, 4).
bool State_Diagram::find_free_spot_around(int element, int& x, int& y) const {
    if (element < 0 || element >= static_cast<int>(Diagram_Elements.size())) return false;
    const int ex = Diagram_Elements[static_cast<std::size_t>(element)].Grid_X;
    const int ey = Diagram_Elements[static_cast<std::size_t>(element)].Grid_Y;
    const int offsets[8][2] = {{0, 2}, {2, 0}, {2, -2}, {2, 2}, {0, -2}, {4, -2}, {4, 0}, {4, 2}};
    for (const auto& o : offsets) {
        if (is_this_spot_free(ex + o[0], ey + o[1])) {
            x = ex + o[0];
            y = ey + o[1];
            return true;
        }
    }
    return false;
}

namespace {

// Appends a copy of an observed element to the diagram at a free cell around the element
// `around` (left unplaced at (-1, -1) when every candidate is taken), with the given
// incoming links. Returns its index.
int append_around(State_Diagram& diagram, const Diagram_Element& observed, int around, std::vector<int> incoming) {
    Diagram_Element e = observed;
    e.Grid_X = -1;
    e.Grid_Y = -1;
    int x = -1, y = -1;
    if (diagram.find_free_spot_around(around, x, y)) {
        e.Grid_X = x;
        e.Grid_Y = y;
    }
    e.Incoming = std::move(incoming);
    diagram.Diagram_Elements.push_back(std::move(e));
    return static_cast<int>(diagram.Diagram_Elements.size()) - 1;
}

}  // namespace

int State_Diagram::reduce_time_sequenced_elements_to_diagram() {
    const std::vector<Diagram_Element>& seq = Time_Sequenced_Elements;
    Diagram_Elements.clear();
    if (seq.empty()) return 1;

    Diagram_Element first = seq[0];
    first.Grid_X = Start_X;
    first.Grid_Y = Start_Y;
    first.Incoming.clear();
    Diagram_Elements.push_back(std::move(first));
    if (seq.size() == 1) return 1;

    // Placed outright, so the first pass of the loop finds this pair at index 1 and only has to
    // deal with the target. A target not yet in the diagram then lands at (Start_X, Start_Y + 3)
    // as element 2, with Incoming {1}.
    Diagram_Element second = seq[1];
    second.Grid_X = Start_X;
    second.Grid_Y = Start_Y + 1;
    second.Incoming = {0};
    Diagram_Elements.push_back(std::move(second));

    // Each triple source state (i - 2), transition (i - 1), target state (i).
    for (std::size_t i = 2; i < seq.size(); i += 2) {
        // These references point into the time sequence, which the loop leaves unchanged, so
        // growing Diagram_Elements cannot invalidate them.
        const Diagram_Element& source = seq[i - 2];
        const Diagram_Element& transition = seq[i - 1];
        const Diagram_Element& target = seq[i];
        const int s = get_ptr_of_this_state(source.State_Id);
        int t = get_ptr_of_this_state(target.State_Id);
        if (s < 0) continue;  // only when the sequence does not alternate states and transitions

        if (is_this_sequence_present(source.State_Id, transition.Transition_Id, target.State_Id) >= 0) continue;

        const int j = is_this_sequence_present(source.State_Id, transition.Transition_Id);
        if (j >= 0) {
            if (t < 0) t = append_around(*this, target, j, {});
            Diagram_Elements[static_cast<std::size_t>(t)].Incoming.push_back(j);
        } else {
            // The transition goes in before its target, because the target is placed around it and
            // linked to its index k.
            const int k = append_around(*this, transition, s, {s});
            if (t < 0) t = append_around(*this, target, k, {});
            Diagram_Elements[static_cast<std::size_t>(t)].Incoming.push_back(k);
        }
    }
    return 1;
}
