// Picking in the 3D panel: a ray from the camera through the pressed pixel against the
// data point and label spheres and the triangles of the displayed maps.
#include "display/opengl_panel_base.h"

#include "numerics/index_checks.h"
#include "surface/brush_stroke.h"
#include "surface/study.h"

#include <cmath>

// Undoes the drawing transforms in reverse: pixel to normalised device coordinates, then to eye
// space, then to map space. Needs a set_viewport with positive sides and a compute_frame_camera
// beforehand, since it divides by the viewport size and inverts both matrices.
vec3 OpenGL_Panel_Base::get_ray_from_mouse(float x, float y) {
    // Maps 0..width to -1..1: in an 800 pixel wide view, x = 200 gives 400 / 800 - 1 = -0.5.
    const float nx = (2.0f * x) / static_cast<float>(Viewport_Width) - 1.0f;
    // Flipped, because pixel y grows downwards and device y upwards: y = 150 of 600 gives 1 - 300
    // / 600 = 0.5, above the centre.
    const float ny = 1.0f - (2.0f * y) / static_cast<float>(Viewport_Height);
    const vec4 ray_clip(nx, ny, -1.0f, 1.0f);
    vec4 ray_eye = inverse(Projection_Matrix) * ray_clip;
    // In eye space the camera looks along -z. With w = 0 this is a direction, so the translation
    // in the inverse modelview cannot shift it.
    ray_eye = vec4(ray_eye.v[0], ray_eye.v[1], -1.0f, 0.0f);
    // The camera of the picture on screen: a view change not drawn yet is not seen.
    Modelview_Matrix = Frame_Modelview_Matrix;
    // The inverse also carries the inverse of the model scale; normalising removes it, so
    // distances along the ray are in map units.
    const vec3 ray_world(inverse(Modelview_Matrix) * ray_eye);
    return normalise(ray_world);
}

// Solves t * t + 2 * b * t + c = 0, which holds only for a unit direction. From (0, 0, 10) along
// (0, 0, -1) to a sphere of radius 2 at the origin, b = -10 and c = 96, so the root term is 4 and
// the crossings lie at 8 and 12; 8 is returned.
bool OpenGL_Panel_Base::ray_sphere_intersection_test(vec3 ray_origin_wor, vec3 ray_direction_wor,
                                                     vec3 sphere_centre_wor, float sphere_radius,
                                                     float* intersection_distance) const {
    const vec3 dist_to_sphere = ray_origin_wor - sphere_centre_wor;
    const float b = dot(ray_direction_wor, dist_to_sphere);
    const float c = dot(dist_to_sphere, dist_to_sphere) - sphere_radius * sphere_radius;
    const float b_squared_minus_c = b * b - c;
    if (b_squared_minus_c < 0.0f) return false;
    if (b_squared_minus_c > 0.0f) {
        const float t_a = -b + std::sqrt(b_squared_minus_c);
        const float t_b = -b - std::sqrt(b_squared_minus_c);
        *intersection_distance = t_b;
        // t_a is the larger root, so when it is negative the whole sphere lies behind the origin.
        // The output has been written by then, so callers may read it only after true.
        if (t_a < 0.0f) {
            if (t_b < 0.0f) return false;
        } else if (t_b < 0.0f) {
            *intersection_distance = t_a;  // the origin lies inside: the far crossing
        }
        return true;
    }
    // The ray just touches the sphere: both roots fall together at -b.
    if (b_squared_minus_c == 0.0f) {
        const float t = -b;
        if (t < 0.0f) return false;
        *intersection_distance = t;
        return true;
    }
    // A NaN fails all three comparisons above and so counts as a miss.
    return false;  // NaN
}

bool OpenGL_Panel_Base::ray_triangle_intersection_test(const vec3& origin, const vec3& direction, const vec3& v0,
                                                       const vec3& v1, const vec3& v2, float* t, vec2* uv) const {
    return ray_triangle_hit(origin, direction, v0, v1, v2, Display_Parameters.Near_Plane, Display_Parameters.Far_Plane,
                            t, uv);
}

// Clearing comes first, so a pick that finds nothing cannot leave the indices of an earlier one
// behind.
void OpenGL_Panel_Base::start_pick(int x, int y) {
    Picked_Data_Point_Ptr = Picked_Data_Point_Map = -1;
    Picked_Label_Map = Picked_Label_Ptr = -1;
    Picked_Triangle_Ptr = Picked_Triangle_Map = -1;
    Ray_Direction = get_ray_from_mouse(static_cast<float>(x), static_cast<float>(y));
}

