/*
 * Reads a counted list of integers from a text file and formats four results as one line. Reading
 * reports through flags in its result: an unreadable file leaves the defaults, and a bad count or
 * value sets Short while keeping the values already read.
 */
#include "io/te_sequence_file.h"

#include "numerics/conversions.h"

#include <fstream>
#include <limits>

TE_Sequence_Read read_te_sequence_file(const std::filesystem::path& path) {
    TE_Sequence_Read read;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return read;
    std::ifstream in(path);
    if (!in) return read;
    read.Readable = true;
    long long count = 0;
    if (!(in >> count)) {
        read.Short = true;
        return read;
    }
    read.Count = count;
    // A count of zero or less skips the loop, leaving Values empty and Short false.
    for (long long k = 0; k < count; ++k) {
        long long value = 0;
        // Reading into a wider type lets an integer outside int, such as 3000000000, be detected
        // and end the list.
        if (!(in >> value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            read.Short = true;
            break;
        }
        read.Values.push_back(static_cast<int>(value));
    }
    return read;
}

std::string te_results_text(double out1, double out2, double out3, double out4) {
    std::string text;
    for (double x : {out1, out2, out3, out4}) {
        if (!text.empty()) text += ",  ";
        text += shortest_double_text(x);
    }
    return text;
}
