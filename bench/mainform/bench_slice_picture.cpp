// The slice picture of the "Histology" page: a large histology slice drawn into the
// picture of a wide page, on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>

#include "bench/offscreen_application.h"
#include "surface/surface.h"
#include "ui/mainform/slice_picture.h"

namespace {

// A 4,000 x 3,000 slice with a registration point, both scaling crosses and a label, shown
// whole on a page 1,008 wide: a picture of 1,000 x 750.
void BM_DrawSlicePicture(benchmark::State& state) {
    offscreen_application();
    Surface_Class map;
    Image_2D_Class slice;
    slice.Width = 4000;
    slice.Height = 3000;
    slice.Pixels.resize(std::size_t{4000} * 3000 * 3);
    for (std::size_t i = 0; i < slice.Pixels.size(); ++i) slice.Pixels[i] = static_cast<std::uint8_t>(i * 7);
    slice.Display_Width = 4000;
    slice.Display_Height = 3000;
    slice.Registration_Points[0] = {1000.0, 1000.0};
    slice.Registration_Point_Set[0] = true;
    slice.Scale_Point_1_X = slice.Scale_Point_1_Y = 500;
    slice.Scale_Point_2_X = slice.Scale_Point_2_Y = 2500;
    map.Images.Images.push_back(std::move(slice));
    map.Images.Current_Image = 0;
    map.Images.Pixel_Size = 0.01;
    Label_Class label;
    label.Text = "LA";
    map.Labels.push_back(label);
    for (auto _ : state) {
        const QImage picture = slice_picture(&map, 1008, 1200, 500, 500);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_DrawSlicePicture)->Unit(benchmark::kMillisecond);

}  // namespace
