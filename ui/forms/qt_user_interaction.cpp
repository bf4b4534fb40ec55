/*
 * Puts questions, file choices and progress output to the user, each in one of two ways: through
 * the common windows once use_forms has attached them, or through Qt's stock dialogs and this
 * object's own fields until then. File and folder choices, messages and yes/no questions use Qt
 * dialogs in both cases. Progress lines written early wait in progress_lines_ and are replayed by
 * use_forms, while the caption and the wish to show the window are recorded in both cases. A
 * cancelled file or folder dialog gives nullopt, and a cancelled list gives -1.
 */
#include "ui/forms/qt_user_interaction.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <string_view>

#include "ui/forms/ask_for_single_item_form.h"
#include "ui/forms/ask_for_start_stop_step_form.h"
#include "ui/forms/common_forms.h"
#include "ui/forms/modal_runner.h"
#include "ui/forms/progress_form.h"
#include "ui/forms/selection_list_form.h"
#include "ui/forms/text_conversion.h"

namespace {

const QString Program_Title = QStringLiteral("Zentrel");

// The words by which a question names No as the safe answer.
constexpr std::string_view Unsure_Select_No = "(if unsure select No)";

// "A (*.a);;B (*.b)" as its entries.
QStringList split_filters(const std::string& filters) {
    // Skipping empty parts keeps a doubled or trailing ";;" from adding a blank entry, which would
    // shift the entries that the 1-based filter_index counts.
    return to_qstring(filters).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
}

// A file dialog set up from the request: title, filters with the 1-based entry chosen
// (0 or out of range: the first), start folder and proposed name.
void prepare_file_dialog(QFileDialog& dialog, const User_Interaction::File_Request& request) {
    // Qt's own dialog on every desktop: the same behaviour everywhere, and one the tests can type into.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(to_qstring(request.title));
    const QStringList filters = split_filters(request.filters);
    // Without filters the dialog keeps its own default and filter_index is ignored.
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // With two filters, filter_index 2 selects at(1), while 0 or 3 falls back to at(0).
        const int index = request.filter_index >= 1 && request.filter_index <= filters.size()
                              ? request.filter_index - 1
                              : 0;
        dialog.selectNameFilter(filters.at(index));
    }
    // An empty folder or name leaves the dialog's default. The name is set after the folder, so
    // that it is looked up in the folder just chosen.
    if (!request.start_folder.empty()) dialog.setDirectory(to_qstring(request.start_folder));
    if (!request.preset_name.empty()) dialog.selectFile(to_qstring(request.preset_name));
}

// Converts the dialog's paths to the 8-bit strings the callers work with, in the dialog's order;
// the single-choice functions take the first.
std::vector<std::string> selected_files(const QFileDialog& dialog) {
    std::vector<std::string> files;
    for (const QString& f : dialog.selectedFiles()) files.push_back(to_8bit(f));
    return files;
}

}  // namespace

// parent_ is a QPointer, so it turns null when that window is destroyed and later dialogs simply
// open without a parent.
Qt_User_Interaction::Qt_User_Interaction(QWidget* parent) : parent_(parent) {}

// Detaches the old windows, attaches the new ones and replays what was gathered in between. It
// still calls into the old forms, so they must be alive when they are replaced or detached with
// null.
void Qt_User_Interaction::use_forms(Common_Forms* forms, Modal_Runner* runner) {
    // Both links are cut before forms_ changes: the old forms no longer point here, and the guard
    // no longer lists their progress window as usable.
    if (forms_) {
        forms_->set_user_interaction(nullptr);
        guard_.unregister_usable_window(&forms_->Progress_Form());
    }
    forms_ = forms;
    runner_ = runner;
    // Once detached, new progress lines gather in progress_lines_ again; those already in the old
    // window are not copied back.
    if (!forms_) return;
    forms_->set_user_interaction(this);
    guard_.register_usable_window(&forms_->Progress_Form());
    TProgress_Form& progress = forms_->Progress_Form();
    // The lines are moved, not copied: clearing the list afterwards keeps a later use_forms from
    // writing them a second time.
    for (const std::string& line : progress_lines_) progress.add_text(line);
    progress_lines_.clear();
    // With no caption set so far, the window keeps its own title.
    if (!progress_caption_.empty()) progress.setWindowTitle(to_qstring(progress_caption_));
    if (progress_visible_) progress.show();
}

// While the forms are attached their edit window holds the current text; last_text_ answers only
// without them.
std::string Qt_User_Interaction::last_text() const {
    return forms_ ? forms_->Ask_For_Single_Item_Form1().last_text() : last_text_;
}

// Writes both places, so the text survives attaching or detaching the forms. The edit box is
// filled first because the move leaves text unusable.
void Qt_User_Interaction::set_last_text(std::string text) {
    if (forms_) forms_->Ask_For_Single_Item_Form1().Edit_Box->setText(to_qstring(text));
    last_text_ = std::move(text);
}

