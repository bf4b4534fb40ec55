/*
 * Loads slice pictures, keeps them with thumbnails and registration marks in versioned records,
 * and converts between 3-D positions and pixels of the image stack. read_fluoro_image fills one
 * image from its file, and the list record holds its images one after another as image records.
 * update_data_set turns the thicknesses into Stack_Position, which both conversions use. That
 * position is not stored, so update_data_set has to run after loading and after a change of
 * thickness or order, before xyz_to_ijk or ijk_to_xyz.
 */
#include "model/image_2d.h"

#include "model/picture_decoding.h"
#include "model/record_stream.h"
#include "numerics/conversions.h"
#include "numerics/index_checks.h"
#include "numerics/utils_tools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Width*Height*3 in 64 bits; -1 for a negative size. Two 32-bit sizes multiply below
// 2^62, but three times that can pass the 64-bit limit: such a size gives -1 as well.
std::int64_t rgb_bytes(std::int32_t w, std::int32_t h) {
    if (w < 0 || h < 0) return -1;
    const std::int64_t pixels = static_cast<std::int64_t>(w) * h;
    // 2147483647 x 2147483647 is about 4.6e18 pixels, above the bound of about 3.07e18, so three
    // times that would not fit.
    if (pixels > std::numeric_limits<std::int64_t>::max() / 3) return -1;
    return pixels * 3;
}

}  // namespace

//---- Picture file ----------------------------------------------------------------------

int Image_2D_Class::read_fluoro_image() {
    Decoded_Picture picture;
    bool ok = false;
    if (Utils_Tools::ends_with_ignoring_case(File_Name, ".jpg") || Utils_Tools::ends_with_ignoring_case(File_Name, ".jpeg"))
        ok = decode_jpeg_file(File_Name, picture);
    else if (Utils_Tools::ends_with_ignoring_case(File_Name, ".bmp"))
        ok = decode_bmp_file(File_Name, picture);
    else
        return -1;
    if (!ok) return -2;

    const auto w = static_cast<std::size_t>(picture.Width);
    const auto h = static_cast<std::size_t>(picture.Height);
    // Picture row r (from the top) becomes stored row h - 1 - r.
    std::vector<std::uint8_t> pixels(w * h * 3);
    // With h = 3, picture rows 0, 1, 2 land in stored rows 2, 1, 0.
    for (std::size_t r = 0; r < h; ++r)
        std::memcpy(pixels.data() + (h - 1 - r) * w * 3, picture.Rgb.data() + r * w * 3, w * 3);

    std::vector<std::uint8_t> thumbnail;
    std::int32_t thumb_size = 0;
    // An empty picture gets a 0 x 0 thumbnail; without this test the clamps below would have an
    // upper bound of -1, under their lower bound.
    if (w > 0 && h > 0) {
        thumb_size = Thumbnail_Size;
        const auto n = static_cast<std::size_t>(Thumbnail_Size);
        thumbnail.resize(n * n * 3);
        for (std::size_t y = 0; y < n; ++y) {
            // The 150.0 here and for px has to follow Thumbnail_Size. For a height of 600 the step
            // is 4, so y = 149 samples picture row 596.
            const std::int32_t py = trunc_to_int32(static_cast<double>(y) * (picture.Height / 150.0));
            for (std::size_t x = 0; x < n; ++x) {
                const std::int32_t px = trunc_to_int32(picture.Width / 150.0 * static_cast<double>(x));
                // Sampling positions stay inside the picture; the guard covers rounding only.
                const auto sx = static_cast<std::size_t>(std::clamp(px, 0, picture.Width - 1));
                const auto sy = static_cast<std::size_t>(std::clamp(py, 0, picture.Height - 1));
                // Copied from the decoded picture and not from the flipped pixels, so thumbnail
                // rows run top-down.
                std::memcpy(thumbnail.data() + (y * n + x) * 3, picture.Rgb.data() + (sy * w + sx) * 3, 3);
            }
        }
    }
    Width = picture.Width;
    Height = picture.Height;
    Pixels = std::move(pixels);
    Thumbnail_Width = thumb_size;
    Thumbnail_Height = thumb_size;
    Thumbnail_Pixels = std::move(thumbnail);
    return 1;
}

