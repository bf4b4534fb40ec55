#pragma once
// The image volume, its segmentation and the patient record that a study carries, and
// the 3-D arrays of the earlier product's study files. Only the earlier product's study
// reader fills them; the workspace file does not store them. Each class has a reader of
// its record and a writer that produces exactly the same layout (no command calls the
// writers).
//
// All readers work on the checked record input: a dimension or count that the bytes left
// cannot hold, a short read or a record of unknown version marks damage (the stream's
// failbit) and the object keeps its state; nothing is allocated for a refused count.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Record_Input;
class Record_Output;

// A 3-D image: one real per voxel; voxel (x, y, z) is Voxels[x + Dim_X * (y + Dim_Y * z)].
class Image_Matrix_Class {
public:
    std::vector<double> Voxels = std::vector<double>(8, 0.0);
    std::int32_t Dim_X = 2;
    std::int32_t Dim_Y = 2;
    std::int32_t Dim_Z = 2;
    double Max_Intensity = 1.0;
    // Region of interest, bounds per axis.
    std::int32_t ROI_X_From = 0;
    std::int32_t ROI_X_To = 1;
    std::int32_t ROI_Y_From = 0;
    std::int32_t ROI_Y_To = 1;
    std::int32_t ROI_Z_From = 1;
    std::int32_t ROI_Z_To = 1;
    std::array<double, 3> Spacing{1.0, 1.0, 1.0};

    bool operator==(const Image_Matrix_Class&) const = default;

    // Dimensions nx, ny, nz (a negative one counts as 0), Voxels replaced by nx*ny*nz
    // zeros, region of interest trunc(0.2 n) to trunc(0.8 n) on each axis.
    void allocate_image_matrix(std::int32_t nx, std::int32_t ny, std::int32_t nz);
    // Max_Intensity := the largest voxel value, starting from 0.0 (a volume of negative
    // values gives 0.0); voxels of the dimensions that Voxels does not hold are skipped.
    void calculate_max_intensity();

    // Version-1 record: version, nx, ny, nz, nx*ny*nz int32 voxel values with x in the
    // outer loop and z in the inner one, Max_Intensity, the six region bounds, Spacing.
    // Reader: 1, the volume replaced only when the whole record was read; -1 for another
    // version (only the version read). Negative dimensions, or nx*ny*nz*4 beyond the bytes
    // left, are damage. Writer: 1; -1 (nothing written, failure marked) when Voxels holds
    // fewer values than the dimensions give. Values are truncated to int32 (saturating).
    int load_object_from_stream(Record_Input& in);
    int save_object_to_stream(Record_Output& out) const;

    static constexpr std::int32_t Record_Version = 1;
};

// One voxel of a segmentation. A cleared voxel has Value 0, Flag 0, Second_Flag 255.
struct Voxel {
    std::int32_t Value = 0;
    std::array<std::uint8_t, 4> Spare_Bytes{0, 0, 0, 0};  // never set by any operation
    std::uint8_t Flag = 0;
    std::uint8_t Second_Flag = 255;

    bool operator==(const Voxel&) const = default;

    // Version-1 record: version, int32 Value, byte Flag, byte Second_Flag (10 bytes).
    // Another version reads only the version and the voxel keeps its state: that is a
    // valid record, not damage. Both return 1.
    int load_object_from_stream(Record_Input& in);
    int save_object_to_stream(Record_Output& out) const;

    static constexpr std::int32_t Record_Version = 1;
    static constexpr std::int64_t Record_Size = 10;
    static constexpr std::int64_t Min_Record_Size = 4;  // a record of another version
};

// A seed of the volume segmentation; nothing in the program interprets it.
struct Segment_Seed {
    std::int32_t Seed_Int_1 = 0;
    std::int32_t Seed_Int_2 = 0;
    std::int32_t Seed_Int_3 = 0;
    std::int32_t Seed_Int_4 = 0;
    std::vector<std::int32_t> Seed_List_1;
    std::vector<std::int32_t> Seed_List_2;
    std::vector<std::int32_t> Seed_List_3;

    bool operator==(const Segment_Seed&) const = default;

