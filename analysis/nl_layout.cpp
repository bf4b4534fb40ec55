/*
 * Computes the window's control rectangles from the client size, top to bottom: the charts' height
 * comes first, the lists fill what that height leaves beside them, and the page control starts
 * below whichever column ends lower. Later rectangles are built from earlier ones, so the order of
 * the steps matters.
 */
#include "analysis/nl_layout.h"

#include <algorithm>

#include "numerics/conversions.h"

NL_Layout nl_analysis_layout(int width, int height, const NL_Layout_Needs& needs) {
    NL_Layout l;
    auto& r = l.rects;
    constexpr int top = 30, gap = 8;
    const int chart_left = 5 + 200 + 10 + 100 + 5;
    const int chart_width = width - chart_left - 10;
    const int shortest = trunc_to_int32(0.15 * height), tallest = trunc_to_int32(0.25 * height);
    // Half of what the pages leave, within the limits: a height of 1000 with pages of 460 gives
    // 245, between 150 and 250. The inner max keeps the upper limit from falling below the lower,
    // which std::clamp requires.
    const int chart_height =
        std::clamp((height - top - 5 - 10 - needs.pages_height - 5) / 2, shortest, std::max(shortest, tallest));
    const NL_Rect raw{chart_left, top, chart_width, chart_height};
    const NL_Rect filtered{chart_left, raw.bottom() + 5, chart_width, chart_height};
    r["Raw_Signals_Chart"] = raw;
    r["Filtered_Signal_Chart"] = filtered;
    r["Disp_2nd_Signal_CheckBox"] = {chart_left, 5, 100, 20};

    // The lists take what the data source box and "Close" leave of the charts' height.
    const int grid_height = std::max(40, filtered.bottom() - 25 - gap - needs.source_height - gap - top);
    const NL_Rect primary{5, top, 200, grid_height};
    const NL_Rect secondary{primary.left + primary.width + 10, top, 100, grid_height};
    const NL_Rect source{5, primary.bottom() + gap, 200, needs.source_height};
    const NL_Rect close{5, source.bottom() + gap, 75, 25};
    r["Primary_Data_StringGrid"] = primary;
    r["Primary_Data_Label"] = {primary.left, 5, primary.width, 20};
    r["Secondary_Data_StringGrid"] = secondary;
    r["Secondary_Data_Label"] = {secondary.left, 5, secondary.width, 20};
    r["Data_Source_RadioGroup"] = source;
    r["Close_Button"] = close;

    const int pages_top = std::max(filtered.bottom(), close.bottom()) + 10;
    const NL_Rect pages{5, pages_top, width - 10, height - pages_top - 5};
    r["PageControl1"] = pages;
    // Inside the "All display" sheet: the picture and its paint box.
    r["Signals_Display_PaintBox"] = {0, 0, pages.width - 10, pages.height - 140};
    l.primary_column_width = primary.width / 2 - 5;
    l.secondary_column_width = secondary.width - 5;
    return l;
}
