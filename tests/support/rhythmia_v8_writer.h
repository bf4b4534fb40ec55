#pragma once
// A version-8 Rhythmia intermediate file built in code: a tetrahedron of 4 nodes and 4
// triangles, then the set "LA_set" of 3 points with 1,500 roving samples each (read at
// the fixed 1.0485763478924663 ms step). Points 1 and 3 are trains of 1 mV deflections
// every 180 ms; point 2 is the same train made flat (0 mV) over samples 400-1000, which
// cover the whole second 500 ms window (samples 476-951), so only point 2 is low-voltage.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

constexpr double RHYTHMIA_V8_TIME_STEP_MS = 1.0485763478924663;
constexpr int RHYTHMIA_V8_SAMPLES = 1500;

// A biphasic 1 mV deflection every 180 ms (at the sample nearest to each multiple).
inline std::vector<double> rhythmia_deflection_train(int samples, double first_ms = 20.0, double cycle_ms = 180.0) {
    std::vector<double> x(static_cast<std::size_t>(samples), 0.0);
    for (double t = first_ms; t < samples * RHYTHMIA_V8_TIME_STEP_MS; t += cycle_ms) {
        const auto i = static_cast<std::size_t>(std::lround(t / RHYTHMIA_V8_TIME_STEP_MS));
        if (i + 3 >= x.size()) break;
        x[i] = 0.5;
        x[i + 1] = 1.0;
        x[i + 2] = -1.0;
        x[i + 3] = -0.5;
    }
    return x;
}

// cycle_ms: the deflection interval of every point's train.
inline std::string rhythmia_v8_file_text(double cycle_ms = 180.0) {
    std::ostringstream out;
    out.precision(17);
    out << "# vtk DataFile Version 3.0\nRhythmia geometry\nASCII\nDATASET POLYDATA\n"
        << "POINTS 4 float\n10 10 10\n50 10 10\n10 50 10\n10 10 50\n"
        << "POLYGONS 4 16\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n"
        << "Rhythmia_Electrograms_Matlab_Export_file_v_8\n"
        << "LA_set 953.674 x 3\n";
    const double positions[3][3] = {{11, 11, 11}, {49, 10, 10}, {10, 49, 10}};
    for (int p = 0; p < 3; ++p) {
        std::vector<double> roving = rhythmia_deflection_train(RHYTHMIA_V8_SAMPLES, 20.0 + 7.0 * p, cycle_ms);
        if (p == 1)
            for (int i = 400; i <= 1000; ++i) roving[static_cast<std::size_t>(i)] = 0.0;
        out << positions[p][0] << ' ' << positions[p][1] << ' ' << positions[p][2] << ' ' << 100 + p
            << " 1.5 0.8 10 12\n";
        out << "roving 1 ROV_" << p + 1 << ' ' << roving.size();
        for (double v : roving) out << ' ' << v;
        out << "\nreference 0\nthird 0\n100\n";
    }
    return out.str();
}
