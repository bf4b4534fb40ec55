// The two ablation point list imports (no menu item): a list file replaces the current
// map's ablation points. Every row is converted before anything changes, so a file that
// cannot be read or does not convert leaves the map's points as they were.

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "io/ablation_list_csv.h"
#include "numerics/user_interaction.h"
#include "ui/mainform/main_window.h"

namespace fs = std::filesystem;

namespace {

// Replaces the current map's ablation points by a list file of the first or second
// layout; a row that does not convert shows its message and changes nothing.
// Without a current map nothing happens. Neither a repaint nor a refresh: the points
// appear at the next repaint of the 3D panel.
void import_ablation_list(TMain_Application_Window& w, User_Interaction& ui, bool second_layout) {
    Surface_Class* map = w.current_map();
    if (!map) return;
    if (second_layout)
        ui.message("Assumptions: 'RFSessionNumber' columm B, 'SequenceNumber' column D, 'FTI' column M, xyz "
                   "columns N,O,P");
    w.OpenDialog.Title = "Load file";
    w.OpenDialog.Filter_Index = 0;
    const std::optional<std::string> file = ui.open_file(w.OpenDialog.request());
    if (!file) return;
    w.OpenDialog.remember(*file);
    // A list that cannot be read whole is no list: the map keeps its points, and the
    // message names the file and why.
    const std::string name = fs::path(*file).filename().string();
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) {
        ui.message(name + ": the ablation list cannot be read (" +
                   (fs::exists(*file, ec) ? "not a file" : "no such file") + ").");
        return;
    }
    if (!std::ifstream(*file, std::ios::binary)) {
        ui.message(name + ": the ablation list cannot be read (it cannot be opened).");
        return;
    }
    bool truncated = false;
    const std::vector<std::vector<std::string>> rows = w.Utils_Tools.load_rectangular_csv_file_to_grid(*file, &truncated);
    if (truncated) {
        ui.message(name + ": the ablation list has more than " + std::to_string(Utils_Tools::Max_Csv_Rows) +
                   " rows; nothing loaded.");
        return;
    }
    Ablation_List_Result list =
        read_ablation_list(rows, second_layout ? Ablation_List_Layout::Second : Ablation_List_Layout::First);
    if (!list.Error.empty()) {
        ui.message(name + ": " + list.Error);
        return;
    }
    map->Ablation_Points = std::move(list.Points);
    if (w.Show_Messages_Flag) ui.message(std::to_string(map->Ablation_Points.size()) + " points loaded.");
}

}  // namespace

void TMain_Application_Window::Import1Click() { import_ablation_list(*this, UI, false); }
void TMain_Application_Window::ImportablationpointslistMirsacsvformatv21Click() {
    import_ablation_list(*this, UI, true);
}
