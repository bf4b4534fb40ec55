/*
 * Computes the main window's panes as plain rectangles, working outwards from the left page: the
 * page and its grids, the 3D panel beside it, the right page with its contents, then the
 * annotation strip under both. Later blocks read sizes that earlier ones have already had clamped,
 * so moving a block or its clamp changes what follows. The result depends on the arguments alone.
 */
#include "ui/mainform/main_window_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds toward zero, so 627.5 becomes 627.
int trunc_int(double x) { return static_cast<int>(std::trunc(x)); }

// Sizes below zero (a window smaller than its fixed margins) become zero.
void clamp_size(Layout_Rect& r) {
    // Positions are left alone; only sizes are raised to zero.
    r.Width = std::max(0, r.Width);
    r.Height = std::max(0, r.Height);
}

}  // namespace

Main_Window_Layout compute_main_window_layout(int W, int H, int T, const Main_Window_Design& d) {
    Main_Window_Layout l;
    const int A = H - T - 4;
    l.Available_Height = A;

    Layout_Rect& left = l.Left_PageControl;
    left.Left = 5;
    left.Top = d.ToolBar1_Top + T + 5;
    left.Width = trunc_int(0.2 * W - 15);
    // The grids are 20 pixels narrower than the page.
    const int wanted = std::min(d.Data_Points_Grid_Needed_Width + 20, W * MAX_LEFT_PAGE_PERCENT / 100);
    // With an unknown grid width of 0, wanted is at most 20, which the usual width already reaches
    // from W = 175 on.
    const bool widened = wanted > left.Width;
    if (widened) left.Width = wanted;
    left.Height = A - left.Top;
    clamp_size(left);

    l.Geometry_Selection_ComboBox = d.Geometry_Selection_ComboBox;
    l.Geometry_Selection_ComboBox.Left = 5;
    l.Geometry_Selection_ComboBox.Top = d.Label_p1.Top + d.Label_p1.Height + 5;
    l.Display_Geo_CheckBox.Left = l.Geometry_Selection_ComboBox.Left + l.Geometry_Selection_ComboBox.Width + 4;
    l.Display_Geo_CheckBox.Top = l.Geometry_Selection_ComboBox.Top;

    const Layout_Rect& value_combo = d.Displayed_Value_Selection_ComboBox_1;
    Layout_Rect& grid = l.Data_Points_List_StringGrid;
    grid.Left = 5;
    grid.Top = value_combo.Top + value_combo.Height + 10;
    grid.Width = left.Width - 20;
    // Half the height left under the value combo box goes to this grid; the deleted points grid
    // below takes the rest, ending 50 pixels above the page's bottom.
    grid.Height = trunc_int((left.Height - value_combo.Top - 50) * 0.5);
    clamp_size(grid);

    l.Deleted_Data_Points_Label = d.Deleted_Data_Points_Label;
    l.Deleted_Data_Points_Label.Top = grid.Top + grid.Height + 10;
    const Layout_Rect& label = l.Deleted_Data_Points_Label;
    Layout_Rect& deleted = l.Deleted_Data_Points_List_StringGrid;
    deleted.Left = grid.Left;
    deleted.Top = label.Top + label.Height + 10;
    deleted.Width = grid.Width;
    deleted.Height = left.Height - label.Top - label.Height - 60;
    clamp_size(deleted);

    Layout_Rect& panel = l.Panel_1;
    panel.Left = left.Left + left.Width + 5;
    panel.Top = T;
    // (W - 0.2 W - 25) / 2 is half of what the page at its usual width leaves.
    panel.Width = trunc_int((W - 0.2 * W - 25) * 0.5);
    if (widened) {
        // Same split as the usual one, since there 0.2 W equals left.Width + 15. For W = 1600 and
        // a 500 wide page this gives 530, leaving the tabs 550; if they need 600, the panel drops
        // to 480.
        panel.Width = trunc_int((W - left.Width - 40) * 0.5);
        // The right page starts at left + panel + 15 and is cut to end 5 pixels inside
        // the window: W - left - panel - 20 is what its tabs get.
        if (W - left.Width - panel.Width - 20 < d.Right_Tabs_Needed_Width)
            panel.Width = W - left.Width - d.Right_Tabs_Needed_Width - 20;
    }
    panel.Height = trunc_int(0.6 * A);
    clamp_size(panel);

    l.Zoom_Label = d.Zoom_Label;
    l.Zoom_Label.Left = left.Width - d.Zoom_Label.Width - 20;
    l.Zoom_Label.Top = 10;
    l.Zoom_Slider_Image.Left = l.Zoom_Label.Left;
    l.Zoom_Slider_Image.Top = l.Zoom_Label.Top + l.Zoom_Label.Height + 10;

    Layout_Rect& right = l.Right_PageControl;
    right.Left = panel.Left + panel.Width + 5;
    right.Top = panel.Top;
    // Before clamping, this ends at W + 10, because the page starts at left.Width + panel.Width +
    // 15.
    right.Width = W - left.Width - panel.Width - 5;
    right.Height = panel.Height;
    clamp_size(right);

    l.Signal_Boxes = {4, 4, right.Width - 40, right.Height - 50};
    clamp_size(l.Signal_Boxes);

    Layout_Rect& images = l.Images_StringGrid;
    images.Left = 4;
    images.Top = d.Limit_Image_Display_Top_CheckBox.Top + d.Limit_Image_Display_Top_CheckBox.Height + 5;
    images.Width = right.Width - 50;
    images.Height = trunc_int(right.Height * 0.5 - images.Top);
    clamp_size(images);

    Layout_Rect& slice = l.Fluoro_Image_Paint_Box;
    slice.Left = 4;
    slice.Top = images.Top + images.Height + 4;
    // The slice is square, so the tighter of the page's width and the height left under the image
    // list decides its side.
    slice.Width = trunc_int(std::min(right.Width - 8, right.Height - images.Top - images.Height - 5));
    slice.Height = slice.Width;
    clamp_size(slice);

    Layout_Rect& annotation = l.Annotation_Window_PaintBox;
    annotation.Left = panel.Left;
    annotation.Top = panel.Top + panel.Height + 10;
    annotation.Width = panel.Width + right.Width - 20;
    // The panel's height cancels out of Top + Height, so the scroll bar below keeps its place
    // whatever share the panel takes.
    annotation.Height = left.Height - panel.Height - d.Signals_ScrollBar_Height - 35;
    clamp_size(annotation);

    l.Annotation_Popup_Button.Left = annotation.Left;
    l.Annotation_Popup_Button.Top = annotation.Top;
    l.Signals_ScrollBar = {annotation.Left, annotation.Top + annotation.Height + 5, annotation.Width - 8,
                           d.Signals_ScrollBar_Height};
    clamp_size(l.Signals_ScrollBar);

    // Centred on W: 500 for W = 1600 and a 600 wide form, negative once W is smaller than the
    // form.
    l.Progress_Form_Left = trunc_int(0.5 * W - 0.5 * d.Progress_Form_Width);
    l.Progress_Form_Top = 100;
    l.StringGrid_Form = {trunc_int(d.Main_Left + 0.1 * W), trunc_int(d.Main_Top + 0.2 * A), trunc_int(0.8 * W),
                         trunc_int(0.6 * A)};
    clamp_size(l.StringGrid_Form);
    return l;
}
