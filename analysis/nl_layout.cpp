#include "analysis/nl_layout.h"

#include "numerics/conversions.h"

NL_Layout nl_analysis_layout(int width, int height) {
    NL_Layout l;
    auto& r = l.rects;
    const NL_Rect primary{5, 30, 200, 300};
    r["Primary_Data_StringGrid"] = primary;
    r["Primary_Data_Label"] = {primary.left, 5, primary.width, 20};
    const NL_Rect source{primary.left, primary.top + primary.height + 10, primary.width, 110};
    r["Data_Source_RadioGroup"] = source;
    r["Close_Button"] = {primary.left, source.top + source.height + 10, 75, 25};
    const NL_Rect secondary{primary.left + primary.width + 10, 30, 100, primary.height};
    r["Secondary_Data_StringGrid"] = secondary;
    r["Secondary_Data_Label"] = {secondary.left, 5, secondary.width, 20};
    const int chart_left = secondary.left + secondary.width + 5;
    r["Disp_2nd_Signal_CheckBox"] = {chart_left, 5, 100, 20};
    const int chart_width = width - primary.width - secondary.width - 30;
    const int chart_height = trunc_to_int32(0.15 * height);
    const NL_Rect raw{chart_left, primary.top, chart_width, chart_height};
    r["Raw_Signals_Chart"] = raw;
    const NL_Rect filtered{chart_left, raw.top + raw.height + 5, chart_width, chart_height};
    r["Filtered_Signal_Chart"] = filtered;
    const NL_Rect pages{chart_left, filtered.top + filtered.height + 10, chart_width + 30,
                        height - 2 * chart_height - 50};
    r["PageControl1"] = pages;
    // Inside the "All display" sheet: the picture and its paint box.
    r["Signals_Display_PaintBox"] = {0, 0, chart_width, pages.height - 140};
    l.primary_column_width = primary.width / 2 - 5;
    l.secondary_column_width = secondary.width - 5;
    return l;
}
