#pragma once
// The signal analysis window ("NL analysis"): the two signal lists, the data source, the
// raw and filtered charts and the tab sheets, over NL_Analysis_Model. Handlers read the
// controls into the model's settings and run inside run_command; they work on the hidden
// window too. Later tabs plug in with register_tab and set_interval_step.

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/nl_analysis_model.h"
#include "analysis/nl_convergence.h"
#include "analysis/nl_fractionation.h"
#include "analysis/nl_time_shifts.h"
#include "analysis/nl_wavelet.h"
#include "ui/forms/form_widgets.h"
#include "workflows/lara_time_shifts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class Zentrel_Chart;

// The groups of controls a command reads into NL_Settings: a tab's, or one step's.
enum class NL_Fields : unsigned {
    Chain = 1u << 0,           // "Combined", with "Apply filtering to all signals by default"
    Peaks = 1u << 1,           // "Peak Det."
    All_Signals = 1u << 2,     // "All display"
    Histogram = 1u << 3,
    FFT_Band = 1u << 4,        // "Min DF [Hz]", "Max DF [Hz]"
    Wavelets = 1u << 5,
    Wavelet_Source = 1u << 6,  // the wavelet "Source" alone
    Cycle_Lengths = 1u << 7,   // "Index or time"
    Time_Shifts = 1u << 8,     // the cutoff and the Histogram tab's SD rule
    Poincare = 1u << 9,        // "Delay"
    Start = 1u << 10,          // "Starting point CL[ms]"
    Steps = 1u << 11,          // "Conv. steps"
    Range = 1u << 12,          // "Range [ms] from", "to", "step"
    Causality = 1u << 13,
    CAFE = 1u << 14,
    MPD = 1u << 15,
    MPC = 1u << 16,            // "Algorithm used"
};

class TNL_Analysis_Form : public Zentrel_Dialog {
    Q_OBJECT
public:
    explicit TNL_Analysis_Form(QWidget* parent = nullptr);
    ~TNL_Analysis_Form() override;

    void set_user_interaction(User_Interaction* interaction) { interaction_ = interaction; }

    // The data: signals, selection, settings, results (see NL_Analysis_Model).
    NL_Analysis_Model Model;

    //---- Settings (nl_analysis_form_settings.cpp) ------------------------------------------
    // Reads the controls of the groups, in order, into Model.Settings and returns them. A
    // text that is not a number throws Conversion_Error naming its field, and then nothing
    // is stored; an edit of a step that is not ticked is not read.
    const NL_Settings& read_settings(std::initializer_list<NL_Fields> groups);
    // Shows the given fields of Model.Settings (by address) in their controls; the others
    // keep what they show.
    void show_settings(std::initializer_list<const void*> settings);
    void show_all_settings();
    // The phase preset's check boxes (see apply_phase_preset) as Model.Settings holds them.
    void show_phase_preset();

    //---- Operations --------------------------------------------------------------------
    // Fills both grids from the list, keeps the indices inside it and shows them.
    void update_data_list();
    // The two dispatchers, with the raw chart's view and the active sheet copied in.
    void recalculate_current_tab();
    void repaint_current_tab();
    int clear_all_plots_and_data();
    void reset_and_clear_displays();
    // The filtering chain on the primary signal, from the "Combined" controls.
    void filter_current_signal();
    // Hooks of a later tab; its sheet is found by objectName.
    void register_tab(const std::string& sheet, NL_Tab_Hooks hooks) { Model.register_tab(sheet, std::move(hooks)); }
    void set_interval_step(std::function<void(int)> step) { Model.set_interval_step(std::move(step)); }

    int pages_needed_height() const;

    //---- Handlers ------------------------------------------------------------------------
    void Data_StringGridClick();
    void Filter_CheckBoxClick();
    void Filter_All_Signals_ButtonClick();
    void Det_Peaks_Th_ButtonClick();
    void CAR_ButtonClick();
    void Repaint_All_Signals_ButtonClick();
    void ImportcurrentdataserieYvalue1Click();
    void Exportcurrentdataserie1Click();
    void Add_Marker_Click();
    void Remove_Marker_Click();
    void Line_Thickness_ComboBoxChange();
    void ColorSet_ComboBoxChange();
    void Background_grid_CheckBoxClick();

