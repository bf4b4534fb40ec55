#pragma once
// The image volume, its segmentation and the patient record that a study carries. Only
// the earlier product's study files fill them; the workspace file does not store them.
// Plain value classes: members in declaration order with their defaults.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A 3-D image: one real per voxel; voxel (x, y, z) is Voxels[x + Dim_X * (y + Dim_Y * z)].
class Image_Matrix_Class {
public:
    std::vector<double> Voxels = std::vector<double>(8, 0.0);
    std::int32_t Dim_X = 2;
    std::int32_t Dim_Y = 2;
    std::int32_t Dim_Z = 2;
    double Max_Intensity = 1.0;
    // Region of interest, inclusive bounds.
    std::int32_t ROI_X_From = 0;
    std::int32_t ROI_X_To = 1;
    std::int32_t ROI_Y_From = 0;
    std::int32_t ROI_Y_To = 1;
    std::int32_t ROI_Z_From = 1;
    std::int32_t ROI_Z_To = 1;
    std::array<double, 3> Spacing{1.0, 1.0, 1.0};
};

// One voxel of a segmentation. A cleared voxel has Value 0, Flag 0, Second_Flag 255.
struct Voxel {
    std::int32_t Value = 0;
    std::array<std::uint8_t, 4> Spare_Bytes{0, 0, 0, 0};  // never set by any operation
    std::uint8_t Flag = 0;
    std::uint8_t Second_Flag = 255;
};

// A seed of the volume segmentation.
struct Segment_Seed {
    std::int32_t Seed_Int_1 = 0;
    std::int32_t Seed_Int_2 = 0;
    std::int32_t Seed_Int_3 = 0;
    std::int32_t Seed_Int_4 = 0;
    std::vector<std::int32_t> Seed_List_1;
    std::vector<std::int32_t> Seed_List_2;
    std::vector<std::int32_t> Seed_List_3;
};

// The segmentation of an image volume, voxels indexed as in Image_Matrix_Class.
class Segmented_Image_Class {
public:
    std::vector<Voxel> Voxels = std::vector<Voxel>(8);
    std::int32_t Dim_X = 2;
    std::int32_t Dim_Y = 2;
    std::int32_t Dim_Z = 2;
    // The fourth is the largest voxel value.
    std::array<double, 6> Seg_Reals{1.0, 1.0, 1.0, 1.0, 0.0, 0.0};
    std::vector<Segment_Seed> Seeds;
    std::vector<std::int32_t> Spare_List;  // no operation uses it
    std::int32_t Spare_Int = 5;            // no operation uses it
};

// Patient record; nothing in the program interprets it.
class Patient_Data_Class {
public:
    std::string Patient_Text_1;
    std::string Patient_Text_2;
    std::string Patient_Text_3;
    std::string Patient_Text_4;
    double Patient_Real_1 = 0.0;
    double Patient_Real_2 = 0.0;
    std::int32_t Patient_Int = 0;
    std::string Patient_Text_5;
    std::string Patient_Text_6;
};
