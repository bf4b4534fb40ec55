// CARTO pace-mapping export ("PaSoExport" folder): one file per paced beat with its
// 12-lead surface ECG, the IS files into the map's IS point set and the PM files into
// its PM point set.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "surface/surface.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t MAX_ROWS = 833334;
constexpr std::size_t BEAT_LEADS = 12;

// One beat file as one point: word 2 the identifier, word 4 the roving signal's name,
// the 12 words after "ECG:" the lead names, and each line after the line of the last name
// a row of one whole number per lead (blank lines are no rows). What kept the file from
// being read whole goes to `damage`, a line each: an identifier that is no whole number
// (the point keeps 0), a heading line that goes on after the 12th name (no samples), and
// the first row that holds a word that is no whole number or another count of numbers
// than 12 (the rows before it are kept).
//
// A row of another count is not read by position, and ends the rows: a number added to a
// row or lost from it may stand anywhere in it, so its later numbers would land under
// the next or the previous lead, and read as one stream every later row would too.
// Nothing in the row says where the number was added or lost. Ending there keeps every
// lead at the same count of samples, each sample from its own lead's place in its row.
// Blanks end words, so a row ending in a blank or a tab holds no extra number.
Data_Point read_beat(const std::filesystem::path& file, std::vector<std::string>& damage) {
    Data_Point point;
    Text_Input in;
    if (!in.open(file)) return point;
    std::string_view w;
    if (!in.read_word(w) || !in.read_word(w)) return point;
    if (const std::optional<int> identifier = parse_int(w))
        point.Identifier = *identifier;
    else
        damage.push_back("identifier " + carto::quoted(w) + " is not a whole number");
    if (!in.read_word(w) || !in.read_word(w)) return point;
    point.Roving_Signal.Name = std::string(w);
    bool found = false;
    while (in.read_word(w))
        if (w == "ECG:") {
            found = true;
            break;
        }
    if (!found) return point;
    for (std::size_t i = 0; i < BEAT_LEADS; ++i)
        if (!in.read_word(w)) return point;
    // The rest of the line of the 12th name: more names, or a row begun on it, would
    // leave every number under another lead.
    std::string line;
    if (!in.read_line(line)) return point;
    if (const std::size_t more = Utils_Tools::blank_separated_words(line).size(); more > 0) {
        damage.push_back("the heading holds " + std::to_string(BEAT_LEADS + more) + " words after 'ECG:' for " +
                         std::to_string(BEAT_LEADS) + " leads: no samples read");
        return point;
    }
    std::array<double, BEAT_LEADS> row{};
    for (std::size_t rows = 0; rows < MAX_ROWS && in.read_line(line);) {
        const std::vector<std::string_view> words = Utils_Tools::blank_separated_words(line);
        if (words.empty()) continue;
        const auto stop = [&](const std::string& what) {
            damage.push_back("row " + std::to_string(rows + 1) + " " + what + "; leads kept up to row " +
                             std::to_string(rows));
            return point;
        };
        for (std::size_t k = 0; k < words.size(); ++k) {
            const std::optional<std::int64_t> n = word_to_int(words[k]);
            if (!n) return stop(carto::quoted(words[k]) + " is not a whole number");
            if (k < BEAT_LEADS) row[k] = static_cast<double>(*n);
        }
        if (words.size() != BEAT_LEADS)
            return stop("holds " + std::to_string(words.size()) + " numbers for " + std::to_string(BEAT_LEADS) +
                        " leads");
        for (std::size_t k = 0; k < BEAT_LEADS; ++k) point.ECG_Leads[k].Samples.push_back(row[k]);
        ++rows;
    }
    return point;
}

// counter: "Importing IS file " or "Importing PM file ", followed by i/n.
void read_beats(const Folder_Listing& folder, const std::vector<std::string>& files, const std::string& counter,
                Data_Point_Set_Class& set, User_Interaction& ui) {
    set.Data_Points.clear();
    for (std::size_t i = 0; i < files.size(); ++i) {
        progress_counter(&ui, counter, i + 1, files.size());
        std::vector<std::string> damage;
        set.Data_Points.push_back(read_beat(folder.path_of(files[i]), damage));
        for (const std::string& what : damage) progress_add(&ui, files[i] + ": " + what);
    }
}

}  // namespace

namespace carto {

void read_pace_mapping(const std::filesystem::path& export_folder, Surface_Class& map, User_Interaction& ui) {
    progress_add(&ui, "Searching for PASO folder...");
    const auto path = resolve_export_sub_path(export_folder, "PaSoExport");
    std::error_code error;
    if (!path || !std::filesystem::is_directory(*path, error)) {
        progress_add(&ui, "PASO folder not found.");
        return;
    }
    const Folder_Listing folder(*path);
    std::vector<std::string> is_files, pm_files;
    for (const std::string& name : folder.names()) {
        if (contains_text(name, "Corr")) continue;
        if (contains_text(name, "IS")) is_files.push_back(name);
        if (contains_text(name, "PM")) pm_files.push_back(name);
    }
    progress_add(&ui, std::to_string(pm_files.size()) + " PM files in the folder");
    progress_add(&ui, std::to_string(is_files.size()) + " IS files in the folder");
    progress_add(&ui, "Importing IS files ...");
    read_beats(folder, is_files, "Importing IS file ", map.PaSo_IS_Data_Point_Set(), ui);
    progress_add(&ui, "Importing PM files ...");
    read_beats(folder, pm_files, "Importing PM file ", map.PaSo_PM_Data_Point_Set(), ui);
}

}  // namespace carto
