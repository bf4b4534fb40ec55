// The AcQMap module's folder imports: "Load AqTrack folder" (one export folder as a new
// study of one map) and the batch that turns every case folder below the root folder of
// the "Tools" page into a workspace file beside it (workflows/case_imports.h).

#include "ui/mainform/main_window.h"
#include "workflows/case_imports.h"

void TMain_Application_Window::LoadAqTrackfolder1Click() { load_aqtrack_folder(workbench()); }

// The case folders are the subfolders listed on the "Tools" page.
void TMain_Application_Window::Dataimport2Click() {
    run_acutus_case_batch(workbench(), DirectoryListBox->subfolder_paths());
}
