// Image volume, segmentation, seed, patient and 3-D array records: readers over
// hand-built bytes, writers against golden bytes, round trips, the small operations
// and the refusals of damaged records.

#include "support/legacy_test_support.h"
#include "model/volume_records.h"

#include <sstream>

namespace {

// Checks the binary records of image volumes, segmentations, seeds, patients and 3-D arrays from
// both sides. Builder fixtures supply the expected bytes; a load has to end exactly on the
// sentinel behind the record, and written() turns an object back into bytes to compare with the
// same fixture or to load again. Refusals are seen in the input's damaged() flag, not only in the
// return value, and the tests also check that a refused load leaves its object unchanged. Objects
// are often filled with odd values before a load, so that a member the record does not carry can
// be told from one it does.
template <typename T>
std::string written(const T& object, int expected_result = 1) {
    std::ostringstream out;
    Record_Output rec(out);
    EXPECT_EQ(object.save_object_to_stream(rec), expected_result);
    return out.str();
}

//---- Image volume ---------------------------------------------------------------------------

TEST(LegacyStudyVolumeRecords, VolumeIsStoredXMajorAndPlacedAtXPlusNxY) {
    Legacy_Input input(LegacyBuilder().volume(legacy::Volume{}).data());
    Image_Matrix_Class v;
    EXPECT_EQ(v.load_object_from_stream(input.in), 1);
    ASSERT_TRUE(input.at_sentinel());
    // The record runs x outermost, so it holds 1, 2 for x = 0, then 3, 4 and 5, 6. In memory a
    // voxel sits at x + 3 * y: the 2, second in the record at (0, 1), lands at index 3.
    EXPECT_EQ(v.Voxels, (std::vector<double>{1, 3, 5, 2, 4, 6}));
    EXPECT_EQ(v.Dim_X, 3);
    EXPECT_EQ(v.Dim_Y, 2);
    EXPECT_EQ(v.Dim_Z, 1);
    EXPECT_EQ(v.Max_Intensity, 6.0);
    // The stored bounds replace the computed ones.
    EXPECT_EQ((std::array<std::int32_t, 6>{v.ROI_X_From, v.ROI_X_To, v.ROI_Y_From, v.ROI_Y_To, v.ROI_Z_From,
                                           v.ROI_Z_To}),
              (std::array<std::int32_t, 6>{0, 2, 0, 1, 0, 0}));
    EXPECT_EQ(v.Spacing, (std::array<double, 3>{0.5, 0.5, 2.0}));

    // The writer produces the same bytes; a second 3-D case pins all three loops.
    EXPECT_EQ(written(v), LegacyBuilder().volume(legacy::Volume{}).data());
    Image_Matrix_Class cube;
    // Three different dimensions, so that a swapped loop or stride changes the bytes; equal ones
    // could hide it.
    cube.allocate_image_matrix(2, 3, 4);
    // Fractional values on both sides of zero show that the writer cuts towards zero: index 0
    // holds -5.7 and is stored as -5, index 5 holds -0.7 and is stored as 0.
    for (std::size_t i = 0; i < cube.Voxels.size(); ++i) cube.Voxels[i] = static_cast<double>(i) - 5.7;
    legacy::Volume expected;
    expected.nx = 2;
    expected.ny = 3;
    expected.nz = 4;
    expected.values_x_major.clear();
    // Loop order is the order in the record, z fastest, while the index x + 2 * (y + 3 * z) is the
    // place in memory, x fastest. The voxel at (0, 0, 1) is second in the record but has index 6.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 4; ++z) expected.values_x_major.push_back(static_cast<int>((x + 2 * (y + 3 * z)) - 5.7));
    // Taken from the cube as it stands: the maximum was not recalculated after the voxels were
    // filled, and the writer stores the member without computing it.
    expected.max_intensity = cube.Max_Intensity;
    expected.roi = {cube.ROI_X_From, cube.ROI_X_To, cube.ROI_Y_From, cube.ROI_Y_To, cube.ROI_Z_From, cube.ROI_Z_To};
    expected.spacing = cube.Spacing;
    EXPECT_EQ(written(cube), LegacyBuilder().volume(expected).data());

    // Round trip of whole values.
    for (std::size_t i = 0; i < cube.Voxels.size(); ++i) cube.Voxels[i] = static_cast<double>(i * 7 % 11) - 3.0;
    // Lies beyond the four slices of the cube. It has to come back as 9, so the reader neither
    // clamps the stored bounds nor puts computed ones in their place.
    cube.ROI_Z_To = 9;
    cube.Spacing = {0.25, 0.5, 4.0};
    Legacy_Input input2(written(cube));
    Image_Matrix_Class copy;
    EXPECT_EQ(copy.load_object_from_stream(input2.in), 1);
    ASSERT_TRUE(input2.at_sentinel());
    // Equality can hold only because the voxels were set to whole numbers first; the record keeps
    // integers, and a fraction would be lost on the way.
    EXPECT_EQ(copy, cube);
}

TEST(LegacyStudyVolumeRecords, VolumeWriterTruncatesThroughTheSaturatingConversion) {
    Image_Matrix_Class v;
    v.allocate_image_matrix(4, 1, 1);
    // One voxel for each branch of the conversion: plain truncation for both signs, a value above
    // the 32-bit range, which becomes INT32_MAX, and NaN, which becomes INT32_MIN.
    v.Voxels = {2.9, -2.9, 1e12, std::numeric_limits<double>::quiet_NaN()};
    legacy::Volume expected;
    expected.nx = 4;
    expected.ny = expected.nz = 1;
    expected.values_x_major = {2, -2, INT32_MAX, INT32_MIN};
    // Still the value from before the voxels were assigned, although one of them is 1e12: writing
    // does not refresh the maximum.
    expected.max_intensity = 1.0;
    expected.roi = {0, 3, 0, 0, 0, 0};
    expected.spacing = {1.0, 1.0, 1.0};
    EXPECT_EQ(written(v), LegacyBuilder().volume(expected).data());
}

TEST(LegacyStudyVolumeRecords, VolumeOperations) {
    Image_Matrix_Class v;
    // The expected bounds equal 20% and 80% of each dimension: 10 gives 2 and 8, 20 gives 4 and
    // 16, 5 gives 1 and 4.
    v.allocate_image_matrix(10, 20, 5);
    EXPECT_EQ(v.Voxels.size(), 1000u);
    EXPECT_EQ((std::array<std::int32_t, 6>{v.ROI_X_From, v.ROI_X_To, v.ROI_Y_From, v.ROI_Y_To, v.ROI_Z_From,
                                           v.ROI_Z_To}),
              (std::array<std::int32_t, 6>{2, 8, 4, 16, 1, 4}));

    v.allocate_image_matrix(2, 1, 1);
    v.Voxels = {-3.0, -1.0};
    v.calculate_max_intensity();
    EXPECT_EQ(v.Max_Intensity, 0.0);  // starts from 0.0
    v.Voxels = {-3.0, 7.5};
    v.calculate_max_intensity();
    EXPECT_EQ(v.Max_Intensity, 7.5);
    // The dimensions still say 2 x 1 x 1, so a loop over them has to check the length of the list
    // before it reads index 1.
    v.Voxels = {1.0};  // the second voxel is missing: skipped
    v.calculate_max_intensity();
    EXPECT_EQ(v.Max_Intensity, 1.0);

    // A volume with fewer values than its dimensions is not written.
    written(v, -1);
}

TEST(LegacyStudyVolumeRecords, VolumeDefaults) {
    const Image_Matrix_Class v;
    // Eight voxels are there from the start, so a default volume is not an empty one.
    EXPECT_EQ(v.Voxels, std::vector<double>(8, 0.0));
    EXPECT_EQ(v.Max_Intensity, 1.0);
    EXPECT_EQ((std::array<std::int32_t, 6>{v.ROI_X_From, v.ROI_X_To, v.ROI_Y_From, v.ROI_Y_To, v.ROI_Z_From,
                                           v.ROI_Z_To}),
              (std::array<std::int32_t, 6>{0, 1, 0, 1, 1, 1}));
    const Segmented_Image_Class s;
    EXPECT_EQ(s.Voxels.size(), 8u);
    // A cleared voxel is not all zeros: its last member is 255. Comparisons with Voxel{} elsewhere
    // in these tests rely on this.
    for (const Voxel& voxel : s.Voxels) EXPECT_EQ(voxel, (Voxel{0, {0, 0, 0, 0}, 0, 255}));
    EXPECT_EQ(s.Seg_Reals, (std::array<double, 6>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(s.Spare_Int, 5);
}

TEST(LegacyStudyVolumeRecords, VolumeRefusesBadDimensionsWithoutAllocating) {
    struct Case {
        std::int32_t nx, ny, nz;
    };
    // 2000 cubed is 8,000,000,000 voxels, more than 32 bits can count, and the third case
    // overflows even a 64-bit product. The size check therefore has to hold without trusting a
    // plain multiplication.
    for (const Case& c : {Case{2000, 2000, 2000}, Case{-1, 2, 2}, Case{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
                          Case{4, 4, 4} /* 256 bytes of values, the stream holds fewer */}) {
        Legacy_Input input(ByteBuilder().i32(1).i32s(c.nx, c.ny, c.nz).repeat(0, 100).data(), false);
        Image_Matrix_Class v;
        v.load_object_from_stream(input.in);
        EXPECT_TRUE(input.in.damaged()) << c.nx << " " << c.ny << " " << c.nz;
        // Refusal has to come before any member is set: dimensions taken over without their voxels
        // would already make this comparison fail.
        EXPECT_EQ(v, Image_Matrix_Class{});
        // The same bytes fit a segmentation, whose voxels take at least the 4 bytes of their
        // version: 64 voxels need 256 bytes and only 100 follow the header.
        Legacy_Input seg_input(ByteBuilder().i32(1).i32s(c.nx, c.ny, c.nz).repeat(0, 100).data(), false);
        Segmented_Image_Class s;
        s.load_object_from_stream(seg_input.in);
        EXPECT_TRUE(seg_input.in.damaged());
        EXPECT_EQ(s, Segmented_Image_Class{});
    }
    Legacy_Input other(ByteBuilder().i32(2).i32s(1, 1, 1).data(), false);
    Image_Matrix_Class v;
    EXPECT_EQ(v.load_object_from_stream(other.in), -1);
    EXPECT_TRUE(other.in.damaged());
    // Only the version was consumed. The reader stops there because it cannot know the layout of
    // what follows.
    EXPECT_EQ(other.position(), 4);
}

//---- Segmentation ------------------------------------------------------------------------------

TEST(LegacyStudyVolumeRecords, SegmentationRecord) {
    legacy::Segmentation fixture;
    Legacy_Input input(LegacyBuilder().segmentation(fixture).data());
    Segmented_Image_Class s;
    // Differs from the default of 5, so a load that reset or overwrote it would show.
    s.Spare_Int = 9;
    EXPECT_EQ(s.load_object_from_stream(input.in), 1);
    ASSERT_TRUE(input.at_sentinel());
    EXPECT_EQ(s.Dim_X, 2);
    ASSERT_EQ(s.Voxels.size(), 2u);
    EXPECT_EQ(s.Voxels[0], (Voxel{9, {0, 0, 0, 0}, 1, 2}));
    EXPECT_EQ(s.Voxels[1], (Voxel{11, {0, 0, 0, 0}, 0, 3}));
    EXPECT_EQ(s.Seg_Reals, fixture.reals);
    ASSERT_EQ(s.Seeds.size(), 1u);
    EXPECT_EQ(s.Seeds[0].Seed_Int_4, 4);
    EXPECT_EQ(s.Seeds[0].Seed_List_2, (std::vector<std::int32_t>{6, 7}));
    EXPECT_EQ(s.Spare_Int, 9);  // not in the record

    // Golden bytes of the writer, and a round trip.
    EXPECT_EQ(written(s), LegacyBuilder().segmentation(fixture).data());
    Legacy_Input again(written(s));
    Segmented_Image_Class copy;
    // Set by hand because the record does not carry it; the copy could otherwise differ from the
    // original through no fault of the reader.
    copy.Spare_Int = 9;
    copy.load_object_from_stream(again.in);
    ASSERT_TRUE(again.at_sentinel());
    EXPECT_EQ(copy, s);
}

TEST(LegacyStudyVolumeRecords, VoxelOfAnotherVersionConsumesFourBytesAndStaysCleared) {
    legacy::Segmentation fixture;
    fixture.nx = 3;
    // The voxel with version 2 stands between two readable ones. If it took more or fewer than its
    // 4 bytes, the third would be read from the wrong place and its value would not be 6.
    fixture.voxels = {legacy::Voxel{1, 5, 1, 1}, legacy::Voxel{2, 0, 0, 0}, legacy::Voxel{1, 6, 2, 2}};
    const std::string bytes = LegacyBuilder().segmentation(fixture).data();
    Legacy_Input input(bytes);
    Segmented_Image_Class s;
    s.load_object_from_stream(input.in);
    ASSERT_TRUE(input.at_sentinel());
    EXPECT_EQ(s.Voxels[0].Value, 5);
    EXPECT_EQ(s.Voxels[1], Voxel{});  // read nothing more than its version: still cleared
    EXPECT_EQ(s.Voxels[2].Value, 6);

    // The voxel record alone: another version reads 4 bytes, the voxel keeps its state.
    Legacy_Input one(ByteBuilder().i32(2).data());
    // No member has its default value, so clearing the voxel would be noticed. The load returns 1
    // for the unknown version, where a volume or a seed returns -1 and marks the input damaged.
    Voxel v{7, {1, 2, 3, 4}, 8, 9};
    EXPECT_EQ(v.load_object_from_stream(one.in), 1);
    EXPECT_EQ(v, (Voxel{7, {1, 2, 3, 4}, 8, 9}));
    EXPECT_TRUE(one.at_sentinel());
}

TEST(LegacyStudyVolumeRecords, LargeSegmentationStartsClearedAndTakesItsRecords) {
    legacy::Segmentation fixture;
    fixture.nx = 10001;
    fixture.voxels.assign(10001, legacy::Voxel{2, 0, 0, 0});  // none carries values
    // The single voxel with values sits among thousands without, so the result shows both that its
    // record reached the right index and that the neighbours kept their cleared state.
    fixture.voxels[17] = legacy::Voxel{1, 42, 3, 4};
    Legacy_Input input(LegacyBuilder().segmentation(fixture).data());
    Segmented_Image_Class s;
    s.load_object_from_stream(input.in);
    ASSERT_TRUE(input.at_sentinel());
    ASSERT_EQ(s.Voxels.size(), 10001u);
    EXPECT_EQ(s.Voxels[17], (Voxel{42, {0, 0, 0, 0}, 3, 4}));
    for (std::size_t i = 0; i < s.Voxels.size(); ++i) {
        if (i != 17) {
            // Asserting ends the test at the first wrong voxel instead of reporting thousands of
            // them.
            ASSERT_EQ(s.Voxels[i], Voxel{}) << i;
        }
    }

    // allocate_image_matrix clears whatever the size.
    Segmented_Image_Class big;
    // Success is 0 here, whereas the loads return 1.
    EXPECT_EQ(big.allocate_image_matrix(10001, 1, 1), 0);
    EXPECT_EQ(big.Voxels.size(), 10001u);
    EXPECT_EQ(big.Voxels.back(), Voxel{});
}

TEST(LegacyStudyVolumeRecords, SegmentationOperations) {
    Segmented_Image_Class s;
    s.allocate_image_matrix(2, 2, 1);
    s.Voxels[0] = Voxel{5, {1, 1, 1, 1}, 7, 7};
    s.Voxels[3] = Voxel{-9, {0, 0, 0, 0}, 1, 0};
    EXPECT_EQ(s.set_flag(3), 1);
    for (const Voxel& v : s.Voxels) EXPECT_EQ(v.Flag, 3);
    s.calculate_max_intensity();
    // The maximum of a segmentation goes into the fourth of its reals, from where it is also
    // stored in the record.
    EXPECT_EQ(s.Seg_Reals[3], 5.0);
    s.clear_Image_Matrix_flags();
    // Clearing the flags resets just the last two members, to 0 and 255; the value and the four
    // numbers beside it stay. clear_Image_Matrix below resets the whole voxel.
    EXPECT_EQ(s.Voxels[0], (Voxel{5, {1, 1, 1, 1}, 0, 255}));
    EXPECT_EQ(s.Voxels[3], (Voxel{-9, {0, 0, 0, 0}, 0, 255}));
    s.clear_Image_Matrix();
    for (const Voxel& v : s.Voxels) EXPECT_EQ(v, Voxel{});
    s.Voxels[1].Value = -4;
    // The 5.0 found earlier has to disappear: each calculation starts afresh and does not build on
    // the previous maximum.
    s.calculate_max_intensity();
    EXPECT_EQ(s.Seg_Reals[3], 0.0);  // starts from 0.0

    // The stubs change nothing.
    const Segmented_Image_Class before = s;
    s.propagate_blood_pool_in_selected_slices(1, 2, 3);
    s.propagate_blood_pool_in_whole_volume();
    s.calculate_geometry_flags();
    s.filter_image(2);
    s.save_flags_to_undo_stack();
    s.load_flags_from_undo_stack();
    EXPECT_EQ(s, before);
}

TEST(LegacyStudyVolumeRecords, SeedRecord) {
    Segment_Seed seed;
    seed.Seed_Int_1 = 1;
    seed.Seed_Int_2 = 2;
    seed.Seed_Int_3 = 3;
    seed.Seed_Int_4 = 4;
    seed.Seed_List_1 = {5};
    seed.Seed_List_2 = {6, 7};
    EXPECT_EQ(written(seed), LegacyBuilder().seed(legacy::Seed{}).data());
    Legacy_Input input(written(seed));
    Segment_Seed read;
    // The stored third list is empty, so the 99 has to go: lists are replaced by a load, not
    // appended to.
    read.Seed_List_3 = {99};
    EXPECT_EQ(read.load_object_from_stream(input.in), 1);
    ASSERT_TRUE(input.at_sentinel());
    EXPECT_EQ(read, seed);

    Legacy_Input other(ByteBuilder().i32(0).data());
    EXPECT_EQ(read.load_object_from_stream(other.in), -1);
    EXPECT_TRUE(other.in.damaged());
}

//---- Patient record --------------------------------------------------------------------------------

TEST(LegacyStudyVolumeRecords, PatientRecordVersions) {
    Patient_Data_Class p;
    // A value the record does not hold, so the 80.5 expected below can only have been read.
    p.Patient_Real_2 = -7.0;
    Legacy_Input v2(LegacyBuilder().patient(legacy::Patient{}).data());
    EXPECT_EQ(p.load_object_from_stream(v2.in), 1);
    ASSERT_TRUE(v2.at_sentinel());
    EXPECT_EQ(p.Patient_Text_1, "Doe");
    EXPECT_EQ(p.Patient_Text_4, "M");
    EXPECT_EQ(p.Patient_Real_1, 1.75);
    EXPECT_EQ(p.Patient_Real_2, 80.5);
    EXPECT_EQ(p.Patient_Int, 42);
    EXPECT_EQ(p.Patient_Text_5, "Ward 5");
    EXPECT_EQ(p.Patient_Text_6, "note");
    EXPECT_EQ(written(p), LegacyBuilder().patient(legacy::Patient{}).data());  // the writer writes version 2

    // Version 1 has no second real; empty strings keep the members.
    legacy::Patient v1_fixture;
    v1_fixture.version = 1;
    // An empty text in a record means "leave the member alone", so a load cannot blank a text.
    // Loading into a patient already in use can therefore mix old and new texts, as with "Doe" and
    // "Jane" here.
    v1_fixture.texts = {"", "Jane", "", ""};
    v1_fixture.texts_2 = {"", "new"};
    v1_fixture.real_1 = 2.0;
    Legacy_Input v1(LegacyBuilder().patient(v1_fixture).data());
    EXPECT_EQ(p.load_object_from_stream(v1.in), 1);
    ASSERT_TRUE(v1.at_sentinel());
    EXPECT_EQ(p.Patient_Text_1, "Doe");
    EXPECT_EQ(p.Patient_Text_2, "Jane");
    EXPECT_EQ(p.Patient_Real_1, 2.0);
    EXPECT_EQ(p.Patient_Real_2, 80.5);  // kept
    EXPECT_EQ(p.Patient_Text_5, "Ward 5");
    EXPECT_EQ(p.Patient_Text_6, "new");

    // Round trip.
    Legacy_Input again(written(p));
    Patient_Data_Class copy;
    copy.load_object_from_stream(again.in);
    ASSERT_TRUE(again.at_sentinel());
    EXPECT_EQ(copy, p);

    // Another version, and a cut record, leave the patient as it was.
    const Patient_Data_Class before = p;
    Legacy_Input other(ByteBuilder().i32(3).data());
    EXPECT_EQ(p.load_object_from_stream(other.in), -1);
    EXPECT_TRUE(other.in.damaged());
    const std::string bytes = LegacyBuilder().patient(legacy::Patient{}).data();
    // Three bytes short, so nearly everything can be read before the damage appears. The first
    // real would already have changed from 2.0 to 1.75 if members were set while reading; they may
    // be taken over only once the record is complete.
    Legacy_Input cut(bytes.substr(0, bytes.size() - 3), false);
    p.load_object_from_stream(cut.in);
    EXPECT_TRUE(cut.in.damaged());
    EXPECT_EQ(p, before);
}

//---- 3-D array -------------------------------------------------------------------------------------

TEST(LegacyStudyVolumeRecords, Array3DIsReadAsStored) {
    Matrix_3D_double m;
    Legacy_Input input(LegacyBuilder().array_3d(legacy::Array_3D{}).data());
    EXPECT_EQ(m.load_object_from_stream(input.in), 1);
    ASSERT_TRUE(input.at_sentinel());
    // The record has its own count of values, and the reader follows it even where it disagrees
    // with the dimensions, whose product is 4.
    EXPECT_EQ(m.Data, (std::vector<double>{1, 2, 3}));  // 3 values for 2 x 2 x 1
    EXPECT_EQ(m.Dim_X, 2);
    EXPECT_EQ(m.Dim_Z, 1);
    EXPECT_EQ(written(m), LegacyBuilder().array_3d(legacy::Array_3D{}).data());

    // An unknown version, a negative count, and a count of 1000 with the 8 bytes of a single value
    // behind it.
    for (const std::string& bad : {ByteBuilder().i32(2).data(), ByteBuilder().i32(1).i32s(1, 1, 1).i32(-1).data(),
                                   ByteBuilder().i32(1).i32s(1, 1, 1).i32(1000).f64(1.0).data()}) {
        Legacy_Input in2(bad, false);
        Matrix_3D_double kept = m;
        // Returns 1 even for a refused record, unlike the volume, seed and patient readers with an
        // unknown version. A caller has to ask damaged() to learn of the failure.
        EXPECT_EQ(kept.load_object_from_stream(in2.in), 1);
        EXPECT_TRUE(in2.in.damaged());
        EXPECT_EQ(kept, m);
    }
}

TEST(LegacyStudyVolumeRecords, EveryTruncationIsDamageAndKeepsTheObject) {
    legacy::Segmentation seg;
    // The object is created inside the callback, so each call starts from the defaults and nothing
    // left by an earlier prefix can hide a partial load.
    expect_every_prefix_damaged(LegacyBuilder().segmentation(seg).data(), [](Record_Input& in) {
        Segmented_Image_Class s;
        s.load_object_from_stream(in);
        EXPECT_EQ(s, Segmented_Image_Class{});
    });
    expect_every_prefix_damaged(LegacyBuilder().volume(legacy::Volume{}).data(), [](Record_Input& in) {
        Image_Matrix_Class v;
        v.load_object_from_stream(in);
        EXPECT_EQ(v, Image_Matrix_Class{});
    });
    expect_every_prefix_damaged(LegacyBuilder().patient(legacy::Patient{}).data(), [](Record_Input& in) {
        Patient_Data_Class p;
        p.load_object_from_stream(in);
    });
}

}  // namespace
