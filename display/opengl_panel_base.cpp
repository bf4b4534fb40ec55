// Viewport, camera and arcball rotation of the 3D panel.
#include "display/opengl_panel_base.h"

#include <cmath>

void OpenGL_Panel_Base::set_viewport(int w, int h) {
    if (w <= 0 || h <= 0) return;
    Viewport_Width = w;
    Viewport_Height = h;
    Projection_Matrix = perspective(45.0f, static_cast<float>(w) / static_cast<float>(h),
                                    static_cast<float>(Display_Parameters.Near_Plane),
                                    static_cast<float>(Display_Parameters.Far_Plane));
    // A side of one pixel would make the arcball's factor 1 / 0: the sphere points, and
    // through them Transform, would turn NaN for good. Keep the bounds of the last usable size.
    if (w >= 2 && h >= 2) Arcball.set_bounds(static_cast<float>(w), static_cast<float>(h));
}

const mat4& OpenGL_Panel_Base::compute_frame_camera() {
    const auto& p = Display_Parameters;
    Frame_Modelview_Matrix = translate(Transform, vec3(static_cast<float>(p.Pan_X), static_cast<float>(p.Pan_Y),
                                                       static_cast<float>(p.Zoom_Z)));
    // The transposed rotation applied to minus the translation; the scale just above 1
    // that the views keep in Transform is ignored, as the frame always did.
    const float* t = Transform.m;
    for (int i = 0; i < 3; ++i)
        Eye_Position.v[i] = static_cast<float>(t[4 * i + 3] - t[4 * i + 2] * p.Zoom_Z + t[4 * i + 1] * -p.Pan_Y +
                                               t[4 * i] * -p.Pan_X);
    return Frame_Modelview_Matrix;
}

void OpenGL_Panel_Base::rotate_opengl_panels_world() {
    Tuple4f_t q;
    Arcball.drag(&Mouse_Point, &q);
    // A rotation that is not a number (a degenerate panel size) would poison Transform, and
    // every later drag takes its scale from Transform: leave the view as it is.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return;

    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    const float xs = q.x * s, ys = q.y * s, zs = q.z * s;
    const float wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
    const float xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
    const float yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
    // R(q) column-major (element 3c + r is row r, column c).
    const mat3 r(1.0f - (yy + zz), xy + wz, xz - wy,
                 xy - wz, 1.0f - (xx + zz), yz + wx,
                 xz + wy, yz - wx, 1.0f - (xx + yy));
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += r.m[3 * k + row] * LastRot.m[3 * c + k];
            ThisRot.m[3 * c + row] = sum;
        }

    float sum_squares = 0.0f;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) sum_squares += Transform.m[4 * c + row] * Transform.m[4 * c + row];
    const float k = std::sqrt(sum_squares / 3.0f);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) Transform.m[4 * c + row] = ThisRot.m[3 * c + row] * k;
}
