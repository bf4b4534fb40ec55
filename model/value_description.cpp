/*
 * Keeps the value kinds of a map: builds them, finds them by name, index or flag, changes the
 * current one's display settings, and stores them as binary records. Lookups by name go through
 * get_value_ptr, and the current kind is found anew from Current_Value_Name at each access, so no
 * index or pointer is held between calls. Without a current kind the getters give a fallback and
 * the setters do nothing. The list record nests the kind records, and each reader must follow the
 * field order of its writer.
 */
#include "model/value_description.h"

#include "model/record_stream.h"

Value_Description_Class Value_Description_Class::defined(const std::string& name,
                                                         const Value_Kind_Settings& settings) {
    // Members that settings does not carry, such as the display range and the contour settings,
    // keep the class defaults.
    Value_Description_Class kind;
    kind.Name = name;
    kind.Unit = settings.unit;
    kind.Defined_Flag = true;
    kind.Value_Type = settings.value_type;
    kind.Interpolation_Type = settings.interpolation_type;
    kind.Inverted_Flag = settings.inverted;
    kind.LAT_Flag = settings.lat;
    kind.Voltage_Amplitude_Flag = settings.voltage;
    return kind;
}

//---- Value kind record -------------------------------------------------------

int Value_Description_Class::save_object_to_stream(std::ostream* out) const {
    Record_Output o(*out);
    return save_object_to_stream(o);
}

// version, Name, Unit, Defined_Flag, Value_Type, Interpolation_Type, Fixed_Palette_Flag,
// Inverted_Flag, LAT_Flag, Voltage_Amplitude_Flag.
int Value_Description_Class::save_object_to_stream(Record_Output& out) const {
    out.write(Record_Version);
    // A refused text ends the record early: the version, and perhaps the Name, are already written
    // by then.
    if (!out.write_string(Name) || !out.write_string(Unit)) return -1;
    out.write_bool(Defined_Flag);
    out.write(Value_Type);
    out.write(Interpolation_Type);
    out.write_bool(Fixed_Palette_Flag);
    out.write_bool(Inverted_Flag);
    out.write_bool(LAT_Flag);
    out.write_bool(Voltage_Amplitude_Flag);
    return 1;
}

int Value_Description_Class::load_object_from_stream(std::istream* in) {
    Record_Input r(*in);
    return load_object_from_stream(r);
}

int Value_Description_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    in.read_version(version);
    if (version != Record_Version) {
        in.reject_version();
        return -1;
    }
    // The reads are not tested one by one and a short record still returns 1, so the caller has to
    // ask for damage. The display range and contour settings are not in the record and keep the
    // values the object had.
    Name = in.read_string();
    Unit = in.read_string();
    in.read_bool(Defined_Flag);
    in.read(Value_Type);
    in.read(Interpolation_Type);
    in.read_bool(Fixed_Palette_Flag);
    in.read_bool(Inverted_Flag);
    in.read_bool(LAT_Flag);
    in.read_bool(Voltage_Amplitude_Flag);
    return 1;
}

//---- Lookups -----------------------------------------------------------------

int Values_List_Class::get_value_ptr(const std::string& name) const {
    // Scanning from the end makes the last kind of a repeated name win: with kinds A, B, A,
    // looking up A gives 2.
    for (int i = get_values_number() - 1; i >= 0; --i)
        if (Values_Table[static_cast<std::size_t>(i)].Name == name) return i;
    return -1;
}

int Values_List_Class::get_current_value_ptr() const { return get_value_ptr(Current_Value_Name); }

// The pointer leads into Values_Table, so adding or removing a kind can leave it dangling; use it
// at once, as the accessors below do.
const Value_Description_Class* Values_List_Class::current() const {
    const int i = get_current_value_ptr();
    return i < 0 ? nullptr : &Values_Table[static_cast<std::size_t>(i)];
}

Value_Description_Class* Values_List_Class::current() {
    const int i = get_current_value_ptr();
    return i < 0 ? nullptr : &Values_Table[static_cast<std::size_t>(i)];
}

std::string Values_List_Class::get_value_name_according_to_ptr(int index) const {
    return valid(index) ? Values_Table[static_cast<std::size_t>(index)].Name : std::string();
}

bool Values_List_Class::get_fixed_palette_flag(int index) const {
    return valid(index) && Values_Table[static_cast<std::size_t>(index)].Fixed_Palette_Flag;
}

int Values_List_Class::get_value_type_according_to_ptr(int index) const {
    return valid(index) ? Values_Table[static_cast<std::size_t>(index)].Value_Type : 0;
}

int Values_List_Class::get_value_interpolation_type_according_to_ptr(int index) const {
    return valid(index) ? Values_Table[static_cast<std::size_t>(index)].Interpolation_Type : 0;
}

void Values_List_Class::set_current_value_according_to_ptr(int index) {
    // The choice is kept by name, not by index. With kinds A, B, A, index 0 stores A, which
    // get_current_value_ptr then resolves to 2.
    if (valid(index)) Current_Value_Name = Values_Table[static_cast<std::size_t>(index)].Name;
}

void Values_List_Class::set_current_value_according_to_name(const std::string& name) {
    if (get_value_ptr(name) >= 0) Current_Value_Name = name;
}

