// The filtered surface ECG export of NavX: twelve leads in columns 4, 7, ..., 37.

#include "io/data_io.h"
#include "io/navx_comma_table.h"
#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/study.h"

#include <array>
#include <optional>

namespace {

constexpr std::size_t ECG_MAX_ROWS = 1000000;
constexpr std::size_t FILTERED_LEADS = 12;
constexpr double NAVX_ECG_RATE = 2034.5;

// Column of lead k.
constexpr std::size_t lead_column(std::size_t k) { return 3 * k + 4; }

constexpr const char* COUNT_LABEL = "Number of samples (rows):";

}  // namespace

// Finds the row labelled with the sample count, then converts the twelve lead columns of that many
// rows into local vectors, which reach the study only after the whole read has succeeded. Returns
// IMPORT_COMPLETED or a text saying what failed, with rows and columns numbered from 1.
std::string Data_IO_Class::import_NavX_ECG_FILTERED_csv_file(const std::string& path, STUDY_Class& study,
                                                             User_Interaction& ui) const {
    try {
        progress_add(&ui, "Importing data to structure...");
        Navx_Comma_Table table;
        if (!table.open(path, ECG_MAX_ROWS, {COUNT_LABEL})) return "Unable to open data file " + path;
        const std::string unreadable = "Unreadable ECG_FILTERED file " + path + ": ";

        const std::int64_t label = table.last_match(COUNT_LABEL);
        if (label < 0) return unreadable + "no row labelled \"Number of samples (rows):\"";
        std::string label_row;
        std::string_view cell;
        std::optional<int> count;
        // The first next() takes the label cell and the second the count, so count stays empty
        // when the row cannot be read or has no second cell.
        if (table.read_row(static_cast<std::size_t>(label), label_row)) {
            Navx_Cell_Cursor cursor(label_row);
            if (cursor.next(cell) && cursor.next(cell)) count = parse_int(navx_trim(cell));
        }
        // A negative count must stop here, since the cast to size_t would turn it into a huge one.
        // Zero passes.
        if (!count || *count < 0)
            return unreadable + "row " + std::to_string(label + 1) + " has no sample count";
        const auto n = static_cast<std::size_t>(*count);
        // label is 0-based and the row after it is skipped: with label 10 and n = 5 the samples
        // are rows 12 to 16, so the table needs at least 17 rows.
        const std::size_t first = static_cast<std::size_t>(label) + 2;
        if (first + n > table.rows())
            return unreadable + "fewer than " + std::to_string(n) + " sample rows after row " +
                   std::to_string(label + 1);

        for (std::size_t k = 0; k < FILTERED_LEADS; ++k)
            progress_add(&ui, progress_count("Reading channel : ", k + 1, 12));

        std::array<std::vector<double>, FILTERED_LEADS> leads;
        for (auto& lead : leads) lead.reserve(n);
        // Each row: cells 0..37, the lead columns converted, the others passed over.
        std::string error;
        const bool read = table.for_rows(first, n, [&](std::size_t r, std::string_view text) {
            const char* p = text.data();
            const char* const end = p + text.size();
            std::size_t c = 0;
            // c carries over from lead to lead: four commas are passed to reach column 4, then
            // three more for each later lead, up to column 37.
            for (std::size_t k = 0; k < FILTERED_LEADS; ++k) {
                for (; c < lead_column(k); ++c) {
                    while (p < end && *p != ',') ++p;
                    if (p == end) {
                        error = "row " + std::to_string(r + 1) + " has fewer than 38 cells";
                        return false;
                    }
                    ++p;
                }
                double v = 0.0;
                if (navx_number_cell(p, end, v) != Navx_Cell::NUMBER) {
                    error = "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) + " is not a number";
                    return false;
                }
                leads[k].push_back(v);
            }
            return true;
        });
        if (!read) return unreadable + "the sample rows cannot be read";
        if (!error.empty()) return unreadable + error;

        // Moved only now, so a refused file leaves the study's earlier signals and rate as they
        // were.
        for (std::size_t k = 0; k < FILTERED_LEADS; ++k) study.ECG_Signals[k].Samples = std::move(leads[k]);
        // The rate is a fixed constant, not read from the file.
        study.ECG_Sampling_Rate = NAVX_ECG_RATE;
        return IMPORT_COMPLETED;
    } catch (const std::exception& e) {
        // Standard exceptions, such as a failed allocation in reserve, become a status text like
        // the other failures.
        return "Unreadable ECG_FILTERED file " + path + ": " + e.what();
    }
}