//---- Image record -------------------------------------------------------------------------

int Image_2D_Class::save_object_to_stream(std::ostream* out) const {
    Record_Output o(*out);
    return save_object_to_stream(o);
}

int Image_2D_Class::save_object_to_stream(Record_Output& out) const {
    out.write(Record_Version);
    if (!out.write_string(File_Name)) return -1;
    out.write(Image_Id);
    out.write(Display_Value);
    out.write(Thickness);
    out.write(Image_Int);
    for (const auto& p : Registration_Points) p.save_object_to_stream(out.stream());
    for (bool set : Registration_Point_Set) out.write_bool(set);
    for (const auto& line : Registration_Lines) line.save_object_to_stream(out.stream());
    out.write(Image_Int_2);
    out.write_bool(Image_Flag);
    out.write(Width);
    out.write(Height);
    if (!out.write_vector(Pixels)) return -1;
    out.write(Thumbnail_Width);
    out.write(Thumbnail_Height);
    if (!out.write_vector(Thumbnail_Pixels)) return -1;
    // Both X values come before both Y values, in the reader too.
    for (std::int32_t v : {Scale_Point_1_X, Scale_Point_2_X, Scale_Point_1_Y, Scale_Point_2_Y, Pointer_X, Pointer_Y,
                           Display_Width, Display_Height})
        out.write(v);
    return 1;
}

void Image_2D_Class::load_object_from_stream(std::istream* in) {
    Record_Input r(*in);
    load_object_from_stream(r);
}

namespace {
// A pixel list whose count must equal width*height*3; any other count is damage.
void read_pixels(Record_Input& in, std::int32_t w, std::int32_t h, std::vector<std::uint8_t>& pixels) {
    std::int32_t n = 0;
    if (!in.read_count(n, 1)) {
        pixels.clear();
        return;
    }
    // A 4 x 2 image needs a count of 24. A negative size gives -1 from rgb_bytes, which no proper
    // count equals, so it is damage too.
    if (n != rgb_bytes(w, h)) {
        in.mark_damage();
        pixels.clear();
        return;
    }
    in.read_elements(pixels, static_cast<std::size_t>(n));
}
}  // namespace

void Image_2D_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    in.read_version(version);
    if (version != Record_Version) {
        in.reject_version();
        return;
    }
    File_Name = in.read_string();
    in.read(Image_Id);
    in.read(Display_Value);
    in.read(Thickness);
    in.read(Image_Int);
    for (auto& p : Registration_Points) p.load_object_from_stream(in.stream());
    for (auto& set : Registration_Point_Set) in.read_bool(set);
    for (auto& line : Registration_Lines) line.load_object_from_stream(in.stream());
    in.read(Image_Int_2);
    in.read_bool(Image_Flag);
    in.read(Width);
    in.read(Height);
    // Width and Height must be read by now, as the count is checked against them. After a wrong
    // count they keep the values read while Pixels is empty.
    read_pixels(in, Width, Height, Pixels);
    in.read(Thumbnail_Width);
    in.read(Thumbnail_Height);
    read_pixels(in, Thumbnail_Width, Thumbnail_Height, Thumbnail_Pixels);
    for (std::int32_t* v : {&Scale_Point_1_X, &Scale_Point_2_X, &Scale_Point_1_Y, &Scale_Point_2_Y, &Pointer_X,
                            &Pointer_Y, &Display_Width, &Display_Height})
        in.read(*v);
}

//---- Stack ----------------------------------------------------------------------------------

bool Images_List_Class::current_fluoro_image_valid() const {
    return valid_index(Current_Image, Images.size());
}

int Images_List_Class::get_max_image_id() const {
    int largest = 0;
    for (const auto& image : Images) largest = std::max(largest, image.Image_Id);
    return largest;
}

int Images_List_Class::get_registration_point_image_id(int point) const {
    // 0 to 3 are the valid points, the fourth included; the result is a position in Images, not an
    // Image_Id.
    if (point < 0 || point > 3) return -1;
    for (std::size_t i = 0; i < Images.size(); ++i)
        if (Images[i].Registration_Point_Set[static_cast<std::size_t>(point)]) return static_cast<int>(i);
    return -1;
}