    //---- Controls -------------------------------------------------------------------------
    QMenuBar* MainMenu1;
    QWidget* Client;
    QLabel* Primary_Data_Label;
    QLabel* Secondary_Data_Label;
    QTableWidget* Primary_Data_StringGrid;
    QTableWidget* Secondary_Data_StringGrid;
    Radio_Group_Box* Data_Source_RadioGroup;
    QPushButton* Close_Button;
    QCheckBox* Disp_2nd_Signal_CheckBox;
    Zentrel_Chart* Raw_Signals_Chart;
    Zentrel_Chart* Filtered_Signal_Chart;
    QTabWidget* PageControl1;
    QMenu* DWT_Chart_Add_Remove_PopupMenu;

    // Sheets
    QWidget* Filtering_TabSheet;
    QWidget* Preak_Detection_TabSheet;
    QWidget* All_sigs_TabSheet;
    QWidget* TabSheet4;
    QWidget* Poincare_TabSheet;
    QWidget* Correlation_TabSheet;
    QWidget* Histogram_TabSheet;
    QWidget* FFT_TabSheet;
    QWidget* Wavelet_TabSheet;
    QWidget* Synchronization_TabSheet;
    QWidget* TimeShiftsTabSheet;
    QWidget* Recur_TabSheet;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* Frac_TabSheet;

    // "Combined"
    QCheckBox* First_Derivative_CheckBox;
    QCheckBox* Second_Derivative_CheckBox;
    QLineEdit* Derivative_Range_Edit;
    QCheckBox* Notch_Filter_CheckBox;
    QLineEdit* NothLow_Edit;
    QLineEdit* NothHigh_Edit;
    QCheckBox* Butt_band_40_250_3th_order_checkbox;
    QCheckBox* Rectification_checkbox;
    QCheckBox* Butt_low_20_3th_order_checkbox;
    QCheckBox* Custom_Butt_Filter_CheckBox;
    QLineEdit* BW_Filter_Order_Edit;
    QLineEdit* BW_Filter_Low_Edit;
    QLineEdit* BW_Filter_Up_Edit;
    QCheckBox* MedianFilter_CheckBox;
    QLineEdit* Median_WL_Edit;
    QCheckBox* SLWMM_CheckBox;
    QLineEdit* SlidingmaxminEdit;
    QCheckBox* Sliding_Window_SD_CheckBox;
    QLineEdit* SD_Window_Edit;
    QCheckBox* Sum_Abs_Window_CheckBox;
    QLineEdit* Sum_Abs_Window_Edit;
    QCheckBox* Normalize__CheckBox;
    QLineEdit* Normalization_Window_Edit;
    QCheckBox* Set_av_SD_CheckBox;
    QCheckBox* Sinusoidal_Recomposition_CheckBox;
    QLineEdit* Sinsoidal_Wavelet_Period_Edit;
    Radio_Group_Box* Electrogram_Type_RadioGroup;
    QCheckBox* Hilb_Phase_CheckBox;
    QCheckBox* Corr_V_Wave_Signal_CheckBox;
    QLineEdit* VWaveCorrStepEdit;
    QCheckBox* XCorr_Filter_CheckBox;
    QCheckBox* PSimilarity_CheckBox;
    QCheckBox* FilterAllSigs_byDefault_CheckBox;
    QPushButton* Filter_All_Signals_Button;
    Radio_Group_Box* LCR_RadioGroup;
    QLineEdit* C_Window_Edit;
    QLineEdit* LR_Window_Edit;
    Radio_Group_Box* Variability_Type_RadioGroup;

    // "Peak Det."
    Radio_Group_Box* PDT_SignalMode_RadioGroup;
    QLineEdit* PDT_Edit;
    QLineEdit* PD_Blanking_Edit;
    QLineEdit* PDTW_Edit;
    QPushButton* Det_Peaks_Th_Button;
    QPlainTextEdit* CLs_RichEdit;

    // "All display"
    QWidget* Signals_Display_PaintBox;
    QImage All_Signals_Bitmap;
    QLineEdit* PercOcc_Block_Edit;
    QCheckBox* MCP_CheckBox;
    QLineEdit* BottomOffset_Edit;
    QLineEdit* SLWD_Edit;
    QLineEdit* EST_Edit;
    QPushButton* CAR_Button;
    QLabel* COR_Label;
    QPushButton* Repaint_All_Signals_Button;
    QPushButton* PercOcc_Rec_Button;
    QLineEdit* SPP_Edit;
    QLineEdit* MS_Edit;
    QCheckBox* Black_Markers_CheckBox;

    // "Synch"
    Zentrel_Chart* Synchrogram_Chart;
    QPlainTextEdit* Sych_Results_RichEdit;

    // "Time shifts": appearance
    QComboBox* Line_Thickness_ComboBox;
    QComboBox* ColorSet_ComboBox;
    QCheckBox* Background_grid_CheckBox;

