// CARTO VisiTag ablation sites ("VisiTagExport/Sites.txt"): a heading of 15 column names
// (or 14, without "TagIndexStatus"), then one row of numbers per site.

#include "io/carto_import.h"
#include "io/data_io.h"
#include "io/import_support.h"

#include "model/ablation_point.h"
#include "numerics/user_interaction.h"
#include "surface/surface.h"

#include <array>
#include <cstdlib>

namespace {

constexpr std::size_t MAX_SITES = 10000;
constexpr std::array<const char*, 15> COLUMNS = {
    "Session",  "ChannelID",     "SiteIndex",     "X",   "Y",       "Z",
    "DurationTime", "AverageForce", "MaxTemperature", "MaxPower", "BaseImpedance", "ImpedanceDrop",
    "FTI",      "RFIndex",       "TagIndexStatus"};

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

    int matches = 0;
    std::string fifteenth;
    bool heading_whole = true;
    for (std::size_t i = 0; i < COLUMNS.size(); ++i) {
        std::string_view w;
        if (!in.read_word(w)) {
            heading_whole = false;
            break;
        }
        if (w == COLUMNS[i]) ++matches;
        if (i == 14) fifteenth = w;
    }
    const std::size_t row_length = matches == 15 ? 15 : matches == 14 ? 14 : 0;
    if (row_length == 0) {
        ui.message(VISITAG_UNKNOWN_FORMAT);
    } else if (heading_whole) {
        bool first = row_length == 14;  // the 15th heading word is the first number then
        while (map.Ablation_Points.size() < MAX_SITES) {
            std::array<double, 15> values{};
            std::size_t k = 0;
            if (first) {
                values[k++] = std::atof(fifteenth.c_str());
                first = false;
            }
            for (; k < row_length; ++k) {
                std::string_view w;
                if (!in.read_word(w)) break;
                const std::optional<double> x = word_to_double(w);
                if (!x) break;
                values[k] = *x;
            }
            if (k < row_length) break;  // end of the file or a non-number: the whole rows stay
            Ablation_Point_Class site;
            fill_site(site, values);
            map.Ablation_Points.push_back(site);
        }
    }
    progress_add(&ui, std::to_string(map.Ablation_Points.size()) + " ablation points loaded");
}

}  // namespace carto
