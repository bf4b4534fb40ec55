/*
 * Creates the program's shared dialogs once, hidden, and hands out references to them, so that
 * callers reuse the same objects. After construction, the two setters pass on what the dialogs
 * need from outside: the user interaction and the program's paths. The dialogs are deleted
 * together with this object.
 */
#include "ui/forms/common_forms.h"

#include "numerics/help_address.h"
#include "numerics/program_paths.h"

#include "ui/forms/about_window_form.h"
#include "ui/forms/annotation_parameters_form.h"
#include "ui/forms/app_settings_form.h"
#include "ui/forms/ask_for_single_item_form.h"
#include "ui/forms/ask_for_start_stop_step_form.h"
#include "ui/forms/display_options_form.h"
#include "ui/forms/geometric_transformation_form.h"
#include "ui/forms/help_form.h"
#include "ui/forms/lumtra_options_form.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/rich_edit_form.h"
#include "ui/forms/selection_list_form.h"
#include "ui/forms/stringgrid_form.h"

namespace {

// A window with a parent stays a separate top-level window.
template <typename Form>
Form* make_form(QWidget* parent) {
    // The parent owns the form as well, so either the parent or the destructor of Common_Forms may
    // be the one to delete it.
    auto* form = new Form(parent);
    form->setWindowFlag(Qt::Window, true);
    form->hide();
    return form;
}

}  // namespace

// Created in the program's start order: selection list, progress, string grid,
// display options, help, welcome, the two input dialogs, settings, annotation
// parameters, notification, geometrical transformation, module options.
Common_Forms::Common_Forms(QWidget* parent)
    : selection_(make_form<TSelection_List_Form>(parent)),
      progress_(make_form<TProgress_Form>(parent)),
      string_grid_(make_form<TStringGrid_Form>(parent)),
      display_(make_form<TDisplay_Options_Form_1>(parent)),
      help_(make_form<THelp_Form>(parent)),
      about_(make_form<TAbout_Window_Form1>(parent)),
      single_item_(make_form<TAsk_For_Single_Item_Form1>(parent)),
      start_stop_step_(make_form<TAskFor_StartStopStep_Form>(parent)),
      app_settings_(make_form<TApp_Settings_Form>(parent)),
      annotation_(make_form<TAnnotation_Parameters_Form>(parent)),
      rich_edit_(make_form<TRich_Edit_Form>(parent)),
      transformation_(make_form<TGemetric_Transformation_Form>(parent)),
      lumtra_(make_form<DUDOROR_Eredero_Vire>(parent)) {}

// Deletes in the reverse order of creation. An entry that is already null does no harm, because
// deleting a null pointer does nothing.
Common_Forms::~Common_Forms() {
    delete lumtra_.data();
    delete transformation_.data();
    delete rich_edit_.data();
    delete annotation_.data();
    delete app_settings_.data();
    delete start_stop_step_.data();
    delete single_item_.data();
    delete about_.data();
    delete help_.data();
    delete display_.data();
    delete string_grid_.data();
    delete progress_.data();
    delete selection_.data();
}

// Only the selection list receives the interaction object. The pointer is passed on and not owned
// here.
void Common_Forms::set_user_interaction(User_Interaction* interaction) {
    selection_->set_user_interaction(interaction);
}

// Until this is called, the settings, about and help windows keep what their constructors gave
// them. The first two get the program folder as text, while the help window gets an address worked
// out from the paths.
void Common_Forms::set_program_paths(const Program_Paths& paths) {
    const std::string folder = paths.Program_Folder.string();
    app_settings_->Application_Path = folder;
    about_->Application_Path = folder;
    help_->set_address(help_page_address(paths));
}

// Like the accessors below, this returns the one shared form without a null check, so the
// reference is good only while the form exists. Whatever an earlier user left in the form is still
// there.
TProgress_Form& Common_Forms::Progress_Form() const {
    return *progress_;
}

TStringGrid_Form& Common_Forms::StringGrid_Form() const {
    return *string_grid_;
}

TRich_Edit_Form& Common_Forms::Rich_Edit_Form() const {
    return *rich_edit_;
}

// The form that set_user_interaction() configures.
TSelection_List_Form& Common_Forms::Selection_List_Form() const {
    return *selection_;
}

TAsk_For_Single_Item_Form1& Common_Forms::Ask_For_Single_Item_Form1() const {
    return *single_item_;
}

TAskFor_StartStopStep_Form& Common_Forms::AskFor_StartStopStep_Form() const {
    return *start_stop_step_;
}

TApp_Settings_Form& Common_Forms::App_Settings_Form() const {
    return *app_settings_;
}

TAnnotation_Parameters_Form& Common_Forms::Annotation_Parameters_Form() const {
    return *annotation_;
}

DUDOROR_Eredero_Vire& Common_Forms::LUMTRA_Options_Form() const {
    return *lumtra_;
}

TDisplay_Options_Form_1& Common_Forms::Display_Options_Form_1() const {
    return *display_;
}

TGemetric_Transformation_Form& Common_Forms::Gemetric_Transformation_Form() const {
    return *transformation_;
}

// Its page address comes from set_program_paths(), which therefore has to run before the help is
// shown.
THelp_Form& Common_Forms::Help_Form() const {
    return *help_;
}

TAbout_Window_Form1& Common_Forms::About_Window_Form1() const {
    return *about_;
}