    // Version-1 record: version, the four ints, then three counted int32 lists.
    // Reader: 1; -1 for another version (only the version read, seed unchanged, damage).
    // Writer: 1; -1 when a list is too long for its count field.
    int load_object_from_stream(Record_Input& in);
    int save_object_to_stream(Record_Output& out) const;

    static constexpr std::int32_t Record_Version = 1;
    static constexpr std::int64_t Min_Record_Size = 32;
};

// The segmentation of an image volume, voxels indexed as in Image_Matrix_Class.
class Segmented_Image_Class {
public:
    std::vector<Voxel> Voxels = std::vector<Voxel>(8);
    std::int32_t Dim_X = 2;
    std::int32_t Dim_Y = 2;
    std::int32_t Dim_Z = 2;
    // The fourth is the largest voxel value (calculate_max_intensity).
    std::array<double, 6> Seg_Reals{1.0, 1.0, 1.0, 1.0, 0.0, 0.0};
    std::vector<Segment_Seed> Seeds;
    std::vector<std::int32_t> Spare_List;  // no operation uses it
    std::int32_t Spare_Int = 5;            // no operation uses it

    bool operator==(const Segmented_Image_Class&) const = default;

    // Dimensions nx, ny, nz (a negative one counts as 0) and Voxels replaced by nx*ny*nz
    // cleared voxels, whatever the dimensions. Returns 0.
    int allocate_image_matrix(std::int32_t nx, std::int32_t ny, std::int32_t nz);
    // Every voxel cleared: Value 0, spare bytes 0, Flag 0, Second_Flag 255.
    void clear_Image_Matrix();
    // Every voxel's Flag 0 and Second_Flag 255; values kept.
    void clear_Image_Matrix_flags();
    // Every voxel's Flag := flag. Returns 1.
    int set_flag(std::uint8_t flag);
    // Seg_Reals[3] := the largest voxel Value, starting from 0.0.
    void calculate_max_intensity();

    // Kept for callers; they do nothing.
    void propagate_blood_pool_in_selected_slices(int, int, int) {}
    void propagate_blood_pool_in_whole_volume() {}
    void calculate_geometry_flags() {}
    void filter_image(int) {}
    void save_flags_to_undo_stack() {}
    void load_flags_from_undo_stack() {}

    // Version-1 record: version, nx, ny, nz, nx*ny*nz voxel records (element 0 first),
    // the six Seg_Reals, a count and the seed records. The voxels start cleared, so a
    // voxel record of another version leaves a cleared voxel. Reader: 1, the segmentation
    // replaced only when the whole record was read; -1 for another version (damage).
    // Negative dimensions, nx*ny*nz*4 or a seed count beyond the bytes left are damage.
    // Writer: 1; -1 (nothing written) when Voxels holds fewer voxels than the dimensions
    // give or the seed count does not fit its field.
    int load_object_from_stream(Record_Input& in);
    int save_object_to_stream(Record_Output& out) const;

    static constexpr std::int32_t Record_Version = 1;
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

    bool operator==(const Patient_Data_Class&) const = default;

    // Record versions 1 and 2: version, four strings, Patient_Real_1, [2: Patient_Real_2],
    // Patient_Int, two strings. A string of length 0 leaves its member as it was.
    // Reader: 1; -1 for another version (only the version read, damage). The writer
    // writes version 2 and returns 1 (-1 when a text is too long for its count field).
    int load_object_from_stream(Record_Input& in);
    int save_object_to_stream(Record_Output& out) const;

    static constexpr std::int32_t Record_Version = 2;
};

// A 3-D array of reals; the element count of Data is independent of the dimensions.
class Matrix_3D_double {
public:
    std::vector<double> Data;
    std::int32_t Dim_X = 0;
    std::int32_t Dim_Y = 0;
    std::int32_t Dim_Z = 0;

    bool operator==(const Matrix_3D_double&) const = default;

    // Version-1 record: version, three int32 dimensions, int32 count n, n real64 that
    // replace Data. Both return 1; the reader marks damage for another version (only
    // the version read) or a count beyond the bytes left, and then leaves the array as
    // it was. The writer marks a failure when Data is too long for the count field.
    int load_object_from_stream(Record_Input& in);
    int save_object_to_stream(Record_Output& out) const;

    static constexpr std::int32_t Record_Version = 1;
    static constexpr std::int64_t Min_Record_Size = 20;
};
