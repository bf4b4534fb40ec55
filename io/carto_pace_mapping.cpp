// CARTO pace-mapping export ("PaSoExport" folder): one file per paced beat with its
// 12-lead surface ECG, the IS files into the map's IS point set and the PM files into
// its PM point set.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "numerics/conversions.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <array>
#include <optional>
#include <string>

namespace {

constexpr std::size_t MAX_ROWS = 833334;

// One beat file as one point: word 2 the identifier, word 4 the roving signal's name,
// the rows of 12 integers after "ECG:" and the 12 lead names the leads' samples.
// Only whole rows add samples. What kept a file from being read whole goes to `damage`
// ("" when nothing did): an identifier that is no whole number (the point keeps 0), or the
// first row with a word that is none or cut short by the end of the file.
Data_Point read_beat(const std::filesystem::path& file, std::string& damage) {
    Data_Point point;
    Text_Input in;
    if (!in.open(file)) return point;
    std::string_view w;
    if (!in.read_word(w) || !in.read_word(w)) return point;
    if (const std::optional<int> identifier = parse_int(w))
        point.Identifier = *identifier;
    else
        damage = "identifier " + carto::quoted(w) + " is not a whole number";
    if (!in.read_word(w) || !in.read_word(w)) return point;
    point.Roving_Signal.Name = std::string(w);
    bool found = false;
    while (in.read_word(w))
        if (w == "ECG:") {
            found = true;
            break;
        }
    if (!found) return point;
    for (int i = 0; i < 12; ++i)
        if (!in.read_word(w)) return point;
    std::array<double, 12> row{};
    for (std::size_t rows = 0; rows < MAX_ROWS; ++rows) {
        const auto stop = [&](const std::string& what) {
            if (damage.empty())
                damage = "row " + std::to_string(rows + 1) + " " + what + "; leads kept up to row " + std::to_string(rows);
            return point;
        };
        for (std::size_t k = 0; k < row.size(); ++k) {
            if (!in.read_word(w)) {
                if (k == 0) return point;  // the end of the file after a whole row
                return stop("cut short (" + std::to_string(k) + " of 12 numbers)");
            }
            const std::optional<std::int64_t> n = word_to_int(w);
            if (!n) return stop(carto::quoted(w) + " is not a whole number");
            row[k] = static_cast<double>(*n);
        }
        for (std::size_t k = 0; k < row.size(); ++k) point.ECG_Leads[k].Samples.push_back(row[k]);
    }
    return point;
}

// counter: "Importing IS file " or "Importing PM file ", followed by i/n.
void read_beats(const Folder_Listing& folder, const std::vector<std::string>& files, const std::string& counter,
                Data_Point_Set_Class& set, User_Interaction& ui) {
    set.Data_Points.clear();
    for (std::size_t i = 0; i < files.size(); ++i) {
        progress_counter(&ui, counter, i + 1, files.size());
        std::string damage;
        set.Data_Points.push_back(read_beat(folder.path_of(files[i]), damage));
        if (!damage.empty()) progress_add(&ui, files[i] + ": " + damage);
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
