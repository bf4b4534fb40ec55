// Handlers of display options, geometry commands, phase movie and map reports not built yet: each does nothing until
// its feature fills it (and moves it to that feature's own file).

#include "ui/mainform/main_window.h"

// These empty bodies satisfy the linker for menu, check box and button handlers, and calling one
// changes neither the study nor the display. They share no state and need no order of calls, so a
// single handler can be taken out without touching its neighbours, as long as exactly one
// definition of it remains in the program.
void TMain_Application_Window::Displayoptions1Click() {}
void TMain_Application_Window::Showdatasetinfo1Click() {}
void TMain_Application_Window::ranslatecurrentgeometry1Click() {}
void TMain_Application_Window::Geometrystatistics1Click() {}
void TMain_Application_Window::Centergeometry1Click() {}
void TMain_Application_Window::Centerallgeometries1Click() {}
void TMain_Application_Window::CenterALLgeometriessimultaneously1Click() {}
// The centering handlers above store no earlier position, so there is nothing for this one to
// restore.
void TMain_Application_Window::Undocentering1Click() {}
void TMain_Application_Window::Downsamplemesh1Click() {}
void TMain_Application_Window::Upsamplemesh1Click() {}
void TMain_Application_Window::Reclaculatenormals1Click() {}
void TMain_Application_Window::Smoothmapgeometry1stepofaveragereplacement1Click() {}
void TMain_Application_Window::Smoothmapgeometrymultiplestepswithvolumecorrection1Click() {}
void TMain_Application_Window::Smoothnormalswithinspecifiedrange1Click() {}
void TMain_Application_Window::Restoreoriginalgeometry1Click() {}
void TMain_Application_Window::Restoreremovedsurface1Click() {}
void TMain_Application_Window::N58Click() {}
void TMain_Application_Window::Getsegmentwithmaxvalue1Click() {}
void TMain_Application_Window::Exportgeometrysegmentation1Click() {}
void TMain_Application_Window::Importgeometrysegmentation1Click() {}
void TMain_Application_Window::Leaveonly1stmapvisible1Click() {}
void TMain_Application_Window::Recalculatenormals1Click() {}
void TMain_Application_Window::Droprotationmatrix1Click() {}
void TMain_Application_Window::Phase_Movie_Mode_CheckBoxClick() {}
void TMain_Application_Window::Set_Sample_ButtonClick() {}
// No timer or loop is started here, so the stop handler below has nothing to end and the two can
// be called in either order, or repeatedly, with the same result.
void TMain_Application_Window::Movie_Start_ButtonClick() {}
void TMain_Application_Window::Movie_Stop_ButtonClick() {}
