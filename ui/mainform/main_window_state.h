#pragma once
// What the main window holds besides its controls: the study and the second study, the
// program's lists and libraries, the panes' pictures and parameters, the scratch state of
// the mouse and the movie, and the hooks tests set (clocks, grabs, limits).

#include <QImage>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "io/data_io.h"
#include "model/segments_list.h"
#include "numerics/numerical_library.h"
#include "numerics/symbolic_dynamics.h"
#include "numerics/utils_tools.h"
#include "surface/brush_stroke.h"
#include "surface/recurrence.h"
#include "surface/study.h"
#include "ui/mainform/main_window_painters.h"
#include "ui/mainform/signals_display_parameters.h"

class Data_Points_Table_Model;
class Program_Windows;
class QTimer;

struct Main_Window_State {
    //==== The study, the program's lists and the panes ====================================
    // Off-screen pictures of the slice picture and the four signal panes; each takes the
    // size of its box on every layout.
    QImage Fluoro_Image_Bitmap;
    QImage All_EGMS_Bitmap;
    QImage Annotation_Window_Bitmap;
    QImage ECG_Channels_Bitmap;
    QImage Extra_Channels_Bitmap;
    // The current study (never replaced; loads, imports and closes change its contents).
    std::unique_ptr<STUDY_Class> STUDY = std::make_unique<STUDY_Class>();
    // A second workspace, for appending a recording and comparing two studies.
    STUDY_Class Second_Study;
    Data_IO_Class Data_IO;
    ::Utils_Tools Utils_Tools;
    // Confirmation boxes at the end of commands are shown only while set.
    bool Show_Messages_Flag = true;
    // The program folder with a trailing separator.
    std::string Application_Path;
    Signals_Display_Parameters All_EGMS_Display_Parameters;
    Signals_Display_Parameters Annotation_Window_Display_Parameters;
    Signals_Display_Parameters ECG_Channels_Display_Parameters;
    Signals_Display_Parameters Extra_Channels_Display_Parameters;
    Signals_Display_Parameters Fluoro_Image_Display_Parameters;
    // The first word of "version.txt" in the program folder ("" when it cannot be read).
    std::string App_Version;
    Segments_List_Class Segments_List;
    int Value_Index_Before_Segment_Painting = 0;
    // The names offered when placing a label, from "Labels_List.txt".
    std::vector<std::string> Labels_Names;
    Tamrel_Numerical_Library Numerical_Library;
    // Set once the program closes; the layout does nothing from then on.
    bool Application_Closing = false;
    Mouse_Drag_State Zoom_Slider_Dragging;
    Symbolic_Dynamics_Class Symbolic_Dynamics;
    Recurrence_Diagram_Class Recurrence_Diagram;
    int Phase_Movie_Sample = 0;
    bool Phase_Movie_Running = false;
    std::vector<double> Cutoff_Time_Histogram_Values;
    // The other windows of the program (null while the window stands alone).
    Program_Windows* Windows = nullptr;
    //==== Scratch state of the commands, the mouse, the tables and the movie ================
    // While set, the names of the commands that ran, in order (for tests).
    bool Record_Commands = false;
    std::vector<std::string> Dispatched_Commands;
    // Whether a right click in the 3D panel opens its popup (segment painting keeps it shut).
    bool OpenGL_Panel_PopupMenu_AutoPopup = true;
    // The models behind the two data point grids (points and removed points of the
    // current set); they read the study live and hold no copy of the points.
    Data_Points_Table_Model* Data_Points_Model = nullptr;
    Data_Points_Table_Model* Deleted_Data_Points_Model = nullptr;
    // What each grid (points, removed points) showed when the left page was last fitted
    // to it: map, set, rows and columns. A refresh of the same table (values changing
    // under a drag) leaves the layout as it is; another study, set, point or value kind
    // fits it again. {} after a grid showed no set.
    std::array<std::array<int, 4>, 2> Grid_Fitted_Sets{};
    // Scratch points and lines the pane painters reuse between repaints.
    Pane_Paint_Buffer Pane_Buffer;
    // The segment brush's stroke, from a right press in painting mode to the release.
    Brush_Stroke Segment_Brush_Stroke;
    // The phase movie's timer (owned by the window).
    QTimer* Phase_Movie_Timer = nullptr;
    //==== Hooks: clocks, grabs and limits the tests replace ==================================
    // The clock whose local date names the elevated geometry files; empty: the system clock.
    std::function<std::chrono::system_clock::time_point()> Lumtra_Clock;
    // Longest wait for the Rhythmia converter before it is stopped.
    std::chrono::milliseconds Rhythmia_Converter_Timeout = std::chrono::minutes(15);
    // The clock of the batches' start and stop times (clock_text); tests set a fixed one.
    std::function<std::chrono::system_clock::time_point()> Clock = [] { return std::chrono::system_clock::now(); };
    // Set by bind_panel for a panel that draws; empty otherwise.
    std::function<QImage()> Grab_View_Picture;
    // The case file a batch step loaded last (its study stays open after the batch).
    std::string Batch_Open_Case;
    // Repaints of the annotation pane by its mouse, and LAT/voltage re-interpolations (tests).
    int Annotation_Pane_Repaints = 0;
    int LAT_Bip_Interpolations = 0;
    // Physical memory available to a distance matrix; empty: the system's (tests set a small one).
    std::function<std::uint64_t()> Available_Memory_Bytes;
    // Seed of the synthetic trains; empty: the clock (tests set a fixed one).
    std::function<std::uint32_t()> Synthetic_Seed;
};