    //---- Histogram, FFT, wavelets, correlation, causality, time shifts, return map ----------
    // (nl_analysis_form_statistics.cpp and nl_analysis_form_spectra.cpp)
    void recalculate_histogram();
    int calculate_FFT_spectrum(const std::vector<double>& data, int first, int last);
    void paint_FFT_spectrum();
    void recalculate_wavelet_spectrum_page(int signal_index);
    void calculate_ISIs_from_wavelet_peaks(int signal_index);
    void fill_wavelet_CL_plots();
    void P_Map_PaintBoxPaint();

    void Histo_Recalculate_ButtonClick();
    void ShSD_CheckBoxClick();
    void Hist_Outliers_Remove_CheckBoxClick();
    void Calculate_Wavelet_Spectrum_ButtonClick();
    void Calculate_Wavelet_For_All_Sigs_ButtonClick();
    void IndexORTime_RadioGroupClick();
    void Update_CORR_Table_ButtonClick();
    void CorrTable_PaintBoxMouseDown(int button, int x, int y);
    void Causality_ButtonClick();
    void CalculateTimeShiftHist_ButtonClick();
    // What the LA-RA time shifts left: the settings they changed, the lists, the
    // self-convergence of the last signal, the global cycle lengths, the time shifts and,
    // when the run ran, the summary lines, one a line.
    void show_lara_time_shifts(const LARA_Time_Shifts& run, const std::vector<std::string>& summary);
    void PM_recalculate_ButtonClick();

    // "Histogram"
    Zentrel_Chart* Histogram_Chart;
    QLineEdit* Bin_Size_Edit;
    QPushButton* Histo_Recalculate_Button;
    QCheckBox* ShSD_CheckBox;
    QCheckBox* Hist_Outliers_Remove_CheckBox;
    QPlainTextEdit* Hist_Tab_RichEdit;
    // "FFT"
    Zentrel_Chart* FFT_Spectrum_Chart;
    Zentrel_Chart* FullFFT_Chart;
    Zentrel_Chart* Resampled_Chart;
    QLineEdit* Min_DF_Edit;
    QLineEdit* Max_DF_Edit;
    QPlainTextEdit* FFT_Results_RichEdit;
    // "Wavelets", with the interval statistics and the cycle-length plot
    Zentrel_Chart* Wavelet_Spectrum_Chart;
    QLineEdit* Wavelet_Scaling_Min_Edit;
    QLineEdit* Wavelet_Scaling_Max_Edit;
    QLineEdit* Wavelet_Step_Edit;
    QCheckBox* Range_Wavelet_Scaling_CheckBox;
    Radio_Group_Box* Wavelet_integrated_spect_RadioGroup;
    Radio_Group_Box* WS_RadioGroup;
    QPushButton* Calculate_Wavelet_Spectrum_Button;
    QPushButton* Calculate_Wavelet_For_All_Sigs_Button;
    Zentrel_Chart* Cycle_Lengths_Chart;
    Radio_Group_Box* IndexORTime_RadioGroup;
    QCheckBox* CLs_Labels_Display_CheckBox;
    QPlainTextEdit* ISI_RichEdit;
    // "Corr"
    QWidget* CorrTable_PaintBox;
    QImage CorrTable_Bitmap;
    QPushButton* Calculate_CORR_Table_Button;
    QLabel* Range_Label;
    QLineEdit* Phase_Space_Resolution_Edit;
    Zentrel_Chart* Scatter_Chart;
    QLabel* Volume_Label;
    // "Causality"
    QLineEdit* CMin_Edit;
    QLineEdit* CMax_Edit;
    QLineEdit* CStep_Edit;
    QLineEdit* AFCL_Caus_Edit;
    Radio_Group_Box* CSource_RadioGroup;
    Radio_Group_Box* ECTC_RadioGroup;
    QPushButton* Causality_Button;
    Zentrel_Chart* Two_point_Causality_Chart;
    // "Time shifts"
    QPushButton* CalculateTimeShiftHist_Button;
    QLineEdit* OutThEdit;
    Zentrel_Chart* TimeShifts_Chart;
    Zentrel_Chart* TimeShiftsDynamicChart;
    QPlainTextEdit* TimeShiftsRichEdit;
    QLabel* Label38;
    QLabel* Label62;
    Zentrel_Chart* AFCLs_Global_Chart;
    QPlainTextEdit* LARAAFCLRichEdit;
    // "Poincare " and "Recurrence"
    QWidget* P_Map_PaintBox;
    QImage P_Map_Bitmap;
    // The return map's axes: the values at the box's edges and the x axis's name.
    QLabel* P_Map_X_Min_Label;
    QLabel* P_Map_X_Max_Label;
    QLabel* P_Map_Y_Min_Label;
    QLabel* P_Map_Y_Max_Label;
    QLabel* P_Map_X_Title;
    QLineEdit* PM_Delay_Edit;
    QPushButton* PM_recalculate_Button;
    QWidget* Recurrence_Plot_PaintBox;

