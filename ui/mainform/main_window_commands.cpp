// The command table of the main window and the menus, popups and control
// connections built from it.

#include "ui/mainform/main_window_commands.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <map>
#include <string>

#include "ui/mainform/main_window.h"

// A handler and its name, as the tables hold them.
#define HANDLER(name) &TMain_Application_Window::name, #name
// Fills the same two slots as HANDLER, with a null pointer and an empty name, so a row without a
// handler still lines up with the other fields. build_menus tests the pointer: such a row gets its
// menu item, caption and object name, but nothing is connected to it.
#define NO_HANDLER nullptr, ""

// These captions do two jobs: they give the order of the menu bar, and they are the root keys that
// the paths in command_table() must match character for character. "Signal Processing " ends in a
// space, so a path below it has two spaces before the arrow, as in "Signal Processing  > AFCL".
// Renaming a caption here means renaming it in each path that starts with it.
const std::vector<const char*>& top_level_menus() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The elements point at string literals, which need no owner.
    static const std::vector<const char*> menus = {
        "File", "Options", "Signal Processing ", "Geometry", "Data points", "Quantitative analysis",
        "PRESETS", "Help", "Inspect tools", "LUMTRA", "AcQMap module", "Sourcing/TE/Recurrence map"};
    // Menus appear on the bar in exactly this order, because build_menus adds them while walking
    // the list. The order of the command rows has no influence at this level, only below it.
    return menus;
}

