#pragma once
// The main window of the program. Its handlers are thin: each runs its work through
// the dispatcher (run_command) and talks to the person only through User_Interaction
// and Modal_Runner. The class is split by feature over several files: each section
// below names the main_window_*.cpp that defines it; the controls and the state the
// window holds are declared in main_window_controls.h and main_window_state.h; the
// menus and popups are built from one command table (main_window_commands.cpp).

#include <QImage>
#include <QMainWindow>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/import_support.h"
#include "numerics/matrix_2d.h"
#include "numerics/program_paths.h"
#include "surface/electrogram_annotation.h"
#include "ui/mainform/main_window_controls.h"
#include "ui/mainform/main_window_state.h"
#include "workflows/batch_captions.h"
#include "workflows/workbench.h"

class QAction;
class QDialog;
class Modal_Runner;
class OpenGL_Panel_Base;
class Program_Windows;
class User_Interaction;
class NL_Analysis_Model;
class Window_Refresh;
struct Command_Entry;

// Filter indices of the shared open and save dialogs (OpenDialog.Filter, SaveDialog.Filter).
inline constexpr int ALL_FILES_FILTER = 0;
inline constexpr int VTK_FILTER = 2;
inline constexpr int RHYTHMIA_FILTER = 3;
inline constexpr int WORKSPACE_FILTER = 4;
inline constexpr int STL_FILTER = 5;

