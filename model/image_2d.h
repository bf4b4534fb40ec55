#pragma once
// Slice images of a map (histology or fluoroscopy pictures registered to the 3-D
// geometry): one image with its pixels, thumbnail and registration marks, and the
// stack of a map's images with the conversions between 3-D positions and pixels.

#include "numerics/geometry_types.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Record_Input;
class Record_Output;

class Image_2D_Class {
public:
    std::int32_t Image_Id = 0;       // 1 + the largest id of the list when imported
    std::string File_Name;           // path of the picture file
    double Import_Time = 0.0;        // date-time of the import; not stored
    std::string Description;         // not stored
    double Thickness = 1.0;          // slice thickness along the stack
    double Stack_Position = 0.0;     // along the stack axis; set by update_data_set; not stored
    double Display_Value = 50.0;
    std::array<double, 3> Scaling_Work{0.0, 0.0, 0.0};  // working reals of the scaling command
    std::int32_t Image_Int = 0;
    std::array<Point_2D, 4> Registration_Points{};       // A, B, C and a fourth point, in pixels
    std::array<bool, 4> Registration_Point_Set{false, false, false, false};
    std::array<Parametric_3D_line, 4> Registration_Lines{};  // 3-D lines through those points
    std::int32_t Image_Int_2 = 0;
    bool Image_Flag = true;          // Display_In_3D
    std::int32_t Width = 0;          // picture size in pixels (Image_Width, Image_Height)
    std::int32_t Height = 0;
    std::vector<std::uint8_t> Pixels;  // Width*Height*3: R, G, B, rows bottom-up (first picture row last)
    std::int32_t Thumbnail_Width = 0;  // Buffer_Width
    std::int32_t Thumbnail_Height = 0; // Buffer_Height
    std::vector<std::uint8_t> Thumbnail_Pixels;  // Pixel_Buffer: R, G, B, rows top-down
    // Scaling_Points: the two points marked for image scaling, in pixels.
    std::int32_t Scale_Point_1_X = -1;
    std::int32_t Scale_Point_2_X = -1;
    std::int32_t Scale_Point_1_Y = -1;
    std::int32_t Scale_Point_2_Y = -1;
    // View_Window: last pointer position over the image and the size it is shown at.
    std::int32_t Pointer_X = 0;
    std::int32_t Pointer_Y = 0;
    std::int32_t Display_Width = 0;
    std::int32_t Display_Height = 0;
    double Rotation_Angle = 0.0;     // degrees about z when drawn in 3-D; not stored

    static constexpr int Thumbnail_Size = 150;

    // Loads File_Name (".jpg"/".jpeg" as JPEG, ".bmp" as a bitmap, any case) into Width,
    // Height, Pixels and the 150 x 150 thumbnail. 1 on success; -1 for another file name
    // and -2 for a file that cannot be read or decoded (or is above 2^31 - 1 bytes of
    // pixels); nothing changes unless the result is 1.
    int read_fluoro_image();

    // Version-1 record (353 bytes for a default image). Writer: 1, or -1 (failbit) when a
    // count does not fit its field. Reader: another version leaves the image unchanged
    // after the 4-byte version field and marks damage; a pixel count other than
    // Width*Height*3 (thumbnail likewise) is damage.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    void load_object_from_stream(std::istream* in);
    void load_object_from_stream(Record_Input& in);

    static constexpr std::int32_t Record_Version = 1;
    static constexpr std::int64_t Min_Record_Size = 353;
};

class Images_List_Class {
public:
    std::vector<Image_2D_Class> Images;  // in stack order
    std::int32_t Current_Image = 0;
    double Pixel_Size = 0.1;             // mm per pixel
    std::array<double, 4> Extents{0.0, 200.0, 0.0, 200.0};  // display extents of the stack
    std::int32_t List_Int_1 = -1;
    std::int32_t List_Int_2 = 0;

    bool current_fluoro_image_valid() const;
    // Largest Image_Id, at least 0.
    int get_max_image_id() const;
    // Index of the first image whose registration point A (0), B (1) or C (2) is set; -1 none.
    int get_registration_point_image_id(int point) const;
    // Stack_Position of every image from the thicknesses, the stack centred on 0.
    void update_data_set();
    // Pixel (i, j) of the image k nearest to the point along the stack (y). Nothing when
    // Pixel_Size is 0; k = -1 (i, j untouched) when no image lies within 100000.
    void xyz_to_ijk(double x, double y, double z, int& i, int& j, int& k) const;
    // Position of pixel (i, j) of image k; nothing for an invalid k or an empty image.
    void ijk_to_xyz(int i, int j, int k, double& x, double& y, double& z) const;

    // Version-1 list record (60 bytes when empty). Writer: 1 or -1. Reader: another
    // version leaves the list unchanged after the version field and marks damage.
    int save_object_to_stream(std::ostream* out) const;
    int save_object_to_stream(Record_Output& out) const;
    void load_object_from_stream(std::istream* in);
    void load_object_from_stream(Record_Input& in);

    static constexpr std::int32_t Record_Version = 1;
};
