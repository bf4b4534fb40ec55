#pragma once
// The two one-column files of a data point's local signal for outside tools:
// base + "_raw_egm.csv" (the samples) and base + "_01.csv" (1 inside the 20-sample block
// after each local activation but the last, else 0). One value per line, no header,
// CR LF line ends; reals in general notation with 6 significant digits and '.'.

#include <string>

class Electrogram;
class Tamrel_Numerical_Library;

// Writes both files, each replaced atomically. "" when both were written, otherwise the
// path of the first file that could not be written (that target is left as it was).
std::string export_data_point_signal_files(const std::string& base, const Electrogram& signal,
                                           Tamrel_Numerical_Library& library);
