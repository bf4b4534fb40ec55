#pragma once
// A Csv_Table as the row sink of the Qt-free analyses.

#include "io/csv_table.h"
#include "surface/table_row_sink.h"

class Csv_Row_Sink : public Table_Row_Sink {
public:
    explicit Csv_Row_Sink(Csv_Table& table) : table_(table) {}
    void new_row() override { table_.new_row(); }
    void text(std::string_view text) override { table_.cell(text); }
    void real(double x) override { table_.cell(x); }
    void integer(std::int64_t v) override { table_.cell(v); }

private:
    Csv_Table& table_;
};
