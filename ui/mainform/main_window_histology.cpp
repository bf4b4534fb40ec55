// The "Histology" page's slice picture: its painter, the mouse that pans the slice, the
// popup that marks scaling and registration points, the 3D popup that marks A, B and C on
// the map, and the registration of the map with the slices.

#include <chrono>
#include <cmath>

#include "display/opengl_panel_base.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/slice_registration.h"
#include "ui/mainform/main_window.h"
#include "ui/mainform/slice_picture.h"

namespace {

constexpr int FITTING_STEPS = 200;
// The map is redrawn during the fitting at most this often (and after the last step):
// drawing every step of a large map would take longer than the fitting.
constexpr std::chrono::milliseconds FITTING_REPAINT_INTERVAL{40};

}  // namespace

//---- Shared --------------------------------------------------------------------------

Image_2D_Class* TMain_Application_Window::current_slice() {
    Surface_Class* map = current_map();
    if (!map || !map->Images.current_fluoro_image_valid()) return nullptr;
    return &map->Images.Images[static_cast<std::size_t>(map->Images.Current_Image)];
}

namespace {

// The image point of slice under the last mouse position over the slice picture.
Point_2D image_point_under_mouse(const TMain_Application_Window& w, const Image_2D_Class& slice) {
    const Slice_View_Scale scale =
        slice_view_scale(slice, w.Fluoro_Image_Bitmap.width(), w.Fluoro_Image_Bitmap.height());
    return {w.Fluoro_Image_Display_Parameters.Mouse_X * scale.X + slice.Pointer_X,
            w.Fluoro_Image_Display_Parameters.Mouse_Y * scale.Y + slice.Pointer_Y};
}

}  // namespace

//---- Slice picture -------------------------------------------------------------------

// The picture takes the slice's aspect ratio, so the box takes the picture's size here,
// never inside its own paint.
void TMain_Application_Window::draw_fluoro_image_2D() {
    Fluoro_Image_Bitmap = slice_picture(current_map(), Right_PageControl->width(), Right_PageControl->height(),
                                        Fluoro_Image_Paint_Box->width(), Fluoro_Image_Paint_Box->height());
    if (!Fluoro_Image_Bitmap.isNull() && Fluoro_Image_Bitmap.size() != Fluoro_Image_Paint_Box->size())
        Fluoro_Image_Paint_Box->resize(Fluoro_Image_Bitmap.size());
    Fluoro_Image_Paint_Box->update();
}

// The box's paint copies the bitmap at (0, 0); this only asks for it.
void TMain_Application_Window::Fluoro_Image_Paint_BoxPaint() { Fluoro_Image_Paint_Box->update(); }

//---- Mouse on the picture ------------------------------------------------------------

void TMain_Application_Window::Fluoro_Image_Paint_BoxMouseDown(int, int x, int y) {
    Fluoro_Image_Display_Parameters.Mouse_State = 1;
    Fluoro_Image_Display_Parameters.Mouse_X = x;
    Fluoro_Image_Display_Parameters.Mouse_Y = y;
}

// A drag moves the view window with the mouse at half speed (each side truncated toward
// zero).
void TMain_Application_Window::Fluoro_Image_Paint_BoxMouseMove(int x, int y) {
    setCursor(Qt::ArrowCursor);
    Signals_Display_Parameters& mouse = Fluoro_Image_Display_Parameters;
    Image_2D_Class* slice = current_slice();
    const bool dragging = slice && mouse.Mouse_State == 1;
    if (dragging) {
        const double dx = (x - mouse.Mouse_X) * 0.5;
        const double dy = (y - mouse.Mouse_Y) * 0.5;
        slice->Pointer_X = trunc_to_int32(slice->Pointer_X - dx);
        slice->Pointer_Y = trunc_to_int32(slice->Pointer_Y - dy);
        slice->Display_Width = trunc_to_int32(slice->Display_Width - dx);
        slice->Display_Height = trunc_to_int32(slice->Display_Height - dy);
    }
    mouse.Mouse_X = x;
    mouse.Mouse_Y = y;
    if (dragging) draw_fluoro_image_2D();
}

void TMain_Application_Window::Fluoro_Image_Paint_BoxMouseUp(int, int, int) {
    Fluoro_Image_Display_Parameters.Mouse_State = 2;
}

//---- Picture popup -------------------------------------------------------------------

void TMain_Application_Window::Markfirstpointforimagescaling1Click() {
    Image_2D_Class* slice = current_slice();
    if (!slice) return;
    const Point_2D p = image_point_under_mouse(*this, *slice);
    slice->Scale_Point_1_X = trunc_to_int32(p.x);
    slice->Scale_Point_1_Y = trunc_to_int32(p.y);
    draw_fluoro_image_2D();
}

void TMain_Application_Window::Marksecondpointforimagescaling1Click() {
    Image_2D_Class* slice = current_slice();
    if (!slice) return;
    const Point_2D p = image_point_under_mouse(*this, *slice);
    slice->Scale_Point_2_X = trunc_to_int32(p.x);
    slice->Scale_Point_2_Y = trunc_to_int32(p.y);
    draw_fluoro_image_2D();
}

