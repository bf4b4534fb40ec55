// The CARTO VisiTag site list ("VisiTagExport/Sites.txt" below the export folder).
//
// Aborts when a value read under a name does not come from that name's column: each site,
// in order, must be one of the file's rows, taken in order, that holds one word per
// heading name, each field of the site the number of a column that the heading names so
// (0 for TagIndexStatus when the heading lacks it). The file is parsed here on its own
// terms (lines split by text_lines, then at blanks, each word read by the one number
// reader), not by the reader's code.

#include "fuzz/fuzz_support.h"
#include "io/carto_import.h"
#include "model/ablation_point.h"
#include "numerics/conversions.h"
#include "numerics/utils_tools.h"
#include "surface/surface.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t MAX_SITES = 10000;
constexpr std::array<const char*, 15> NAMES = {
    "Session",  "ChannelID",     "SiteIndex",     "X",   "Y",       "Z",
    "DurationTime", "AverageForce", "MaxTemperature", "MaxPower", "BaseImpedance", "ImpedanceDrop",
    "FTI",      "RFIndex",       "TagIndexStatus"};

// The fields of a site in the order of NAMES.
std::array<double, 15> fields_of(const Ablation_Point_Class& a) {
    return {a.Session,        a.Channel_Id,     a.Site_Index,    a.Position[0],     a.Position[1],
            a.Position[2],    a.Duration_Time,  a.Average_Force, a.Max_Temperature, a.Max_Power,
            a.Base_Impedance, a.Impedance_Drop, a.FTI,           a.RF_Index,        a.Site_Value_9};
}

// The row holds one word per heading name, and each field is the number of a column of
// its name (0 when no column has that name).
bool site_is_row(const std::array<double, 15>& site, const std::vector<std::string_view>& row,
                 const std::vector<std::string_view>& heading) {
    if (row.size() != heading.size()) return false;
    for (std::size_t k = 0; k < NAMES.size(); ++k) {
        bool named = false, same = false;
        for (std::size_t c = 0; c < heading.size() && !same; ++c) {
            if (heading[c] != NAMES[k]) continue;
            named = true;
            const std::optional<double> x = parse_double(row[c]);
            same = x && *x == site[k];
        }
        if (named ? !same : site[k] != 0.0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(fuzz_folder() / "VisiTagExport");
    write_fuzz_file("VisiTagExport/Sites.txt", data, size);
    Fuzz_User_Interaction ui;
    Surface_Class map;
    carto::read_visitag_sites(fuzz_folder(), map, ui);
    if (map.Ablation_Points.empty()) return 0;
    if (map.Ablation_Points.size() > MAX_SITES) std::abort();

    const std::vector<std::string_view> lines = text_lines(std::string_view(reinterpret_cast<const char*>(data), size));
    if (lines.empty()) std::abort();
    const std::vector<std::string_view> heading = Utils_Tools::blank_separated_words(lines[0]);
    std::size_t next = 1;  // the first line not matched yet
    for (const Ablation_Point_Class& site : map.Ablation_Points) {
        const std::array<double, 15> fields = fields_of(site);
        bool found = false;
        while (!found && next < lines.size())
            found = site_is_row(fields, Utils_Tools::blank_separated_words(lines[next++]), heading);
        if (!found) std::abort();
    }
    return 0;
}
