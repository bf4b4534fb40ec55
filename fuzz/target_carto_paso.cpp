// A CARTO pace-mapping beat file ("PaSoExport/IS_1.txt" below the export folder), read
// into the map's IS point set.
//
// Aborts when a sample does not stand under its own lead: the beat's 12 leads must hold
// the same count n of samples, and sample r of lead k must be number k of the r-th of n
// lines that follow one another among the file's lines with words, each holding exactly
// 12 whole numbers; the line after the last of them (if any) must not be one such, unless
// the rows stopped at their cap. The file is parsed here on its own terms (lines split by
// text_lines, then at blanks, each word read by the one number reader), not by the
// reader's code.

#include "fuzz/fuzz_support.h"
#include "io/carto_import.h"
#include "numerics/conversions.h"
#include "numerics/utils_tools.h"
#include "surface/surface.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t MAX_ROWS = 833334;
using Row = std::array<double, 12>;

// The lines of the file that hold words, each with its 12 whole numbers when it holds
// exactly those (nothing otherwise).
std::vector<std::optional<Row>> lines_with_words(std::string_view text) {
    std::vector<std::optional<Row>> lines;
    for (std::string_view line : text_lines(text)) {
        const std::vector<std::string_view> words = Utils_Tools::blank_separated_words(line);
        if (words.empty()) continue;
        std::optional<Row> row;
        if (words.size() == Row{}.size()) {
            row.emplace();
            for (std::size_t k = 0; k < words.size() && row; ++k) {
                const std::optional<std::int64_t> n = parse_int64(words[k]);
                if (n)
                    (*row)[k] = static_cast<double>(*n);
                else
                    row.reset();
            }
        }
        lines.push_back(row);
    }
    return lines;
}

// The beat's rows are lines first .. first + n - 1, and the rows did not stop before a line
// of 12 whole numbers below the cap.
bool rows_from(const Data_Point& beat, std::size_t n, const std::vector<std::optional<Row>>& lines,
               std::size_t first) {
    if (first + n > lines.size()) return false;
    for (std::size_t r = 0; r < n; ++r) {
        const std::optional<Row>& line = lines[first + r];
        if (!line) return false;
        for (std::size_t k = 0; k < line->size(); ++k)
            if (beat.ECG_Leads[k].Samples[r] != (*line)[k]) return false;
    }
    return n == MAX_ROWS || first + n == lines.size() || !lines[first + n];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(fuzz_folder() / "PaSoExport");
    write_fuzz_file("PaSoExport/IS_1.txt", data, size);
    Fuzz_User_Interaction ui;
    Surface_Class map;
    carto::read_pace_mapping(fuzz_folder(), map, ui);
    const std::vector<Data_Point>& beats = map.PaSo_IS_Data_Point_Set().Data_Points;
    if (beats.size() != 1 || !map.PaSo_PM_Data_Point_Set().Data_Points.empty()) std::abort();
    const Data_Point& beat = beats[0];
    const std::size_t n = beat.ECG_Leads[0].Samples.size();
    for (const Electrogram& lead : beat.ECG_Leads)
        if (lead.Samples.size() != n) std::abort();
    if (n == 0) return 0;
    if (n > MAX_ROWS) std::abort();
    const std::vector<std::optional<Row>> lines =
        lines_with_words(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::size_t first = 0; first < lines.size(); ++first)
        if (rows_from(beat, n, lines, first)) return 0;
    std::abort();
}
