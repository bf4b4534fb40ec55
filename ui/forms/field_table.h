#pragma once
// A dialog's field table: one row per setting, saying how the setting is shown in its
// control(s) and how the control(s) are read back. Reading goes in two passes: every row
// reads its controls into a store step (a text that is not a number throws
// Conversion_Error naming its field), and only when all have read do the steps store, in
// the rows' order, so a bad text stores nothing.
//
// Form is the dialog, Target what the rows show and set (the settings themselves, or a
// struct of references to them).

#include <functional>
#include <utility>
#include <vector>

template <class Form, class Target>
struct Field_Row {
    // What a row read, stored into the target; empty: nothing to store.
    using Store = std::function<void(Target&)>;

    // The table's groups the row belongs to (bits of the table's own enum; 0 in a table
    // that is shown and read whole).
    unsigned groups = 0;
    // The setting's address in the target, by which a command shows that field alone
    // (empty where the table does not show single fields).
    std::function<const void*(const Target&)> setting;
    // Whether the row is shown and read for this target (empty: always). The same test
    // holds both ways, so a row not shown from this target is never read into it.
    std::function<bool(const Target&)> open;
    std::function<void(Form&, const Target&)> show;
    std::function<Store(const Form&, const Target&)> read;

    bool is_open(const Target& target) const { return !open || open(target); }
};

// The open rows shown in the form.
template <class Form, class Target>
void show_fields(const std::vector<Field_Row<Form, Target>>& rows, Form& form, const Target& target) {
    for (const Field_Row<Form, Target>& row : rows)
        if (row.is_open(target)) row.show(form, target);
}

// The open rows among `rows` read in their order (a row may come twice), then what they
// read stored in the same order. Throws before storing anything when a text is bad.
template <class Form, class Target>
void read_fields(const std::vector<const Field_Row<Form, Target>*>& rows, const Form& form, Target& target) {
    std::vector<typename Field_Row<Form, Target>::Store> steps;
    for (const Field_Row<Form, Target>* row : rows)
        if (row->is_open(target))
            if (auto step = row->read(form, target)) steps.push_back(std::move(step));
    for (const auto& step : steps) step(target);
}

// Every row of the table, read then stored.
template <class Form, class Target>
void read_fields(const std::vector<Field_Row<Form, Target>>& rows, const Form& form, Target& target) {
    std::vector<const Field_Row<Form, Target>*> all;
    for (const Field_Row<Form, Target>& row : rows) all.push_back(&row);
    read_fields(all, form, target);
}
