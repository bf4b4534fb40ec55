// Handlers of the mouse in the 3D panel and the segmentation page not built yet: each does nothing until
// its feature fills it (and moves it to that feature's own file).

#include "ui/mainform/main_window.h"

// Empty bodies give the linker one definition for each of these members, so code that names or
// connects them builds while a click changes nothing. None of them reads the study, asks a
// question or repaints, so they can be called in any order and any number of times. They are
// ordinary member functions and a program may hold just one definition of each: when a handler
// gets a real body in another file, its line here has to go in the same change, or the link fails
// on a duplicate symbol.
void TMain_Application_Window::Addwheelgeometry1Click() {}
void TMain_Application_Window::Addsquaresample1Click() {}
void TMain_Application_Window::N61Click() {}
void TMain_Application_Window::Createtentingpoint1Click() {}
void TMain_Application_Window::Createconichole1Click() {}
void TMain_Application_Window::Create1Click() {}
void TMain_Application_Window::Createuniformelevation1Click() {}
void TMain_Application_Window::Leavegeometryrelatedwithonlycurrentlypointedsegment1Click() {}
void TMain_Application_Window::Apes1Click() {}
void TMain_Application_Window::SeptalAnteriorjunctionbase1Click() {}
void TMain_Application_Window::SeptalLateraljunctionbase1Click() {}
void TMain_Application_Window::AnteriorLateraljunctionbase1Click() {}
void TMain_Application_Window::ApextoSeptalAnteriorintermediatepoint1Click() {}
void TMain_Application_Window::ApextoSeptalLateralintermediatepoint1Click() {}
void TMain_Application_Window::ApextoAnteriorLateralintermediatepoint1Click() {}
void TMain_Application_Window::Anteriorbaselineintermediate1Click() {}
void TMain_Application_Window::Septalbaselineintermediate1Click() {}
void TMain_Application_Window::Lateralbaselineintermediate1Click() {}
void TMain_Application_Window::Anterior1Click() {}
void TMain_Application_Window::Lateral1Click() {}
void TMain_Application_Window::Septal1Click() {}
void TMain_Application_Window::Perform17nuclearsegmentation1Click() {}
void TMain_Application_Window::Markpathbeginnng1Click() {}
void TMain_Application_Window::Markintermediarypoint1Click() {}
void TMain_Application_Window::Markpathend1Click() {}
void TMain_Application_Window::Displayvaluesalongthepath1Click() {}
void TMain_Application_Window::Deletepath1Click() {}
void TMain_Application_Window::Addlabel1Click() {}
void TMain_Application_Window::Deletelabel1Click() {}
void TMain_Application_Window::Paint_Segments_CheckBoxClick() {}
void TMain_Application_Window::Clear_Segments_ButtonClick() {}
void TMain_Application_Window::ClearAll_segs_ButtonClick() {}
void TMain_Application_Window::Undo_Segmentation_Step_ButtonClick() {}
void TMain_Application_Window::Grow_Current_Segment_ButtonClick() {}
void TMain_Application_Window::Shrink_Current_Segment_ButtonClick() {}
void TMain_Application_Window::Remove_Surface_Segment_ButtonClick() {}
// The parameters have no names because the bodies read none of them, which also avoids
// unused-parameter warnings. Their number and types still have to match the class declaration,
// since they are part of the signature: press and release take three ints, the move only two.
void TMain_Application_Window::Panel_1MouseDown(int, int, int) {}
void TMain_Application_Window::Panel_1MouseUp(int, int, int) {}
void TMain_Application_Window::Panel_1MouseMove(int, int) {}
