// Handlers of the histology page not built yet: each does nothing until
// its feature fills it (and moves it to that feature's own file).

#include "ui/mainform/main_window.h"

// Empty definitions give the linker a target for each histology handler, so the window can be
// built and its controls connected while a click or mouse event leaves the program's state as it
// was. When a handler gets its body in another file, its line here has to go in the same change,
// since two definitions of one member function break the build.
void TMain_Application_Window::Importimagesofslicedhearttissue1Click() {}
void TMain_Application_Window::Registercurrentgeometrywithsetofhistologyslices1Click() {}
void TMain_Application_Window::A1Click() {}
void TMain_Application_Window::B1Click() {}
void TMain_Application_Window::C1Click() {}
void TMain_Application_Window::Markfirstpointforimagescaling1Click() {}
void TMain_Application_Window::Marksecondpointforimagescaling1Click() {}
void TMain_Application_Window::Scaleimage1Click() {}
void TMain_Application_Window::Markreferencepoint11Click() {}
void TMain_Application_Window::Markreferencepoint21Click() {}
void TMain_Application_Window::Markreferencepoint31Click() {}
void TMain_Application_Window::ClearRegistrationPoints1Click() {}
void TMain_Application_Window::Setslicethickness1Click() {}
void TMain_Application_Window::Setthicknessofallslices1Click() {}
void TMain_Application_Window::Images_StringGridClick() {}
void TMain_Application_Window::Images_StringGridDblClick() {}
void TMain_Application_Window::Display_Images_In_3D_Panel_CheckBoxClick() {}
void TMain_Application_Window::Limit_Image_Display_Bottom_CheckBoxClick() {}
void TMain_Application_Window::Limit_Image_Display_Top_CheckBoxClick() {}
void TMain_Application_Window::Remove_blue_background_CheckBoxClick() {}
void TMain_Application_Window::Remove_green_background_CheckBoxClick() {}
void TMain_Application_Window::Display_Surface_CheckBoxClick() {}
// The parameters stay unnamed because nothing reads them, which also avoids unused-parameter
// warnings. Their number and types must still match the class declaration: three integers here and
// for the press and release below, two for the move.
void TMain_Application_Window::Images_StringGridMouseDown(int, int, int) {}
void TMain_Application_Window::Fluoro_Image_Paint_BoxMouseDown(int, int, int) {}
void TMain_Application_Window::Fluoro_Image_Paint_BoxMouseUp(int, int, int) {}
void TMain_Application_Window::Fluoro_Image_Paint_BoxMouseMove(int, int) {}