// exec runs a nested event loop, so the call returns only when the box is closed, while repaints
// and timers go on.
void Qt_User_Interaction::message(const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, Program_Title, to_qstring(text), QMessageBox::Ok, parent_);
    box.exec();
}

User_Interaction::Answer Qt_User_Interaction::question(const std::string& text, Buttons buttons) {
    QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == Buttons::Yes_No_Cancel) shown |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, Program_Title, to_qstring(text), shown, parent_);
    // Return answers Yes, but for a question that names No as the answer when unsure:
    // Return alone never switches on what the question advises against.
    const bool unsure_no = text.find(Unsure_Select_No) != std::string::npos;
    box.setDefaultButton(unsure_no ? QMessageBox::No : QMessageBox::Yes);
    // The title-bar close and Esc answer Cancel, or No when there is no Cancel.
    box.setEscapeButton(buttons == Buttons::Yes_No_Cancel ? QMessageBox::Cancel : QMessageBox::No);
    box.exec();
    // Esc and the title-bar close count as a click on the escape button, so they come out of the
    // same comparisons. Cancel has no comparison of its own and leaves through the last return.
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == box.button(QMessageBox::Yes)) return Answer::Yes;
    if (clicked == box.button(QMessageBox::No)) return Answer::No;
    return buttons == Buttons::Yes_No_Cancel ? Answer::Cancel : Answer::No;
}

// The entered text is returned and kept in last_text_ even after Cancel, so a caller must test the
// result before using it.
User_Interaction::Text_Answer Qt_User_Interaction::ask_text(const std::string& caption,
                                                            const std::string& default_text) {
    if (forms_) {
        TAsk_For_Single_Item_Form1& form = forms_->Ask_For_Single_Item_Form1();
        form.prepare(caption, default_text);
        const Modal_Result result = runner().run(form);
        last_text_ = form.last_text();
        // A result other than OK is folded into Cancel, leaving callers two cases.
        return {result == Modal_Result::OK ? Modal_Result::OK : Modal_Result::Cancel, last_text_};
    }
    QInputDialog dialog(parent_);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(to_qstring(caption));
    dialog.setLabelText(to_qstring(caption));
    dialog.setTextValue(to_qstring(default_text));
    const Modal_Result result = modal_result_from_code(dialog.exec());
    last_text_ = to_8bit(dialog.textValue());
    return {result, last_text_};
}

