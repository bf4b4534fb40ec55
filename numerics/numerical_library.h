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



    //==== end of geometry ======================================================



    // Histories of the fixed filters (x[n-6] .. x[n]; the low-pass uses the first 4).
    double Band_Pass_X_History[7];
    double Band_Pass_Y_History[7];
    double Low_Pass_X_History[7];
    double Low_Pass_Y_History[7];
};
