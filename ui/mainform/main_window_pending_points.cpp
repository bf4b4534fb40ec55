// Handlers of data point, set and value kind commands not built yet: each does nothing until
// its feature fills it (and moves it to that feature's own file).

#include "ui/mainform/main_window.h"

// These bodies return at once: no point, set, value kind or map is read or changed, no question is
// asked and nothing is repainted. They share no state and need no order of calls. Each line exists
// to satisfy the declaration in the class, so a changed name or signature there has to be followed
// here. The members are not inline, so a body written in another file takes the place of the line
// here and cannot stand beside it.
void TMain_Application_Window::Forcedatapointsontosurface1Click() {}
void TMain_Application_Window::Restoreoriginallocationsofdatapoints1Click() {}
void TMain_Application_Window::Averagefilter1Click() {}
void TMain_Application_Window::Deletepointswithoutxyzcoordinates1Click() {}
void TMain_Application_Window::Deletedatapointswithcurrentvaluebelowgiventhreshold1Click() {}
void TMain_Application_Window::DeletedatapointswithcurrentvalueABOVEgiventhreshold1Click() {}
void TMain_Application_Window::Removedatapointsbelowtop1Click() {}
void TMain_Application_Window::Deletepointswithspecificvalue1Click() {}
void TMain_Application_Window::RemovedatapointsnotonmapsurfaceHARDdelete1Click() {}
void TMain_Application_Window::Undeletealldatapoints1Click() {}
void TMain_Application_Window::Horseatriaanalysis1Click() {}
void TMain_Application_Window::LCCpartrec1Click() {}
void TMain_Application_Window::ProjectDPs1Click() {}
void TMain_Application_Window::Deletedatapoint2Click() {}
void TMain_Application_Window::Changedatapointtype2Click() {}
void TMain_Application_Window::Deletedatapoint1Click() {}
void TMain_Application_Window::Changedatapointtype1Click() {}
void TMain_Application_Window::Sortvaluesascending1Click() {}
void TMain_Application_Window::Sortvaluesdescending1Click() {}
void TMain_Application_Window::Undeletedatapoint1Click() {}
void TMain_Application_Window::Changecurrentgeometryname1Click() {}
void TMain_Application_Window::Clonecurrentsurface1Click() {}
void TMain_Application_Window::Changenameofdatapointset1Click() {}
void TMain_Application_Window::Clonecurrentdatapointset1Click() {}
void TMain_Application_Window::Deletecurrentdatapointset1Click() {}
void TMain_Application_Window::MenuItem12Click() {}
void TMain_Application_Window::MenuItem17Click() {}
void TMain_Application_Window::MenuItem19Click() {}
void TMain_Application_Window::Createnewmap1Click() {}
void TMain_Application_Window::Veludcalculateperpendicularegm1Click() {}
// The grid's click and double click have separate bodies, and neither calls the other. With these
// bodies, selecting a row does not pass through to the study's current indices.
void TMain_Application_Window::Data_Points_List_StringGridClick() {}
void TMain_Application_Window::Data_Points_List_StringGridDblClick() {}
