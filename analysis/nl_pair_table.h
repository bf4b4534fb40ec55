#pragma once
// The "Corr" tab's pair table: one cell per pair of listed signals, the correlation
// coefficient of their analysed data, drawn as grey levels (darker for larger values); a
// click selects the pair.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class NL_Analysis_Model;

struct NL_Pair_Table {
    int Pair_Table_Size = 0;
    std::vector<double> Pair_Table;  // Pair_Table_Size^2 cells, row-major; NO_VALUE for a pair without one

    double cell(int i, int j) const { return Pair_Table[static_cast<std::size_t>(i) * Pair_Table_Size + j]; }
    // Resizes to n x n, sets cell (i, j) to value(i, j) for j <= i and mirrors it to (j, i);
    // returns "Values spread= <largest - smallest> (<smallest> to <largest>)" over the pairs
    // of two signals that have a value, or "Values spread= n/a" when none has.
    std::string reset(int n, const std::function<double(int i, int j)>& value);
    // Every cell 0, the size kept.
    void clear();
};

// The table's value of signals i and j: Pearson's r of their analysed data over the
// length both have; NO_VALUE with fewer than 3 values or without spread.
double pair_correlation(const NL_Analysis_Model& model, int i, int j);

// What paint_R_matrix draws into a box of the given width: black background, one grey
// cell per pair and the red 8 x 8 square of the selected pair (column primary, row
// secondary). Not drawn when the list is empty or the table was reset for another size.
struct Pair_Table_Drawing {
    struct Cell {
        int left, top, right, bottom, grey;
        bool has_value = true;  // false: drawn white and crossed out
        double value = 0.0;
    };
    bool drawn = false;
    std::vector<Cell> cells;
    Cell selected{};  // grey unused
};
Pair_Table_Drawing pair_table_drawing(const NL_Pair_Table& table, int signal_count, int width, int primary,
                                      int secondary);

// The (column, row) of the cell at pixel (x, y), or nothing outside the table.
std::optional<std::pair<int, int>> pair_at(const NL_Pair_Table& table, int signal_count, int width, int x, int y);