void Values_List_Class::change_value_name(const std::string& old_name, const std::string& new_name) {
    const int i = get_value_ptr(old_name);
    // One kind is renamed, in place, so its index and column stay. new_name is not compared with
    // the other kinds; if it is already taken, lookups find whichever stands last.
    if (i >= 0) Values_Table[static_cast<std::size_t>(i)].Name = new_name;
}

void Values_List_Class::remove_value(const std::string& name) {
    const int i = get_value_ptr(name);
    // Later kinds move down by one index: removing kind 1 of 4 turns kinds 2 and 3 into 1 and 2.
    // As the index is also the column of the stored values, the caller has to keep those columns
    // in step.
    if (i >= 0) Values_Table.erase(Values_Table.begin() + i);
}

bool Values_List_Class::is_value_present(const std::string& name) const { return get_value_ptr(name) >= 0; }

void Values_List_Class::add_value(const Value_Description_Class& kind) {
    // A new kind goes to the end, so the existing indexes and columns keep their meaning.
    if (!is_value_present(kind.Name)) Values_Table.push_back(kind);
}

int Values_List_Class::get_LAT_value_ptr() const {
    // Scans forwards, the opposite of the lookup by name, so the lowest flagged index is returned.
    for (int i = 0; i < get_values_number(); ++i)
        if (Values_Table[static_cast<std::size_t>(i)].LAT_Flag) return i;
    return -1;
}

int Values_List_Class::get_Voltage_Amplitude_value_ptr() const {
    for (int i = 0; i < get_values_number(); ++i)
        if (Values_Table[static_cast<std::size_t>(i)].Voltage_Amplitude_Flag) return i;
    return -1;
}

//---- Current kind accessors ------------------------------------------------------

void Values_List_Class::get_current_value_minmax(double& min, double& max) const {
    if (const auto* k = current()) {
        min = k->Display_Min;
        max = k->Display_Max;
    } else {
        min = 0.0;
        max = 1.0;
    }
}

void Values_List_Class::set_value_minmax(int index, double min, double max) {
    if (!valid(index)) return;
    Values_Table[static_cast<std::size_t>(index)].Display_Min = min;
    Values_Table[static_cast<std::size_t>(index)].Display_Max = max;
}

void Values_List_Class::set_current_value_minmax(double min, double max) {
    // With no current kind the index is -1, which set_value_minmax ignores.
    set_value_minmax(get_current_value_ptr(), min, max);
}

bool Values_List_Class::get_current_value_inverted_flag() const {
    const auto* k = current();
    return k && k->Inverted_Flag;
}

void Values_List_Class::set_current_value_inverted_flag(bool flag) {
    if (auto* k = current()) k->Inverted_Flag = flag;
}

bool Values_List_Class::get_current_value_contours_display_flag() const {
    const auto* k = current();
    return k && k->Contours_Display_Flag;
}

void Values_List_Class::set_current_value_contours_display_flag(bool flag) {
    if (auto* k = current()) k->Contours_Display_Flag = flag;
}

double Values_List_Class::get_current_value_contours_interval() const {
    const auto* k = current();
    return k ? k->Contours_Interval : 0.0;
}

void Values_List_Class::set_current_value_contours_interval(double interval) {
    if (auto* k = current()) k->Contours_Interval = interval;
}

bool Values_List_Class::get_current_value_fixed_palette_flag() const {
    const auto* k = current();
    return k && k->Fixed_Palette_Flag;
}

void Values_List_Class::set_current_value_fixed_palette_flag(bool flag) {
    if (auto* k = current()) k->Fixed_Palette_Flag = flag;
}

std::string Values_List_Class::get_current_value_unit() const {
    const auto* k = current();
    return k ? k->Unit : std::string();
}

bool Values_List_Class::is_current_value_LAT_value() const {
    const auto* k = current();
    return k && k->LAT_Flag;
}

bool Values_List_Class::is_current_value_Voltage_Amplitude_value() const {
    const auto* k = current();
    return k && k->Voltage_Amplitude_Flag;
}

//---- Value list record -----------------------------------------------------------

int Values_List_Class::save_object_to_stream(std::ostream* out) const {
    Record_Output o(*out);
    return save_object_to_stream(o);
}

int Values_List_Class::save_object_to_stream(Record_Output& out) const {
    out.write(Record_Version);
    if (!out.write_count(Values_Table.size())) return -1;
    // Each kind writes its own version after the list's, so the two layouts are versioned
    // separately.
    for (const auto& kind : Values_Table)
        if (kind.save_object_to_stream(out) < 0) return -1;
    return 1;
}

int Values_List_Class::load_object_from_stream(std::istream* in) {
    Record_Input r(*in);
    return load_object_from_stream(r);
}

int Values_List_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    in.read_version(version);
    if (version != Record_Version) {
        in.reject_version();
        return -1;
    }
    std::int32_t n = 0;
    in.read_count(n, Value_Description_Class::Min_Record_Size);
    // The old kinds are dropped here, before the new ones are read. Starting from default kinds
    // also resets the display range and contour settings, which the record lacks.
    // Current_Value_Name is kept and may match no kind afterwards.
    Values_Table.assign(static_cast<std::size_t>(n), Value_Description_Class());
    for (auto& kind : Values_Table) {
        kind.load_object_from_stream(in);
        // Catches a short read as well as a kind of another version, since both mark damage. The
        // kinds not reached stay unnamed defaults and the result is still 1.
        if (in.damaged()) break;
    }
    return 1;
}
