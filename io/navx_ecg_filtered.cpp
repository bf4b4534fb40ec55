// The filtered surface ECG export of NavX: twelve leads in columns 4, 7, ..., 37.

#include "io/data_io.h"
#include "io/navx_comma_table.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"

#include <array>
#include <charconv>

namespace {

constexpr std::size_t ECG_MAX_ROWS = 1000000;
constexpr std::size_t LEADS = 12;
constexpr double NAVX_ECG_RATE = 2034.5;

// Column of lead k.
constexpr std::size_t lead_column(std::size_t k) { return 3 * k + 4; }

std::optional<double> ecg_real(std::string_view cell) {
    cell = navx_trim(cell);
    if (!cell.empty() && cell.front() == '+') cell.remove_prefix(1);
    if (cell.empty()) return std::nullopt;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    if (ec != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
    return v;
}

}  // namespace

std::string Data_IO_Class::import_NavX_ECG_FILTERED_csv_file(const std::string& path, STUDY_Class& study,
                                                             User_Interaction& ui) const {
    try {
        progress_line(ui, "Importing data to structure...");
        Navx_Comma_Table table;
        if (!table.open(path, ECG_MAX_ROWS)) return "Unable to open data file " + path;
        const std::string unreadable = "Unreadable ECG_FILTERED file " + path + ": ";

        const std::int64_t label = table.last_match("Number of samples (rows):");
        if (label < 0) return unreadable + "no row labelled \"Number of samples (rows):\"";
        std::string_view cell;
        std::optional<int> count;
        if (table.cell(static_cast<std::size_t>(label), 1, cell)) count = parse_int(navx_trim(cell));
        if (!count || *count < 0)
            return unreadable + "row " + std::to_string(label + 1) + " has no sample count";
        const auto n = static_cast<std::size_t>(*count);
        const std::size_t first = static_cast<std::size_t>(label) + 2;
        if (first + n > table.rows())
            return unreadable + "fewer than " + std::to_string(n) + " sample rows after row " +
                   std::to_string(label + 1);

        for (std::size_t k = 0; k < LEADS; ++k)
            progress_line(ui, "Reading channel : " + std::to_string(k + 1) + "/12");

        std::array<std::vector<double>, LEADS> leads;
        for (auto& lead : leads) lead.reserve(n);
        for (std::size_t r = first; r < first + n; ++r) {
            Navx_Cell_Cursor cursor(table.row(r));
            std::size_t c = 0, k = 0;
            while (k < LEADS && cursor.next(cell)) {
                if (c == lead_column(k)) {
                    const auto v = ecg_real(cell);
                    if (!v)
                        return unreadable + "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                               " is not a number";
                    leads[k].push_back(*v);
                    ++k;
                }
                ++c;
            }
            if (k < LEADS)
                return unreadable + "row " + std::to_string(r + 1) + " has fewer than 38 cells";
        }

        for (std::size_t k = 0; k < LEADS; ++k) study.ECG_Signals[k].Samples = std::move(leads[k]);
        study.ECG_Sampling_Rate = NAVX_ECG_RATE;
        return IMPORT_COMPLETED;
    } catch (const std::exception& e) {
        return "Unreadable ECG_FILTERED file " + path + ": " + e.what();
    }
}
