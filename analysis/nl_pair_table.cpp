/*
 * Fills a symmetric table with one value per pair of signals, turns it into grey cells for drawing
 * and maps a click back to a pair. Drawing and clicking divide the width by the signal count in
 * the same way, so a click finds the cell painted there.
 */
#include "analysis/nl_pair_table.h"

#include <algorithm>

#include "analysis/nl_analysis_model.h"
#include "numerics/conversions.h"
#include "numerics/no_value.h"

std::string NL_Pair_Table::reset(int n, const std::function<double(int, int)>& value) {
    Pair_Table_Size = std::max(0, n);
    Pair_Table.assign(static_cast<std::size_t>(Pair_Table_Size) * Pair_Table_Size, 0.0);
    // The extremes start crossed over; if they are still crossed after the loop, no pair had a
    // value.
    double largest = -1e208;
    double smallest = 1e208;
    for (int i = 0; i < Pair_Table_Size; ++i)
        for (int j = 0; j <= i; ++j) {
            const double v = value(i, j);
            Pair_Table[static_cast<std::size_t>(i) * Pair_Table_Size + j] = v;
            Pair_Table[static_cast<std::size_t>(j) * Pair_Table_Size + i] = v;
            // The diagonal is stored but left out of the spread, as it pairs a signal with itself.
            if (j == i || v == NO_VALUE) continue;
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
        }
    if (!(largest >= smallest)) return "Values spread= n/a";
    return "Values spread= " + format_double(largest - smallest, 3) + " (" + format_double(smallest, 3) + " to " +
           format_double(largest, 3) + ")";
}

double pair_correlation(const NL_Analysis_Model& model, int i, int j) {
    std::vector<double> a = model.get_data_for_analysis(i), b = model.get_data_for_analysis(j);
    // The longer signal is cut at its end, so values are paired by index from the start.
    const std::size_t n = std::min(a.size(), b.size());
    if (n < 3) return NO_VALUE;
    a.resize(n);
    b.resize(n);
    double r = NO_VALUE;
    Tamrel_Numerical_Library().correlation_coef_vec(a, b, &r);
    return r;
}

void NL_Pair_Table::clear() { std::fill(Pair_Table.begin(), Pair_Table.end(), 0.0); }

Pair_Table_Drawing pair_table_drawing(const NL_Pair_Table& t, int n, int width, int primary, int secondary) {
    Pair_Table_Drawing d;
    // cell() indexes by the table's own size without a check, so a table of another size is not
    // drawn.
    if (n <= 0 || t.Pair_Table_Size != n) return d;
    d.drawn = true;
    // The grey scale spans the values there are; one value alone is drawn from 0 at range 1.
    double lo = 1e208;
    double hi = -1e208;
    for (double v : t.Pair_Table)
        if (v != NO_VALUE) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    double range = hi - lo;
    // Avoids a division by 0 when all values are equal or there are none. A table of zeros is then
    // drawn white, and one of ones black.
    if (!(lo < hi)) {
        lo = 0.0;
        range = 1.0;
    }
    const double c = static_cast<double>(width) / n;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double v = t.cell(i, j);
            const bool has_value = v != NO_VALUE;
            // The smallest value is white and the largest black: over -0.5 to 0.5, a value of 0
            // gives 127.5, cut to 127.
            const double g = has_value ? std::clamp(255.0 - (v - lo) * 255.0 / range, 0.0, 255.0) : 255.0;
            // Neighbours compute their common edge alike, so they meet even at uneven widths: 4
            // cells in 10 pixels have edges 0, 2, 5, 7 and 10.
            d.cells.push_back({trunc_to_int32(i * c), trunc_to_int32(j * c), trunc_to_int32((i + 1) * c),
                               trunc_to_int32((j + 1) * c), trunc_to_int32(g), has_value, v});
        }
    d.selected = {trunc_to_int32((primary + 0.5) * c - 4), trunc_to_int32((secondary + 0.5) * c - 4),
                  trunc_to_int32((primary + 0.5) * c + 4), trunc_to_int32((secondary + 0.5) * c + 4), 0, true, 0.0};
    return d;
}

std::optional<std::pair<int, int>> pair_at(const NL_Pair_Table& t, int n, int width, int x, int y) {
    // With no signals the width 1 only avoids dividing by 0; the bounds below come from the
    // table's size.
    const double c = n > 0 ? static_cast<double>(width) / n : 1.0;
    const int column = trunc_to_int32(x / c);
    const int row = trunc_to_int32(y / c);
    if (column >= 0 && row >= 0 && row < t.Pair_Table_Size && column < t.Pair_Table_Size)
        return std::make_pair(column, row);
    return std::nullopt;
}