    // The file dialogs' requests: no filter, no default extension.
    User_Interaction::File_Request OpenDialog1;
    User_Interaction::File_Request SaveDialog1;

    //---- MPC in time, the Synch movie, LAVA, the template and the peak exports ------------
    // (nl_analysis_form_coherence.cpp, nl_analysis_form_lava.cpp, nl_analysis_form_exports.cpp)
    bool Synch_Movie_Running = false;  // while the movie's frames run

    void MPC_Recalc_ButtonClick();
    void PreprocessandreclaclMPC_ButtonClick();
    // START is ignored while the movie runs; PAUSE (and hiding the window) stops it.
    void Synch_Movie_Start_ButtonClick();
    void Synch_Movie_Pause_ButtonClick();
    // The movie's timer: a frame as a command of its own, skipped while a command other
    // than those running at START runs; a failed frame stops the movie.
    void synch_movie_timer_fired();
    bool synch_movie_timer_armed() const;
    // Controls without action.
    void Calculate_Synch_Table_ButtonClick() {}
    void Synchronization_Matrix_PaintBoxPaint() {}
    void Synchronization_Matrix_PaintBoxMouseDown() {}
    void paint_Synchrogram_R_matrix() {}
    void TPMPC_ButtonClick();
    void Recurrence_Pair_ButtonClick() {}

    void Compute_NavX_CAFEs_ButtonClick();
    void Calculate_MPDs_ButtonClick();
    void Calculate_MPDs_vQP_ButtonClick();

    void TakeVwavetemplatemorphologycurrentsegment1Click();
    void ExportactivationstimesSinRecompHilb1Click();
    void ExportintervalsSinRecompHilbofalldatapoints1Click();

    // "MPC in time"
    Zentrel_Chart* MPC_C_Chart1;
    QPushButton* MPC_Recalc_Button;
    QPushButton* PreprocessandreclaclMPC_Button;
    Radio_Group_Box* MT1_RadioGroup;
    QLabel* Single_Point_MPC_Label;
    QLineEdit* WS1_Edit;
    QLineEdit* WS2_Edit;
    QLineEdit* MAVCL_Edit;
    QPushButton* TPMPC_Button;
    // "Synch": the movie and the table
    QLineEdit* R11Edit;
    QPushButton* Synch_Movie_Start_Button;
    QPushButton* Synch_Movie_Pause_Button;
    QPushButton* Calculate_Synch_Table_Button;
    QWidget* Synchronization_Matrix_PaintBox;
    // "Recurrence"
    QPushButton* Recurrence_Pair_Button;
    QPushButton* Recurrence_ALL_Button;
    // "LAVA"
    QLineEdit* CAFE_Ref_Edit;
    QLineEdit* CAFE_PP_Edit;
    QLineEdit* CAFE_Dur_Edit;
    QLineEdit* CAFE_DTh_Edit;
    QPushButton* Compute_NavX_CAFEs_Button;
    QLineEdit* MPD_WL_Edit;
    QLineEdit* MPD_P2P_Edit;
    QLineEdit* Amp_Change_Edit;
    QLineEdit* MPD_Range_Edit;
    QCheckBox* Offset_Peaks_To_Ref_CheckBox;
    QPushButton* Calculate_MPDs_Button;
    QPushButton* Calculate_MPDs_vQP_Button;
    QLineEdit* MPD_Max_RR_diff_Edit;
    QLineEdit* MPD_Min_Volt_Edit;
    QLineEdit* MPD_Max_Volt_Edit;
    QLineEdit* QRS_Width_Edit;
    QLineEdit* MPD_Stability_Min_Corr_Edit;
    // Menus "Template" and "File" > "Export"
    QAction* TakeVwavetemplatemorphologycurrentsegment1;
    QAction* ExportactivationstimesSinRecompHilb1;
    QAction* ExportintervalsSinRecompHilbofalldatapoints1;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The current indices as the grids' current rows.
    void show_selection();
    // True when the selection is valid; otherwise says which list to choose from.
    bool selection_ready();
    // Places the controls for the current size (nl_analysis_layout).
    void apply_layout();
    // The raw chart's series 1 (the primary's peaks) as x values.
    std::vector<double> raw_peak_xs() const;
    void paint_histogram();
    void paint_wavelet_spectrum();
    void paint_R_matrix();
    // A time-shift histogram's bars, shifts and line; the data source on "Peaks positions ".
    void show_time_shifts(const Time_Shift_Result& result);
    // Model.MPC_In_Time and its chart from "Algorithm used" (the body of "Recalculate").
    void recalculate_MPC_in_time();
    void stop_synch_movie();
    // One frame: the view of both charts moved by w ms, then recalculate and repaint; the
    // frame whose view reaches the signal's end ends there and is the last.
    void synch_movie_frame();
    QTimer* Synch_Movie_Timer = nullptr;