// Each row gives the menu path, the object name, the caption, the handler with its name, and
// optionally a shortcut and a separator code. Row order is menu order: an item goes to the end of
// its menu, and a submenu appears where its path is first mentioned. Numbers inside captions play
// no part, so in "AcQMap module > LA-RA analysis" the item "4. Show AFCL vs. pattern plot" stands
// above "1. Show regional + global AFCL...", whose row comes later.
const std::vector<Command_Entry>& command_table() {
    // The rows must stay at fixed addresses for the life of the program, because the menu
    // connections keep references to them; a const static vector is never resized. Object name and
    // handler name are written separately since one does not follow from the other: "MenuItem13"
    // runs Undeletedatapoint1Click. The separator code is 1 for a line above the item itself and 2
    // for a line above the submenu that the row opens.
    static const std::vector<Command_Entry> table = {
        {"File > Import NavX data", "ImportDxLmap1", "Import DxL map", HANDLER(ImportDxLmap1Click)},
        {"File > Import NavX data", "ImportSegment1", "Import 'Segment'", HANDLER(ImportSegment1Click)},
        {"File > Import NavX data", "ImortandviewECGFILTEREDcsvfile1", "Import and view ECG_FILTERED.csv file", HANDLER(ImortandviewECGFILTEREDcsvfile1Click)},
        {"File > Import CARTO data", "ImportCARTOexportfolder1", "Import single map from CARTO export folder", HANDLER(ImportCARTOexportfolder1Click)},
        {"File > Import CARTO data", "ImportALLmapsfromCARTOexportfolder1", "Import ALL maps from CARTO export folder", HANDLER(ImportALLmapsfromCARTOexportfolder1Click)},
        {"File > Other imports", "Importvtkmeshfile1", "Import vtk mesh file", HANDLER(Importvtkmeshfile1Click)},
        {"File > Other imports", "Importkavrelsurfacefile1", "Import kavrel surface file", HANDLER(Importkavrelsurfacefile1Click)},
        {"File > Other imports", "Importimagesofslicedhearttissue1", "Import slices images for registration", HANDLER(Importimagesofslicedhearttissue1Click)},
        {"File > Exports", "ExportcurrentmapasSTLfileegfor3Dprinting1", "Export current map as STL file (e.g. for 3D printing)", HANDLER(ExportcurrentmapasSTLfileegfor3Dprinting1Click), "", 2},
        {"File > Exports", "Exportvaluesatdatapoints1", "Export values at data points of current map", HANDLER(Exportvaluesatdatapoints1Click)},
        {"File > Exports", "Exportvaluesatgeometrynodes1", "Export values at geometry nodes of current map", HANDLER(Exportvaluesatgeometrynodes1Click)},
        {"File > Exports", "Exportgeometryasvtkfile1", "Export geometry as vtk file", HANDLER(Exportgeometryasvtkfile1Click)},
        {"File > Exports", "Savecurrentsurface1", "Save current surface", HANDLER(Savecurrentsurface1Click)},
        {"File", "Loadstudy1", "Load workspace", HANDLER(Loadstudy1Click), "Ctrl+O", 1},
        {"File", "Saveworkspace1", "Save workspace", HANDLER(Saveworkspace1Click), "Ctrl+S"},
        {"File", "Closeworkspace1", "Close workspace", HANDLER(Closeworkspace1Click), "Ctrl+W", 1},
        {"File", "Exit1", "Exit", HANDLER(Exit1Click), "", 1},
        {"Options", "Applicationsettings1", "Application settings", HANDLER(Applicationsettings1Click)},
        {"Options", "Displayoptions1", "Display options", HANDLER(Displayoptions1Click)},
        {"Options", "Showdatasetinfo1", "Show dataset info", HANDLER(Showdatasetinfo1Click)},
        {"Geometry", "ranslatecurrentgeometry1", "Translate current geometry", HANDLER(ranslatecurrentgeometry1Click)},
        {"Geometry", "Geometrystatistics1", "Show geometry statistics", HANDLER(Geometrystatistics1Click)},
        {"Geometry > Centering tools", "Centergeometry1", "Center currently selected geometry", HANDLER(Centergeometry1Click)},
        {"Geometry > Centering tools", "Centerallgeometries1", "Center all geometries individually", HANDLER(Centerallgeometries1Click)},
        {"Geometry > Centering tools", "CenterALLgeometriessimultaneously1", "Center ALL geometries simultaneously", HANDLER(CenterALLgeometriessimultaneously1Click)},
        {"Geometry > Centering tools", "Undocentering1", "Restore original spatial positions of all geometries", HANDLER(Undocentering1Click), "", 1},
        {"Geometry > Tools", "Downsamplemesh1", "Downsample mesh", HANDLER(Downsamplemesh1Click)},
        {"Geometry > Tools", "Upsamplemesh1", "Upsample mesh", HANDLER(Upsamplemesh1Click)},
        {"Geometry > Tools", "Reclaculatenormals1", "Reclaculate normals", HANDLER(Reclaculatenormals1Click)},
        {"Geometry > Tools", "Smoothmapgeometry1stepofaveragereplacement1", "Smooth map geometry (1 step of average replacement)", HANDLER(Smoothmapgeometry1stepofaveragereplacement1Click)},
        {"Geometry > Tools", "Smoothmapgeometrymultiplestepswithvolumecorrection1", "Smooth map geometry (multiple steps with volume correction)", HANDLER(Smoothmapgeometrymultiplestepswithvolumecorrection1Click)},
        {"Geometry > Tools", "Smoothnormalswithinspecifiedrange1", "Smooth normals (average normal within specified range)", HANDLER(Smoothnormalswithinspecifiedrange1Click)},
        {"Geometry > Tools", "Restoreoriginalgeometry1", "Restore original geometry", HANDLER(Restoreoriginalgeometry1Click)},
        {"Geometry > Tools", "Restoreremovedsurface1", "Restore removed surface", HANDLER(Restoreremovedsurface1Click)},
        {"Geometry > Tools", "N58", "Show current segment area", HANDLER(N58Click)},
        {"Geometry > Tools", "Getsegmentwithmaxvalue1", "Get segment with max value", HANDLER(Getsegmentwithmaxvalue1Click)},
        {"Geometry > Tools", "Exportgeometrysegmentation1", "Export geometry segmentation", HANDLER(Exportgeometrysegmentation1Click)},
        {"Geometry > Tools", "Importgeometrysegmentation1", "Import geometry segmentation", HANDLER(Importgeometrysegmentation1Click)},
        {"Geometry > Tools", "Addwheelgeometry1", "Add wheel geometry", HANDLER(Addwheelgeometry1Click)},
        {"Geometry > Tools", "Addsquaresample1", "Add square sample", HANDLER(Addsquaresample1Click)},
        {"Geometry > Tools", "N61", "Segment disjointed geometry elements", HANDLER(N61Click)},
        {"Geometry > Spatial registration", "Registercurrentgeometrywithsetofhistologyslices1", "Register current geometry with set of histology slices", HANDLER(Registercurrentgeometrywithsetofhistologyslices1Click)},
        {"Data points", "Forcedatapointsontosurface1", "Force data points onto surface", HANDLER(Forcedatapointsontosurface1Click)},
        {"Data points", "Restoreoriginallocationsofdatapoints1", "Restore original locations of data points", HANDLER(Restoreoriginallocationsofdatapoints1Click)},
        {"Data points > Smoothing functions", "Averagefilter1", "Average spatial filter", HANDLER(Averagefilter1Click)},
        {"Data points > Remove data points", "Deletepointswithoutxyzcoordinates1", "Remove not used or utilized points", HANDLER(Deletepointswithoutxyzcoordinates1Click)},
        {"Data points > Remove data points", "Deletedatapointswithcurrentvaluebelowgiventhreshold1", "Remove data points with current value BELOW given threshold", HANDLER(Deletedatapointswithcurrentvaluebelowgiventhreshold1Click)},
        {"Data points > Remove data points", "DeletedatapointswithcurrentvalueABOVEgiventhreshold1", "Remove data points with current value ABOVE given threshold", HANDLER(DeletedatapointswithcurrentvalueABOVEgiventhreshold1Click)},
        {"Data points > Remove data points", "Removedatapointsabovetop1", "Remove data points above % threshold", NO_HANDLER},
        {"Data points > Remove data points", "Removedatapointsbelowtop1", "Remove data points below % threshold ", HANDLER(Removedatapointsbelowtop1Click)},
        {"Data points > Remove data points", "Deletepointswithspecificvalue1", "Remove points with specific value", HANDLER(Deletepointswithspecificvalue1Click)},
        {"Data points > Remove data points", "RemovedatapointsnotonmapsurfaceHARDdelete1", "Remove data points not on map surface (irreversible delete)", HANDLER(RemovedatapointsnotonmapsurfaceHARDdelete1Click)},
        {"Data points > Remove data points", "Undeletealldatapoints1", "Restore all removed data points", HANDLER(Undeletealldatapoints1Click), "", 1},
        {"Data points > Export", "Exportcurrentdatapointegms1", "Export current data point egms", HANDLER(Exportcurrentdatapointegms1Click)},
        {"PRESETS", "Horseatriaanalysis1", "Horse atria analysis display settings", HANDLER(Horseatriaanalysis1Click)},
        {"PRESETS", "Leaveonly1stmapvisible1", "Leave only 1st map visible", HANDLER(Leaveonly1stmapvisible1Click)},
        {"Help", "Help2", "Help", HANDLER(Help2Click)},
        {"Help > Log file", "Showlogwindow1", "Show log window", HANDLER(Showlogwindow1Click)},
        {"Help", "About1", "About", HANDLER(About1Click)},
        {"Inspect tools", "Importgeofile1", "Import geo file", HANDLER(Importgeofile1Click)},
        {"Inspect tools", "Importgeofile2", "Import electrodes file", HANDLER(Importgeofile2Click)},
        {"Inspect tools", "SaveMasterCARTOfile1", "Save Master CARTO folder", HANDLER(SaveMasterCARTOfile1Click)},
        {"Inspect tools", "SaveMasterNavXfolder1", "Save Master NavX folder", HANDLER(SaveMasterNavXfolder1Click)},
        {"Inspect tools", "LCCpartrec1", "Get percentile", HANDLER(LCCpartrec1Click)},
        {"Inspect tools", "ProjectDPs1", "Mark segment at DP", HANDLER(ProjectDPs1Click)},
        {"Inspect tools", "Recalculatenormals1", "Recalculate normals", HANDLER(Recalculatenormals1Click)},
        {"Inspect tools", "Droprotationmatrix1", "Drop rotation matrix", HANDLER(Droprotationmatrix1Click)},
        {"AcQMap module > Data import", "LegacyloadDravostudy1", "Legacy load: Dravo study", HANDLER(LegacyloadDravostudy1Click)},
        {"AcQMap module > Data import", "LegacyloadDravostudyandappendas2ndmmap1", "Legacy load: Dravo study and append as 2nd map", HANDLER(LegacyloadDravostudyandappendas2ndmmap1Click)},
        {"AcQMap module > Data import", "Loadzentrelworkspaceandappendas2ndmap1", "Load zentrel workspace and append as 2nd map", HANDLER(Loadzentrelworkspaceandappendas2ndmap1Click)},
        {"AcQMap module > Data import", "LoadAqTrackfolder1", "Load AqTrack folder", HANDLER(LoadAqTrackfolder1Click)},
        {"AcQMap module > Data import", "Dataimport2", "Process all folders and generate study files", HANDLER(Dataimport2Click)},
        {"AcQMap module > Data import", "Fuse123filesintoonedownsampledfile1", "Fuse .1 .2 .3 files into one downsampled file", HANDLER(Fuse123filesintoonedownsampledfile1Click)},
        {"AcQMap module > Data import", "Fuse12filesintoonedownsampledfile1", "Fuse .1 .2 files into one downsampled file", HANDLER(Fuse12filesintoonedownsampledfile1Click)},
        {"AcQMap module > Data import", "LoadstudyandappendtocurrentoneAcutusfusing1", "Load study and append to current one (Acutus LA+RA fusing)", HANDLER(LoadstudyandappendtocurrentoneAcutusfusing1Click)},
        {"OpenGL_Panel_PopupMenu > Left mouse button action", "Select1", "Select", HANDLER(Select1Click)},
        {"OpenGL_Panel_PopupMenu > Left mouse button action", "Rotate1", "Rotate", HANDLER(Rotate1Click)},
        {"OpenGL_Panel_PopupMenu > Left mouse button action", "Zoom1", "Zoom", HANDLER(Zoom1Click)},
        {"OpenGL_Panel_PopupMenu > Left mouse button action", "Pan1", "Pan", HANDLER(Pan1Click)},
        {"OpenGL_Panel_PopupMenu > Selected data point", "Deletedatapoint2", "Delete current data point", HANDLER(Deletedatapoint2Click)},
        {"OpenGL_Panel_PopupMenu > Selected data point", "Changedatapointtype2", "Change data point type", HANDLER(Changedatapointtype2Click)},
        {"OpenGL_Panel_PopupMenu > Various tools", "Createtentingpoint1", "Create conic \"tenting point\"", HANDLER(Createtentingpoint1Click)},
        {"OpenGL_Panel_PopupMenu > Various tools", "Createconichole1", "Create conic \"hole\"", HANDLER(Createconichole1Click)},
        {"OpenGL_Panel_PopupMenu > Various tools", "Create1", "Create uniform depression", HANDLER(Create1Click)},
        {"OpenGL_Panel_PopupMenu > Various tools", "Createuniformelevation1", "Create uniform elevation", HANDLER(Createuniformelevation1Click)},
        {"OpenGL_Panel_PopupMenu > Various tools", "Leavegeometryrelatedwithonlycurrentlypointedsegment1", "Leave geometry related with only currently pointed segment", HANDLER(Leavegeometryrelatedwithonlycurrentlypointedsegment1Click), "", 1},
        {"OpenGL_Panel_PopupMenu > Set registration point", "A1", "A", HANDLER(A1Click)},
        {"OpenGL_Panel_PopupMenu > Set registration point", "B1", "B", HANDLER(B1Click)},
        {"OpenGL_Panel_PopupMenu > Set registration point", "C1", "C", HANDLER(C1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 1. Add geometry landmark point", "Apes1", "a. Apex", HANDLER(Apes1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 1. Add geometry landmark point", "SeptalAnteriorjunctionbase1", "b. Septal-Anterior junction (base)", HANDLER(SeptalAnteriorjunctionbase1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 1. Add geometry landmark point", "SeptalLateraljunctionbase1", "c. Septal-Lateral junction (base)", HANDLER(SeptalLateraljunctionbase1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 1. Add geometry landmark point", "AnteriorLateraljunctionbase1", "d. Anterior-Lateral junction (base)", HANDLER(AnteriorLateraljunctionbase1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 2. [optional] Add intermediate markers", "ApextoSeptalAnteriorintermediatepoint1", "Apex to Septal-Anterior intermediate point", HANDLER(ApextoSeptalAnteriorintermediatepoint1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 2. [optional] Add intermediate markers", "ApextoSeptalLateralintermediatepoint1", "Apex to Septal-Lateral intermediate point", HANDLER(ApextoSeptalLateralintermediatepoint1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 2. [optional] Add intermediate markers", "ApextoAnteriorLateralintermediatepoint1", "Apex to Anterior-Lateral intermediate point", HANDLER(ApextoAnteriorLateralintermediatepoint1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 2. [optional] Add intermediate markers", "Anteriorbaselineintermediate1", "Base: Anterior line intermediate", HANDLER(Anteriorbaselineintermediate1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 2. [optional] Add intermediate markers", "Septalbaselineintermediate1", "Baes: Septal line intermediate", HANDLER(Septalbaselineintermediate1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 2. [optional] Add intermediate markers", "Lateralbaselineintermediate1", "Base: Lateral base line intermediate", HANDLER(Lateralbaselineintermediate1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 3. Mark regions", "Anterior1", "a. Anterior", HANDLER(Anterior1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 3. Mark regions", "Lateral1", "b. Lateral", HANDLER(Lateral1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation > 3. Mark regions", "Septal1", "c. Septal", HANDLER(Septal1Click)},
        {"OpenGL_Panel_PopupMenu > LV \"17\" segmentation", "Perform17nuclearsegmentation1", "4. Perform \"17\"/nuclear segmentation", HANDLER(Perform17nuclearsegmentation1Click)},
        {"OpenGL_Panel_PopupMenu > Path analysis", "Markpathbeginnng1", "Mark path beginning", HANDLER(Markpathbeginnng1Click)},
        {"OpenGL_Panel_PopupMenu > Path analysis", "Markintermediarypoint1", "Mark intermediary point", HANDLER(Markintermediarypoint1Click)},
        {"OpenGL_Panel_PopupMenu > Path analysis", "Markpathend1", "Mark path end", HANDLER(Markpathend1Click)},
        {"OpenGL_Panel_PopupMenu > Path analysis", "Displayvaluesalongthepath1", "Display values along the path", HANDLER(Displayvaluesalongthepath1Click)},
        {"OpenGL_Panel_PopupMenu > Path analysis", "Deletepath1", "Delete path", HANDLER(Deletepath1Click)},
        {"OpenGL_Panel_PopupMenu", "Addlabel1", "Place label", HANDLER(Addlabel1Click)},
        {"OpenGL_Panel_PopupMenu", "Deletelabel1", "Delete label", HANDLER(Deletelabel1Click)},
        {"Data_Poins_List_PopupMenu", "Deletedatapoint1", "Delete data point/points", HANDLER(Deletedatapoint1Click)},
        {"Data_Poins_List_PopupMenu > Varia", "Changedatapointtype1", "Change data point type", HANDLER(Changedatapointtype1Click)},
        {"Data_Poins_List_PopupMenu > Sort", "Sortvaluesascending1", "Sort values in ascending order", HANDLER(Sortvaluesascending1Click)},
        {"Data_Poins_List_PopupMenu > Sort", "Sortvaluesdescending1", "Sort values in descending order", HANDLER(Sortvaluesdescending1Click)},
        {"Deleted_Data_Poins_List_PopupMenu", "MenuItem13", "Undelete data point/points", HANDLER(Undeletedatapoint1Click)},
        {"Geometry_PopupMenu", "Changecurrentgeometryname1", "Change current geometry name", HANDLER(Changecurrentgeometryname1Click)},
        {"Geometry_PopupMenu", "Clonecurrentsurface1", "Clone current surface", HANDLER(Clonecurrentsurface1Click)},
        {"DataPointsSet_PopupMenu", "Changenameofdatapointset1", "Change name of current data point set", HANDLER(Changenameofdatapointset1Click)},
        {"DataPointsSet_PopupMenu", "Clonecurrentdatapointset1", "Clone current data point set", HANDLER(Clonecurrentdatapointset1Click)},
        {"DataPointsSet_PopupMenu", "Deletecurrentdatapointset1", "Delete current data point set", HANDLER(Deletecurrentdatapointset1Click)},
        {"Values_List_PopupMenu", "MenuItem12", "Change name of current value", HANDLER(MenuItem12Click)},
        {"Values_List_PopupMenu", "MenuItem17", "Clone current value", HANDLER(MenuItem17Click)},
        {"Values_List_PopupMenu", "MenuItem19", "Delete current value", HANDLER(MenuItem19Click)},
        {"Fluoro_Image_2D_PopupMenu", "Markfirstpointforimagescaling1", "Mark first point for image scaling", HANDLER(Markfirstpointforimagescaling1Click)},
        {"Fluoro_Image_2D_PopupMenu", "Marksecondpointforimagescaling1", "Mark second point for image scaling", HANDLER(Marksecondpointforimagescaling1Click)},
        {"Fluoro_Image_2D_PopupMenu", "Scaleimage1", "Scale image", HANDLER(Scaleimage1Click)},
        {"Fluoro_Image_2D_PopupMenu", "Markreferencepoint11", "Set Registration Point A", HANDLER(Markreferencepoint11Click)},
        {"Fluoro_Image_2D_PopupMenu", "Markreferencepoint21", "Set Registration Point B", HANDLER(Markreferencepoint21Click)},
        {"Fluoro_Image_2D_PopupMenu", "Markreferencepoint31", "Set Registration Point C", HANDLER(Markreferencepoint31Click)},
        {"Fluoro_Image_2D_PopupMenu", "ClearRegistrationPoints1", "Clear Registration Points", HANDLER(ClearRegistrationPoints1Click)},
        {"Images_List_PopupMenu", "Setslicethickness1", "Set slice thickness", HANDLER(Setslicethickness1Click)},
        {"Images_List_PopupMenu", "Setthicknessofallslices1", "Set thickness of all slices", HANDLER(Setthicknessofallslices1Click)},
        {"All_Signal_Tracings_PopupMenu", "AllSigs_Increase_Scale", "Increase time scale by factor 2", HANDLER(AllSigs_Increase_ScaleClic)},
        {"All_Signal_Tracings_PopupMenu", "AllSigsDecreaseScale", "Decrease time scale by factor 2", HANDLER(AllSigsDecreaseScaleClick)},
        {"Annotation_Window_PopupMenu", "MenuItem1", "Increase time scale by factor 2", HANDLER(MenuItem1Click)},
        {"Annotation_Window_PopupMenu", "MenuItem2", "Decrease time scale by factor 2", HANDLER(MenuItem2Click)},
        {"ECG_Signal_Tracings_PopupMenu", "MenuItem3", "Increase time scale by factor 2", HANDLER(MenuItem3Click)},
        {"ECG_Signal_Tracings_PopupMenu", "MenuItem4", "Decrease time scale by factor 2", HANDLER(MenuItem4Click)},
        {"Extra_Signal_Tracings_PopupMenu", "MenuItem5", "Increase time scale by factor 2", HANDLER(MenuItem5Click)},
        {"Extra_Signal_Tracings_PopupMenu", "MenuItem6", "Decrease time scale by factor 2", HANDLER(MenuItem6Click)},
        // LUMTRA module
        {"LUMTRA", "N1ImportOctaveintermediatefile1", "1. Import Rhythmia Matlab advanced export file", HANDLER(N1ImportOctaveintermediatefile1Click)},
        {"LUMTRA", "N4Createelevatedgeometry1", "2. Create \"elevated\" geometry", HANDLER(N4Createelevatedgeometry1Click)},
        {"LUMTRA", "N55", "Analysis options", HANDLER(N55Click)},
        {"LUMTRA > Tools", "Removepoints1", "Remove low voltage points", HANDLER(Removepoints1Click)},
        {"LUMTRA > Tools", "Restoredeletedpoints1", "Restore deleted points", HANDLER(Restoredeletedpoints1Click)},
        {"LUMTRA > Tools", "Restoreoriginalgeometry2", "Restore original geometry (without elevations)", HANDLER(Restoreoriginalgeometry2Click)},
        {"LUMTRA > Tools", "N3CalculateMicrofractionationandDispersionmaps1", "Recalculate Microfractionation and Dispersion maps", HANDLER(N3CalculateMicrofractionationandDispersionmaps1Click)},
        // map-to-map registration, fusion steps and ray projection
        {"AcQMap module > AqTrack + NavX fusion (LA+RA version) [obsolete]", "N1LoadLARAAcQMapworkspacefile1", "1. Load LA+RA AcQMap workspace file", HANDLER(N1LoadLARAAcQMapworkspacefile1Click)},
        {"AcQMap module > AqTrack + NavX fusion (LA+RA version) [obsolete]", "N1LoadLARAAcQMapworkspacefile2", "2. Import NavX folder (LA map)", HANDLER(N1LoadLARAAcQMapworkspacefile2Click)},
        {"AcQMap module > AqTrack + NavX fusion (LA+RA version) [obsolete]", "N3ImportNavXfolderRAmap1", "3. Import NavX folder (RA map)", HANDLER(N3ImportNavXfolderRAmap1Click)},
        {"AcQMap module > AqTrack + NavX fusion (LA+RA version) [obsolete]", "N3Fusegeometriesusing3pairsofregistrationpoints1", "4. Fuse geometries (using 3 pairs of registration points)", HANDLER(N3Fusegeometriesusing3pairsofregistrationpoints1Click)},
        {"AcQMap module > AqTrack + NavX fusion (LA+RA version) [obsolete]", "N5Refinefusiontryingtominimizedistancebetweengeometries1", "5. Refine fusion (trying to minimize distance between geometries)", HANDLER(N5Refinefusiontryingtominimizedistancebetweengeometries1Click)},
        {"Geometry > Spatial registration", "ABCtoABCfitting1", "ABC to ABC fitting", HANDLER(ABCtoABCfitting1Click)},
        {"Geometry > Spatial registration", "ABCtoABCfitting2", "Refinement", HANDLER(ABCtoABCfitting2Click)},
        {"Geometry > Centering tools", "CenterALLEXCPEPTFIRSTgeometriessimultaneously1", "Center ALL EXCPEPT FIRST geometries simultaneously", HANDLER(CenterALLEXCPEPTFIRSTgeometriessimultaneously1Click)},
        {"Geometry_PopupMenu", "N67", "Project this geometry onto 1st one", HANDLER(N67Click)},
        // conduction velocity, duration, cycle length and coherence maps
        {"Signal Processing ", "CalculateWavefrontPropagationVelocityWPVmap1", "Calculate Wavefront Propagation Velocity (WPV) map", HANDLER(CalculateWavefrontPropagationVelocityWPVmap1Click)},
        {"Signal Processing  > Calculate EGM duration map", "BasedonslidingwindowSD1", "Based on sliding window SD", HANDLER(BasedonslidingwindowSD1Click)},
        {"Signal Processing  > Calculate EGM duration map", "BasedonslidingwindowIntegral1", "Based on sliding window Integral", HANDLER(BasedonslidingwindowIntegral1Click)},
        {"Signal Processing  > Calculate EGM duration map", "Combined1", "Combined", HANDLER(Combined1Click)},
        {"Signal Processing  > AFCL", "CalculateAFCLmapfrom180msSinusoidalRecomposition1", "Calculate AFCL map using Sinusoidal Recomposition + Hilbert transform", HANDLER(CalculateAFCLmapfrom180msSinusoidalRecomposition1Click)},
        {"Signal Processing ", "Calculateintrachambercoherence1", "Calculate intra-chamber coherence map", HANDLER(Calculateintrachambercoherence1Click)},
        {"AcQMap module > LA-RA analysis", "CalculateAcutussignalprocessingelements1", "Calculate Acutus signal processing elements", HANDLER(CalculateAcutussignalprocessingelements1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "Calculateinterchambermapsandsave1", "Calculate inter-chamber maps and save", HANDLER(Calculateinterchambermapsandsave1Click)},
        // quantitative analysis and interpolation inspection
        {"Quantitative analysis", "Getstatsofcurrentmapvalue1", "Get stats of values on entire surface", HANDLER(Getstatsofcurrentmapvalue1Click)},
        {"Quantitative analysis", "GetstatsofcurrentmapvaluePERSEGMENT1", "Get stats of values on map surface [PER SEGMENT]", HANDLER(GetstatsofcurrentmapvaluePERSEGMENT1Click)},
        {"Quantitative analysis", "Getareaandareaofvalueaboveandbeyondspecifiedthreshold1", "Get area and %area of current value above and below specified threshold", HANDLER(Getareaandareaofvalueaboveandbeyondspecifiedthreshold1Click)},
        {"Quantitative analysis", "GetareaandareaofcurrentvalueaboveandbeyondspecifiedthresholdPERSEGMENT1", "Get area and %area of current value above and below specified threshold [PER SEGMENT]", HANDLER(GetareaandareaofcurrentvalueaboveandbeyondspecifiedthresholdPERSEGMENT1Click)},
        {"Quantitative analysis", "GetareaandareaofcurrentvaluewithinrangePERSEGMENT1", "Get area and %area of current value within range [PER SEGMENT]", HANDLER(GetareaandareaofcurrentvaluewithinrangePERSEGMENT1Click)},
        {"Quantitative analysis > \"Islands\" analysis", "Showstatsforonethreshold1", "Show stats for one threshold", HANDLER(Showstatsforonethreshold1Click)},
        {"Quantitative analysis > \"Islands\" analysis", "Showstatsforrangeofcutoffthresholds1", "Show stats for range of cutoff thresholds", HANDLER(Showstatsforrangeofcutoffthresholds1Click)},
        {"Quantitative analysis > Histograms", "Showhistogramofcurrentvaluespatialgradient1", "Show histogram of spatial gradient of current value ", HANDLER(Showhistogramofcurrentvaluespatialgradient1Click)},
        {"Quantitative analysis > Histograms", "ShowhistogramofspatialgradientofcurrentvalueOFCURRENTSEGMENT1", "Show histogram of spatial gradient of current value [OF CURRENT SEGMENT]", HANDLER(ShowhistogramofspatialgradientofcurrentvalueOFCURRENTSEGMENT1Click)},
        {"Inspect tools", "Forceinterpolation1", "Force interpolation", HANDLER(Forceinterpolation1Click)},
        {"Inspect tools", "Interpolateonestep1", "Interpolate one step", HANDLER(Interpolateonestep1Click)},
        {"Inspect tools", "Interpolate100steps1", "Interpolate 100 steps", HANDLER(Interpolate100steps1Click)},
        // pattern cutoffs, occurrence reports and recording cuts
        {"AcQMap module > Patterns", "Reconstructpatterncountstaticmaps1", "Reconstruct pattern count static maps", HANDLER(Reconstructpatterncountstaticmaps1Click)},
        {"AcQMap module > Patterns", "PerformLIApatterncutoffbasedontime1", "Perform LIA pattern cutoff (based on %time)", HANDLER(PerformLIApatterncutoffbasedontime1Click)},
        {"AcQMap module > Patterns", "PerformLRApatterncutoffbasedontime1", "Perform LRA pattern cutoff (based on %time)", HANDLER(PerformLRApatterncutoffbasedontime1Click)},
        {"AcQMap module > Patterns", "PerformFocalpatterncutoffbasedontime1", "Perform Focal pattern cutoff (based on %time)", HANDLER(PerformFocalpatterncutoffbasedontime1Click)},
        {"AcQMap module > Patterns", "PerformALLpatternscutoff1", "Perform ALL patterns cutoff (all recording)", HANDLER(PerformALLpatternscutoff1Click)},
        {"AcQMap module > Patterns", "PerformALLpatternscutoffspecifictimesegment1", "Perform ALL patterns cutoff (specific time segment)", HANDLER(PerformALLpatternscutoffspecifictimesegment1Click)},
        {"AcQMap module > Patterns", "PerformALLpatternscutoffallrecordingthresholdbased1", "Perform ALL patterns cutoff (all recording, threshold based)", HANDLER(PerformALLpatternscutoffallrecordingthresholdbased1Click)},
        {"AcQMap module > Patterns", "Showoccurrenceslist1", "Show occurrences list in current map", HANDLER(Showoccurrenceslist1Click)},
        {"AcQMap module > Patterns", "Shownumberandingivensegment1", "Show number and % in current segment", HANDLER(Shownumberandingivensegment1Click)},
        {"AcQMap module > Patterns", "Showtimehistogramforvariouscutoffs1", "Show %time histogram for various cutoffs", HANDLER(Showtimehistogramforvariouscutoffs1Click)},
        {"AcQMap module > Patterns", "MASScreatepicsforLIAcutoffshistograms1", "MASS: create pics for LIA cutoffs histograms", HANDLER(MASScreatepicsforLIAcutoffshistograms1Click)},
        {"AcQMap module > Tools", "Cutelectrogramsdurationtospecificlength1", "Cut electrograms duration to specific length", HANDLER(Cutelectrogramsdurationtospecificlength1Click)},
        {"Inspect tools", "LCC1", "LCC - all rec", HANDLER(LCC1Click)},
        // electrogram annotation
        {"Signal Processing ", "Sh1", "Open Singal Processing window", HANDLER(Sh1Click)},
        {"Signal Processing ", "UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwave1", "Update ref bar position using current template", HANDLER(UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwave1Click)},
        {"Inspect tools", "UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwaveXcorrelation1", "Update Reference Bar position with respect to currently selected V wave (Xcorrelation)", HANDLER(UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwaveXcorrelation1Click)},
        {"Inspect tools", "UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwavepsimillarity1", "Update Reference Bar position with respect to currently selected V wave (psimillarity)", HANDLER(UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwavepsimillarity1Click)},
        {"Options", "Annotationsignalprocessinparameters1", "Annotation/signal processing parameters", HANDLER(Annotationsignalprocessinparameters1Click)},
        {"Data_Poins_List_PopupMenu", "DisplaylocalsignalinSignalAnalysiswindow1", "Display local egm", HANDLER(DisplaylocalsignalinSignalAnalysiswindow1Click)},
        {"Data_Poins_List_PopupMenu", "DisplayrefegminSignalAnalysiswindow1", "Display ref egm", HANDLER(DisplayrefegminSignalAnalysiswindow1Click)},
        {"Data_Poins_List_PopupMenu", "DisplayECGegminSignalAnalysiswindow1", "Display ECG egm ", HANDLER(DisplayECGegminSignalAnalysiswindow1Click)},
        {"Data_Poins_List_PopupMenu > Varia", "Getdvdtslope1", "Get dv/dt slope", HANDLER(Getdvdtslope1Click)},
        {"Data_Poins_List_PopupMenu > Varia", "Getmicrofractionation1", "Get microfractionation", HANDLER(Getmicrofractionation1Click)},
        {"Deleted_Data_Poins_List_PopupMenu", "MenuItem8", "Display roving egm in Signal Analysis window", HANDLER(MenuItem8Click)},
        {"Deleted_Data_Poins_List_PopupMenu", "MenuItem9", "Display ref egm in Signal Analysis window", HANDLER(MenuItem9Click)},
        {"Deleted_Data_Poins_List_PopupMenu", "MenuItem10", "Display ECG egm in Signal Analysis window", HANDLER(MenuItem10Click)},
        {"OpenGL_Panel_PopupMenu", "Displayrovingsignal1", "Display local egm", HANDLER(Displayrovingsignal1Click)},
        {"Annotation_Window_PopupMenu", "Recalculateannotation1", "Recalculate annotation", HANDLER(Recalculateannotation1Click)},
        // distance matrix, rings, sourcing, recurrence and transfer-entropy maps
        {"Sourcing/TE/Recurrence map", "N1CalculateDistanceMatrix1", "1. Calculate Distance Matrix", HANDLER(N1CalculateDistanceMatrix1Click)},
        {"Sourcing/TE/Recurrence map", "N2Calculaterings1", "2. Calculate rings", HANDLER(N2Calculaterings1Click)},
        {"Sourcing/TE/Recurrence map", "N3Calculatesourcingmap1", "3. Calculate sourcing map", HANDLER(N3Calculatesourcingmap1Click)},
        {"Sourcing/TE/Recurrence map", "N4CalculateTEmap1", "4.1 Calculate TE map (based on rings)", HANDLER(N4CalculateTEmap1Click)},
        {"Sourcing/TE/Recurrence map", "N42CalculateTEmapversuscurrentlyselecteddatapoint1", "4.2 Calculate TE map (versus currently selected data point)", HANDLER(N42CalculateTEmapversuscurrentlyselecteddatapoint1Click)},
        {"Sourcing/TE/Recurrence map", "N43CalculateTEsourcingmapmeanTEhowgivenpointinfluencesall1", "4.3 Calculate TE sourcing map (mean TE how given point influences all)", HANDLER(N43CalculateTEsourcingmapmeanTEhowgivenpointinfluencesall1Click)},
        {"Sourcing/TE/Recurrence map", "N5Calculatelocalrecurrencemap1", "5. Calculate local recurrence map", HANDLER(N5Calculatelocalrecurrencemap1Click)},
        {"Sourcing/TE/Recurrence map", "ShowTEvaluesaroundthering1", "Show TE values around the ring", HANDLER(ShowTEvaluesaroundthering1Click)},
        {"Sourcing/TE/Recurrence map", "GeneratesynteticTEsignalsaround0point1", "Generate syntetic TE signals (around current data point)", HANDLER(GeneratesynteticTEsignalsaround0point1Click)},
        {"Sourcing/TE/Recurrence map", "MassanalyisisprocesallfilesandcalculateTEandsave1", "Mass analyisis: proces all files and calculate TE and save", HANDLER(MassanalyisisprocesallfilesandcalculateTEandsave1Click)},
        {"Sourcing/TE/Recurrence map", "MassanalysisprocessallzentrelfilesandgenerateTEimages1", "Mass analysis: process all zentrel files and generate TE images", HANDLER(MassanalysisprocessallzentrelfilesandgenerateTEimages1Click)},
        {"Inspect tools", "E1", "TE", HANDLER(E1Click)},
        {"Inspect tools", "syntheticsigsTE1", "synthetic sigs TE", HANDLER(syntheticsigsTE1Click)},
        // comparison batches
        {"AcQMap module > AqTrack + NavX fusion (LA+RA version) [obsolete]", "N8ExportpointbypointcomparisonvaluesMASSANALYSIS1", "6. Export point-by-point comparison values (MASS ANALYSIS)", HANDLER(N8ExportpointbypointcomparisonvaluesMASSANALYSIS1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "AqTrackNavXLARAoverlapanalysis1", "AqTrack+NavX LARA overlap analysis - LA RA version", HANDLER(AqTrackNavXLARAoverlapanalysis1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "AqTrackNavXLARAoverlapanalysisLAonlyversion1", "AqTrack+NavX LARA overlap analysis - LA only version", HANDLER(AqTrackNavXLARAoverlapanalysisLAonlyversion1Click)},
        {"Quantitative analysis > Overlap/projection analysis", "Projectionofallgeoson1stmap1", "Projection of all geos on 1st map (mass analysis of folder with workspace files)", HANDLER(Projectionofallgeoson1stmap1Click)},
        // recurrence diagrams and symbolic dynamics
        {"AcQMap module > LA-RA analysis", "N4ShowAFCLvspatternplot1", "4. Show AFCL vs. pattern plot", HANDLER(N4ShowAFCLvspatternplot1Click)},
        {"AcQMap module > LA-RA analysis", "N5ShowSymbolicDynamicpatternplot1", "5. Show Symbolic Dynamic pattern plot", HANDLER(N5ShowSymbolicDynamicpatternplot1Click)},
        {"AcQMap module > LA-RA analysis", "N6Showrecurrencediagramofglobalpattern1", "6. Show GLOBAL recurrence diagram of global pattern", HANDLER(N6Showrecurrencediagramofglobalpattern1Click)},
        {"AcQMap module > LA-RA analysis", "N7ShowREGIONALrecurrencediagrams1", "7. Show REGIONAL recurrence diagrams", HANDLER(N7ShowREGIONALrecurrencediagrams1Click)},
        {"AcQMap module > LA-RA analysis", "N8ShowLRAvsnoLRAregionrecurrence1", "8. Show LRA vs. no-LRA region recurrence", HANDLER(N8ShowLRAvsnoLRAregionrecurrence1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "Createrecurrencediagrampics1", "Create GLOBAL recurrence diagram pics", HANDLER(Createrecurrencediagrampics1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "CreateREGIONALrecurrencediagrampics1", "Create REGIONAL recurrence diagram pics", HANDLER(CreateREGIONALrecurrencediagrampics1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "Createsymbolicdynamicspics1", "Create symbolic dynamics pics", HANDLER(Createsymbolicdynamicspics1Click)},
        // regional AFCL and pattern plots and batch regional pictures
        {"AcQMap module > LA-RA analysis", "CalculateregionalglobalAFCLfor2geosAcQMapanalysis1", "1. Show regional + global AFCL for 2 geos (AcQMap analysis)", HANDLER(CalculateregionalglobalAFCLfor2geosAcQMapanalysis1Click)},
        {"AcQMap module > LA-RA analysis", "ShowregionalglobalPATTERNSfor2geosAcQMapanalysis1", "2. Show regional + global PATTERNS for 2 geos (AcQMap analysis)", HANDLER(ShowregionalglobalPATTERNSfor2geosAcQMapanalysis1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "Computeregionalpicsanddroptobmps1", "Compute AFCL regional pics and drop to jpgs", HANDLER(Computeregionalpicsanddroptobmps1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "Createregionalpicsofregionalpatternoccurrenceanddropto1", "Create regional pics of regional pattern occurrence and drop to", HANDLER(Createregionalpicsofregionalpatternoccurrenceanddropto1Click)},
        // kappa overlap batches and pattern map files
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "Kappaanalysis1", "Kappa overlap analysis - 5s vs 10,15,...", HANDLER(Kappaanalysis1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "Kappaoverlapanalysisevery1s1", "Kappa overlap analysis - every 1s", HANDLER(Kappaoverlapanalysisevery1s1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "KappaoverlapanalysisS1vsS21", "Kappa overlap analysis: S1 vs S2", HANDLER(KappaoverlapanalysisS1vsS21Click)},
        {"AcQMap module > CHI module", "ProcessallBiMapfilesandexportLIALRAF5mmmaps1", "Process all VuRad files and export LIA/LRA/F maps", HANDLER(ProcessallBiMapfilesandexportLIALRAF5mmmaps1Click)},
        {"AcQMap module > Data import", "Importpatternsfile1", "Import .patterns file", HANDLER(Importpatternsfile1Click)},
        // LA-RA time shifts and the VuRad global master file
        {"AcQMap module > LA-RA analysis", "CalculateLARAtimeshiftsandshowNLwindow1", "3. Calculate LA-RA time shifts and show NL window", HANDLER(CalculateLARAtimeshiftsandshowNLwindow1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "Bimapfilesanalysisandoutputgeneration1", "VURAD files analysis and output generation - GLOBAL", HANDLER(Bimapfilesanalysisandoutputgeneration1Click)},
        // VuRad regional and per-data-point master files
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "BIMAPfilesanalysisandoutputgenerationREGIONAL1", "VURAD files analysis and output generation - REGIONAL", HANDLER(BIMAPfilesanalysisandoutputgenerationREGIONAL1Click)},
        {"AcQMap module > Analysis", "Orsinaregionalanalysisofsinglemaps1", "Orsina regional analysis of single maps (MASS)", HANDLER(Orsinaregionalanalysisofsinglemaps1Click)},
        {"AcQMap module > Analysis", "OrsinapointbypointanalysisofsinglemapsMASS1", "Orsina point-by-point analysis of single maps (MASS)", HANDLER(OrsinapointbypointanalysisofsinglemapsMASS1Click)},
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "Exportperdpvalues1", "Export per dp values", HANDLER(Exportperdpvalues1Click)},
        // CHI module
        {"AcQMap module > CHI module > Paced maps: process all folders and create workspace files - MechID version", "LA4", "LA", HANDLER(LA4Click)},
        {"AcQMap module > CHI module > Paced maps: process all folders and create workspace files - MechID version", "LA5", "RA", HANDLER(LA5Click)},
        {"AcQMap module > CHI module > Paced maps: process all folders and create workspace files - custom folder name version (central position)", "LA1", "LA", HANDLER(LA1Click)},
        {"AcQMap module > CHI module > Paced maps: process all folders and create workspace files - custom folder name version (central position)", "LA2", "RA", HANDLER(LA2Click)},
        {"AcQMap module > CHI module > Mass analysis of all zentrel CHI files and output results", "LA3", "LA", HANDLER(LA3Click)},
        {"AcQMap module > CHI module > Mass analysis of all zentrel CHI files and output results", "RA4", "RA", HANDLER(RA4Click)},
        // composite pictures of time shifts and CHI maps
        {"AcQMap module > LA-RA analysis > MASS ANALYSIS", "Createtimeshiftspictures1", "Create time shifts pictures", HANDLER(Createtimeshiftspictures1Click)},
        {"AcQMap module > CHI module", "MassanalysiscreateLATmapspics1", "Mass analysis: create LAT maps pics", HANDLER(MassanalysiscreateLATmapspics1Click)},
    };
    // Returned by reference on purpose. With a copy, the references held by the menu connections
    // would point into a vector that is gone once build_menus ends.
    return table;
}

// Names and handlers of plain events, of presses and releases, and of moves.
#define PLAIN_HANDLER(name) #name, &TMain_Application_Window::name
// Skips the slot for plain handlers with a null and fills the next one, for handlers that take
// button, x and y. The pointers have different types, so each kind needs its own slot, and the
// position in the row decides which one is set.
#define BUTTON_HANDLER(name) #name, nullptr, &TMain_Application_Window::name
// Two nulls skip the plain and the button slots, leaving the pointer for handlers that take only x
// and y. A row using this macro must name a move event, since that is the only case in
// connect_controls that calls the move slot.
#define MOVE_HANDLER(name) #name, nullptr, nullptr, &TMain_Application_Window::name

// Each row ties one event of a control, found by object name, to one handler. The event and the
// macro must agree: Mouse_Down, Mouse_Up and Grid_Mouse_Down go with BUTTON_HANDLER, Mouse_Move
// with MOVE_HANDLER, and the others with PLAIN_HANDLER. connect_controls chooses the slot by the
// event alone and does not test it for null, so a mismatched row would compile and then call a
// null member pointer when the event arrives.
const std::vector<Control_Binding>& control_bindings() {
    using E = Control_Binding::Event;
    // Static for the same reason as the command table: the callbacks made in connect_controls
    // refer to these rows long after the loop is over. A control may have several rows, one for
    // each event, and two controls may share a handler, as the lists of current and deleted data
    // points share Data_Points_List_StringGridClick.
    static const std::vector<Control_Binding> bindings = {
        {"AP_View_Button", E::Clicked, PLAIN_HANDLER(AP_View_ButtonClick)},
        {"PA_View_Button", E::Clicked, PLAIN_HANDLER(PA_View_ButtonClick)},
        {"Geometry_Selection_ComboBox", E::Activated, PLAIN_HANDLER(Geometry_Selection_ComboBoxChange)},
        {"Data_Point_Set_Selection_ComboBox", E::Activated, PLAIN_HANDLER(Data_Point_Set_Selection_ComboBoxChange)},
        {"Displayed_Value_Selection_ComboBox_1", E::Activated, PLAIN_HANDLER(Displayed_Value_Selection_ComboBox_1Change)},
        {"Display_Geo_CheckBox", E::Toggled, PLAIN_HANDLER(Display_Geo_CheckBoxClick)},
        {"Zoom_Slider_Image", E::Mouse_Down, BUTTON_HANDLER(Zoom_Slider_ImageMouseDown)},
        {"Zoom_Slider_Image", E::Mouse_Move, MOVE_HANDLER(Zoom_Slider_ImageMouseMove)},
        {"Zoom_Slider_Image", E::Mouse_Up, BUTTON_HANDLER(Zoom_Slider_ImageMouseUp)},
        {"Data_Points_List_StringGrid", E::Grid_Clicked, PLAIN_HANDLER(Data_Points_List_StringGridClick)},
        {"Data_Points_List_StringGrid", E::Grid_Double_Clicked, PLAIN_HANDLER(Data_Points_List_StringGridDblClick)},
        {"Deleted_Data_Points_List_StringGrid", E::Grid_Clicked, PLAIN_HANDLER(Data_Points_List_StringGridClick)},
        {"Panel_1", E::Mouse_Down, BUTTON_HANDLER(Panel_1MouseDown)},
        {"Panel_1", E::Mouse_Move, MOVE_HANDLER(Panel_1MouseMove)},
        {"Panel_1", E::Mouse_Up, BUTTON_HANDLER(Panel_1MouseUp)},
        {"Paint_Segments_CheckBox", E::Toggled, PLAIN_HANDLER(Paint_Segments_CheckBoxClick)},
        {"Clear_Segments_Button", E::Clicked, PLAIN_HANDLER(Clear_Segments_ButtonClick)},
        {"ClearAll_segs_Button", E::Clicked, PLAIN_HANDLER(ClearAll_segs_ButtonClick)},
        {"Undo_Segmentation_Step_Button", E::Clicked, PLAIN_HANDLER(Undo_Segmentation_Step_ButtonClick)},
        {"Grow_Current_Segment_Button", E::Clicked, PLAIN_HANDLER(Grow_Current_Segment_ButtonClick)},
        {"Shrink_Current_Segment_Button", E::Clicked, PLAIN_HANDLER(Shrink_Current_Segment_ButtonClick)},
        {"Remove_Surface_Segment_Button", E::Clicked, PLAIN_HANDLER(Remove_Surface_Segment_ButtonClick)},
        {"All_EGMs_PaintBox", E::Mouse_Down, BUTTON_HANDLER(All_EGMs_PaintBoxMouseDown)},
        {"All_EGMs_PaintBox", E::Mouse_Move, MOVE_HANDLER(All_EGMs_PaintBoxMouseMove)},
        {"All_EGMs_PaintBox", E::Mouse_Up, BUTTON_HANDLER(All_EGMs_PaintBoxMouseUp)},
        {"ECG_Channels_PaintBox", E::Mouse_Down, BUTTON_HANDLER(ECG_Channels_PaintBoxMouseDown)},
        {"ECG_Channels_PaintBox", E::Mouse_Move, MOVE_HANDLER(ECG_Channels_PaintBoxMouseMove)},
        {"ECG_Channels_PaintBox", E::Mouse_Up, BUTTON_HANDLER(ECG_Channels_PaintBoxMouseUp)},
        {"Extra_Channels_PaintBox", E::Mouse_Down, BUTTON_HANDLER(Extra_Channels_PaintBoxMouseDown)},
        {"Extra_Channels_PaintBox", E::Mouse_Move, MOVE_HANDLER(Extra_Channels_PaintBoxMouseMove)},
        {"Extra_Channels_PaintBox", E::Mouse_Up, BUTTON_HANDLER(Extra_Channels_PaintBoxMouseUp)},
        {"Annotation_Window_PaintBox", E::Mouse_Down, BUTTON_HANDLER(Annotation_Window_PaintBoxMouseDown)},
        {"Annotation_Window_PaintBox", E::Mouse_Move, MOVE_HANDLER(Annotation_Window_PaintBoxMouseMove)},
        {"Annotation_Window_PaintBox", E::Mouse_Up, BUTTON_HANDLER(Annotation_Window_PaintBoxMouseUp)},
        {"Images_StringGrid", E::Grid_Clicked, PLAIN_HANDLER(Images_StringGridClick)},
        {"Images_StringGrid", E::Grid_Double_Clicked, PLAIN_HANDLER(Images_StringGridDblClick)},
        {"Images_StringGrid", E::Grid_Mouse_Down, BUTTON_HANDLER(Images_StringGridMouseDown)},
        {"Fluoro_Image_Paint_Box", E::Mouse_Down, BUTTON_HANDLER(Fluoro_Image_Paint_BoxMouseDown)},
        {"Fluoro_Image_Paint_Box", E::Mouse_Move, MOVE_HANDLER(Fluoro_Image_Paint_BoxMouseMove)},
        {"Fluoro_Image_Paint_Box", E::Mouse_Up, BUTTON_HANDLER(Fluoro_Image_Paint_BoxMouseUp)},
        {"Display_Images_In_3D_Panel_CheckBox", E::Toggled, PLAIN_HANDLER(Display_Images_In_3D_Panel_CheckBoxClick)},
        {"Display_Surface_CheckBox", E::Toggled, PLAIN_HANDLER(Display_Surface_CheckBoxClick)},
        {"Limit_Image_Display_Bottom_CheckBox", E::Toggled, PLAIN_HANDLER(Limit_Image_Display_Bottom_CheckBoxClick)},
        {"Limit_Image_Display_Top_CheckBox", E::Toggled, PLAIN_HANDLER(Limit_Image_Display_Top_CheckBoxClick)},
        {"Remove_blue_background_CheckBox", E::Toggled, PLAIN_HANDLER(Remove_blue_background_CheckBoxClick)},
        {"Remove_green_background_CheckBox", E::Toggled, PLAIN_HANDLER(Remove_green_background_CheckBoxClick)},
        {"Phase_Movie_Mode_CheckBox", E::Toggled, PLAIN_HANDLER(Phase_Movie_Mode_CheckBoxClick)},
        {"Set_Sample_Button", E::Clicked, PLAIN_HANDLER(Set_Sample_ButtonClick)},
        {"Movie_Start_Button", E::Clicked, PLAIN_HANDLER(Movie_Start_ButtonClick)},
        {"Movie_Stop_Button", E::Clicked, PLAIN_HANDLER(Movie_Stop_ButtonClick)},
        {"Signals_ScrollBar", E::Value_Changed, PLAIN_HANDLER(Signals_ScrollBarChange)},
    };
    // The reference leads to the one shared vector, which is what lets a callback read its row at
    // the time of the event.
    return bindings;
}

namespace {

// The objectName of a submenu: its caption's letters and digits and a "1".
QString submenu_object_name(const std::string& caption) {
    // Works on a single caption, not on a whole path. For example, "Import NavX data" gives
    // "ImportNavXdata1" and LV "17" segmentation gives "LV17segmentation1". Equal captions under
    // different parents give equal names: the "Tools" submenus of "Geometry" and "LUMTRA" are both
    // "Tools1". Code that needs one particular submenu must therefore go by its path.
    std::string name;
    // std::isalnum is defined only for EOF and values that fit an unsigned char. Where char is
    // signed, a byte of a non-ASCII UTF-8 letter would be negative, hence the cast.
    for (char c : caption)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    // The digit is added even when the caption ends in one, and it keeps the name from being empty
    // if the caption has no letter or digit at all.
    return QString::fromStdString(name + "1");
}

// Cuts a path at each " > " and returns the captions between. The result has at least one element,
// even for an empty path, so build_menus can read parts[0] without a check. A caption must not
// itself contain a ">" with a space on both sides, or it would be taken for two levels.
std::vector<std::string> split_path(const std::string& path) {
    // The parts are copies, so they do not depend on the temporary string that the caller's const
    // char* is converted to.
    std::vector<std::string> parts;
    // Index of the first character of the part being read. It moves only past complete separators,
    // so spaces that belong to a caption are kept.
    std::size_t start = 0;
    // The step of 3 is the length of " > ". In "Signal Processing  > AFCL" the match is at index
    // 18, not 17, because the character after the first space is another space. The first part is
    // thus the 18 characters "Signal Processing ", trailing space included, and the next part
    // starts at 21. This is what makes the part equal to the menu's key.
    for (std::size_t at; (at = path.find(" > ", start)) != std::string::npos; start = at + 3)
        parts.push_back(path.substr(start, at - start));
    // What follows the last separator, or the whole path if there was none. The loop stores a part
    // only when it finds a separator behind it, so without this line the innermost menu would be
    // lost.
    parts.push_back(path.substr(start));
    // Outermost caption first, which is the order build_menus needs to go down from the root.
    return parts;
}

}  // namespace

// Builds in three stages: the menus on the bar, the popups, then the commands, which need both
// kinds of root to exist already. It must run before connect_controls, which hands the popups made
// here to controls and buttons, and before the handlers that look up an item through action().
void TMain_Application_Window::build_menus() {
    // The window is the parent, so Qt deletes the bar with it. The same holds for the menus, items
    // and action group created below, directly or through their parents, and nothing here needs an
    // explicit delete.
    MainMenuResearch = new QMenuBar(this);
    MainMenuResearch->setObjectName(QStringLiteral("MainMenuResearch"));
    // Makes this bar the one the window lays out at its top; a bar that was set earlier would be
    // replaced and deleted by Qt.
    setMenuBar(MainMenuResearch);

    // Menus by their path of captions (popups by objectName).
    std::map<std::string, QMenu*> menus;
    // The caption serves unchanged as display text and as key, while the object name is the
    // cleaned-up form. "Data points" is therefore stored under "Data points" but named
    // "Datapoints1".
    for (const char* caption : top_level_menus()) {
        // The bar creates the menu and owns it; the pointer kept in the map is only for lookup
        // while this method runs.
        QMenu* menu = MainMenuResearch->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(submenu_object_name(caption));
        // The key is the raw caption, trailing space included. Using the object name here instead
        // would break the lookup of the first path part further down.
        menus[caption] = menu;
    }
    // The lookup by index adds a null entry when the key is missing, so Help1 is valid only as
    // long as "Help" stays in top_level_menus() with this spelling.
    Help1 = menus["Help"];
    // Pairs the address of each popup member with its name, so one loop can create the menu, store
    // it in the member and register it. The name is also the first part of the paths in
    // command_table(), and its spelling there must be the same, "Poins" included. A new popup
    // needs a pair here before any command row can use it.
    const std::pair<QMenu**, const char*> popups[] = {
        {&OpenGL_Panel_PopupMenu, "OpenGL_Panel_PopupMenu"},
        {&Data_Poins_List_PopupMenu, "Data_Poins_List_PopupMenu"},
        {&Deleted_Data_Poins_List_PopupMenu, "Deleted_Data_Poins_List_PopupMenu"},
        {&Geometry_PopupMenu, "Geometry_PopupMenu"},
        {&DataPointsSet_PopupMenu, "DataPointsSet_PopupMenu"},
        {&Values_List_PopupMenu, "Values_List_PopupMenu"},
        {&Fluoro_Image_2D_PopupMenu, "Fluoro_Image_2D_PopupMenu"},
        {&Images_List_PopupMenu, "Images_List_PopupMenu"},
        {&All_Signal_Tracings_PopupMenu, "All_Signal_Tracings_PopupMenu"},
        {&ECG_Signal_Tracings_PopupMenu, "ECG_Signal_Tracings_PopupMenu"},
        {&Extra_Signal_Tracings_PopupMenu, "Extra_Signal_Tracings_PopupMenu"},
        {&Annotation_Window_PopupMenu, "Annotation_Window_PopupMenu"}};
    // The first half of the pair is a pointer to the member, so the assignment through it changes
    // the window's own field and not a copy in the array.
    for (const auto& [popup, name] : popups) {
        *popup = new QMenu(this);
        (*popup)->setObjectName(QString::fromUtf8(name));
        // Popups share the map with the menus on the bar, so the command loop treats both alike.
        // They are not added to the bar and show only when connect_controls has given them a
        // control or a button.
        menus[name] = *popup;
    }

    // The left mouse button's action in the 3D panel: exactly one of the four, tags 0 to 3.
    auto* left_button_actions = new QActionGroup(this);
    // In an exclusive group, checking one action unchecks the one checked before, and choosing the
    // checked one again leaves it checked. That is why the four click handlers at the end of the
    // file need only check their own item.
    left_button_actions->setExclusive(true);
    // The position in this array is the tag stored with the item: Select1 is 0, Rotate1 is 1,
    // Zoom1 is 2 and Pan1 is 3. Reordering the names would change the stored numbers and also
    // which item starts out checked.
    const char* const left_button_items[] = {"Select1", "Rotate1", "Zoom1", "Pan1"};

    // The loop variable has to be a reference. The lambda connected below captures it by reference
    // too, and so refers to the row in the static table; a copy made for each round would be gone
    // before the first click.
    for (const Command_Entry& entry : command_table()) {
        // For "File > Exports" this gives "File" and "Exports"; for "Help" it gives just "Help",
        // and the item then goes directly into the top menu.
        const std::vector<std::string> parts = split_path(entry.Path);
        // Grows by one caption for each level, so it is always the full path from the root to the
        // menu being looked at.
        std::string key = parts[0];
        // The first part must be a caption from top_level_menus() or the name of a popup. For
        // anything else at() throws std::out_of_range, so a mistyped root stops the building of
        // the menus and does not quietly create a new menu.
        QMenu* parent = menus.at(key);
        // Goes down one level a round and creates what is missing. The first row under "LV \"17\"
        // segmentation > 1. Add geometry landmark point" creates both that submenu and its parent
        // in one pass. The later row that ends at the parent finds it in the map and puts its item
        // "4. Perform..." below the submenus already there. With a single part the loop does not
        // run.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            // The full path is the key, not the caption alone, because captions repeat: "Geometry
            // > Tools", "LUMTRA > Tools" and "AcQMap module > Tools" are three different menus.
            // The text joined in here must be the same " > " that split_path removes.
            key += " > " + parts[i];
            // Rows with the same path need not be next to each other in the table. The spatial
            // registration commands, for instance, come in two places and still end up in one
            // submenu, because the second group finds the menu made for the first.
            auto found = menus.find(key);
            if (found == menus.end()) {
                // Code 2 counts only in the row that creates the submenu, and only at the last
                // level of its path. The first row of "File > Exports" has it, so the line is
                // drawn in "File" just above "Exports". On a later row of the same submenu it
                // would do nothing, so when rows are reordered the code must stay with the first
                // one.
                if (entry.Separator == 2 && i + 1 == parts.size()) parent->addSeparator();
                // Added to the end of the parent as it stands now, which is why the import
                // submenus, whose rows come first, stand above "Load workspace" in "File".
                QMenu* submenu = parent->addMenu(QString::fromUtf8(parts[i].c_str()));
                submenu->setObjectName(submenu_object_name(parts[i]));
                // emplace returns the position of the new entry together with a flag. Taking the
                // position lets the next step read the menu the same way whether it was found or
                // has just been made.
                found = menus.emplace(key, submenu).first;
            }
            // When the loop ends this is the menu named by the whole path, the one that receives
            // the item.
            parent = found->second;
        }
        // Code 1 draws the line in the item's own menu, directly above it. "Load workspace" uses
        // it to stand apart from the submenus over it, and "Exit" to stand apart from "Close
        // workspace".
        if (entry.Separator == 1) parent->addSeparator();
        // The menu owns the new action. Qt reads an "&" in the text as the mark of a keyboard
        // mnemonic, so a caption that should show one needs it doubled.
        QAction* item = parent->addAction(QString::fromUtf8(entry.Caption));
        // Code elsewhere in this file asks for items by these names, such as "About1" and
        // "Rotate1", so they have to stay as they are even when the caption changes.
        item->setObjectName(QString::fromUtf8(entry.Object_Name));
        // Reads the first character to see whether there is any text, without testing the pointer.
        // Rows that leave the shortcut out therefore rely on the field's default being a real
        // string and not null. Text such as "Ctrl+S" is parsed by QKeySequence.
        if (*entry.Shortcut) item->setShortcut(QKeySequence(QString::fromUtf8(entry.Shortcut)));
        // Looks for the row among the four mouse button names. For other rows all four comparisons
        // fail and the item stays an ordinary one without a check mark.
        for (int tag = 0; tag < 4; ++tag) {
            // The conversion to std::string makes this a comparison of characters; two const char*
            // would be compared by address, and equal literals need not share one.
            if (std::string(entry.Object_Name) != left_button_items[tag]) continue;
            // Has to be set for the check mark to exist at all. It comes before the initial
            // checked state so that the state takes effect at once.
            item->setCheckable(true);
            // Keeps the number on the action itself, so code that holds the checked action can
            // read which mode it stands for without comparing names or captions.
            item->setData(tag);
            item->setChecked(tag == 1);  // Rotate
            // Done after the initial state is set: of the four, only the one with tag 1 joins the
            // group checked, so the group starts with a single checked item.
            left_button_actions->addAction(item);
        }
        // A row without a handler is left unconnected, since calling through its null member
        // pointer would be undefined. For the others, triggered fires when the user picks the item
        // or uses its shortcut, but not when code changes its check mark. The call goes through
        // dispatch together with the handler's name, and not straight to the handler. Passing the
        // window as context ends the connection when the window is destroyed.
        if (entry.Run)
            connect(item, &QAction::triggered, this,
                    [this, &entry] { dispatch(entry.Handler_Name, [this, &entry] { (this->*entry.Run)(); }); });
    }
    // Can only be looked up now, because the item comes into being in the loop above.
    About1 = action("About1");
}

// Wires the window in three steps: the events in control_bindings(), the right-click popups, and
// the menus that open from buttons. The controls must already exist under their object names and
// build_menus must have run. Calling it twice would connect the signals twice, and each click
// would then run its handler two times.
void TMain_Application_Window::connect_controls() {
    using E = Control_Binding::Event;
    // A reference again, since the lambdas below keep it and read the row when the event occurs.
    for (const Control_Binding& b : control_bindings()) {
        // Searches all levels below the window, not just its direct children, and returns null if
        // no object has the name. With a null sender, connect only prints a warning and the
        // control stays dead, but the cases that assign a callback or ask for a viewport use the
        // pointer directly. Names in the table must therefore match the controls exactly.
        QObject* control = findChild<QObject*>(QString::fromUtf8(b.Control));
        // Takes no arguments although most of the signals below carry some; Qt lets a functor
        // accept fewer than the signal sends. The checked state, index or value is thus dropped,
        // and a plain handler is not told it.
        const auto run = [this, &b] { dispatch(b.Handler_Name, [this, &b] { (this->*b.Run)(); }); };
        // All three lambdas are created for each row, but only the one that fits the event is
        // used. The others may hold a null member pointer, which is harmless as long as they are
        // never called.
        const auto run_button = [this, &b](int button, int x, int y) {
            // Button and position are copied into the inner lambda, so they do not depend on the
            // outer call's parameters, while the row itself is still held by reference.
            dispatch(b.Handler_Name, [this, &b, button, x, y] { (this->*b.Run_Button)(button, x, y); });
        };
        // Has no button argument, so a move handler that depends on a pressed button must learn of
        // it some other way, for example from what the press handler stored.
        const auto run_move = [this, &b](int x, int y) {
            dispatch(b.Handler_Name, [this, &b, x, y] { (this->*b.Run_Move)(x, y); });
        };
        // Each case casts to the base class that declares the signal, so one case serves several
        // kinds of control. There is no default: a new event needs a case here, or its rows would
        // be passed over without a message.
        switch (b.On) {
            // clicked comes from the user's click or from click(), not from setChecked().
            case E::Clicked:
                connect(qobject_cast<QAbstractButton*>(control), &QAbstractButton::clicked, this, run);
                break;
            // toggled follows the state and not the mouse: it also fires when code calls
            // setChecked() with a different value, and stays silent when the value is the same.
            // Code that sets one of these check boxes should expect the handler to run.
            case E::Toggled:
                connect(qobject_cast<QAbstractButton*>(control), &QAbstractButton::toggled, this, run);
                break;
            // activated fires when the user picks an entry, even the one already selected, but not
            // when code changes the index. The lists can thus be filled and set from code without
            // starting the change handlers.
            case E::Activated:
                connect(qobject_cast<QComboBox*>(control), &QComboBox::activated, this, run);
                break;
            // Fires only for a click on a cell; a click on the empty area below the rows does not
            // reach the handler, and neither does moving through the cells with the arrow keys.
            case E::Grid_Clicked:
                connect(qobject_cast<QAbstractItemView*>(control), &QAbstractItemView::clicked, this, run);
                break;
            // The first click of the pair has already been reported as a plain click. For a grid
            // with both rows in the table, such as Images_StringGrid, the click handler therefore
            // runs before this one.
            case E::Grid_Double_Clicked:
                connect(qobject_cast<QAbstractItemView*>(control), &QAbstractItemView::doubleClicked, this, run);
                break;
            // An item view gets its mouse events on its viewport, so the filter is put there and
            // not on the grid itself. It reports the press with its button and position, which the
            // clicked signal does not give in this form. The pointer to the filter is not kept
            // here.
            case E::Grid_Mouse_Down:
                new Mouse_Press_Filter(qobject_cast<QAbstractItemView*>(control)->viewport(), run_button);
                break;
            // Fires for changes made by the user and also for setValue() from code when the value
            // really changes, so a handler that sets the scroll bar again can be entered from
            // within itself.
            case E::Value_Changed:
                connect(qobject_cast<QAbstractSlider*>(control), &QAbstractSlider::valueChanged, this, run);
                break;
            // A Paint_Box takes a callback in a field instead of offering a signal. The field
            // holds one function, so a second row for the same box and event would replace the
            // first, where two connections would both run. The same goes for the next two cases.
            case E::Mouse_Down:
                qobject_cast<Paint_Box*>(control)->On_Mouse_Down = run_button;
                break;
            // The only case that uses the move slot of the row.
            case E::Mouse_Move:
                qobject_cast<Paint_Box*>(control)->On_Mouse_Move = run_move;
                break;
            // Shares the lambda type with the press, but each row has its own handler, so a press
            // and its release reach different methods.
            case E::Mouse_Up:
                qobject_cast<Paint_Box*>(control)->On_Mouse_Up = run_button;
                break;
        }
    }

    // Popups on a right click; the 3D panel's only while segment painting leaves it free.
    const std::pair<QWidget*, QMenu*> context_menus[] = {
        {Geometry_Selection_ComboBox, Geometry_PopupMenu},
        {Data_Point_Set_Selection_ComboBox, DataPointsSet_PopupMenu},
        {Displayed_Value_Selection_ComboBox_1, Values_List_PopupMenu},
        {Data_Points_List_StringGrid, Data_Poins_List_PopupMenu},
        {Deleted_Data_Points_List_StringGrid, Deleted_Data_Poins_List_PopupMenu},
        {Images_StringGrid, Images_List_PopupMenu},
        {Fluoro_Image_Paint_Box, Fluoro_Image_2D_PopupMenu},
        {Panel_1, OpenGL_Panel_PopupMenu}};
    // Eight of the twelve popups are opened by a right click on a control; the remaining four
    // belong to buttons and are set after this loop. The popup pointers are read now, when the
    // array is built, so replacing a popup member later would not change what a right click opens.
    for (const auto& [owner, menu] : context_menus) {
        // Without this policy the widget would handle the right click itself and never emit the
        // signal connected below.
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        // Captured by copy: clang before 16 cannot capture structured bindings.
        connect(owner, &QWidget::customContextMenuRequested, this, [this, widget = owner, popup = menu](const QPoint& at) {
            // The flag is read at each right click and not when connecting, so segment painting
            // can turn the popup off and on at any time. The test on the popup limits it to the 3D
            // panel; the other seven open regardless of the flag.
            if (popup == OpenGL_Panel_PopupMenu && !OpenGL_Panel_PopupMenu_AutoPopup) return;
            // popup() returns at once, unlike exec(), so the choice does not come back here. It
            // arrives through the triggered connection that build_menus made for the item.
            popup->popup(widget->mapToGlobal(at));
        });
    }
    // setMenu does not take ownership: the four popups still belong to the window that created
    // them. Their commands are the ones that change the time scale of each signal view, plus the
    // recalculation of the annotation.
    All_Signals_Display_Control_Button->setMenu(All_Signal_Tracings_PopupMenu);
    ECG_Signals_Display_Control_Button->setMenu(ECG_Signal_Tracings_PopupMenu);
    Extra_Channels_Button->setMenu(Extra_Signal_Tracings_PopupMenu);
    // This popup collects rows from two places in the command table, the two time scale items and
    // "Recalculate annotation", and shows them in that order.
    Annotation_Popup_Button->setMenu(Annotation_Window_PopupMenu);
}

// The left mouse button's action: the item chosen is checked, the other three not.
void TMain_Application_Window::Select1Click() { action("Select1")->setChecked(true); }
// When the user picks the item, Qt has already checked it before this runs and the call changes
// nothing. It matters when the method is called directly from code. setChecked emits toggled but
// not triggered, so the handler is not started a second time.
void TMain_Application_Window::Rotate1Click() { action("Rotate1")->setChecked(true); }
// Unchecking the previous item is left to the exclusive group made in build_menus; without the
// group, several modes could be checked together.
void TMain_Application_Window::Zoom1Click() { action("Zoom1")->setChecked(true); }
// Like the other three, it keeps no mode of its own: the check mark in the group is the only state
// it changes, and the tag stored on the item, 3 here, tells which mode that is.
void TMain_Application_Window::Pan1Click() { action("Pan1")->setChecked(true); }
