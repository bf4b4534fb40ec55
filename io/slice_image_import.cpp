// Slice pictures (histology or fluoroscopy bitmaps) added to the current map.

#include "io/data_io.h"

#include "model/image_2d.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "surface/study.h"
#include "surface/surface.h"

#include <chrono>
#include <ctime>
#include <new>

namespace {

// The local date and time now as a date-time real: days since 30 December 1899, the
// time of day as the fraction.
double now_as_date_time() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    long offset_seconds = 0;
    if (localtime_r(&t, &local) != nullptr) offset_seconds = local.tm_gmtoff;
    constexpr double DAYS_FROM_1899_TO_1970 = 25569.0;
    return DAYS_FROM_1899_TO_1970 + (static_cast<double>(t) + static_cast<double>(offset_seconds)) / 86400.0;
}

}  // namespace

std::string Data_IO_Class::import_images_files(const std::vector<std::string>& files, STUDY_Class& study,
                                               User_Interaction& ui, bool /*unused*/) const {
    if (!study.is_current_surface_in_range()) return GEO_PTR_NOT_IN_RANGE;
    Images_List_Class& images = study.Surfaces[static_cast<std::size_t>(study.Current_Surface)].Images;
    const std::size_t n = files.size();
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& file = files[i];
        // The picture reader picks its decoder by the ending, so the ending decides here
        // too: "x.bmp.jpg" is not a bitmap. Windows names ignore case: "x.BMP" is one.
        if (!Utils_Tools::ends_with_ignoring_case(file, ".bmp")) {
            skipped.push_back(file);
            continue;
        }
        progress_counter(&ui, "Importing file ", i + 1, n);

        Image_2D_Class image;
        image.Image_Id = images.get_max_image_id() + 1;
        image.File_Name = file;
        int code = -2;
        try {
            code = image.read_fluoro_image();
        } catch (const std::bad_alloc&) {
            code = -2;  // a picture too large for memory is one that cannot be read
        }
        if (code != 1) {
            ui.message("Image loading error " + std::to_string(code));
            continue;
        }
        image.Import_Time = now_as_date_time();
        image.Description.clear();
        image.Display_Value = 0.0;
        image.Image_Int = 0;
        image.Pointer_X = 0;
        image.Pointer_Y = 0;
        image.Display_Width = image.Width;
        image.Display_Height = image.Height;
        try {
            images.Images.push_back(std::move(image));
        } catch (const std::bad_alloc&) {
            ui.message("Image loading error -2");
        }
    }
    if (!skipped.empty()) ui.message("Not imported, not a bitmap (*.bmp): " + short_list(skipped));
    return IMPORT_COMPLETED;
}
