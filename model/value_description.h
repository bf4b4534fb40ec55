#pragma once
// Value kinds of a map. A kind's position in the map's Values_List_Class is the column
// under which data points and mesh nodes keep their values.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Record_Input;
class Record_Output;

// What a newly created kind sets besides its name; the rest keeps the defaults below.
struct Value_Kind_Settings {
    std::string unit;
    std::int32_t value_type = 0;
    std::int32_t interpolation_type = 1;
    bool inverted = false;
    bool lat = false;
    bool voltage = false;
};

// One value kind: its name, unit, how it reaches the mesh and how it is displayed.
class Value_Description_Class {
public:
    std::string Name;                // compared exactly by every lookup
    std::string Unit;                // shown with the colour bar
    bool Defined_Flag = false;       // set by every operation that creates a kind; read by none
    std::int32_t Value_Type = 0;     // 0: data point value projected onto the nodes; else computed on the nodes
    std::int32_t Interpolation_Type = 1;  // 0: not interpolated over the mesh
    bool Fixed_Palette_Flag = false;      // display range fixed, not recomputed
    double Display_Min = 0.0;        // display range (not stored; recomputed after a load)
    double Display_Max = 1.0;
    bool Inverted_Flag = false;      // palette drawn inverted
    bool Contours_Display_Flag = false;   // not stored
    double Contours_Interval = 5.0;       // not stored
    bool LAT_Flag = false;                // the map's LAT kind
    bool Voltage_Amplitude_Flag = false;  // the map's voltage kind

    // A kind made by an operation (Defined_Flag set), e.g.
    // Value_Description_Class::defined("LAT", {.unit = "ms", .lat = true}).
    static Value_Description_Class defined(const std::string& name, const Value_Kind_Settings& settings = {});

    // Version-1 record (25 bytes for a default kind). Writer: 1, or -1 when a text is too
    // long for its field. Reader: 1; -1 for another version (4 bytes read, kind unchanged,
    // damage marked).
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);

    static constexpr std::int32_t Record_Version = 1;
    static constexpr std::int64_t Min_Record_Size = 25;
};

// The ordered value kinds of one map and the name of the kind currently shown.
// Lookups by name take the LAST kind of that name; an index is valid when
// 0 <= index < number of kinds. The current kind is held by name: renaming or removing
// a kind leaves Current_Value_Name as it was.
class Values_List_Class {
public:
    std::vector<Value_Description_Class> Values_Table;
    std::string Current_Value_Name;

    int get_value_ptr(const std::string& name) const;  // -1 when absent
    int get_current_value_ptr() const;
    std::vector<Value_Description_Class>& get_values_table_ref() { return Values_Table; }
    const std::vector<Value_Description_Class>& get_values_table_ref() const { return Values_Table; }
    int get_values_number() const { return static_cast<int>(Values_Table.size()); }

    std::string get_value_name_according_to_ptr(int index) const;       // "" when invalid
    bool get_fixed_palette_flag(int index) const;                        // false when invalid
    int get_value_type_according_to_ptr(int index) const;                // 0 when invalid
    int get_value_interpolation_type_according_to_ptr(int index) const;  // 0 when invalid

    void set_current_value_according_to_ptr(int index);
    void set_current_value_according_to_name(const std::string& name);
    void change_value_name(const std::string& old_name, const std::string& new_name);
    void remove_value(const std::string& name);
    bool is_value_present(const std::string& name) const;
    // Appends a copy unless a kind of the same name exists (then nothing changes).
    void add_value(const Value_Description_Class& kind);

    int get_LAT_value_ptr() const;                // FIRST flagged kind, -1 when none
    int get_Voltage_Amplitude_value_ptr() const;  // FIRST flagged kind, -1 when none

    // Display range of the current kind; 0.0 and 1.0 without one.
    void get_current_value_minmax(double& min, double& max) const;
    void set_value_minmax(int index, double min, double max);
    void set_current_value_minmax(double min, double max);
    bool get_current_value_inverted_flag() const;
    void set_current_value_inverted_flag(bool flag);
    bool get_current_value_contours_display_flag() const;
    void set_current_value_contours_display_flag(bool flag);
    double get_current_value_contours_interval() const;  // 0.0 without a current kind
    void set_current_value_contours_interval(double interval);
    bool get_current_value_fixed_palette_flag() const;
    void set_current_value_fixed_palette_flag(bool flag);
    std::string get_current_value_unit() const;  // "" without a current kind
    bool is_current_value_LAT_value() const;
    bool is_current_value_Voltage_Amplitude_value() const;

    // Version-1 list record: version, int32 n, n kind records. Current_Value_Name is not
    // stored. Writer: 1 or -1; reader: 1, or -1 for another version (list unchanged).
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    int load_object_from_stream(std::istream* in);
    int load_object_from_stream(Record_Input& in);

    static constexpr std::int32_t Record_Version = 1;

private:
    bool valid(int index) const { return index >= 0 && index < get_values_number(); }
    const Value_Description_Class* current() const;
    Value_Description_Class* current();
};
