#pragma once
// Where a Qt-free analysis puts the rows of a results table: the computing core does not
// know the table type of io/, so it writes cells into a sink and the command feeds the
// sink into its table (io/csv_row_sink.h).

#include <cstdint>
#include <string_view>

class Table_Row_Sink {
public:
    virtual ~Table_Row_Sink() = default;
    // Starts a new row; the cells that follow go into it.
    virtual void new_row() = 0;
    virtual void text(std::string_view text) = 0;
    // A real; NaN, infinity or NO_VALUE is an empty cell.
    virtual void real(double x) = 0;
    virtual void integer(std::int64_t v) = 0;
    void empty() { text(std::string_view()); }
};
