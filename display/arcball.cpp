/*
 * Turns a mouse drag into a rotation: click stores the start vector and each drag measures from
 * that same vector, so the result is the whole turn since the press, not a step since the last
 * move. The bounds must be set before either call.
 */
#include "display/arcball.h"

#include <cmath>

ArcBall_t::ArcBall_t(float width, float height) { set_bounds(width, height); }

void ArcBall_t::set_bounds(float width, float height) {
    Adjust_Width = 1.0f / ((width - 1.0f) * 0.5f);
    Adjust_Height = 1.0f / ((height - 1.0f) * 0.5f);
}

vec3 ArcBall_t::map_to_sphere(const Tuple2f_t& point) const {
    const float x = point.x * Adjust_Width - 1.0f;
    const float y = 1.0f - point.y * Adjust_Height;
    const float length2 = x * x + y * y;
    if (length2 > 1.0f) {
        const float norm = 1.0f / std::sqrt(length2);
        return vec3(x * norm, y * norm, 0.0f);
    }
    return vec3(x, y, std::sqrt(1.0f - length2));
}

void ArcBall_t::click(const Tuple2f_t* point) { Start_Vector = map_to_sphere(*point); }

void ArcBall_t::drag(const Tuple2f_t* point, Tuple4f_t* rotation) {
    End_Vector = map_to_sphere(*point);
    if (rotation == nullptr) return;
    const vec3 perp = cross(Start_Vector, End_Vector);
    // For unit vectors at angle t this stores axis x sin t and cos t, which as a quaternion turns
    // by 2t.
    if (length(perp) > 1e-5f) {
        rotation->x = perp.v[0];
        rotation->y = perp.v[1];
        rotation->z = perp.v[2];
        rotation->w = dot(Start_Vector, End_Vector);
    } else {
        *rotation = Tuple4f_t{};
    }
}
