#pragma once
// The arcball of the 3D view: panel pixels of a press and of each move are mapped onto a
// unit sphere, and the rotation between the two sphere points is returned as a
// quaternion. The panel sets the pixel bounds on every resize.

#include "numerics/vector_maths.h"

// A panel point in pixels (x right, y down).
struct Tuple2f_t {
    float x = 0.0f;
    float y = 0.0f;
};

// A quaternion (x, y, z, w) with w the scalar part.
struct Tuple4f_t {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

class ArcBall_t {
public:
    vec3 Start_Vector;
    vec3 End_Vector;
    float Adjust_Width = 0.0f;   // 1 / ((width - 1) x 0.5), set by the panel on each resize
    float Adjust_Height = 0.0f;  // 1 / ((height - 1) x 0.5)

    // Zero vectors and zero bounds: the panel's resize sets the bounds.
    ArcBall_t() = default;
    // Zero vectors and the bounds of a width x height panel.
    ArcBall_t(float width, float height);

    // Start_Vector := the sphere point of the press.
    void click(const Tuple2f_t* point);
    // End_Vector := the sphere point of the move; rotation (when given) receives the
    // rotation from start to end: (Start x End, Start . End), or all zero when the cross
    // product is shorter than 1e-5.
    void drag(const Tuple2f_t* point, Tuple4f_t* rotation);

    // The sphere point of a pixel: the panel spans -1..1 in X and Y (Y up); points
    // outside the unit circle go onto the rim (z = 0).
    vec3 map_to_sphere(const Tuple2f_t& point) const;
    // The bounds of a width x height panel, as the two-argument constructor sets them.
    void set_bounds(float width, float height);
};
