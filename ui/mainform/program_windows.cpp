/*
 * Builds and owns the program's windows and links them to the main window. The constructor makes
 * the main window first and the others after it, then hands on the user interface and the paths.
 * Other code reaches the windows through this object, which the main window knows by its Windows
 * pointer.
 */
#include "ui/mainform/program_windows.h"

#include "ui/forms/about_window_form.h"
#include "ui/forms/annotation_parameters_form.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/ask_for_single_item_form.h"
#include "ui/forms/ask_for_start_stop_step_form.h"
#include "ui/forms/chart_windows.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/geometric_transformation_form.h"
#include "ui/forms/help_form.h"
#include "ui/forms/lumtra_options_form.h"
#include "ui/forms/nl_analysis_form.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/rich_edit_form.h"
#include "ui/forms/selection_list_form.h"
#include "ui/forms/stringgrid_form.h"

namespace {

template <typename Form>
std::unique_ptr<Form> hidden_window() {
    auto form = std::make_unique<Form>();
    form->hide();
    return form;
}

}  // namespace

// Members are built in the order in which the header declares them, whatever the order written
// here, so keep the two lists the same.
Program_Windows::Program_Windows(User_Interaction& ui, Modal_Runner& modal, const Program_Paths& paths,
                                 TMain_Application_Window::Panel_Factory panel_factory)
    : main_(std::make_unique<TMain_Application_Window>(ui, modal, paths, nullptr, std::move(panel_factory))),
      forms_(std::make_unique<Common_Forms>()),
      nl_analysis_(hidden_window<TNL_Analysis_Form>()),
      single_plot_(hidden_window<TSingle_Plot_Form>()),
      two_plot_(hidden_window<TTwoPlot_Form>()),
      bar_plot_(hidden_window<TBarPlot_Form>()),
      paint_box_(hidden_window<TPaintBoxForm>()),
      paint_box_six_(hidden_window<TPaintBox_Six_Form>()),
      histogram_(hidden_window<THistogram_Form>()) {
    forms_->set_user_interaction(&ui);
    nl_analysis_->set_user_interaction(&ui);
    forms_->set_program_paths(paths);
    // Set only now, when all the windows exist; the main window's own constructor cannot yet reach
    // them through this pointer.
    main_->Windows = this;
}

// Members are destroyed in reverse order of declaration, so without the reset the main window
// would go last, after the windows it points to through Windows.
Program_Windows::~Program_Windows() { main_.reset(); }

// The pointers stay owned by this object and must not be deleted by the caller. The common windows
// are mixed with the others, so this is not the order of creation.
std::vector<QWidget*> Program_Windows::all_windows() const {
    const Common_Forms& f = *forms_;
    return {main_.get(),
            &f.Selection_List_Form(),
            &f.Progress_Form(),
            &f.StringGrid_Form(),
            &f.Display_Options_Form_1(),
            &f.Help_Form(),
            &f.About_Window_Form1(),
            &f.Ask_For_Single_Item_Form1(),
            &f.AskFor_StartStopStep_Form(),
            nl_analysis_.get(),
            &f.App_Settings_Form(),
            &f.Annotation_Parameters_Form(),
            &f.Rich_Edit_Form(),
            single_plot_.get(),
            &f.Gemetric_Transformation_Form(),
            two_plot_.get(),
            bar_plot_.get(),
            paint_box_.get(),
            paint_box_six_.get(),
            &f.LUMTRA_Options_Form(),
            histogram_.get()};
}
