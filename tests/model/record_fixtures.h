/*
 * Pairs filled model objects with the bytes expected for them, so that a writer can be compared
 * with the bytes and a reader with the object. The two sides share no data: a value changed in a
 * populated function must be changed by hand in its golden or fixture function too. Functions with
 * a version parameter write the fields that version holds, and the images list embeds the image
 * record.
 */
#pragma once
// Populated records and their hand-built bytes, written field by field from the record
// tables (never from the production writers). Every stored field is distinct and not
// at its default.

#include "model/ablation_point.h"
#include "model/geometry_triangle.h"
#include "model/geometry_vertex.h"
#include "model/image_2d.h"
#include "model/label.h"
#include "model/phase_singularity.h"
#include "model/value_description.h"
#include "support/byte_builder.h"

#include <string>

// A value kind of that name with its LAT and voltage flags.
inline Value_Description_Class kind(const std::string& name, bool lat = false, bool voltage = false) {
    Value_Description_Class k;
    k.Name = name;
    k.LAT_Flag = lat;
    k.Voltage_Amplitude_Flag = voltage;
    return k;
}

// Most lists differ in length as well as content, so a reader that mixes them up loses its place
// or returns wrong values.
inline Geometry_Vertex populated_node() {
    Geometry_Vertex n;
    n.Position = {1.0, 2.0, 3.0};
    n.Original_Position = {4.0, 5.0, 6.0};
    n.Removed = true;
    n.Normal = {0.25f, 0.5f, 0.75f};
    n.Neighbour_Nodes = {7, 8};
    n.Neighbour_Triangles = {9};
    n.Data_Point_Type = 10;
    n.Spare_Int = 11;
    n.Region_Id = 12;
    n.Has_Data = true;
    // Four lists of 1, 0, 2 and 0 values: the empty ones, in the middle and at the end, must still
    // be stored as a count of 0.
    n.Values = {{1.5}, {}, {2.5, 3.5}, {}};
    n.Closest_Data_Point = 13;
    n.Nearest_Data_Point = 14;
    n.Focal_Flags = {1, 0, 1};
    n.LIA_Flags = {2};
    n.LRA_Flags = {5, 6};
    n.Extra_Flags = {3, 4};
    return n;
}

// Items 2 to 10 of the node record as the table lists them, for the node above.
inline ByteBuilder node_v1_body() {
    ByteBuilder b;
    b.f64s(1, 2, 3).f64s(4, 5, 6).boolean(true).f32(0.25f).f32(0.5f).f32(0.75f);
    b.i32(2).i32s(7, 8).i32(1).i32(9);
    b.i32s(10, 11, 12).boolean(true);
    // The count of lists comes first, then each list with its own count: 4, then 1 and 1.5, then
    // 0, then 2 with 2.5 and 3.5, then 0.
    b.i32(4).i32(1).f64(1.5).i32(0).i32(2).f64s(2.5, 3.5).i32(0);
    return b;
}

inline ByteBuilder node_v3_golden() {
    ByteBuilder b;
    b.i32(3).append(node_v1_body()).i32s(13, 14);
    // Four flag lists, each a 32-bit count followed by single bytes, in the order focal, LIA, LRA,
    // extra.
    b.i32(3).u8(1).u8(0).u8(1).i32(1).u8(2).i32(2).u8(5).u8(6).i32(2).u8(3).u8(4);
    return b;
}

inline Geometry_Triangle populated_triangle() {
    Geometry_Triangle t;
    t.Nodes = {1, 2, 3};
    // Powers of two are exact as floats, so they can be compared without a tolerance.
    t.Normal = {0.5f, -0.25f, 0.125f};
    t.Spare_Real = 4.5;
    t.Removed = 1;
    t.Segment_Id = 7;
    t.Spare_Int = 8;
    t.Area = 9.25;
    return t;
}

