#include "analysis/nl_pair_table.h"

#include <algorithm>

#include "numerics/conversions.h"

std::string NL_Pair_Table::reset(int n) {
    Pair_Table_Size = std::max(0, n);
    Pair_Table.assign(static_cast<std::size_t>(Pair_Table_Size) * Pair_Table_Size, 0.0);
    double largest = -1e208;
    double smallest = 1e208;
    for (int i = 0; i < Pair_Table_Size; ++i)
        for (int j = 0; j < i; ++j) {
            const double v = cell(i, j);
            Pair_Table[static_cast<std::size_t>(j) * Pair_Table_Size + i] = v;
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
        }
    // Fewer than two signals have no pair: the start values are no spread.
    if (Pair_Table_Size < 2) return "Values spread= n/a";
    return "Values spread= " + format_double(largest - smallest, 3);
}

void NL_Pair_Table::clear() { std::fill(Pair_Table.begin(), Pair_Table.end(), 0.0); }

Pair_Table_Drawing pair_table_drawing(const NL_Pair_Table& t, int n, int width, int primary, int secondary) {
    Pair_Table_Drawing d;
    if (n <= 0 || t.Pair_Table_Size != n) return d;
    d.drawn = true;
    double lo = 1e9;
    double hi = 0.0;
    for (double v : t.Pair_Table)
        if (v != 0.0) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    double range = hi - lo;
    if (lo == hi) {
        lo = 0.0;
        range = 1.0;
    }
    const double c = static_cast<double>(width) / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double g = std::clamp(255.0 - (t.cell(i, j) - lo) * 255.0 / range, 0.0, 255.0);
            d.cells.push_back({trunc_to_int32(i * c), trunc_to_int32(j * c), trunc_to_int32((i + 1) * c),
                               trunc_to_int32((j + 1) * c), trunc_to_int32(g)});
        }
    d.selected = {trunc_to_int32((primary + 0.5) * c - 4), trunc_to_int32((secondary + 0.5) * c - 4),
                  trunc_to_int32((primary + 0.5) * c + 4), trunc_to_int32((secondary + 0.5) * c + 4), 0};
    return d;
}

std::optional<std::pair<int, int>> pair_at(const NL_Pair_Table& t, int n, int width, int x, int y) {
    const double c = n > 0 ? static_cast<double>(width) / n : 1.0;
    const int column = trunc_to_int32(x / c);
    const int row = trunc_to_int32(y / c);
    if (column >= 0 && row >= 0 && row < t.Pair_Table_Size && column < t.Pair_Table_Size)
        return std::make_pair(column, row);
    return std::nullopt;
}
