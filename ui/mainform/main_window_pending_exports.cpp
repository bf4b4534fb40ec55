// Handlers of map exports, reports, Acutus folders, fusion and ablation lists not built yet: each does nothing until
// its feature fills it (and moves it to that feature's own file).

#include "ui/mainform/main_window.h"

void TMain_Application_Window::ExportcurrentmapasSTLfileegfor3Dprinting1Click() {}
void TMain_Application_Window::Exportvaluesatdatapoints1Click() {}
void TMain_Application_Window::Exportvaluesatgeometrynodes1Click() {}
void TMain_Application_Window::Exportgeometryasvtkfile1Click() {}
void TMain_Application_Window::Savecurrentsurface1Click() {}
void TMain_Application_Window::Exportcurrentdatapointegms1Click() {}
void TMain_Application_Window::SaveMasterCARTOfile1Click() {}
void TMain_Application_Window::SaveMasterNavXfolder1Click() {}
void TMain_Application_Window::LoadAqTrackfolder1Click() {}
void TMain_Application_Window::Dataimport2Click() {}
void TMain_Application_Window::Fuse123filesintoonedownsampledfile1Click() {}
void TMain_Application_Window::Fuse12filesintoonedownsampledfile1Click() {}
void TMain_Application_Window::LoadstudyandappendtocurrentoneAcutusfusing1Click() {}
void TMain_Application_Window::Import1Click() {}
void TMain_Application_Window::ImportablationpointslistMirsacsvformatv21Click() {}