inline ByteBuilder triangle_golden() {
    ByteBuilder b;
    // The three integers after the 4.5 are Removed, Segment_Id and Spare_Int; Removed is stored as
    // a 32-bit number here, not as a boolean like the node's.
    b.i32(1).i32s(1, 2, 3).f32(0.5f).f32(-0.25f).f32(0.125f).f64(4.5).i32s(1, 7, 8).f64(9.25);
    return b;
}

// The numbers run from 1 to 39 in field order, leaving out Hidden and the texts, so a wrong number
// in a failed comparison tells which field it came from.
inline Ablation_Point_Class populated_ablation() {
    Ablation_Point_Class a;
    a.Episode_Numbers = {1, 2};
    a.Site_Triple = {3, 4, 5};
    a.Session = 6;
    a.Channel_Id = 7;
    a.Site_Index = 8;
    a.Position = {9, 10, 11};
    a.Duration_Time = 12;
    a.Average_Force = 13;
    a.Max_Temperature = 14;
    a.Max_Power = 15;
    a.Base_Impedance = 16;
    a.Impedance_Drop = 17;
    a.FTI = 18;
    a.RF_Index = 19;
    a.Site_Value_9 = 20;
    a.Hidden = true;
    a.Site_Values_B = {21, 22, 23, 24};
    a.Site_Ints = {25, 26, 27};
    a.Text_1 = "a";
    a.Text_2 = "bc";
    a.Site_Values_C = {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
    return a;
}

// Fields of the record by version, written from the record table.
inline ByteBuilder ablation_fixture(int version) {
    ByteBuilder b;
    b.i32(version);
    // Version 3 puts its fields in front of the older ones, so versions 1 and 2 start with the 6
    // of Session.
    if (version >= 3) b.i32s(1, 2).f64s(3, 4, 5);
    b.f64s(6, 7, 8).f64s(9, 10, 11).f64s(12, 13, 14, 15, 16, 17, 18, 19);
    if (version >= 2) b.f64(20);
    b.boolean(true);
    if (version >= 4) b.f64s(21, 22, 23, 24);
    // Only ten of the twelve Site_Values_C are stored: 31 and 34, at index 3 and 6, are missing.
    // An object read back cannot get these two from the record.
    if (version >= 5) b.i32s(25, 26, 27).str("a").str("bc").f64s(28, 29, 30, 32, 33, 35, 36, 37, 38, 39);
    return b;
}

inline Phase_Singularity_Class populated_occurrence() {
    Phase_Singularity_Class p;
    p.Start_Ptr = 5;
    p.Stop_Ptr = 9;
    p.Extra_Value = {1, 2, 3, 4, 5, 6, 7, 8};
    // Node_Ptrs and Sample_Ptrs run in parallel: node 10 goes with sample 5, 11 with 7, 12 with 9.
    // The samples span Start_Ptr to Stop_Ptr.
    p.Node_Ptrs = {10, 11, 12};
    p.Sample_Ptrs = {5, 7, 9};
    p.Deleted = true;
    p.Central_Node_Ptr = 11;
    return p;
}

inline ByteBuilder occurrence_fixture(int version) {
    ByteBuilder b;
    b.i32(version).i32s(5, 9);
    // Eight raw bytes without a count, so their number is fixed by the format.
    if (version >= 2) b.bytes(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    // One count serves both lists, which are stored as node and sample pairs; they must therefore
    // have equal length.
    b.i32(3).i32s(10, 5, 11, 7, 12, 9);
    if (version >= 3) b.boolean(true).i32(11);
    return b;
}

inline Value_Description_Class populated_kind() {
    Value_Description_Class k;
    k.Name = "LAT";
    k.Unit = "ms";
    k.Defined_Flag = true;
    k.Value_Type = 2;
    k.Interpolation_Type = 3;
    k.Fixed_Palette_Flag = true;
    k.Inverted_Flag = true;
    k.LAT_Flag = true;
    k.Voltage_Amplitude_Flag = true;
    return k;
}

// Only the name can vary; with the default one the bytes match populated_kind.
inline ByteBuilder kind_golden(const std::string& name = "LAT") {
    ByteBuilder b;
    b.i32(1).str(name).str("ms").boolean(true).i32s(2, 3).boolean(true).boolean(true).boolean(true).boolean(true);
    return b;
}

inline Label_Class populated_label() {
    Label_Class l;
    l.Text = "tag";
    l.Position = {1, 2, 3};
    l.Normal = {4, 5, 6};
    return l;
}

inline ByteBuilder label_golden() {
    ByteBuilder b;
    // Position comes before Normal, and the values 1 to 6 would show a swap.
    b.i32(1).str("tag").f64s(1, 2, 3).f64s(4, 5, 6);
    return b;
}

inline Image_2D_Class populated_image() {
    Image_2D_Class im;
    im.File_Name = "s.bmp";
    im.Image_Id = 3;
    im.Display_Value = 4.5;
    im.Thickness = 2.5;
    im.Image_Int = 6;
    // For p = 0 the point is (1, 2) and the line holds 10 to 15; for p = 3 they are (7, 8) and 28
    // to 33. No number repeats within the points or within the lines.
    for (int p = 0; p < 4; ++p) {
        im.Registration_Points[static_cast<std::size_t>(p)] = Point_2D{2.0 * p + 1, 2.0 * p + 2};
        auto& l = im.Registration_Lines[static_cast<std::size_t>(p)];
        const double b = 10 + 6 * p;
        l = Parametric_3D_line{b, b + 1, b + 2, b + 3, b + 4, b + 5};
    }
    im.Registration_Point_Set = {true, false, true, true};
    im.Image_Int_2 = 9;
    im.Image_Flag = false;
    im.Width = 2;
    im.Height = 1;
    // Three bytes a pixel: 2 * 1 * 3 = 6 here and 1 * 1 * 3 = 3 for the thumbnail. A new size
    // needs a new number of bytes.
    im.Pixels = {1, 2, 3, 4, 5, 6};
    im.Thumbnail_Width = 1;
    im.Thumbnail_Height = 1;
    im.Thumbnail_Pixels = {7, 8, 9};
    // Both X values come before both Y values, in the object as in the record's 11 to 14.
    im.Scale_Point_1_X = 11;
    im.Scale_Point_2_X = 12;
    im.Scale_Point_1_Y = 13;
    im.Scale_Point_2_Y = 14;
    im.Pointer_X = 15;
    im.Pointer_Y = 16;
    im.Display_Width = 17;
    im.Display_Height = 18;
    return im;
}

inline ByteBuilder image_golden() {
    ByteBuilder b;
    // All four points are written first, then the four set flags, then the four lines, not point
    // by point.
    b.i32(1).str("s.bmp").i32(3).f64s(4.5, 2.5).i32(6).f64s(1, 2, 3, 4, 5, 6, 7, 8);
    b.boolean(true).boolean(false).boolean(true).boolean(true);
    for (int p = 0; p < 4; ++p) {
        const double v = 10 + 6 * p;
        b.f64s(v, v + 1, v + 2, v + 3, v + 4, v + 5);
    }
    // The byte count 6 is stored besides the width and height, so the three must agree.
    b.i32(9).boolean(false).i32s(2, 1).i32(6).bytes(std::string("\x01\x02\x03\x04\x05\x06", 6));
    b.i32s(1, 1).i32(3).bytes(std::string("\x07\x08\x09", 3));
    b.i32s(11, 12, 13, 14, 15, 16, 17, 18);
    return b;
}

inline Images_List_Class populated_images_list() {
    Images_List_Class list;
    list.Images = {populated_image()};
    list.Current_Image = 2;
    list.Pixel_Size = 0.5;
    list.Extents = {1, 2, 3, 4};
    list.List_Int_1 = 5;
    list.List_Int_2 = 6;
    return list;
}

inline ByteBuilder images_list_golden() {
    ByteBuilder b;
    // The first two ones are the list's version and its number of images; the embedded image then
    // begins with a version of its own.
    b.i32(1).i32(1).append(image_golden()).i32(2).f64(0.5).f64s(1, 2, 3, 4).i32s(5, 6);
    return b;
}
