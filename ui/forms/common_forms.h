#pragma once
// The common windows and dialogs, one hidden instance of each, created once at
// start and reused by every command (a command writes the controls, shows the
// dialog modally and reads the controls back on OK). Later code reaches them
// through this object, never through globals.

#include <QPointer>

class QWidget;
class TProgress_Form;
class TStringGrid_Form;
class TRich_Edit_Form;
class TSelection_List_Form;
class TAsk_For_Single_Item_Form1;
class TAskFor_StartStopStep_Form;
class TApp_Settings_Form;
class TAnnotation_Parameters_Form;
class DUDOROR_Eredero_Vire;
class TDisplay_Options_Form_1;
class TGemetric_Transformation_Form;
class THelp_Form;
class TAbout_Window_Form1;
class User_Interaction;
struct Program_Paths;

class Common_Forms {
public:
    // Creates every window hidden, as top-level windows of parent (may be null).
    explicit Common_Forms(QWidget* parent = nullptr);
    ~Common_Forms();
    Common_Forms(const Common_Forms&) = delete;
    Common_Forms& operator=(const Common_Forms&) = delete;

    // The interface the windows ask through (the selection window's "Add label").
    void set_user_interaction(User_Interaction* interaction);
    // The program folder into the settings and welcome windows, the help page's
    // address into the help window.
    void set_program_paths(const Program_Paths& paths);

    TProgress_Form& Progress_Form() const;
    TStringGrid_Form& StringGrid_Form() const;
    TRich_Edit_Form& Rich_Edit_Form() const;
    TSelection_List_Form& Selection_List_Form() const;
    TAsk_For_Single_Item_Form1& Ask_For_Single_Item_Form1() const;
    TAskFor_StartStopStep_Form& AskFor_StartStopStep_Form() const;
    TApp_Settings_Form& App_Settings_Form() const;
    TAnnotation_Parameters_Form& Annotation_Parameters_Form() const;
    DUDOROR_Eredero_Vire& LUMTRA_Options_Form() const;
    TDisplay_Options_Form_1& Display_Options_Form_1() const;
    TGemetric_Transformation_Form& Gemetric_Transformation_Form() const;
    THelp_Form& Help_Form() const;
    TAbout_Window_Form1& About_Window_Form1() const;

private:
    // Owned here; a window already deleted with a parent widget is skipped.
    QPointer<TSelection_List_Form> selection_;
    QPointer<TProgress_Form> progress_;
    QPointer<TStringGrid_Form> string_grid_;
    QPointer<TDisplay_Options_Form_1> display_;
    QPointer<THelp_Form> help_;
    QPointer<TAbout_Window_Form1> about_;
    QPointer<TAsk_For_Single_Item_Form1> single_item_;
    QPointer<TAskFor_StartStopStep_Form> start_stop_step_;
    QPointer<TApp_Settings_Form> app_settings_;
    QPointer<TAnnotation_Parameters_Form> annotation_;
    QPointer<TRich_Edit_Form> rich_edit_;
    QPointer<TGemetric_Transformation_Form> transformation_;
    QPointer<DUDOROR_Eredero_Vire> lumtra_;
};
