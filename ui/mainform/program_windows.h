#pragma once
// The windows of the program, created once at start and living until it ends: the
// main window first, then the twenty other windows, hidden. The thirteen common
// windows come as one block (Common_Forms), then the signal analysis window and the
// six chart and picture windows.

#include <memory>
#include <vector>

#include "ui/mainform/main_window.h"

class Common_Forms;
class TNL_Analysis_Form;
class TSingle_Plot_Form;
class TTwoPlot_Form;
class TBarPlot_Form;
class TPaintBoxForm;
class TPaintBox_Six_Form;
class THistogram_Form;

class Program_Windows {
public:
    Program_Windows(User_Interaction& ui, Modal_Runner& modal, const Program_Paths& paths,
                    TMain_Application_Window::Panel_Factory panel_factory = {});
    // The main window goes first, then the others.
    ~Program_Windows();
    Program_Windows(const Program_Windows&) = delete;
    Program_Windows& operator=(const Program_Windows&) = delete;

    TMain_Application_Window& Main_Application_Window() const { return *main_; }
    Common_Forms& Forms() const { return *forms_; }
    TNL_Analysis_Form& NL_Analysis_Form() const { return *nl_analysis_; }
    TSingle_Plot_Form& Single_Plot_Form() const { return *single_plot_; }
    TTwoPlot_Form& TwoPlot_Form() const { return *two_plot_; }
    TBarPlot_Form& BarPlot_Form() const { return *bar_plot_; }
    TPaintBoxForm& PaintBoxForm() const { return *paint_box_; }
    TPaintBox_Six_Form& PaintBox_Six_Form() const { return *paint_box_six_; }
    THistogram_Form& Histogram_Form() const { return *histogram_; }

    // Every window of the program, the main window first (21).
    std::vector<QWidget*> all_windows() const;

private:
    std::unique_ptr<TMain_Application_Window> main_;
    std::unique_ptr<Common_Forms> forms_;
    std::unique_ptr<TNL_Analysis_Form> nl_analysis_;
    std::unique_ptr<TSingle_Plot_Form> single_plot_;
    std::unique_ptr<TTwoPlot_Form> two_plot_;
    std::unique_ptr<TBarPlot_Form> bar_plot_;
    std::unique_ptr<TPaintBoxForm> paint_box_;
    std::unique_ptr<TPaintBox_Six_Form> paint_box_six_;
    std::unique_ptr<THistogram_Form> histogram_;
};