void Images_List_Class::update_data_set() {
    if (Images.empty()) return;
    double total = 0.0;
    for (const auto& image : Images) total += image.Thickness;
    Images[0].Stack_Position = -0.5 * total;
    // Neighbouring positions differ by half of each thickness: slices 2 and 4 thick lie 1 + 2 = 3
    // apart.
    for (std::size_t k = 1; k < Images.size(); ++k)
        Images[k].Stack_Position =
            Images[k - 1].Stack_Position + 0.5 * Images[k - 1].Thickness + 0.5 * Images[k].Thickness;
}

void Images_List_Class::xyz_to_ijk(double x, double y, double z, int& i, int& j, int& k) const {
    // Here k is left alone too, so the caller must give i, j and k values beforehand.
    if (Pixel_Size == 0.0) return;
    k = -1;
    double best = 100000.0;
    for (std::size_t n = 0; n < Images.size(); ++n) {
        const double d = std::fabs(Images[n].Stack_Position - y);
        // A strict comparison: of two images equally near, the earlier one is taken.
        if (d < best) {
            best = d;
            k = static_cast<int>(n);
        }
    }
    if (k < 0) return;
    const Image_2D_Class& image = Images[static_cast<std::size_t>(k)];
    // The image centre is x = 0, z = 0, and i falls as x grows. With Width 200 and Pixel_Size 0.1,
    // x = 5 gives 100 - 50 = 50. The result is not limited to the picture, so a point beside it
    // gives an index outside.
    i = trunc_to_int32(image.Width * 0.5 - x / Pixel_Size);
    j = trunc_to_int32(image.Height * 0.5 - z / Pixel_Size);
}

void Images_List_Class::ijk_to_xyz(int i, int j, int k, double& x, double& y, double& z) const {
    if (!valid_index(k, Images.size())) return;
    const Image_2D_Class& image = Images[static_cast<std::size_t>(k)];
    if (image.Width == 0 || image.Height == 0) return;
    // The reverse of xyz_to_ijk: with the same sizes, i = 50 gives (100 - 50) * 0.1 = 5 again.
    x = (image.Width * 0.5 - i) * Pixel_Size;
    y = image.Stack_Position;
    z = (image.Height * 0.5 - j) * Pixel_Size;
}

//---- List record ---------------------------------------------------------------------------

int Images_List_Class::save_object_to_stream(std::ostream* out) const {
    Record_Output o(*out);
    return save_object_to_stream(o);
}

int Images_List_Class::save_object_to_stream(Record_Output& out) const {
    out.write(Record_Version);
    if (!out.write_count(Images.size())) return -1;
    for (const auto& image : Images)
        if (image.save_object_to_stream(out) < 0) return -1;
    out.write(Current_Image);
    out.write(Pixel_Size);
    out.write(Extents);
    out.write(List_Int_1);
    out.write(List_Int_2);
    return 1;
}

void Images_List_Class::load_object_from_stream(std::istream* in) {
    Record_Input r(*in);
    load_object_from_stream(r);
}

void Images_List_Class::load_object_from_stream(Record_Input& in) {
    std::int32_t version = 0;
    in.read_version(version);
    if (version != Record_Version) {
        in.reject_version();
        return;
    }
    std::int32_t n = 0;
    in.read_count(n, Image_2D_Class::Min_Record_Size);
    // Fresh images replace whatever the list held, including each Stack_Position, which is 0 until
    // update_data_set runs.
    Images.assign(static_cast<std::size_t>(n), Image_2D_Class());
    for (auto& image : Images) {
        image.load_object_from_stream(in);
        // Stops at the first damaged image; those after it stay default images, and the fields
        // below keep their former values.
        if (in.damaged()) return;
    }
    // Not checked against the number of images; current_fluoro_image_valid tells whether it can be
    // used as an index.
    in.read(Current_Image);
    in.read(Pixel_Size);
    in.read(Extents);
    in.read(List_Int_1);
    in.read(List_Int_2);
}