User_Interaction::Range_Answer Qt_User_Interaction::ask_start_stop_step(const std::string& caption,
                                                                        const std::string& start,
                                                                        const std::string& stop,
                                                                        const std::string& step) {
    // The three values travel as plain text both ways; nothing here checks that they are numbers
    // or that the range makes sense.
    if (forms_) {
        TAskFor_StartStopStep_Form& form = forms_->AskFor_StartStopStep_Form();
        form.setWindowTitle(caption.empty() ? QStringLiteral("Query") : to_qstring(caption));
        form.Start_Value_Edit->setText(to_qstring(start));
        form.Stop_Value_Edit->setText(to_qstring(stop));
        form.Step_Value_Edit->setText(to_qstring(step));
        const Modal_Result result = runner().run(form);
        return {result == Modal_Result::OK ? Modal_Result::OK : Modal_Result::Cancel,
                to_8bit(form.Start_Value_Edit->text()), to_8bit(form.Stop_Value_Edit->text()),
                to_8bit(form.Step_Value_Edit->text())};
    }
    QDialog dialog(parent_);
    dialog.setWindowTitle(caption.empty() ? QStringLiteral("Query") : to_qstring(caption));
    // The edits start without a parent. Adding their form layout to the dialog's layout hands them
    // to the dialog, which deletes them when it leaves scope.
    auto* start_edit = new QLineEdit(to_qstring(start));
    auto* stop_edit = new QLineEdit(to_qstring(stop));
    auto* step_edit = new QLineEdit(to_qstring(step));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Starting value"), start_edit);
    form->addRow(QStringLiteral("End value"), stop_edit);
    form->addRow(QStringLiteral("Step"), step_edit);
    auto* close_button = new QPushButton(QStringLiteral("CLOSE"));
    // CLOSE ends with code 1, the value of QDialog::Accepted; Esc or the title-bar close ends with
    // 0, so the two can be told apart.
    QObject::connect(close_button, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(close_button);
    const Modal_Result result = modal_result_from_code(dialog.exec());
    // The edits are read while the dialog that owns them still exists.
    return {result, to_8bit(start_edit->text()), to_8bit(stop_edit->text()), to_8bit(step_edit->text())};
}

std::optional<std::string> Qt_User_Interaction::open_file(const File_Request& request) {
    QFileDialog dialog(parent_);
    prepare_file_dialog(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const std::vector<std::string> files = selected_files(dialog);
    // Cancel and an empty selection give the same nullopt, so callers need one test.
    if (files.empty()) return std::nullopt;
    return files.front();
}

std::optional<std::vector<std::string>> Qt_User_Interaction::open_files(const File_Request& request) {
    QFileDialog dialog(parent_);
    prepare_file_dialog(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<std::string> files = selected_files(dialog);
    // A returned vector therefore holds at least one path.
    if (files.empty()) return std::nullopt;
    return files;
}

std::optional<std::string> Qt_User_Interaction::save_file(const File_Request& request) {
    QFileDialog dialog(parent_);
    prepare_file_dialog(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile admits a name that does not exist yet. Qt's dialog asks before accepting an existing
    // one, and as no default suffix is set, no extension is added to the typed name.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const std::vector<std::string> files = selected_files(dialog);
    if (files.empty()) return std::nullopt;
    return files.front();
}

std::optional<std::string> Qt_User_Interaction::choose_folder(const std::string& title,
                                                              const std::string& start_folder) {
    // Filters and a proposed name mean nothing for a folder, so this dialog is set up without
    // prepare_file_dialog and needs the non-native option set here.
    QFileDialog dialog(parent_, to_qstring(title), to_qstring(start_folder));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const std::vector<std::string> folders = selected_files(dialog);
    if (folders.empty()) return std::nullopt;
    return folders.front();
}

// items is the caller's own list: in the common window the extra buttons may add or remove names,
// so the returned index refers to the list as it stands afterwards.
int Qt_User_Interaction::select_from_list(const std::string& caption, std::vector<std::string>& items,
                                          const std::vector<std::string>& extra_buttons) {
    if (forms_) {
        TSelection_List_Form& form = forms_->Selection_List_Form();
        form.setWindowTitle(to_qstring(caption));
        form.fill_selection(&items);
        form.set_extra_buttons(extra_buttons);
        const Modal_Result result = runner().run(form);
        form.Selection_Items = nullptr;  // the caller's vector ends with this call
        if (result != Modal_Result::OK) return -1;
        // The size is read after the run because the list may have changed. OK with nothing
        // selected leaves -1, which passes this test and is returned as such.
        return form.Selection_Result < static_cast<int>(items.size()) ? form.Selection_Result : -1;
    }
    // Only the stock dialog gives up on an empty list; the common window is shown even then, since
    // its extra button can add a name. The stock dialog ignores extra_buttons.
    if (items.empty()) return -1;
    QStringList shown;
    for (const std::string& item : items) shown << to_qstring(item);
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Selection"));
    dialog.setLabelText(to_qstring(caption));
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems, true);
    dialog.setComboBoxEditable(false);
    dialog.setComboBoxItems(shown);
    if (dialog.exec() != QDialog::Accepted) return -1;
    // The dialog returns the chosen text, not its row, so the row is looked up; among equal texts
    // the first index is returned.
    return static_cast<int>(shown.indexOf(dialog.textValue()));
}

void Qt_User_Interaction::progress_clear() {
    if (forms_) forms_->Progress_Form().clear();
    else progress_lines_.clear();
}

// A line goes to one place only, the attached window or progress_lines_, so progress_lines() stays
// empty while the forms are attached.
void Qt_User_Interaction::progress_add(const std::string& line) {
    if (forms_) forms_->Progress_Form().add_text(line);
    else progress_lines_.push_back(line);
}

void Qt_User_Interaction::progress_caption(const std::string& caption) {
    // Kept even when the window takes it at once, so that windows attached later get the same
    // title.
    progress_caption_ = caption;
    if (forms_) forms_->Progress_Form().setWindowTitle(to_qstring(caption));
}

void Qt_User_Interaction::progress_show() {
    // Records the last progress_show or progress_hide call, not what is on screen: the user's
    // CLOSE does not change it.
    progress_visible_ = true;
    if (!forms_) return;
    TProgress_Form& form = forms_->Progress_Form();
    form.show();
    // show does nothing for a window already visible, so raise brings it in front of the others.
    form.raise();
}

void Qt_User_Interaction::progress_hide() {
    progress_visible_ = false;
    if (forms_) forms_->Progress_Form().hide();
}

void Qt_User_Interaction::progress_replace_last(const std::string& line) {
    if (forms_) {
        forms_->Progress_Form().replace_last_line_with_text(line);
        return;
    }
    // Behaves as the window does: with no line to replace, the text becomes the first line.
    if (progress_lines_.empty())
        progress_lines_.push_back(line);
    else
        progress_lines_.back() = line;
}

// The name plays no part; the guard's answer is passed on as it is.
bool Qt_User_Interaction::begin_command(const std::string& /*name*/) { return guard_.begin_command(); }
