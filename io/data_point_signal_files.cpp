/*
 * Writes a signal's samples and a column of 0/1 marks made from its local activations as two text
 * files. The samples go first: when that file fails, its path is returned before the marks are
 * computed. When only the marks file fails, the new samples file stays in place.
 */
#include "io/data_point_signal_files.h"

#include <ostream>
#include <vector>

#include "model/electrogram.h"
#include "numerics/conversions.h"
#include "numerics/file_utils.h"
#include "numerics/numerical_library.h"

namespace {

constexpr int ACTIVATION_BLOCK_SAMPLES = 20;

template <typename T, typename Format>
bool write_column(const std::string& path, const std::vector<T>& values, Format format) {
    return try_write_file_atomically(path, [&](std::ostream& out) {
        for (const T& v : values) out << format(v) << "\r\n";
        // A stream keeps its failed state, so one test after the loop covers every row.
        return static_cast<bool>(out);
    });
}

}  // namespace

std::string export_data_point_signal_files(const std::string& base, const Electrogram& signal,
                                           Tamrel_Numerical_Library& library) {
    const std::string raw = base + "_raw_egm.csv";
    if (!write_column(raw, signal.Samples, [](double x) { return format_double(x, 6); })) return raw;
    const std::vector<int> flags = library.create_01_signal_from_egm(
        signal.Samples, signal.Local_Activations.Activations, ACTIVATION_BLOCK_SAMPLES);
    const std::string marks = base + "_01.csv";
    if (!write_column(marks, flags, [](int f) { return std::to_string(f); })) return marks;
    return "";
}
