/*
 * Zeroes all seven slots of each fixed-filter history when the library is constructed.
 */
#include "numerics/numerical_library.h"

Tamrel_Numerical_Library::Tamrel_Numerical_Library() {
    for (int i = 0; i < 7; ++i) {
        Band_Pass_X_History[i] = 0.0;
        Band_Pass_Y_History[i] = 0.0;
        Low_Pass_X_History[i] = 0.0;
        Low_Pass_Y_History[i] = 0.0;
    }
}