// The fields take the hit as it is, even a miss, while the study changes only for a hit. The map
// index is not compared with the number of surfaces, so the hit must come from this same study.
void OpenGL_Panel_Base::take_triangle_pick(const Triangle_Pick& hit) {
    Picked_Triangle_Ptr = hit.triangle;
    Picked_Triangle_Map = hit.map;
    if (Study == nullptr || hit.map < 0 || hit.triangle < 0) return;
    Study->Current_Surface = hit.map;
    Study->Surfaces[static_cast<std::size_t>(hit.map)].Current_Triangle_Ptr = hit.triangle;
}

void OpenGL_Panel_Base::MouseFeedBack(int x, int y, bool triangles_only) {
    start_pick(x, y);
    if (Study == nullptr) return;
    const vec3 origin = Eye_Position;
    const auto& p = Display_Parameters;
    std::vector<Surface_Class>& maps = Study->Surfaces;

    // Points that are not drawn cannot be picked.
    if (!triangles_only && p.Draw_Data_Points) {
        const float radius = static_cast<float>(p.Data_Point_Size);
        float nearest = 0.0f;
        for (std::size_t m = 0; m < maps.size(); ++m) {
            const Surface_Class& map = maps[m];
            if (!map_is_pickable(map)) continue;
            const Data_Point_Set_Class* set = checked_at(map.Data_Point_Set, map.Current_Data_Points_Set_Ptr);
            if (set == nullptr) continue;
            for (std::size_t i = 0; i < set->Data_Points.size(); ++i) {
                float t = 0.0f;
                if (!ray_sphere_intersection_test(origin, Ray_Direction, to_vec3(set->Data_Points[i].Position),
                                                  radius, &t))
                    continue;
                // The first hit is taken whatever its distance, as nearest still holds 0 then. The
                // strict comparison keeps the earlier point on a tie.
                if (Picked_Data_Point_Ptr == -1 || t < nearest) {
                    Picked_Data_Point_Ptr = static_cast<int>(i);
                    Picked_Data_Point_Map = static_cast<int>(m);
                    nearest = t;
                }
            }
        }
    }

    if (!triangles_only && p.Display_Labels) {
        const float radius = static_cast<float>(p.Label_Sphere_Factor * p.Data_Point_Size);
        // Starts afresh, so labels compete only with labels: a nearer data point does not hide
        // one, and both kinds can be picked at once.
        float nearest = 0.0f;
        for (std::size_t m = 0; m < maps.size(); ++m) {
            const Surface_Class& map = maps[m];
            if (!map_is_pickable(map)) continue;
            for (std::size_t i = 0; i < map.Labels.size(); ++i) {
                float t = 0.0f;
                if (!ray_sphere_intersection_test(origin, Ray_Direction, to_vec3(map.Labels[i].Position), radius, &t))
                    continue;
                if (Picked_Label_Ptr == -1 || t < nearest) {
                    Picked_Label_Ptr = static_cast<int>(i);
                    Picked_Label_Map = static_cast<int>(m);
                    nearest = t;
                }
            }
        }
    }

    if (!triangles_only) {
        // A label wins over a point even from further away: with a label at 120 and a point at 80,
        // only the label's map is made current and only its current label changes, though the
        // Picked_Data_Point fields keep the point.
        if (Picked_Label_Map >= 0 && Picked_Label_Ptr >= 0) {
            Study->Current_Surface = Picked_Label_Map;
            maps[static_cast<std::size_t>(Picked_Label_Map)].Current_Label_Ptr = Picked_Label_Ptr;
        } else if (Picked_Data_Point_Map >= 0 && Picked_Data_Point_Ptr >= 0) {
            Study->Current_Surface = Picked_Data_Point_Map;
            maps[static_cast<std::size_t>(Picked_Data_Point_Map)].Current_Data_Point_Ptr = Picked_Data_Point_Ptr;
        }
    }
    // Last, so the triangle's map becomes current even when a point or label of another
    // map was picked. Removed triangles are offered too; the brush's hierarchy gives the
    // same triangle.
    take_triangle_pick(pick_triangle_linear(*Study, origin, Ray_Direction, p.Near_Plane, p.Far_Plane));
}
