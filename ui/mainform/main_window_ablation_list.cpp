// The two ablation point list imports (no menu item): a list file replaces the current
// map's ablation points. Every row is converted before anything changes, so a file that
// does not convert leaves the map's points as they were.

#include <optional>

#include "io/ablation_list_csv.h"
#include "numerics/user_interaction.h"
#include "ui/mainform/main_window.h"

void TMain_Application_Window::Import1Click() { import_ablation_list(false); }
void TMain_Application_Window::ImportablationpointslistMirsacsvformatv21Click() { import_ablation_list(true); }

// Without a current map nothing happens. Neither a repaint nor a refresh: the points
// appear at the next repaint of the 3D panel.
void TMain_Application_Window::import_ablation_list(bool second_layout) {
    Surface_Class* map = current_map();
    if (!map) return;
    if (second_layout)
        UI.message("Assumptions: 'RFSessionNumber' columm B, 'SequenceNumber' column D, 'FTI' column M, xyz "
                   "columns N,O,P");
    OpenDialog.Title = "Load file";
    OpenDialog.Filter_Index = 0;
    const std::optional<std::string> file = UI.open_file(OpenDialog.request());
    if (!file) return;
    OpenDialog.remember(*file);
    Ablation_List_Result list =
        read_ablation_list(Utils_Tools.load_rectangular_csv_file_to_grid(*file),
                           second_layout ? Ablation_List_Layout::Second : Ablation_List_Layout::First);
    if (!list.Error.empty()) {
        UI.message(list.Error);
        return;
    }
    map->Ablation_Points = std::move(list.Points);
    if (Show_Messages_Flag) UI.message(std::to_string(map->Ablation_Points.size()) + " points loaded.");
}
