#pragma once
// The "Corr" tab's pair table: one cell per pair of listed signals, drawn as grey
// levels; a click selects the pair. Nothing stores values into the cells yet, so they
// keep the 0 of each reset.

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct NL_Pair_Table {
    int Pair_Table_Size = 0;
    std::vector<double> Pair_Table;  // Pair_Table_Size^2 cells, row-major

    double cell(int i, int j) const { return Pair_Table[static_cast<std::size_t>(i) * Pair_Table_Size + j]; }
    // Resizes to n x n zeros, mirrors the lower triangle and returns "Values spread= <x>"
    // ("n/a" for fewer than two signals: no pair).
    std::string reset(int n);
    // Every cell 0, the size kept.
    void clear();
};

// What paint_R_matrix draws into a box of the given width: black background, one grey
// cell per pair and the red 8 x 8 square of the selected pair (column primary, row
// secondary). Not drawn when the list is empty or the table was reset for another size.
struct Pair_Table_Drawing {
    struct Cell { int left, top, right, bottom, grey; };
    bool drawn = false;
    std::vector<Cell> cells;
    Cell selected{};  // grey unused
};
Pair_Table_Drawing pair_table_drawing(const NL_Pair_Table& table, int signal_count, int width, int primary,
                                      int secondary);

// The (column, row) of the cell at pixel (x, y), or nothing outside the table.
std::optional<std::pair<int, int>> pair_at(const NL_Pair_Table& table, int signal_count, int width, int x, int y);