    // Runs a handler body as a command; nothing without a user interaction.
    void command(const char* name, const std::function<void()>& body);
    // The same for a body that needs a valid selection: without one, the message only.
    void selection_command(const char* name, const std::function<void()>& body);
    void build_frame();
    void build_combined(QWidget* sheet);
    void build_peak_detection(QWidget* sheet);
    void build_all_display(QWidget* sheet);
    void build_synch(QWidget* sheet);
    void build_time_shifts(QWidget* sheet);
    void build_menu();
    void connect_charts();
    void register_own_tabs();
    // The tabs of nl_analysis_form_statistics.cpp and nl_analysis_form_spectra.cpp.
    void build_histogram(QWidget* sheet);
    void build_time_shift_histogram(QWidget* sheet);
    void build_poincare(QWidget* sheet);
    void build_correlation(QWidget* sheet);
    void build_fft(QWidget* sheet);
    void build_wavelets(QWidget* sheet);
    void build_causality(QWidget* sheet);
    void register_analysis_tabs();
    // Copies the raw chart's bottom range and the active sheet into the model.
    void sync_view();
    void draw_signal_charts();
    // Raw series 0 and 2 and filtered series 0 and 1 at the width "Line thickness" reads.
    void set_line_thickness();
    // The filtered chart's bottom axis set to the raw chart's range.
    void follow_raw_view();
    void paint_all_signals();
    void synch_recalculate();
    void chart_view_changed();
    void all_signals_mouse(int kind, int button, int x, int y);

    User_Interaction* interaction_ = nullptr;
    int clicked_series_ = -1;
    int clicked_index_ = -1;
    // Gain drag on the all-signals picture.
    int gain_button_ = -1;
    bool gain_released_ = true;
    int gain_last_x_ = 0;
    int gain_last_y_ = 0;
    friend class All_Signals_Box;

    //---- Self-convergence and multiscale recomposition ("Mscal rcmp", nl_analysis_form_convergence.cpp)
public:
    // The self-convergence run from SPC_Edit on the primary signal, which leaves the
    // primary filtered at the converged period with its peaks and intervals, the period
    // edit on that period and the data source on "Filtered signals". Runs on the hidden
    // window too.
    void OneStarting_convergentSR_ButtonClick();
    void SelfConvergenceCurrentButtonClick();
    void Self_Conv_ButtonClick();
    void MultiSCale_Recomp_ButtonClick();

    QLineEdit* F1_Edit;
    QLineEdit* F2_Edit;
    QLineEdit* F3_Edit;
    QLineEdit* CnvST_Edit;
    QLineEdit* SPC_Edit;
    QPushButton* Self_Conv_Button;
    QPushButton* OneStarting_convergentSR_Button;
    QPushButton* SelfConvergenceCurrentButton;
    QPushButton* MultiSCale_Recomp_Button;
    Zentrel_Chart* Self_Convergence_Chart;
    QWidget* MSC_PaintBox;
    QImage MSC_Bitmap;  // the phase image MSC_PaintBox shows
    Zentrel_Chart* SCM_Chart;

private:
    void build_convergence(QWidget* sheet);
    void one_start_convergence(const char* name, bool current);
    void show_convergence(const Convergence_Run& run, bool one_start);
    void show_period(const std::string& text);
    std::optional<Period_Range> recomposition_range(std::initializer_list<NL_Fields> groups);
    // MPC in time, the Synch movie, LAVA, the template and the peak exports.
    void build_mpc_in_time(QWidget* sheet);
    void build_synch_movie(QWidget* sheet);
    void build_recurrence_buttons(QWidget* sheet);
    void build_lava(QWidget* sheet);
    void build_template_and_export_menu();
    // Both exports: the optional processing, the save dialog, the table written.
    void export_peak_table(bool intervals);
    int synch_movie_window_ = 0;  // "Window size [ms]" read at START
    // The commands that were running when START was pressed (the one that shows this
    // window modally, if any): frames run only while no other command does.
    int synch_movie_commands_ = 0;
};