class TMain_Application_Window : public QMainWindow, public Main_Window_Controls, public Main_Window_State {
    Q_OBJECT
public:
    //==== Types, the 3D panel and the program's places (main_window.cpp) ==========================
    // Makes the 3D panel the window draws in; an empty factory makes the program's
    // OpenGL panel. Offscreen tests give a recording double.
    using Panel_Factory = std::function<std::unique_ptr<OpenGL_Panel_Base>()>;
    // The 3D map panel; it draws *STUDY and colours "Segmented areas" by Segments_List.
    struct Panel_Deleter {
        void operator()(OpenGL_Panel_Base* panel) const;
    };
    std::unique_ptr<OpenGL_Panel_Base, Panel_Deleter> OpenGL_Panel_1;
    // The places of the program; Application_Path is Paths.Program_Folder + separator.
    Program_Paths Paths;
    // How the program ends after Exit (quits the application; tests replace it).
    std::function<void()> Quit_Hook;
    // How an import goes on after the new-study question.
    // New_Study: the study is empty; Replace: a new study over the open one, which stays
    // until the import's dialogs are answered (set_study_aside).
    enum class Import_Start { New_Study, Append, Abort, Replace };
    //==== Construction, lifecycle and the dispatcher (main_window.cpp) ============================
    // Builds the members and controls, reads the segment names, the label names and
    // the version from the program folder, then runs FormCreate.
    TMain_Application_Window(User_Interaction& ui, Modal_Runner& modal, const Program_Paths& paths,
                             QWidget* parent = nullptr, Panel_Factory panel_factory = {});
    ~TMain_Application_Window() override;
    // Runs handler as the command called name inside run_command (an exception becomes a
    // message) and records the name. Nothing runs while another command waits in the pump.
    void dispatch(const std::string& name, const std::function<void()>& handler);
    // The menu item or popup item of that objectName (null when there is none).
    QAction* action(const std::string& object_name) const;
    void FormCreate();
    // Runs at the first show only.
    void FormShow();
    void FormAfterMonitorDpiChanged();
    void FormPaint();
    void FormDestroy();
    // Asks one number with the one-value dialog; nothing unless OK. Text that is no
    // number throws Conversion_Error naming the caption.
    std::optional<double> ask_number(const std::string& caption, const std::string& default_text);
    // As ask_number, and a number outside [low, high] throws Conversion_Error too ("<caption
    // without its closing ':'> must be between <low> and <high>").
    std::optional<double> ask_number_in_range(const std::string& caption, const std::string& default_text, double low,
                                              double high);
    //==== The command table, menus and popups (main_window_commands.cpp) ==========================
    // 3D panel popup: the left mouse button's action (exactly one item checked).
    void Select1Click();
    void Rotate1Click();
    void Zoom1Click();
    void Pan1Click();
    //==== Layout (main_window_resize.cpp) =========================================================
    void FormResize();
    // The top rows of the "Main" page fitted again (after the map names change): the
    // geometry list as wide as its longest name where the page has room, the "Display map"
    // box beside it, the zoom label and slider clear of both.
    void fit_left_page_controls();
    // The window laid out again when its data point grids need the left page wider (or
    // no longer need it as wide) than it is: after they are filled.
    void fit_left_page_to_grids();
    //==== The shell's own commands (main_window_shell.cpp) ========================================
    // The closing question of the close box; true when the window may close.
    bool FormCloseQuery();
    // Replaces Labels_Names from the per-user copy of the file when there is one, else
    // from the program folder's copy. A copy that is there but cannot be read whole (not
    // opened, a wrong heading, a name longer than 1999 bytes, a failed read) is
    // remembered, so that it is never rewritten.
    void read_labels_list(const std::string& file_name);
    // Writes Labels_Names to the per-user copy of the file; when the file read last under
    // that name could not be read whole, writes nothing and, if the names have changed
    // since, says the file is left as it was.
    void save_labels_list(const std::string& file_name);
    // Fills App_Version from "version.txt".
    void read_app_version();
    void Exit1Click();
    void About1Click();
    void Help2Click();
    void Showlogwindow1Click();
    void Applicationsettings1Click();
    void Saveworkspace1Click();
    //==== Refresh of the shared state (main_window_refresh.cpp) ===================================
    void update_controls_state();
    void repaint_all_controls();
    void clear_controls();
    void calculate_closest_nodes_and_data_points_pointers();
    void FULL_MAP_VALUES_UPDATE(int map);
    void save_state_of_GUI_controls();
    void Geometry_Selection_ComboBoxChange();
    void Data_Point_Set_Selection_ComboBoxChange();
    void Displayed_Value_Selection_ComboBox_1Change();
    void Signals_ScrollBarChange();
    // The study's current map, or null when it has none.
    Surface_Class* current_map();
    // The window follows a current map set elsewhere than the geometry list (a press in
    // the 3D view, a command): lists, tables, panes and colours as the list's change gives.
    void show_changed_current_map();
    // The study's current map is not the one the geometry list shows.
    bool current_map_differs_from_list();
    //==== The data point and slice image tables (main_window_tables.cpp) ==========================
    // Called once the controls exist (models of the tables and the like).
    void create_shared_state_controls();
    void update_images_table();
    void fill_data_points_table(int which);
    //==== View controls beside the 3D panel (main_window_view_controls.cpp) =======================
    void AP_View_ButtonClick();
    void PA_View_ButtonClick();
    void Display_Geo_CheckBoxClick();
    void Zoom_Slider_ImageMouseDown(int button, int x, int y);
    void Zoom_Slider_ImageMouseMove(int x, int y);
    void Zoom_Slider_ImageMouseUp(int button, int x, int y);
    //==== The 3D panel (main_window_panel.cpp) ====================================================
    // The first step of every picture command of the 3D view: false, with the panel's
    // message, where the 3D view cannot draw (no OpenGL on the display).
    bool check_3D_view_available();
    //==== The window's side of the workflows (main_window_workbench.cpp) ==========================
    // The study workflows and folder batches live in workflows/ and work on a Workbench:
    // references to what this window owns, its User_Interaction and its Window_Refresh.
    // A handler reads widgets and answers into a workflow's parameters, builds the
    // Workbench here and calls one workflow.
    Workbench workbench();
    //==== Workspace commands (main_window_workspace.cpp) ==========================================
    // Writes the study through "Save workspace"; true when it was written.
    bool save_workspace();
    void Loadstudy1Click();
    void Closeworkspace1Click();
    // "Close workspace" with its question: true when the study was emptied (after No, or
    // after Yes and a save that wrote the file); Cancel or a save that did not happen
    // changes nothing and gives false. An empty study is closed without a question.
    bool close_workspace_command(const std::string& question = "Save current study workspace?");
    // Empties the study (maps, study path, file name) and the controls; caption "Zentrel".
    void close_workspace();
    // The end of a failed load: progress window hidden, arrow cursor, then the message
    // (none when text is empty).
    void end_failed_load(std::optional<Wait_Cursor>& wait, const std::string& text);
    // The end of a completed load: caption set to the file, arrow cursor, closing
    // progress line and (with Show_Messages_Flag) "Loading done".
    void end_load(std::optional<Wait_Cursor>& wait, const std::string& file);
    // Time window of the annotation, ECG and extra channel panes (the grouped pane keeps its own).
    void set_signal_pane_time_windows(double samples);
    //==== Study loads (main_window_study_loads.cpp) ===============================================
    void Importkavrelsurfacefile1Click();
    void LegacyloadDravostudy1Click();
    void LegacyloadDravostudyandappendas2ndmmap1Click();
    void Loadzentrelworkspaceandappendas2ndmap1Click();
    //==== Imports (main_window_imports.cpp) =======================================================
    void ImportDxLmap1Click();
    void ImportSegment1Click();
    void ImortandviewECGFILTEREDcsvfile1Click();
    void ImportCARTOexportfolder1Click();
    void ImportALLmapsfromCARTOexportfolder1Click();
    void Importvtkmeshfile1Click();
    void Importgeofile1Click();
    void Importgeofile2Click();
    void ImportintermediatefilefromOctave1Click();
    void Importmatlabadvancedfile1Click();
    // Asks whether the import starts a new study (saving the open one first when wanted).
    Import_Start perform_pre_import_queries();
    // Shows the study's 12 surface ECG leads in the "Plot" window; OK there stores the
    // marked sample as the study's ECG marker.
    void plot_ECG_from_segment();
    // Appends an empty set `name` with the five standard value kinds to the current map.
    void create_new_dpset(const std::string& name);
    // The shared open dialog with this title and filter index; nothing when cancelled. A
    // chosen file is remembered and starts the progress window ("File selected: ").
    std::optional<std::string> ask_open_file(const std::string& title, int filter_index);
    // Asks the question; Yes centres the current map (when there is one). True for Yes.
    bool ask_to_center_current_map(const std::string& question);
    //==== Exports (main_window_exports.cpp) =======================================================
    void ExportcurrentmapasSTLfileegfor3Dprinting1Click();
    void Exportvaluesatdatapoints1Click();
    void Exportvaluesatgeometrynodes1Click();
    void Exportgeometryasvtkfile1Click();
    void Savecurrentsurface1Click();
    void Exportcurrentdatapointegms1Click();
    void SaveMasterCARTOfile1Click();
    void SaveMasterNavXfolder1Click();
    // The values CSV of the current map at its nodes or at its data points.
    void export_values(bool at_nodes);
    // The proposal of the save dialogs for the study's file (a Windows name as the same
    // names under the home folder).
    std::string proposed_study_file_name() const;
    //==== Ablation point lists (main_window_ablation_list.cpp) ====================================
    void Import1Click();
    void ImportablationpointslistMirsacsvformatv21Click();
    //==== AcQMap folder imports (main_window_acutus.cpp) ==========================================
    void LoadAqTrackfolder1Click();
    void Dataimport2Click();
    //==== Recording fusion (main_window_fusion.cpp) ===============================================
    void Fuse123filesintoonedownsampledfile1Click();
    void Fuse12filesintoonedownsampledfile1Click();
    void LoadstudyandappendtocurrentoneAcutusfusing1Click();
    // The fusion of the ".1", ".2" (and ".3") workspaces of a chosen folder into one
    // halved recording saved beside them (workflows/case_imports.h).
    void fuse_recordings(int files);
    //==== Signal panes: popups and mouse (main_window_panes.cpp) ==================================
    void AllSigs_Increase_ScaleClic();
    void AllSigsDecreaseScaleClick();
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem3Click();
    void MenuItem4Click();
    void MenuItem5Click();
    void MenuItem6Click();
    void All_EGMs_PaintBoxMouseDown(int button, int x, int y);
    void All_EGMs_PaintBoxMouseMove(int x, int y);
    void All_EGMs_PaintBoxMouseUp(int button, int x, int y);
    void ECG_Channels_PaintBoxMouseDown(int button, int x, int y);
    void ECG_Channels_PaintBoxMouseMove(int x, int y);
    void ECG_Channels_PaintBoxMouseUp(int button, int x, int y);
    void Extra_Channels_PaintBoxMouseDown(int button, int x, int y);
    void Extra_Channels_PaintBoxMouseMove(int x, int y);
    void Extra_Channels_PaintBoxMouseUp(int button, int x, int y);
    //==== Signal panes: painters (main_window_painters.cpp) =======================================
    // Painters of the panes and the slice picture: each draws into its bitmap, which
    // its box shows.
    void Annotation_Window_PaintBoxPaint();
    void All_EGMs_PaintBoxPaint();
    void ECG_Channels_PaintBoxPaint();
    void Extra_Channels_PaintBoxPaint();
    //==== Electrogram annotation (main_window_annotation.cpp) =====================================
    void Annotation_Window_PaintBoxMouseDown(int button, int x, int y);
    void Annotation_Window_PaintBoxMouseMove(int x, int y);
    void Annotation_Window_PaintBoxMouseUp(int button, int x, int y);
    void Recalculateannotation1Click();
    void Sh1Click();
    void DisplaylocalsignalinSignalAnalysiswindow1Click();
    void Displayrovingsignal1Click();
    void DisplayrefegminSignalAnalysiswindow1Click();
    void DisplayECGegminSignalAnalysiswindow1Click();
    void MenuItem8Click();
    void MenuItem9Click();
    void MenuItem10Click();
    void Annotationsignalprocessinparameters1Click();
    void UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwave1Click();
    void UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwaveXcorrelation1Click();
    void UpdateReferenceBarpositionwithrespecttocurrentlyselectedVwavepsimillarity1Click();
    void Getdvdtslope1Click();
    void Getmicrofractionation1Click();
    //==== Display options (main_window_display_options.cpp) =======================================
    void Displayoptions1Click();
    // Display options: the dialog's controls from the settings, and the settings from the
    // controls (every number read before anything is written; throws Conversion_Error).
    void show_display_options(class TDisplay_Options_Form_1& form);
    void apply_display_options(const TDisplay_Options_Form_1& form);
    //==== The mouse in the 3D panel (main_window_mouse.cpp) =======================================
    void Panel_1MouseDown(int button, int x, int y);
    void Panel_1MouseMove(int x, int y);
    void Panel_1MouseUp(int button, int x, int y);
    // Id of the last segment named as Segment_No_ComboBox's selected item; the first
    // entry's when none is; -1 with an empty list or nothing selected.
    int get_current_segment_id();
    // The selected item's text.
    std::string get_current_segment_name();
    // The brush's marking on the current map (surface/brush_stroke.h).
    void mark_segment(int triangle, int id, bool lock);
    // Item `index` of the left-button mode submenu: setting its checked state.
    void set_Map_Panel_PopupMenu_item_checked_state(int index, bool checked);
    void repaint_3D_panels();
    // The current map when it has a picked triangle within its triangles; else null.
    Surface_Class* map_with_picked_triangle();
    // Segment centres of the map for every entry of the segment list.
    void update_segment_centres(Surface_Class& map);
    //==== Segmentation page (main_window_segmentation.cpp) ========================================
    void Paint_Segments_CheckBoxClick();
    void Clear_Segments_ButtonClick();
    void ClearAll_segs_ButtonClick();
    void Undo_Segmentation_Step_ButtonClick();
    void Grow_Current_Segment_ButtonClick();
    void Shrink_Current_Segment_ButtonClick();
    void Remove_Surface_Segment_ButtonClick();
    //==== Landmarks, paths and labels (main_window_landmarks_paths_labels.cpp) ====================
    void Apes1Click();
    void SeptalAnteriorjunctionbase1Click();
    void SeptalLateraljunctionbase1Click();
    void AnteriorLateraljunctionbase1Click();
    void ApextoSeptalAnteriorintermediatepoint1Click();
    void ApextoSeptalLateralintermediatepoint1Click();
    void ApextoAnteriorLateralintermediatepoint1Click();
    void Anteriorbaselineintermediate1Click();
    void Septalbaselineintermediate1Click();
    void Lateralbaselineintermediate1Click();
    void Anterior1Click();
    void Lateral1Click();
    void Septal1Click();
    void Perform17nuclearsegmentation1Click();
    void Markpathbeginnng1Click();
    void Markintermediarypoint1Click();
    void Markpathend1Click();
    void Displayvaluesalongthepath1Click();
    void Deletepath1Click();
    void Addlabel1Click();
    void Deletelabel1Click();
    //==== Deformations and synthetic maps (main_window_deformations.cpp) ==========================
    void Addwheelgeometry1Click();
    void Addsquaresample1Click();
    void N61Click();
    void Createtentingpoint1Click();
    void Createconichole1Click();
    void Create1Click();
    void Createuniformelevation1Click();
    void Leavegeometryrelatedwithonlycurrentlypointedsegment1Click();
    //==== Map, set and value kind popups (main_window_map_set_value.cpp) ==========================
    void Changecurrentgeometryname1Click();
    void Clonecurrentsurface1Click();
    void Changenameofdatapointset1Click();
    void Clonecurrentdatapointset1Click();
    void Deletecurrentdatapointset1Click();
    void MenuItem12Click();
    void MenuItem17Click();
    void MenuItem19Click();
    void Createnewmap1Click();
    void Veludcalculateperpendicularegm1Click();
    //==== Data point editing (main_window_point_editing.cpp) ======================================
    void Forcedatapointsontosurface1Click();
    void Restoreoriginallocationsofdatapoints1Click();
    void Averagefilter1Click();
    void Horseatriaanalysis1Click();
    void LCCpartrec1Click();
    void ProjectDPs1Click();
    void Changedatapointtype2Click();
    void Changedatapointtype1Click();
    void Sortvaluesascending1Click();
    void Sortvaluesdescending1Click();
    //==== Data point removal (main_window_point_removal.cpp) ======================================
    void Deletepointswithoutxyzcoordinates1Click();
    void Deletedatapointswithcurrentvaluebelowgiventhreshold1Click();
    void DeletedatapointswithcurrentvalueABOVEgiventhreshold1Click();
    void Removedatapointsbelowtop1Click();
    void Deletepointswithspecificvalue1Click();
    void RemovedatapointsnotonmapsurfaceHARDdelete1Click();
    void Undeletealldatapoints1Click();
    void Deletedatapoint2Click();
    void Deletedatapoint1Click();
    void Undeletedatapoint1Click();
    void Data_Points_List_StringGridClick();
    void Data_Points_List_StringGridDblClick();
    // A rule-based removal on the current set: start line, rule (n points taken out of
    // the map's current set), n reported, relink when n > 0, then the set's (and, when
    // value_refresh, the value's) change handlers.
    void run_data_point_removal(const std::string& start_line, const std::function<int(Surface_Class&, int)>& rule,
                                bool value_refresh, bool hide_progress = false);
    //==== Geometry commands (main_window_geometry_commands.cpp) ===================================
    void ranslatecurrentgeometry1Click();
    void Centergeometry1Click();
    void Centerallgeometries1Click();
    void CenterALLgeometriessimultaneously1Click();
    void Undocentering1Click();
    void Downsamplemesh1Click();
    void Upsamplemesh1Click();
    void Reclaculatenormals1Click();
    void Smoothmapgeometry1stepofaveragereplacement1Click();
    void Smoothmapgeometrymultiplestepswithvolumecorrection1Click();
    void Smoothnormalswithinspecifiedrange1Click();
    void Restoreoriginalgeometry1Click();
    void Restoreremovedsurface1Click();
    void Exportgeometrysegmentation1Click();
    void Importgeometrysegmentation1Click();
    void Leaveonly1stmapvisible1Click();
    void Recalculatenormals1Click();
    //==== Reports (main_window_reports.cpp) =======================================================
    void Showdatasetinfo1Click();
    void Geometrystatistics1Click();
    void N58Click();
    void Getsegmentwithmaxvalue1Click();
    void Droprotationmatrix1Click();
    // The lines of "Show dataset info", in order.
    std::vector<std::string> dataset_info_lines() const;
    //==== Phase movie (main_window_phase_movie.cpp) ===============================================
    void Phase_Movie_Mode_CheckBoxClick();
    void Set_Sample_ButtonClick();
    void Movie_Start_ButtonClick();
    void Movie_Stop_ButtonClick();
    // One frame of the phase movie: each map advances the sample by the speed, gets its
    // phase values at that sample and shows them; then ranges, colours and a repaint.
    // Throws Conversion_Error for a speed that is not an integer.
    void phase_movie_step();
    // The movie's timer: runs a frame (skipped while a command runs, UI.commands_running())
    // and re-arms.
    void phase_movie_timer_fired();
    void stop_phase_movie();
    bool phase_movie_timer_armed() const;
    //==== Histology: the slice picture (main_window_histology.cpp) ================================
    void draw_fluoro_image_2D();
    void Fluoro_Image_Paint_BoxPaint();
    void Registercurrentgeometrywithsetofhistologyslices1Click();
    void A1Click();
    void B1Click();
    void C1Click();
    void Markfirstpointforimagescaling1Click();
    void Marksecondpointforimagescaling1Click();
    void Scaleimage1Click();
    void Markreferencepoint11Click();
    void Markreferencepoint21Click();
    void Markreferencepoint31Click();
    void ClearRegistrationPoints1Click();
    void Fluoro_Image_Paint_BoxMouseDown(int button, int x, int y);
    void Fluoro_Image_Paint_BoxMouseUp(int button, int x, int y);
    void Fluoro_Image_Paint_BoxMouseMove(int x, int y);
    // The current map's current slice, or null.
    Image_2D_Class* current_slice();
    //==== Histology: the slice list (main_window_slices.cpp) ======================================
    void Importimagesofslicedhearttissue1Click();
    void Setslicethickness1Click();
    void Setthicknessofallslices1Click();
    void Images_StringGridClick();
    void Images_StringGridDblClick();
    void Display_Images_In_3D_Panel_CheckBoxClick();
    void Limit_Image_Display_Bottom_CheckBoxClick();
    void Limit_Image_Display_Top_CheckBoxClick();
    void Remove_blue_background_CheckBoxClick();
    void Remove_green_background_CheckBoxClick();
    void Display_Surface_CheckBoxClick();
    void Images_StringGridMouseDown(int button, int x, int y);
    //==== LUMTRA (main_window_lumtra.cpp) =========================================================
    void N1ImportOctaveintermediatefile1Click();
    void N4Createelevatedgeometry1Click();
    void N55Click();
    void Removepoints1Click();
    void Restoredeletedpoints1Click();
    void Restoreoriginalgeometry2Click();
    void N3CalculateMicrofractionationandDispersionmaps1Click();
    //==== Registration and fusion steps (main_window_registration.cpp) ============================
    void N1LoadLARAAcQMapworkspacefile1Click();
    void N1LoadLARAAcQMapworkspacefile2Click();
    void N3ImportNavXfolderRAmap1Click();
    void N3Fusegeometriesusing3pairsofregistrationpoints1Click();
    void N5Refinefusiontryingtominimizedistancebetweengeometries1Click();
    void ABCtoABCfitting1Click();
    void ABCtoABCfitting2Click();
    void CenterALLEXCPEPTFIRSTgeometriessimultaneously1Click();
    void N67Click();
    //==== Conduction velocity, duration, cycle length and coherence maps (main_window_af_maps.cpp) ====
    void CalculateWavefrontPropagationVelocityWPVmap1Click();
    void BasedonslidingwindowSD1Click();
    void BasedonslidingwindowIntegral1Click();
    void Combined1Click();
    void CalculateAFCLmapfrom180msSinusoidalRecomposition1Click();
    void Calculateintrachambercoherence1Click();
    void CalculateAcutussignalprocessingelements1Click();
    void Calculateinterchambermapsandsave1Click();
    // The kind (when named) made the map's current value, then range, colours, controls
    // and the 3D panes refreshed and the progress window hidden.
    void show_computed_value(Surface_Class& map, const std::string& name);
    //==== Quantitative analysis (main_window_quantitative.cpp) ====================================
    void Getstatsofcurrentmapvalue1Click();
    void GetstatsofcurrentmapvaluePERSEGMENT1Click();
    void Getareaandareaofvalueaboveandbeyondspecifiedthreshold1Click();
    void GetareaandareaofcurrentvalueaboveandbeyondspecifiedthresholdPERSEGMENT1Click();
    void GetareaandareaofcurrentvaluewithinrangePERSEGMENT1Click();
    void Showstatsforonethreshold1Click();
    void Showstatsforrangeofcutoffthresholds1Click();
    void Showhistogramofcurrentvaluespatialgradient1Click();
    void ShowhistogramofspatialgradientofcurrentvalueOFCURRENTSEGMENT1Click();
    void Forceinterpolation1Click();
    void Interpolateonestep1Click();
    void Interpolate100steps1Click();
    // The current map when it has a current data point set; else null.
    Surface_Class* current_map_with_set();
    // Copies the table into the result window (row 0 the header, exactly its rows and
    // widest row's columns), sets the window's caption unless empty, and shows it modally.
    void show_result_table(const class Csv_Table& table, const std::string& caption = "");
    //==== Pictures of the 3D view for batches (main_window_batch.cpp) =============================
    // A picture of the current 3D view as drawn now; empty without a drawing 3D panel (a
    // run without OpenGL).
    QImage current_view_picture();
    // The current 3D view written as a JPEG file: "" when written, "no 3D view to draw"
    // without a picture, else the write's reason (the old file then untouched).
    std::string write_current_view_jpeg(const std::filesystem::path& path);
    //==== Pattern commands (main_window_patterns.cpp) =============================================
    // The message of a failed study read (result 0 or less); "" for a result without one.
    static std::string study_load_failure_text(int result, bool earlier_product);
    void Reconstructpatterncountstaticmaps1Click();
    void PerformLIApatterncutoffbasedontime1Click();
    void PerformLRApatterncutoffbasedontime1Click();
    void PerformFocalpatterncutoffbasedontime1Click();
    void PerformALLpatternscutoff1Click();
    void PerformALLpatternscutoffspecifictimesegment1Click();
    void PerformALLpatternscutoffallrecordingthresholdbased1Click();
    void LCC1Click();
    void Showoccurrenceslist1Click();
    void Shownumberandingivensegment1Click();
    void Showtimehistogramforvariouscutoffs1Click();
    void MASScreatepicsforLIAcutoffshistograms1Click();
    void Cutelectrogramsdurationtospecificlength1Click();
    //==== Distance matrix, rings, sourcing and transfer entropy (main_window_sourcing_te.cpp) =====
    void N1CalculateDistanceMatrix1Click();
    void N2Calculaterings1Click();
    void N3Calculatesourcingmap1Click();
    void N4CalculateTEmap1Click();
    void N42CalculateTEmapversuscurrentlyselecteddatapoint1Click();
    void N43CalculateTEsourcingmapmeanTEhowgivenpointinfluencesall1Click();
    void N5Calculatelocalrecurrencemap1Click();
    void ShowTEvaluesaroundthering1Click();
    void GeneratesynteticTEsignalsaround0point1Click();
    void MassanalyisisprocesallfilesandcalculateTEandsave1Click();
    void MassanalysisprocessallzentrelfilesandgenerateTEimages1Click();
    void E1Click();
    void syntheticsigsTE1Click();
    //==== Comparison batches (main_window_comparison_batches.cpp) =================================
    void N8ExportpointbypointcomparisonvaluesMASSANALYSIS1Click();
    void AqTrackNavXLARAoverlapanalysis1Click();
    void AqTrackNavXLARAoverlapanalysisLAonlyversion1Click();
    void Projectionofallgeoson1stmap1Click();
    //==== Recurrence diagrams and symbolic dynamics (main_window_recurrence.cpp) ==================
    // The fills return "" or the refusal (size above 1000, no map at that index or no
    // set 0, series too short or phases missing), which the commands show; a refused fill
    // paints nothing. The pictures come from workflows/recurrence_pictures.h.
    // The LA (0) or RA (1) diagram into Recurrence_Diagram, painted into the picture window.
    std::string fill_recurrence_plot_Acutus_study_case(int N, int geometry, int type);
    // Recurrence_Diagram over the points of set 0 of the map whose Segment_Id is segment.
    Recurrence_Status calculate_regional_recurrence_data(int segment, int N, int geometry, int type);
    // Every region of the map computed and painted into the six-picture window; a region
    // missing from Segments_List or without points gets a grey box.
    std::string fill_regional_recurrence_plot_Acutus_study_case(int N, int geometry, int type);
    // The pattern words of the map into Symbolic_Dynamics and the bar plot window (shown
    // modally while messages are on); a missing map does nothing.
    std::string fill_symbolic_dynamics_plot_range_limited_Acutus_study_case(int word_length, double max_distance_mm,
                                                                            double max_interval_samples, int geometry);
    std::string fill_symbolic_dynamics_plot_range_limited_Acutus_study_case_regional(int word_length,
                                                                                     double max_distance_mm,
                                                                                     double max_interval_samples,
                                                                                     int geometry, int segment);
    void fill_AFCL_vs_Patterns_plot_Acutus_study_case(double window);
    void N4ShowAFCLvspatternplot1Click();
    void N5ShowSymbolicDynamicpatternplot1Click();
    void N6Showrecurrencediagramofglobalpattern1Click();
    void N7ShowREGIONALrecurrencediagrams1Click();
    void N8ShowLRAvsnoLRAregionrecurrence1Click();
    void Createrecurrencediagrampics1Click();
    void CreateREGIONALrecurrencediagrampics1Click();
    void Createsymbolicdynamicspics1Click();
    //==== Regional plots (main_window_regional_plots.cpp) =========================================
    void CalculateregionalglobalAFCLfor2geosAcQMapanalysis1Click();
    void ShowregionalglobalPATTERNSfor2geosAcQMapanalysis1Click();
    void Computeregionalpicsanddroptobmps1Click();
    void Createregionalpicsofregionalpatternoccurrenceanddropto1Click();
    //==== Kappa overlap batches and pattern map files (main_window_kappa.cpp) =====================
    void Kappaanalysis1Click();
    void Kappaoverlapanalysisevery1s1Click();
    void KappaoverlapanalysisS1vsS21Click();
    void ProcessallBiMapfilesandexportLIALRAF5mmmaps1Click();
    void Importpatternsfile1Click();
    // Kappa of the thresholded static maps of the kind on map `geometry` of STUDY (S1) and
    // of Second_Study (S2) (surface/kappa_rows.h's s1s2_study_kappa).
    double get_S1S2_kappa_overlap(int geometry, const std::string& kind, double percentage, double& low,
                                  double& high, User_Interaction* ui = nullptr);
    //==== LA-RA time shifts and the VuRad master file (main_window_vurad.cpp) =====================
    void CalculateLARAtimeshiftsandshowNLwindow1Click();
    void Bimapfilesanalysisandoutputgeneration1Click();
    // The signal analysis window's settings of the LA-RA time shifts (start, steps, filter
    // chain, peaks, time shifts) read from its controls into its model; nothing without
    // that window (the model keeps its own).
    void read_time_shift_settings();
    //==== VuRad regional and per-data-point master files (main_window_vurad_regional.cpp) =========
    void BIMAPfilesanalysisandoutputgenerationREGIONAL1Click();
    void Orsinaregionalanalysisofsinglemaps1Click();
    void OrsinapointbypointanalysisofsinglemapsMASS1Click();
    void Exportperdpvalues1Click();
    //==== CHI module (main_window_chi.cpp) ========================================================
    void LA1Click();
    void LA2Click();
    void LA4Click();
    void LA5Click();
    void LA3Click();
    void RA4Click();
    // Every subfolder of the "Tools" page's root folder becomes a one-map workspace file
    // beside it, with the segment ids and pattern maps of its "<chamber> segs" and
    // "<chamber>.patterns" files: the custom folder name version (the export in the
    // subfolder, the map named after it) and the MechID version (the export in its
    // "MechID_Dipole" folder, the map named chamber + " " + the subfolder's name).
    void CHI_import_function(const std::string& chamber);
    void CHI_import_function_old_ver(const std::string& chamber);
    // The CHI index (numerics/chi_index.h) of a histogram whose bin i begins at
    // start + i x step, the bins kept strictly inside (lo, hi); -1 when p50 is 0, and
    // NO_VALUE percentiles when fewer than 3 bins are kept.
    double get_CHI_funcPemko(const std::vector<int>& counts, double start, double step, double lo, double hi,
                             double* p5, double* p50, double* p95);
    // One CHI row per workspace file of a chosen folder, its regions and columns those of
    // the chamber ("LA" or "RA"), written as one CSV into that folder after the last file.
    void CHI_mass_analysis(const std::string& chamber);
    //==== Composite pictures (main_window_composite_pictures.cpp) =================================
    void Createtimeshiftspictures1Click();
    void MassanalysiscreateLATmapspics1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The labels file read last that is there but could not be read whole (Reason ""
    // when it was read, or was missing), and the names as that reading left them.
    struct Unread_Labels_File {
        std::string File_Name;
        std::filesystem::path Path;
        std::string Reason;
        std::vector<std::string> Names;
    };
    Unread_Labels_File Labels_File_Unread;

    // The panel the factory makes, or the program's 3D panel when the factory is empty.
    static std::unique_ptr<OpenGL_Panel_Base, Panel_Deleter> make_panel(const Panel_Factory& factory);
    // The panel gets its window (Panel_1), the study, the segment list and the palette.
    void bind_panel();
    void build_controls();
    void build_menus();
    void connect_controls();
    // The layout's design values read from the controls now, and the layout of the
    // window's present size.
    struct Main_Window_Design design_now() const;
    struct Main_Window_Layout layout_now() const;
    // The controls placed by the layout of the window's present size, the data point
    // grids' columns fitted to their new width (FormResize without the repaints).
    void place_controls();

    User_Interaction& UI;
    Modal_Runner& Modal;
    bool shown_once_ = false;
    // What the workflows call back (main_window_workbench.cpp), made at the first workbench().
    std::unique_ptr<Window_Refresh> refresh_;
    // The signal analysis model of the workflows while the window stands alone (no
    // signal analysis window).
    std::unique_ptr<NL_Analysis_Model> standalone_analysis_;
};

