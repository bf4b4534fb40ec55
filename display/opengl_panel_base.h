#pragma once
// The part of the 3D map panel that needs no OpenGL context: its members, the camera and
// projection computed on the CPU, the arcball rotation, the display colours with the
// colour bar's layout, and picking. The OpenGL panel derives from it and adds the context
// and the drawing; the four virtual operations are that panel's seams and do nothing
// here, so a window can hold the base alone where no context exists.

#include "display/arcball.h"
#include "display/display_colours.h"
#include "display/display_parameters.h"
#include "numerics/vector_maths.h"

#include <cstdint>
#include <string>

class STUDY_Class;
struct Triangle_Pick;
class Segments_List_Class;

class OpenGL_Panel_Base {
public:
    //---- Members in the panel's order (the context members come with the GL panel) -----
    OpenGL_Panel_Display_Parameters_class Display_Parameters;
    bool Segmentation_Painted = false;            // the segment brush changed triangles since the last release
    Segments_List_Class* Segments_List = nullptr;  // the main window's segment list
    ArcBall_t Arcball;
    mat3 LastRot;                                  // rotation at the start of the current drag
    mat3 ThisRot;                                  // current rotation
    mat4 Transform;                                // model matrix: ThisRot times the kept scale, element 15 = 1
    Tuple2f_t Mouse_Point;                         // last mouse position, panel pixels (x right, y down)
    int Mouse_Button_State = 2;                    // 1 while a button is held, 2 otherwise
    std::uint8_t Mouse_Button = 0;                 // last pressed or released: 0 left, 1 right, 2 middle
    vec3 Eye_Position;                             // camera in map coordinates, set by compute_frame_camera
    vec3 Ray_Direction;                            // unit direction of the last picking ray
    mat4 Modelview_Matrix;                         // modelview used by the last pick
    mat4 Projection_Matrix;                        // perspective of the viewport, set by set_viewport
    int Picked_Data_Point_Ptr = -1;                // results of the last pick, -1 = none
    int Picked_Data_Point_Map = -1;
    int Picked_Label_Map = -1;
    int Picked_Label_Ptr = -1;
    int Picked_Triangle_Ptr = -1;
    int Picked_Triangle_Map = -1;
    STUDY_Class* Study = nullptr;                  // the study whose maps are shown

    //---- Viewport and camera of the last frame --------------------------------------------
    int Viewport_Width = 0;                        // logical pixels
    int Viewport_Height = 0;
    // T(Pan_X, Pan_Y, Zoom_Z) x Transform of the last drawn frame: what the frame loads as
    // its modelview, and what a pick uses.
    mat4 Frame_Modelview_Matrix;

    OpenGL_Panel_Base() = default;
    virtual ~OpenGL_Panel_Base() = default;
    OpenGL_Panel_Base(const OpenGL_Panel_Base&) = delete;
    OpenGL_Panel_Base& operator=(const OpenGL_Panel_Base&) = delete;

    //---- Seams of the OpenGL panel (nothing here) -----------------------------------------
    virtual void initialize() {}
    virtual void delete_contexts() {}
    virtual void opengl_panel_resized() {}
    virtual void map_display_panels_paint() {}

    // Empty where the panel draws; otherwise why it cannot ("3D view not available: ..."),
    // which the panel shows and the picture commands of the 3D view give as their message.
    virtual std::string unavailable_text() const { return {}; }

    //---- Viewport and camera --------------------------------------------------------------
    // A w x h panel (logical pixels); nothing when either is 0 or less. Stores the size,
    // sets Projection_Matrix := perspective(45, w / h, Near_Plane, Far_Plane) and, when
    // both are at least 2, the arcball bounds (a 1-pixel side would give 1 / 0).
    void set_viewport(int w, int h);
    // The camera of a frame: Frame_Modelview_Matrix := T(Pan_X, Pan_Y, Zoom_Z) x Transform
    // in float, and Eye_Position := the camera in map coordinates (the transposed rotation
    // applied to minus the translation, ignoring the scale). Returns the modelview.
    const mat4& compute_frame_camera();

    //---- Arcball --------------------------------------------------------------------------
    // ThisRot := R(drag rotation at Mouse_Point) x LastRot; Transform's upper 3x3 :=
    // ThisRot times the scale Transform had. A rotation that is not finite changes nothing.
    void rotate_opengl_panels_world();

    //---- Colours --------------------------------------------------------------------------
    // Colours every node and every point of the current set of each displayed map with a
    // current value and a valid set, refreshes its contour lines (when the value's contour
    // flag is set) and stores its volume, area, mean and SD of the current value.
    void prepare_colors_for_display();
    // The colour bar of the current viewport and palette, with the range labels and the
    // statistics line of the current map when it has a valid current set.
    Colour_Bar_Layout get_colour_bar_layout() const;

    //---- Picking --------------------------------------------------------------------------
    // Unit direction, in map coordinates, of the ray through pixel (x, y) (origin top
    // left), with the camera of the last frame (copied into Modelview_Matrix).
    vec3 get_ray_from_mouse(float x, float y);
    // Distance t along the unit direction to the sphere's first crossing ahead of origin
    // (the far one from inside); false when the ray misses it or it lies behind.
    bool ray_sphere_intersection_test(vec3 ray_origin_wor, vec3 ray_direction_wor, vec3 sphere_centre_wor,
                                      float sphere_radius, float* intersection_distance) const;
    // Moller-Trumbore on both faces: t and the barycentric (u, v) of the crossing; a hit
    // only with Near_Plane <= t <= Far_Plane.
    bool ray_triangle_intersection_test(const vec3& origin, const vec3& direction, const vec3& v0,
                                        const vec3& v1, const vec3& v2, float* t, vec2* uv) const;
    // Picks the nearest data point, label and triangle under pixel (x, y) of the displayed
    // maps (points and labels skipped when triangles_only) into the Picked_* fields, then
    // makes the hit map current with the label, else the point, and last the triangle.
    void MouseFeedBack(int x, int y, bool triangles_only);
    // The first step of every pick: no point, label or triangle picked, and Ray_Direction
    // through pixel (x, y).
    void start_pick(int x, int y);
    // The last step of every pick: the hit into Picked_Triangle_*; a hit makes its map
    // current with that triangle.
    void take_triangle_pick(const Triangle_Pick& hit);

    //---- Fixed views and sizes from the map extents (display/view_presets.cpp) -----------
    // Each view overwrites LastRot, ThisRot and Transform with its fixed values (pan and
    // zoom stay).
    void set_CARTO_AP_view();
    void set_CARTO_PA_view();
    void set_NavX_AP_view();
    void set_NavX_PA_view();
    void set_Rhythmia_AP_view();
    void set_Rhythmia_PA_view();
    // With Auto_Data_Point_Size and at least one map: Data_Point_Size := (factor x 3) /
    // 100 x (mean extent of the last map) / 250, kept only when 0 < size < 20.
    void autoscale_data_point_size();
    // With at least one map: Zoom_Z := -584 / 465 x the largest extent over the maps whose
    // surface is shown (Display_Surface_Flag), when that is above 0.
    void set_initial_zoom_in_3D_panel();
};

// The panel of a display without OpenGL: the view maths, colours and picking work, nothing
// is drawn, and the window shows NO_OPENGL_TEXT in its place.
inline constexpr const char* NO_OPENGL_TEXT = "3D view not available: no OpenGL on this display";
class No_OpenGL_Panel : public OpenGL_Panel_Base {
public:
    std::string unavailable_text() const override { return NO_OPENGL_TEXT; }
};
