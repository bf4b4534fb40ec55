#pragma once
// The numerical and signal-processing toolbox: one plain class whose member functions
// work on sample vectors, numbers and 3D coordinates. Every index, count, window and
// sample position is a 32-bit signed integer; sums run in index order in double.
// Each family of routines is defined in its own numerical_library_<family>.cpp.

#include "numerics/butterworth_filter.h"

#include <cstdint>
#include <string>
#include <vector>

struct Point_3D;
struct Vector3d;
struct Parametric_3D_line;
struct Local_Activation_Class;

class Tamrel_Numerical_Library {
public:
    Tamrel_Numerical_Library();

    Butterworth_BandPass_Filter Butterworth_Filter;

    //==== Statistics, histograms and percentiles ===============================



    //==== end of statistics ====================================================



    //==== Peak detection =======================================================



    //==== end of peak detection ================================================



    //==== Fixed filters and signal conditioning ================================



    //==== end of fixed filters =================================================



    //==== Phase, synchronisation and local activations =========================



    //==== end of phase =========================================================



    //==== Correlation, covariance and similarity ===============================



    //==== end of correlation ===================================================



    //==== Wavelets and entropy =================================================



    //==== end of wavelets ======================================================



    //==== Fractionation measures ===============================================



    //==== end of fractionation =================================================



    //==== Transfer entropy and causality =======================================



    //==== end of transfer entropy ==============================================



    //==== Geometry =============================================================

    // Rotates the point (x, y, z) in place by angle about axis 1 (x), 2 (y) or 3 (z);
    // any other axis leaves it unchanged.
    void rotate_vector(double* x, double* y, double* z, double angle, int axis);
    // The same as rotate_vector.
    void rotate_xyz_in_cartesian_system(double* x, double* y, double* z, double angle, int axis);
    // Adds d_phi to the azimuth and d_theta to the polar angle of the point, in place.
    void rotate_xyz_in_polar_system(double* x, double* y, double* z, double d_phi,
                                    double d_theta);
    // p . q
    double Dot_Product(Point_3D* p, Point_3D* q);
    // c = a x b
    void get_vector_product(double a1, double a2, double a3, double b1, double b2, double b3,
                            double* c1, double* c2, double* c3);
    // The line p1 + s (p2 - p1).
    void find_line_pasing_two_points_in_3D(Point_3D p1, Point_3D p2, Parametric_3D_line* line);
    // The line through p1 along (p2 - p1) x (p3 - p1); returns true.
    bool find_perpendicular_parametric_line_from_3_points(Point_3D p1, Point_3D p2, Point_3D p3,
                                                          Parametric_3D_line* line);
    // Does nothing: computes and changes nothing.
    void find_crossing_point_3D_parametric_lines(Parametric_3D_line line1,
                                                 Parametric_3D_line line2, double* s,
                                                 Point_3D point);
    // Solves a x + b y = c, d x + e y = f; false (x, y untouched) when a e - b d = 0.
    bool solve_set_of_linear_equations_with_2_unknowns(double a, double b, double c, double d,
                                                       double e, double f, double* x, double* y);
    // Distance from the point (x, y, z) to the nearest point of the filled triangle
    // (x1..z3). A degenerate triangle is measured to its nearest edge.
    double get_distance_between_3D_point_and_triangle(double x, double y, double z, double x1,
                                                      double y1, double z1, double x2, double y2,
                                                      double z2, double x3, double y3, double z3);
    // Barycentric weights (w1 of vertex 1, w2, w3) of the point's projection onto the
    // triangle's plane, formed in single precision. Not finite for a degenerate triangle.
    void get_barycentric_coordinates_within_triangle_of_projected_3D_point(
        double x, double y, double z, double x1, double y1, double z1, double x2, double y2,
        double z2, double x3, double y3, double z3, double* w1, double* w2, double* w3);
    // Two-sided Moller-Trumbore test: true when the line origin + t direction crosses the
    // triangle (v0, v1, v2); distance = t, negative for a crossing behind the origin.
    // work_vector is a scratch copy; nothing reaches the caller through it.
    bool intersectRayTriangle(const Vector3d& origin, const Vector3d& direction,
                              const Vector3d& v0, const Vector3d& v1, const Vector3d& v2,
                              Vector3d work_vector, double* distance);
    // True when the point lies strictly inside the tetrahedron (single-precision
    // determinants; a point on a face is outside).
    bool is_xyz_in_tetrahedron(double x, double y, double z, double x1, double y1, double z1,
                               double x2, double y2, double z2, double x3, double y3, double z3,
                               double x4, double y4, double z4);
    // Speed and velocity vector of a wave crossing the triangle (p1, p2, p3) at times
    // t1, t2, t3. Returns 1, or -1 with ok false when no estimate is possible (equal
    // times, coincident or collinear corners); outputs are written only on success.
    int get_triangle_based_CV(double x1, double y1, double z1, double x2, double y2, double z2,
                              double x3, double y3, double z3, double t1, double t2, double t3,
                              double* speed, double* vx, double* vy, double* vz, bool* ok);
    // The byte whose bit i is flags[i] (8 flags).
    unsigned char ToByte(const bool* flags);
    // flags[i] = bit i of the low eight bits of byte (8 flags).
    void FromByte(int byte, bool* flags);

    //==== end of geometry ======================================================



    // Histories of the fixed filters (x[n-6] .. x[n]; the low-pass uses the first 4).
    double Band_Pass_X_History[7];
    double Band_Pass_Y_History[7];
    double Low_Pass_X_History[7];
    double Low_Pass_Y_History[7];
};
