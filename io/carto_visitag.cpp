// CARTO VisiTag ablation sites ("VisiTagExport/Sites.txt"): a heading line of column
// names, then one row of numbers per site. Columns are found by their names, so that a
// file with columns added, moved or without "TagIndexStatus" is read right; a heading that
// lacks one of the other names is refused, naming what it lacks, and a row of another
// count of fields than the heading has names is skipped.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "model/ablation_point.h"
#include "numerics/user_interaction.h"
#include "numerics/utils_tools.h"
#include "surface/surface.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr std::size_t MAX_SITES = 10000;
constexpr std::array<const char*, 15> SITE_COLUMNS = {
    "Session",  "ChannelID",     "SiteIndex",     "X",   "Y",       "Z",
    "DurationTime", "AverageForce", "MaxTemperature", "MaxPower", "BaseImpedance", "ImpedanceDrop",
    "FTI",      "RFIndex",       "TagIndexStatus"};
// The one column a site list may lack: its sites keep the default tag index status 0.
constexpr std::size_t OPTIONAL_COLUMN = 14;

void fill_site(Ablation_Point_Class& site, const std::array<double, 15>& v) {
    site.Session = v[0];
    site.Channel_Id = v[1];
    site.Site_Index = v[2];
    site.Position = {v[3], v[4], v[5]};
    site.Duration_Time = v[6];
    site.Average_Force = v[7];
    site.Max_Temperature = v[8];
    site.Max_Power = v[9];
    site.Base_Impedance = v[10];
    site.Impedance_Drop = v[11];
    site.FTI = v[12];
    site.RF_Index = v[13];
    site.Site_Value_9 = v[14];
}

}  // namespace

namespace carto {

void read_visitag_sites(const std::filesystem::path& export_folder, Surface_Class& map, User_Interaction& ui) {
    // Both lines name the file searched, with this platform's separator.
    const std::string sites = (std::filesystem::path("VisiTagExport") / "Sites.txt").string();
    progress_add(&ui, "Searching for ablation sites file '" + sites + "'...");
    const auto path = resolve_export_sub_path(export_folder, "VisiTagExport/Sites.txt");
    Text_Input in;
    if (!path || !in.open(*path)) {
        progress_add(&ui, "'" + sites + "' file not found.");
        return;
    }
    map.Ablation_Points.clear();

    // The column of each name in the heading (its first occurrence); -1 when absent.
    std::string heading;
    in.read_line(heading);
    const std::vector<std::string_view> names = Utils_Tools::blank_separated_words(heading);
    std::array<long, SITE_COLUMNS.size()> column{};
    std::vector<std::string> missing;
    for (std::size_t k = 0; k < SITE_COLUMNS.size(); ++k) {
        const auto at = std::find(names.begin(), names.end(), SITE_COLUMNS[k]);
        column[k] = at == names.end() ? -1 : static_cast<long>(at - names.begin());
        if (at == names.end() && k != OPTIONAL_COLUMN) missing.push_back(SITE_COLUMNS[k]);
    }
    if (!missing.empty()) {
        ui.message(std::string(VISITAG_UNKNOWN_FORMAT) + " (" + sites +
                   (names.empty() ? std::string(" is empty)") : " lacks the columns " + short_list(missing) + ")"));
        progress_add(&ui, "0 ablation points loaded");
        return;
    }

    // Rows: one site each. A row cut short, with more fields than the heading has names,
    // or with a word that is no number in a column read is skipped with a line naming it;
    // the other rows are read. A wider row is not read by position: its extra field may
    // stand anywhere (a name lost from the heading, a number added to the row), so from
    // there on each value could sit under its neighbour's name, and nothing in the row
    // says where. (Blanks end words, so a row ending in a separator is no wider.)
    std::string line;
    std::size_t rows_past_cap = 0;
    Damaged_Rows damaged(ui, sites, "site rows");
    for (long line_number = 2; in.read_line(line); ++line_number) {
        const std::vector<std::string_view> words = Utils_Tools::blank_separated_words(line);
        if (words.empty()) continue;
        if (map.Ablation_Points.size() == MAX_SITES) {
            ++rows_past_cap;
            continue;
        }
        if (words.size() < names.size()) {
            damaged.tell(line_number, "cut short (" + std::to_string(words.size()) + " of " +
                                          std::to_string(names.size()) + " fields): skipped");
            continue;
        }
        if (words.size() > names.size()) {
            damaged.tell(line_number, "holds " + std::to_string(words.size()) + " fields for " +
                                          std::to_string(names.size()) + " column names: skipped");
            continue;
        }
        std::array<double, 15> values{};
        std::string_view bad;
        for (std::size_t k = 0; k < SITE_COLUMNS.size() && bad.empty(); ++k) {
            if (column[k] < 0) continue;
            const std::string_view word = words[static_cast<std::size_t>(column[k])];
            const std::optional<double> x = word_to_double(word);
            if (x) values[k] = *x;
            else bad = word;
        }
        if (!bad.empty()) {
            damaged.tell(line_number, quoted(bad) + " is not a number: skipped");
            continue;
        }
        Ablation_Point_Class site;
        fill_site(site, values);
        map.Ablation_Points.push_back(site);
    }
    damaged.finish();
    if (rows_past_cap > 0)
        progress_add(&ui, sites + ": " + std::to_string(rows_past_cap) + " rows past the first " +
                              std::to_string(MAX_SITES) + " sites not read");
    progress_add(&ui, std::to_string(map.Ablation_Points.size()) + " ablation points loaded");
}

}  // namespace carto