// The map's pixel size from the distance entered for the two scaling points (a negative
// distance gives a negative size, as entered).
void TMain_Application_Window::Scaleimage1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const Image_2D_Class* slice = current_slice();
    if (!slice) {
        UI.message("Fluoro image not selected");
        return;
    }
    // A distance beyond a kilometre is a typing slip, not a slice.
    const std::optional<double> entered =
        ask_number_in_range("Actual distance between marked points [mm]", "10", -1e6, 1e6);
    if (!entered) return;
    const double d = std::hypot(static_cast<double>(slice->Scale_Point_2_X) - slice->Scale_Point_1_X,
                                static_cast<double>(slice->Scale_Point_2_Y) - slice->Scale_Point_1_Y);
    if (d != 0.0 && *entered != 0.0)
        map->Images.Pixel_Size = *entered / d;
    else
        UI.message("Distance between marked points must be greater than 0.");
    update_images_table();
    OpenGL_Panel_1->map_display_panels_paint();
}

namespace {

// Marks registration point type (0 A, 1 B, 2 C) on the current slice at the image point
// under the last mouse position over the picture, clearing it on every other slice.
void set_registration_point_on_fluoro_image(TMain_Application_Window& w, int type) {
    Surface_Class* map = w.current_map();
    Image_2D_Class* slice = w.current_slice();
    if (!slice) return;
    const auto point = static_cast<std::size_t>(type);
    // Each of A, B and C sits on one slice at most.
    for (Image_2D_Class& other : map->Images.Images) other.Registration_Point_Set[point] = false;
    slice->Registration_Points[point] = image_point_under_mouse(w, *slice);
    slice->Registration_Point_Set[point] = true;
    w.draw_fluoro_image_2D();
    w.OpenGL_Panel_1->map_display_panels_paint();
}

}  // namespace

void TMain_Application_Window::Markreferencepoint11Click() { set_registration_point_on_fluoro_image(*this, 0); }
void TMain_Application_Window::Markreferencepoint21Click() { set_registration_point_on_fluoro_image(*this, 1); }
void TMain_Application_Window::Markreferencepoint31Click() { set_registration_point_on_fluoro_image(*this, 2); }

// Clears the four flags of the current slice; the coordinates stay.
void TMain_Application_Window::ClearRegistrationPoints1Click() {
    if (!current_map()) return;
    if (Image_2D_Class* slice = current_slice()) slice->Registration_Point_Set.fill(false);
    draw_fluoro_image_2D();
    OpenGL_Panel_1->map_display_panels_paint();
}

//---- 3D popup and registration -------------------------------------------------------

namespace {

// Marks registration point type on the map at the centroid of the picked triangle, with
// the triangle's normal; without a valid pick says so. The picked triangle must be one of
// the map's (a stale pick past the list counts as none). The callers repaint.
void set_registration_point_on_3D_geometry(TMain_Application_Window& w, User_Interaction& ui, int type) {
    Surface_Class* map = w.current_map();
    if (!map) return;
    const Geometry_Triangle* triangle = checked_at(map->Triangles_Set, map->Current_Triangle_Ptr);
    if (!triangle || !triangle->nodes_in_range(map->Surface_Node_Set.size())) {
        ui.message("Point precisely location of the point on surface.");
        return;
    }
    Point_3D centre{};
    map->get_xyz_centre_of_triangle(map->Current_Triangle_Ptr, centre.x, centre.y, centre.z);
    ABC_Registration_Markers_Class& markers = map->ABC_Registration_Markers;
    const auto point = static_cast<std::size_t>(type);
    markers.Points[point] = centre;
    markers.Normals[point] = {triangle->Normal[0], triangle->Normal[1], triangle->Normal[2]};
    markers.Set_Flags[point] = true;
}

}  // namespace

void TMain_Application_Window::A1Click() {
    set_registration_point_on_3D_geometry(*this, UI, 0);
    OpenGL_Panel_1->map_display_panels_paint();
}
void TMain_Application_Window::B1Click() {
    set_registration_point_on_3D_geometry(*this, UI, 1);
    OpenGL_Panel_1->map_display_panels_paint();
}
void TMain_Application_Window::C1Click() {
    set_registration_point_on_3D_geometry(*this, UI, 2);
    OpenGL_Panel_1->map_display_panels_paint();
}

// Moves the map (no undo) so that its markers A, B, C come onto the points marked on the
// slices; the map is redrawn as it moves.
void TMain_Application_Window::Registercurrentgeometrywithsetofhistologyslices1Click() {
    Surface_Class* map = current_map();
    if (!map) return;
    const std::optional<std::array<Point_3D, 3>> targets = slice_registration_targets(*map);
    if (!targets) {
        UI.message("Operation requires 3 registration points (A,B,C) on both 3D surface and histology images");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_repaint = Clock::now();
    fit_map_to_slice_targets(*map, *targets, FITTING_STEPS, [&](int done) {
        if (done < FITTING_STEPS && Clock::now() - last_repaint < FITTING_REPAINT_INTERVAL) return;
        OpenGL_Panel_1->map_display_panels_paint();
        UI.pump();
        last_repaint = Clock::now();
    });
}
