#include "model/ablation_point.h"

#include "model/record_stream.h"

namespace {
// Site_Values_C elements that the record carries: all but the 4th and the 7th.
constexpr std::array<int, 10> Stored_C = {0, 1, 2, 4, 5, 7, 8, 9, 10, 11};
}  // namespace

int Ablation_Point_Class::save_object_to_stream(std::ostream* out) const {
    Record_Output o(*out);
    return save_object_to_stream(o);
}

// 1 version; 2 Episode_Numbers; 3 Site_Triple; 4 Session, Channel_Id, Site_Index;
// 5 Position; 6 Duration_Time .. RF_Index, Site_Value_9; 7 Hidden; 8 Site_Values_B;
// 9 Site_Ints; 10 Text_1, Text_2; 11 ten Site_Values_C.
int Ablation_Point_Class::save_object_to_stream(Record_Output& out) const {
    out.write(Record_Version);
    out.write(Episode_Numbers);
    out.write(Site_Triple);
    for (double v : {Session, Channel_Id, Site_Index}) out.write(v);
    out.write(Position);
    for (double v : {Duration_Time, Average_Force, Max_Temperature, Max_Power, Base_Impedance, Impedance_Drop,
                     FTI, RF_Index, Site_Value_9})
        out.write(v);
    out.write_bool(Hidden);
    out.write(Site_Values_B);
    out.write(Site_Ints);
    if (!out.write_string(Text_1) || !out.write_string(Text_2)) return -1;
    for (int i : Stored_C) out.write(Site_Values_C[static_cast<std::size_t>(i)]);
    return 1;
}

int Ablation_Point_Class::load_object_from_stream(std::istream* in) {
    Record_Input r(*in);
    return load_object_from_stream(r);
}

// Version 1: items 4, 5, eight reals, Hidden. Version 2 adds Site_Value_9 before Hidden;
// version 3 puts Episode_Numbers and Site_Triple in front; version 4 adds Site_Values_B;
// version 5 adds Site_Ints, the texts and Site_Values_C. Missing fields keep their values.
int Ablation_Point_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    in.read_version(version);
    if (version < 1 || version > Record_Version) {
        in.reject_version();
        return -1;
    }
    if (version >= 3) {
        in.read(Episode_Numbers);
        in.read(Site_Triple);
    }
    for (double* v : {&Session, &Channel_Id, &Site_Index}) in.read(*v);
    in.read(Position);
    for (double* v : {&Duration_Time, &Average_Force, &Max_Temperature, &Max_Power, &Base_Impedance,
                      &Impedance_Drop, &FTI, &RF_Index})
        in.read(*v);
    if (version >= 2) in.read(Site_Value_9);
    in.read_bool(Hidden);
    if (version >= 4) in.read(Site_Values_B);
    if (version >= 5) {
        in.read(Site_Ints);
        Text_1 = in.read_string();
        Text_2 = in.read_string();
        for (int i : Stored_C) in.read(Site_Values_C[static_cast<std::size_t>(i)]);
    }
    return 1;
}
